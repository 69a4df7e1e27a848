#include "platform/media/GstMediaPlayer.h"

#include <QtGlobal>
#include <algorithm>
#include <chrono>
#include <filesystem>

#include "platform/media/AudioOutput.h"
#include "platform/media/GstSupport.h"

namespace tunesorter {

std::unique_ptr<MediaPlayer> MediaPlayer::Create(const MediaPlayerOptions& AOptions) {
  return std::make_unique<media::GstMediaPlayer>(AOptions);
}

namespace media {

namespace {
constexpr int kLoadTimeOutMs = 10000;
constexpr int kSeekTimeOutMs = 5000;
constexpr GstClockTime kSettleTimeOut = 2 * GST_SECOND;
// playbin's flags: audio only; no video, no subtitles, no visualisation. The volume is not
// playbin's software volume: with it, playbin makes a volume element for every file it loads
// and never frees it (one element and its two pads lost per track change, GStreamer 1.22).
constexpr guint kPlayFlagAudio = 0x2;

int64_t ToMediaTime(gint64 ANanoseconds) {
  return ANanoseconds / 100;
}
gint64 ToNanoseconds(int64_t AMediaTime) {
  return AMediaTime * 100;
}
}  // namespace

GstMediaPlayer::GstMediaPlayer(const MediaPlayerOptions& AOptions) {
  EnsureGstInitialised();
  GstElement* playbin = gst_element_factory_make("playbin", nullptr);
  if (!playbin) throw MediaError("The GStreamer element \"playbin\" is not installed");
  fPlaybin = GstPipelineHandle(GST_ELEMENT(gst_object_ref_sink(playbin)));

  const std::string description =
      AOptions.AudioSink.empty() ? DefaultAudioSink() : AOptions.AudioSink;
  GstElementHandle sink = MakeAudioSink(description);
  if (description.empty()) fAutoSink = sink.get();
  // The volume is an element of the output, made once: loading a file leaves the output as it
  // is, so nothing is made per file but the file's own reading and decoding elements.
  GstElementHandle output = WithVolume(std::move(sink), &fVolumeElement);
  // playbin takes its own reference; fAutoSink and fVolumeElement stay valid while fPlaybin
  // lives.
  g_object_set(fPlaybin.get(), "audio-sink", output.get(), "flags", kPlayFlagAudio, nullptr);

  GstBusHandle bus(gst_element_get_bus(fPlaybin.get()));
  gst_bus_set_sync_handler(bus.get(), &GstMediaPlayer::OnBusMessage, this, nullptr);
}

GstMediaPlayer::~GstMediaPlayer() {
  std::lock_guard lock(fLock);
  gst_element_set_state(fPlaybin.get(), GST_STATE_NULL);
  GstBusHandle bus(gst_element_get_bus(fPlaybin.get()));
  gst_bus_set_sync_handler(bus.get(), nullptr, nullptr, nullptr);
  std::lock_guard queueLock(fQueueLock);
  fQueue.clear();
}

GstBusSyncReply GstMediaPlayer::OnBusMessage(GstBus*, GstMessage* AMessage, gpointer AData) {
  auto* self = static_cast<GstMediaPlayer*>(AData);
  bool keep = false;
  switch (GST_MESSAGE_TYPE(AMessage)) {
    case GST_MESSAGE_ERROR:
    case GST_MESSAGE_DURATION_CHANGED:
      keep = true;
      break;
    case GST_MESSAGE_EOS:
    case GST_MESSAGE_ASYNC_DONE:
      keep = GST_MESSAGE_SRC(AMessage) == GST_OBJECT(self->fPlaybin.get());
      break;
    default:
      break;
  }
  if (keep) {
    std::lock_guard lock(self->fQueueLock);
    self->fQueue.push_back(
        {self->fGeneration, GstMessageHandle(GST_MESSAGE(gst_message_ref(AMessage)))});
    self->fQueueChanged.notify_all();
  }
  // Nothing reads the bus itself: dropping keeps it from filling up.
  gst_message_unref(AMessage);
  return GST_BUS_DROP;
}

void GstMediaPlayer::UnloadLocked() {
  // Setting NULL stops the streaming threads before it returns, so every message of the old
  // file has been stamped with the old generation when the generation moves on.
  gst_element_set_state(fPlaybin.get(), GST_STATE_NULL);
  {
    std::lock_guard lock(fQueueLock);
    ++fGeneration;
    fQueue.clear();
  }
  fFileName.clear();
  fPlaying = false;
  fAtEnd = false;
  fFailed = false;
  fDurationKnown = false;
  fDuration = 0;
  fLastPosition = 0;
}

void GstMediaPlayer::HandleMessagesLocked() const {
  std::deque<StampedMessage> pending;
  uint64_t generation;
  {
    std::lock_guard lock(fQueueLock);
    pending.swap(fQueue);
    generation = fGeneration;
  }
  for (auto& stamped : pending)
    if (stamped.Generation == generation) HandleMessageLocked(stamped.Message.get());
}

void GstMediaPlayer::HandleMessageLocked(GstMessage* AMessage) const {
  switch (GST_MESSAGE_TYPE(AMessage)) {
    case GST_MESSAGE_EOS:
      fAtEnd = true;
      fDurationKnown = false;
      break;
    case GST_MESSAGE_DURATION_CHANGED:
      fDurationKnown = false;
      break;
    case GST_MESSAGE_ERROR:
      // An error while playing (a damaged frame later in the file, a lost device): the file is
      // treated as ended, so that play goes on with the next one.
      qCritical("Media player error on \"%s\": %s", fFileName.c_str(),
                MessageText(AMessage).c_str());
      fAtEnd = true;
      fFailed = true;
      break;
    default:
      break;
  }
}

GstMediaPlayer::WaitResult GstMediaPlayer::WaitForAsyncDoneLocked(int ATimeOutMs,
                                                                  std::string* AError) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ATimeOutMs);
  std::unique_lock queueLock(fQueueLock);
  for (;;) {
    while (!fQueue.empty()) {
      StampedMessage stamped = std::move(fQueue.front());
      fQueue.pop_front();
      if (stamped.Generation != fGeneration) continue;
      GstMessage* message = stamped.Message.get();
      if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ASYNC_DONE) return WaitResult::Done;
      if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        if (AError) *AError = MessageText(message);
        return WaitResult::Failed;
      }
      HandleMessageLocked(message);
    }
    if (fQueueChanged.wait_until(queueLock, deadline) == std::cv_status::timeout && fQueue.empty())
      return WaitResult::TimedOut;
  }
}

