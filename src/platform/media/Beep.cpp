/*
 * Plays a sine tone through a GStreamer pipeline: audiotestsrc, capsfilter, audioconvert,
 * audioresample, then the process's default sink. PlayTone builds and links the chain, starts it
 * and blocks on the bus until end of stream, an error or a timeout. Beep wraps it so that a
 * MediaError is logged and not thrown.
 */
#include "platform/media/Beep.h"

#include <QtGlobal>
#include <string>

#include "platform/media/AudioOutput.h"
#include "platform/media/GstSupport.h"
#include "platform/media/MediaPlayer.h"

namespace tunesorter {

namespace {
constexpr int kRate = 44100;
// 44100 / 100 = 441 samples per buffer.
constexpr int kSamplesPerBuffer = kRate / 100;  // 10 ms
// The tone is soft: a full-scale sine is unpleasant at any volume setting.
constexpr double kToneVolume = 0.4;

GstElement* Make(const char* AFactory) {
  GstElement* element = gst_element_factory_make(AFactory, nullptr);
  if (!element)
    throw MediaError(std::string("the GStreamer element \"") + AFactory + "\" is not installed");
  return element;
}

void PlayTone(uint32_t AFrequency, uint32_t ADurationMs) {
  media::EnsureGstInitialised();
  GstElement* pipeline = gst_pipeline_new(nullptr);
  // gst_object_ref_sink takes the new pipeline's floating reference.
  media::GstPipelineHandle tone(GST_ELEMENT(gst_object_ref_sink(pipeline)));
  // Added to the bin at once, so the bin owns each element even when a later one fails.
  GstElement* source = Make("audiotestsrc");
  gst_bin_add(GST_BIN(pipeline), source);
  GstElement* filter = Make("capsfilter");
  gst_bin_add(GST_BIN(pipeline), filter);
  GstElement* convert = Make("audioconvert");
  gst_bin_add(GST_BIN(pipeline), convert);
  GstElement* resample = Make("audioresample");
  gst_bin_add(GST_BIN(pipeline), resample);
  media::GstElementHandle sink = media::MakeAudioSink(DefaultAudioSink());
  gst_bin_add(GST_BIN(pipeline), sink.get());

  // The duration is rounded up to whole 10 ms buffers, e.g. 25 ms gives (25 + 9) / 10 = 3 buffers,
  // 30 ms.
  g_object_set(source, "wave", 0 /* sine */, "freq", static_cast<double>(AFrequency), "volume",
               kToneVolume, "samplesperbuffer", kSamplesPerBuffer, "num-buffers",
               static_cast<int>((ADurationMs + 9) / 10), nullptr);
  // Fixes the source to 44100 Hz mono so each buffer lasts 10 ms; convert and resample adapt it to
  // the sink.
  GstCaps* caps = gst_caps_new_simple("audio/x-raw", "rate", G_TYPE_INT, kRate, "channels",
                                      G_TYPE_INT, 1, nullptr);
  g_object_set(filter, "caps", caps, nullptr);
  gst_caps_unref(caps);
  if (!gst_element_link_many(source, filter, convert, resample, sink.get(), nullptr))
    throw MediaError("cannot link the tone");

  media::GstBusHandle bus(gst_element_get_bus(pipeline));
  if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
    throw MediaError("cannot start the tone");
  // The wait allows 5 s beyond the tone, e.g. 200 ms waits at most 5.2 s.
  const GstClockTime limit = (static_cast<GstClockTime>(ADurationMs) + 5000) * GST_MSECOND;
  media::GstMessageHandle message(gst_bus_timed_pop_filtered(
      bus.get(), limit, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR)));
  // A null message means the timeout passed with neither end of stream nor error.
  if (!message) throw MediaError("the tone did not end");
  if (GST_MESSAGE_TYPE(message.get()) == GST_MESSAGE_ERROR)
    throw MediaError(media::MessageText(message.get()));
}
}  // namespace

void Beep(uint32_t AFrequency, uint32_t ADurationMs) {
  // A zero duration builds no pipeline.
  if (ADurationMs == 0) return;
  try {
    PlayTone(AFrequency, ADurationMs);
  } catch (const MediaError& error) {
    qCritical("Tone of %u Hz skipped: %s", AFrequency, error.what());
  }
}

}  // namespace tunesorter
