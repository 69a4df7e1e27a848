#pragma once
// What GStreamer does in a test process, seen through a tracer's hooks: the elements alive, and
// the loudest sample pushed into a "fakesink". Header only; the hooks are registered on first
// use and stay for the life of the process. Thread-safe.

#include <gst/audio/audio.h>
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <mutex>

namespace tunesorter::testing {

// ElementsAlive: the elements made since the first use and not yet freed. Peak: the loudest
// sample (0..1 of full scale) pushed into a fakesink since ResetPeak.
class GstWatch {
 public:
  static int ElementsAlive() {
    Install();
    return fAlive.load();
  }
  static void ResetPeak() {
    Install();
    std::lock_guard lock(fPeakLock);
    fPeak = 0;
  }
  static double Peak() {
    std::lock_guard lock(fPeakLock);
    return fPeak;
  }

 private:
  static void Install() {
    static std::once_flag once;
    std::call_once(once, [] {
      gst_init(nullptr, nullptr);
      const GType type = g_type_register_static_simple(GST_TYPE_TRACER, "TunesorterTestWatch",
                                                       sizeof(GstTracerClass), nullptr,
                                                       sizeof(GstTracer), nullptr, GTypeFlags{});
      auto* tracer = static_cast<GstTracer*>(g_object_new(type, nullptr));
      gst_tracing_register_hook(tracer, "element-new", reinterpret_cast<GCallback>(&OnElementNew));
      gst_tracing_register_hook(tracer, "pad-push-pre", reinterpret_cast<GCallback>(&OnPush));
    });
  }
  static void OnElementGone(gpointer, GObject*) { --fAlive; }
  static void OnElementNew(GstTracer*, guint64, GstElement* AElement) {
    ++fAlive;
    g_object_weak_ref(G_OBJECT(AElement), &GstWatch::OnElementGone, nullptr);
  }
  static bool IntoFakeSink(GstPad* APad) {
    GstPad* peer = gst_pad_get_peer(APad);
    if (!peer) return false;
    GstElement* element = gst_pad_get_parent_element(peer);
    gst_object_unref(peer);
    if (!element) return false;
    GstElementFactory* factory = gst_element_get_factory(element);
    const bool sink = factory && g_str_equal(GST_OBJECT_NAME(factory), "fakesink");
    gst_object_unref(element);
    return sink;
  }
  static void OnPush(GstTracer*, guint64, GstPad* APad, GstBuffer* ABuffer) {
    if (!IntoFakeSink(APad)) return;
    GstCaps* caps = gst_pad_get_current_caps(APad);
    GstAudioInfo info;
    const bool known = caps && gst_audio_info_from_caps(&info, caps);
    if (caps) gst_caps_unref(caps);
    GstMapInfo map;
    if (!known || !gst_buffer_map(ABuffer, &map, GST_MAP_READ)) return;
    double peak = 0;
    const auto scan = [&](auto ASample, double AFullScale) {
      const auto* samples = reinterpret_cast<const decltype(ASample)*>(map.data);
      for (size_t i = 0; i < map.size / sizeof(ASample); ++i)
        peak = std::max(peak, std::abs(static_cast<double>(samples[i])) / AFullScale);
    };
    switch (GST_AUDIO_INFO_FORMAT(&info)) {
      case GST_AUDIO_FORMAT_S8:
        scan(int8_t{}, 128.0);
        break;
      case GST_AUDIO_FORMAT_S16LE:
        scan(int16_t{}, 32768.0);
        break;
      case GST_AUDIO_FORMAT_S32LE:
        scan(int32_t{}, 2147483648.0);
        break;
      case GST_AUDIO_FORMAT_F32LE:
        scan(float{}, 1.0);
        break;
      case GST_AUDIO_FORMAT_F64LE:
        scan(double{}, 1.0);
        break;
      default:
        ADD_FAILURE() << "a format this test does not read: " << GST_AUDIO_INFO_NAME(&info);
        break;
    }
    gst_buffer_unmap(ABuffer, &map);
    std::lock_guard lock(fPeakLock);
    fPeak = std::max(fPeak, peak);
  }

  static inline std::atomic<int> fAlive{0};
  static inline std::mutex fPeakLock;
  static inline double fPeak = 0;
};

}  // namespace tunesorter::testing
