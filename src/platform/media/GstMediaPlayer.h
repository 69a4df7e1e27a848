#pragma once
// The media player on a GStreamer playbin (audio only).
//
// Bus messages are taken off the bus by a synchronous handler on the posting thread, stamped
// with the load generation and queued; the player reads that queue whenever it is used, and a
// load or seek waits on it. No GLib main loop is needed. Unloading bumps the generation after
// the pipeline has stopped, so a late message of an unloaded file is ignored.

#include <gst/gst.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

#include "platform/media/GstHandle.h"
#include "platform/media/MediaPlayer.h"

namespace tunesorter::media {

class GstMediaPlayer final : public MediaPlayer {
 public:
  explicit GstMediaPlayer(const MediaPlayerOptions& AOptions);
  ~GstMediaPlayer() override;

  void SetFileName(const std::string& AFileName) override;
  std::string FileName() const override;
  void Play() override;
  void Stop() override;
  void Clear() override;
  int64_t CurrentTime() const override;
  void SetCurrentTime(int64_t ATime) override;
  int64_t Duration() const override;
  MediaSnapshot Snapshot() const override;
  float Volume() const override;
  void SetVolume(float AVolume) override;
  MediaState State() const override;

 private:
  struct StampedMessage {
    uint64_t Generation;
    GstMessageHandle Message;
  };
  enum class WaitResult { Done, Failed, TimedOut };

  static GstBusSyncReply OnBusMessage(GstBus* ABus, GstMessage* AMessage, gpointer AData);

  // Each of these: the caller holds fLock.
  void UnloadLocked();
  void HandleMessagesLocked() const;
  void HandleMessageLocked(GstMessage* AMessage) const;
  // Waits for the pipeline's async-done of the current generation; an error message of that
  // generation ends the wait with Failed and its text in AError.
  WaitResult WaitForAsyncDoneLocked(int ATimeOutMs, std::string* AError) const;
  int64_t DurationLocked() const;
  int64_t CurrentTimeLocked() const;
  void SettleLocked() const;

  mutable std::mutex fLock;  // guards every field below but the message queue
  GstPipelineHandle fPlaybin;
  GstElement* fAutoSink = nullptr;       // the automatic output inside fPlaybin, if used
  GstElement* fVolumeElement = nullptr;  // the volume in front of the output, inside fPlaybin
  bool fFallbackReported = false;
  std::string fFileName;
  bool fPlaying = false;
  float fVolume = 1.0f;
  mutable bool fAtEnd = false;
  mutable bool fFailed = false;  // an error ended the file (see MediaSnapshot::Failed)
  mutable bool fDurationKnown = false;
  mutable int64_t fDuration = 0;
  mutable int64_t fLastPosition = 0;

  mutable std::mutex fQueueLock;  // guards fQueue and fGeneration
  mutable std::condition_variable fQueueChanged;
  mutable std::deque<StampedMessage> fQueue;
  // Bumped (also under fLock) each time the pipeline has been stopped or flushed.
  uint64_t fGeneration = 0;
};

}  // namespace tunesorter::media