void GstMediaPlayer::SetFileName(const std::string& AFileName) {
  std::lock_guard lock(fLock);
  UnloadLocked();
  if (AFileName.empty()) return;

  GError* rawError = nullptr;
  GCharsHandle uri(gst_filename_to_uri(AFileName.c_str(), &rawError));
  GErrorHandle error(rawError);
  if (!uri) throw MediaError("Can not play \"" + AFileName + "\": " + error->message);
  std::error_code ignored;
  if (!std::filesystem::is_regular_file(AFileName, ignored))
    throw MediaError("Can not play \"" + AFileName + "\": no such file");

  g_object_set(fPlaybin.get(), "uri", uri.get(), nullptr);
  std::string failure;
  WaitResult result = WaitResult::Done;
  switch (gst_element_set_state(fPlaybin.get(), GST_STATE_PAUSED)) {
    case GST_STATE_CHANGE_FAILURE:
      result = WaitResult::Failed;
      break;
    case GST_STATE_CHANGE_ASYNC:
      result = WaitForAsyncDoneLocked(kLoadTimeOutMs, &failure);
      break;
    default:
      break;
  }
  if (result != WaitResult::Done) {
    // A failed state change may have posted its error already.
    if (failure.empty()) {
      std::lock_guard queueLock(fQueueLock);
      for (auto& stamped : fQueue)
        if (stamped.Generation == fGeneration &&
            GST_MESSAGE_TYPE(stamped.Message.get()) == GST_MESSAGE_ERROR) {
          failure = MessageText(stamped.Message.get());
          break;
        }
    }
    if (failure.empty())
      failure = result == WaitResult::TimedOut ? "timed out" : "the file cannot be played";
    UnloadLocked();
    throw MediaError("Can not play \"" + AFileName + "\": " + failure);
  }

  fFileName = AFileName;
  DurationLocked();
  if (fAutoSink && !fFallbackReported && UsesNullFallback(fAutoSink)) {
    fFallbackReported = true;
    qCritical("No audio output could be opened: playing on a null output");
  }
}

std::string GstMediaPlayer::FileName() const {
  std::lock_guard lock(fLock);
  return fFileName;
}

void GstMediaPlayer::SettleLocked() const {
  gst_element_get_state(fPlaybin.get(), nullptr, nullptr, kSettleTimeOut);
}

