#pragma once
// A sine tone on the audio output, blocking the calling thread for its length.

#include <cstdint>

namespace tunesorter {

// Plays AFrequency Hz for ADurationMs milliseconds on the process's default audio output
// (AudioOutput.h) and returns when it has sounded. A tone that cannot be played is skipped
// after an error line in the log. Thread-safe; tones of different threads may overlap.
void Beep(uint32_t AFrequency, uint32_t ADurationMs);

}  // namespace tunesorter
