#pragma once
// Desktop media controls over D-Bus: the MPRIS 2 interfaces org.mpris.MediaPlayer2 and
// org.mpris.MediaPlayer2.Player at /org/mpris/MediaPlayer2 on the session bus.
//
// The player is described by a TMprisState that the service reads when asked and every poll
// period; each change it sees is announced with PropertiesChanged, and a jump of the position
// (more than a second away from where playing would have taken it) with Seeked. The methods
// and the Volume property call the TMprisActions given at the start.
//
// Threading: main thread (the D-Bus calls are delivered there too).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tunesorter {

enum class TMprisStatus { Playing, Paused, Stopped };

struct TMprisState {
  TMprisStatus Status = TMprisStatus::Stopped;
  std::string FileName;  // the current composition's path; empty for none
  std::string Title;     // UTF-8; the file name is shown when it is empty
  std::string Artist;
  std::string Album;
  int64_t LengthUs = 0;    // microseconds; 0 when unknown
  int64_t PositionUs = 0;  // microseconds
  double Volume = 0.0;     // 0 to 1
  bool CanGoNext = false;  // a play list with compositions
  bool CanPlay = false;    // a composition is mounted
  bool operator==(const TMprisState&) const = default;
};

struct TMprisActions {
  std::function<void()> Raise, Quit, PlayPause, Play, Pause, Next, Previous, Stop;
  std::function<void(double AVolume)> SetVolume;
  std::function<void(int64_t APositionUs)> SetPosition;
};

class MprisService {
 public:
  MprisService();
  ~MprisService();  // Stop
  MprisService(const MprisService&) = delete;
  MprisService& operator=(const MprisService&) = delete;

  // Connects to the session bus and takes the name "org.mpris.MediaPlayer2." + AName. False,
  // and nothing on the bus, when there is no session bus or the name is taken; nothing is
  // reported.
  bool Start(const std::string& AName, TMprisActions AActions,
             std::function<TMprisState()> AReadState, int APollMs);
  // Gives the name up and leaves the bus.
  void Stop();
  bool Started() const;

  // Reads the state now and announces what changed (also called by the poll).
  void Refresh();

  struct Impl;

 private:
  std::unique_ptr<Impl> fImpl;
};

// The track's object path of AFileName (an MPRIS track id); the "no track" path for none.
std::string MprisTrackId(const std::string& AFileName);

}  // namespace tunesorter