void GstMediaPlayer::Play() {
  std::lock_guard lock(fLock);
  if (fFileName.empty()) return;
  HandleMessagesLocked();
  if (gst_element_set_state(fPlaybin.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
    throw MediaError("Can not play \"" + fFileName + "\"");
  fPlaying = true;
}

void GstMediaPlayer::Stop() {
  std::lock_guard lock(fLock);
  if (fFileName.empty()) return;
  HandleMessagesLocked();
  // Remember where it stopped: the position can be unknown while the state changes.
  fLastPosition = CurrentTimeLocked();
  gst_element_set_state(fPlaybin.get(), GST_STATE_PAUSED);
  SettleLocked();
  fPlaying = false;
}

void GstMediaPlayer::Clear() {
  std::lock_guard lock(fLock);
  UnloadLocked();
}

int64_t GstMediaPlayer::DurationLocked() const {
  if (fFileName.empty() || fDurationKnown) return fDuration;
  gint64 duration = 0;
  if (gst_element_query_duration(fPlaybin.get(), GST_FORMAT_TIME, &duration) && duration > 0) {
    // A variable bit-rate file without an index can play past its estimated length.
    fDuration = std::max(ToMediaTime(duration), fAtEnd ? fLastPosition : 0);
    fDurationKnown = true;
  } else if (fDuration <= 0) {
    // Kept until the pipeline knows the length itself.
    const gint64 estimate = EstimateDurationFromParser(fPlaybin.get());
    if (estimate > 0) fDuration = ToMediaTime(estimate);
  }
  return fDuration;
}

int64_t GstMediaPlayer::CurrentTimeLocked() const {
  if (fFileName.empty()) return 0;
  if (!fAtEnd) {
    gint64 position = 0;
    if (gst_element_query_position(fPlaybin.get(), GST_FORMAT_TIME, &position) && position >= 0)
      fLastPosition = ToMediaTime(position);
    return fLastPosition;
  }
  const int64_t duration = DurationLocked();
  return duration > 0 ? duration : fLastPosition;
}

int64_t GstMediaPlayer::CurrentTime() const {
  std::lock_guard lock(fLock);
  HandleMessagesLocked();
  return CurrentTimeLocked();
}

int64_t GstMediaPlayer::Duration() const {
  std::lock_guard lock(fLock);
  HandleMessagesLocked();
  return DurationLocked();
}

MediaSnapshot GstMediaPlayer::Snapshot() const {
  std::lock_guard lock(fLock);
  HandleMessagesLocked();
  return {DurationLocked(), CurrentTimeLocked(), fFileName, fFailed};
}

void GstMediaPlayer::SetCurrentTime(int64_t ATime) {
  std::lock_guard lock(fLock);
  if (fFileName.empty()) return;
  HandleMessagesLocked();
  const int64_t duration = DurationLocked();
  int64_t target = std::max<int64_t>(ATime, 0);
  const bool toEnd = duration > 0 && target >= duration;
  if (toEnd) target = duration;

  {
    // Messages posted before the seek belong to the old segment.
    std::lock_guard queueLock(fQueueLock);
    ++fGeneration;
    fQueue.clear();
  }
  if (!gst_element_seek_simple(
          fPlaybin.get(), GST_FORMAT_TIME,
          static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
          ToNanoseconds(target))) {
    qWarning("Media player: seek refused on \"%s\"", fFileName.c_str());
    return;
  }
  std::string failure;
  if (WaitForAsyncDoneLocked(kSeekTimeOutMs, &failure) == WaitResult::Failed)
    qCritical("Media player error on \"%s\": %s", fFileName.c_str(), failure.c_str());
  fLastPosition = target;
  fAtEnd = toEnd;
}

float GstMediaPlayer::Volume() const {
  std::lock_guard lock(fLock);
  return fVolume;
}

void GstMediaPlayer::SetVolume(float AVolume) {
  std::lock_guard lock(fLock);
  fVolume = std::clamp(AVolume, 0.0f, 1.0f);
  g_object_set(fVolumeElement, "volume", static_cast<double>(fVolume), nullptr);
}

MediaState GstMediaPlayer::State() const {
  std::lock_guard lock(fLock);
  if (fFileName.empty()) return MediaState::Unavailable;
  HandleMessagesLocked();
  return fPlaying && !fAtEnd ? MediaState::Playing : MediaState::Stopped;
}

}  // namespace media
}  // namespace tunesorter
