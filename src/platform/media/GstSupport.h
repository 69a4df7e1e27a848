#pragma once
// Helpers shared by the GStreamer players of this folder.

#include <gst/gst.h>

#include <string>

#include "platform/media/GstHandle.h"

namespace tunesorter::media {

// Initialises GStreamer once for the process. Thread-safe.
void EnsureGstInitialised();

// Makes the sink of a launch description (a single element such as "fakesink sync=true", or
// a chain "a ! b"); an empty description makes "autoaudiosink". Throws MediaError.
// The result holds the only (non-floating) reference.
GstElementHandle MakeAudioSink(const std::string& ADescription);

// A bin of a "volume" element in front of ASink, to be given to playbin as its audio sink;
// AVolume receives the volume element (owned by the bin). Throws MediaError.
GstElementHandle WithVolume(GstElementHandle ASink, GstElement** AVolume);

// The text of an error or warning message: the error's message and its debug detail.
std::string MessageText(GstMessage* AMessage);

// The length of the stream in nanoseconds as estimated by a parser inside APipeline from the
// bytes it has seen, or -1. A constant bit-rate file without an index tells its length through
// an ordinary duration query only after some seconds of playing.
gint64 EstimateDurationFromParser(GstElement* APipeline);

// True when an automatic sink could open no audio device and plays on its null output.
bool UsesNullFallback(GstElement* AAutoSink);

}  // namespace tunesorter::media
