/*
 * Keeps a process-wide default audio output description and builds what the GStreamer player needs
 * around it. The default is read from the environment variable TS_AUDIO_SINK on first use and may
 * be replaced at any time under gSinkLock. MakeAudioSink turns a description into an owned sink,
 * and WithVolume wraps that sink in a bin behind a volume element, which is the form handed to
 * playbin. The remaining helpers only inspect existing messages or pipelines: error text, a
 * parser's length estimate, and whether an automatic sink fell back to a null output.
 */
#include "platform/media/GstSupport.h"

#include <gst/base/gstbaseparse.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/media/AudioOutput.h"
#include "platform/media/MediaPlayer.h"

namespace tunesorter {

namespace {
std::mutex gSinkLock;
std::string* gDefaultSink = nullptr;  // guarded by gSinkLock; made on first use

std::string& DefaultSinkLocked() {
  if (!gDefaultSink) {
    // The environment is read only once; later changes to it are not seen. An unset variable
    // leaves the default empty, which MakeAudioSink turns into "autoaudiosink".
    const char* fromEnvironment = std::getenv("TS_AUDIO_SINK");
    gDefaultSink = new std::string(fromEnvironment ? fromEnvironment : "");
  }
  return *gDefaultSink;
}
}  // namespace

void SetDefaultAudioSink(std::string ADescription) {
  std::lock_guard lock(gSinkLock);
  // Going through DefaultSinkLocked means the environment value is created first and then
  // overwritten, so it is never read again afterwards.
  DefaultSinkLocked() = std::move(ADescription);
}

std::string DefaultAudioSink() {
  std::lock_guard lock(gSinkLock);
  return DefaultSinkLocked();
}

namespace media {

void EnsureGstInitialised() {
  static std::once_flag once;
  std::call_once(once, [] { gst_init(nullptr, nullptr); });
}

GstElementHandle MakeAudioSink(const std::string& ADescription) {
  EnsureGstInitialised();
  GstElement* sink = nullptr;
  GError* rawError = nullptr;
  if (ADescription.empty()) {
    sink = gst_element_factory_make("autoaudiosink", nullptr);
  } else if (ADescription.find('!') != std::string::npos) {
    sink = gst_parse_bin_from_description(ADescription.c_str(), TRUE, &rawError);
  } else {
    // A single element comes back as that element itself, for example a fakesink for "fakesink
    // sync=true".
    sink = gst_parse_launch(ADescription.c_str(), &rawError);
  }
  GErrorHandle error(rawError);
  // gst_parse_launch can return an element and also set an error, so both are checked.
  if (!sink || error) {
    // The parsed element is still floating; sinking it and then dropping that reference destroys
    // it.
    if (sink) gst_object_unref(gst_object_ref_sink(sink));
    throw MediaError("Can not make the audio output \"" + ADescription +
                     "\": " + (error ? error->message : "unknown element"));
  }
  return GstElementHandle(GST_ELEMENT(gst_object_ref_sink(sink)));
}

GstElementHandle WithVolume(GstElementHandle ASink, GstElement** AVolume) {
  GstElementHandle bin(GST_ELEMENT(gst_object_ref_sink(gst_bin_new("output"))));
  GstElement* volume = gst_element_factory_make("volume", nullptr);
  if (!volume) throw MediaError("The GStreamer element \"volume\" is not installed");
  // The bin takes the floating reference of the volume and one of its own of the sink.
  gst_bin_add_many(GST_BIN(bin.get()), volume, GST_ELEMENT(gst_object_ref(ASink.get())), nullptr);
  // If this throws, the bin handle drops the bin, and both children go with it.
  if (!gst_element_link(volume, ASink.get()))
    throw MediaError("Can not put a volume in front of the audio output");
  // The ghost pad named "sink" lets playbin link to the bin as if it were a plain sink.
  GstPadHandle input(gst_element_get_static_pad(volume, "sink"));
  gst_element_add_pad(bin.get(), gst_ghost_pad_new("sink", input.get()));
  *AVolume = volume;
  return bin;
}

std::string MessageText(GstMessage* AMessage) {
  GError* rawError = nullptr;
  gchar* rawDebug = nullptr;
  // Any other message type leaves rawError null and yields "unknown error".
  if (GST_MESSAGE_TYPE(AMessage) == GST_MESSAGE_ERROR)
    gst_message_parse_error(AMessage, &rawError, &rawDebug);
  else if (GST_MESSAGE_TYPE(AMessage) == GST_MESSAGE_WARNING)
    gst_message_parse_warning(AMessage, &rawError, &rawDebug);
  GErrorHandle error(rawError);
  GCharsHandle debug(rawDebug);
  std::string text = error ? error->message : "unknown error";
  if (debug) text += std::string(" (") + debug.get() + ")";
  return text;
}

gint64 EstimateDurationFromParser(GstElement* APipeline) {
  gint64 estimate = -1;
  GstIteratorHandle elements(gst_bin_iterate_recurse(GST_BIN(APipeline)));
  GValueHolder item;
  // The loop stops at the first parser that gives an estimate, or at any iterator result other
  // than OK (a resync also ends it), in which case the result stays -1.
  while (estimate < 0 && gst_iterator_next(elements.get(), item.get()) == GST_ITERATOR_OK) {
    auto* element = GST_ELEMENT(g_value_get_object(item.get()));
    gint64 bytes = -1;
    gint64 time = -1;
    // The parser's byte length is converted to time from the bit rate it has seen.
    if (GST_IS_BASE_PARSE(element) &&
        gst_element_query_duration(element, GST_FORMAT_BYTES, &bytes) && bytes > 0 &&
        gst_element_query_convert(element, GST_FORMAT_BYTES, bytes, GST_FORMAT_TIME, &time) &&
        time > 0)
      estimate = time;
    // Resetting drops the object reference held by the GValue before the next item is fetched.
    g_value_reset(item.get());
  }
  return estimate;
}

bool UsesNullFallback(GstElement* AAutoSink) {
  // A plain element, such as a parsed "fakesink", is never treated as the fallback.
  if (!AAutoSink || !GST_IS_BIN(AAutoSink)) return false;
  bool found = false;
  GstIteratorHandle children(gst_bin_iterate_elements(GST_BIN(AAutoSink)));
  GValueHolder item;
  while (gst_iterator_next(children.get(), item.get()) == GST_ITERATOR_OK) {
    auto* child = GST_ELEMENT(g_value_get_object(item.get()));
    GstElementFactory* factory = gst_element_get_factory(child);
    // Any child built by the "fakesink" factory counts as the null output.
    if (factory &&
        std::strcmp(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)), "fakesink") == 0)
      found = true;
    g_value_reset(item.get());
  }
  return found;
}

}  // namespace media
}  // namespace tunesorter
