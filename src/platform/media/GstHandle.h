#pragma once
// Owning handles for GStreamer and GLib objects. Each releases its object with the matching
// unref function; copying is deleted, moving transfers ownership.

#include <gst/gst.h>

#include <utility>

namespace tunesorter::media {

template <class T, void (*Release)(T*)>
class GHandle {
 public:
  GHandle() = default;
  // Takes over one reference that the caller owns.
  explicit GHandle(T* AObject) : fObject(AObject) {}
  ~GHandle() { Reset(); }
  GHandle(const GHandle&) = delete;
  GHandle& operator=(const GHandle&) = delete;
  GHandle(GHandle&& AOther) noexcept : fObject(std::exchange(AOther.fObject, nullptr)) {}
  GHandle& operator=(GHandle&& AOther) noexcept {
    if (this != &AOther) Reset(std::exchange(AOther.fObject, nullptr));
    return *this;
  }

  T* get() const { return fObject; }
  T* operator->() const { return fObject; }
  explicit operator bool() const { return fObject != nullptr; }
  T* release() { return std::exchange(fObject, nullptr); }
  void Reset(T* AObject = nullptr) {
    T* old = std::exchange(fObject, AObject);
    if (old) Release(old);
  }

 private:
  T* fObject = nullptr;
};

namespace detail {
inline void UnrefObject(GstObject* AObject) {
  gst_object_unref(AObject);
}
inline void UnrefElement(GstElement* AObject) {
  gst_object_unref(AObject);
}
inline void UnrefBus(GstBus* AObject) {
  gst_object_unref(AObject);
}
inline void UnrefPad(GstPad* AObject) {
  gst_object_unref(AObject);
}
inline void UnrefMessage(GstMessage* AObject) {
  gst_message_unref(AObject);
}
inline void FreeError(GError* AObject) {
  g_error_free(AObject);
}
inline void FreeChars(gchar* AObject) {
  g_free(AObject);
}
inline void FreeIterator(GstIterator* AObject) {
  gst_iterator_free(AObject);
}
}  // namespace detail

using GstObjectHandle = GHandle<GstObject, detail::UnrefObject>;
using GstElementHandle = GHandle<GstElement, detail::UnrefElement>;
using GstBusHandle = GHandle<GstBus, detail::UnrefBus>;
using GstPadHandle = GHandle<GstPad, detail::UnrefPad>;
using GstMessageHandle = GHandle<GstMessage, detail::UnrefMessage>;
using GErrorHandle = GHandle<GError, detail::FreeError>;
using GCharsHandle = GHandle<gchar, detail::FreeChars>;
using GstIteratorHandle = GHandle<GstIterator, detail::FreeIterator>;

// A GValue that is unset when it goes.
class GValueHolder {
 public:
  GValueHolder() = default;
  ~GValueHolder() { g_value_unset(&fValue); }
  GValueHolder(const GValueHolder&) = delete;
  GValueHolder& operator=(const GValueHolder&) = delete;
  GValue* get() { return &fValue; }

 private:
  GValue fValue = G_VALUE_INIT;
};

// An element in state NULL when the handle lets it go: a pipeline must be shut down before its
// last reference is dropped.
class GstPipelineHandle {
 public:
  GstPipelineHandle() = default;
  explicit GstPipelineHandle(GstElement* APipeline) : fPipeline(APipeline) {}
  ~GstPipelineHandle() { Reset(); }
  GstPipelineHandle(const GstPipelineHandle&) = delete;
  GstPipelineHandle& operator=(const GstPipelineHandle&) = delete;
  GstPipelineHandle(GstPipelineHandle&& AOther) noexcept = default;
  GstPipelineHandle& operator=(GstPipelineHandle&& AOther) noexcept {
    if (this != &AOther) {
      Reset();
      fPipeline = std::move(AOther.fPipeline);
    }
    return *this;
  }

  GstElement* get() const { return fPipeline.get(); }
  explicit operator bool() const { return static_cast<bool>(fPipeline); }
  void Reset() {
    if (fPipeline) gst_element_set_state(fPipeline.get(), GST_STATE_NULL);
    fPipeline.Reset();
  }

 private:
  GstElementHandle fPipeline;
};

}  // namespace tunesorter::media
