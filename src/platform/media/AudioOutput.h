#pragma once
// The audio output of new players and tones, chosen in one place for the process.
//
// Empty means the automatic output (the desktop's sound server or device; when none answers,
// a clock-synchronised null output and an error line in the log). Any other text is a
// GStreamer launch description of a sink, such as "fakesink sync=true" in tests and
// benchmarks. The start value comes from the environment variable TS_AUDIO_SINK.
// Thread-safe.

#include <string>

namespace tunesorter {

void SetDefaultAudioSink(std::string ADescription);
std::string DefaultAudioSink();

}  // namespace tunesorter
