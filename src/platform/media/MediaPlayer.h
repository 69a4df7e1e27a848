#pragma once
// The media player: one audio file at a time, loaded paused, played, paused, unloaded.
//
// Times are media times: signed 64-bit counts of 100-ns units (10,000,000 per second).
// Every operation is thread-safe: the player serialises its callers with its own lock, so a
// tracker may read the position and duration on its own thread while the main thread drives
// the player. Operations may block: a load waits until the file is ready to play (or failed).

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace tunesorter {

// A file that cannot be played, or a player that cannot be built.
class MediaError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class MediaState {
  Unavailable,  // nothing loaded
  Playing,
  Stopped,  // loaded and paused, or at the end of the file
};

// The reading of position, duration and file taken at one moment.
struct MediaSnapshot {
  int64_t Duration = 0;
  int64_t CurrentTime = 0;
  std::string FileName;
  // An error ended the file while it played: it counts as ended, but was not played.
  bool Failed = false;
};

struct MediaPlayerOptions {
  // The audio output as a GStreamer launch description ("fakesink sync=true"); empty takes the
  // process default (see AudioOutput.h).
  std::string AudioSink;
};

class MediaPlayer {
 public:
  virtual ~MediaPlayer() = default;

  // Builds the player of this platform. Throws MediaError when it cannot be built.
  static std::unique_ptr<MediaPlayer> Create(const MediaPlayerOptions& AOptions = {});

  // Loads a file, paused at its start. Unloads the previous file first. Throws MediaError when
  // the file cannot be played; the player is then empty. An empty name unloads.
  virtual void SetFileName(const std::string& AFileName) = 0;
  // The loaded file; empty when none.
  virtual std::string FileName() const = 0;

  virtual void Play() = 0;
  // Pauses; the position stays.
  virtual void Stop() = 0;
  // Unloads the file.
  virtual void Clear() = 0;

  // The position; at the end of the file it reads as the duration. 0 when nothing is loaded.
  virtual int64_t CurrentTime() const = 0;
  // Seeks (waits until the new position is reached). Clamped to 0..Duration; ignored when
  // nothing is loaded.
  virtual void SetCurrentTime(int64_t ATime) = 0;
  // The length; 0 when nothing is loaded or the length cannot be told.
  virtual int64_t Duration() const = 0;
  virtual MediaSnapshot Snapshot() const = 0;

  // 0.0 (silent) to 1.0; kept across loads.
  virtual float Volume() const = 0;
  virtual void SetVolume(float AVolume) = 0;

  virtual MediaState State() const = 0;
};

}  // namespace tunesorter
