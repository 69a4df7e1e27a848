#pragma once
// The settings file "Tunesorter.conf": the persisted fields of AppState and the five sets of
// target folders, as XML.
//
// Every save is a read-modify-write of the whole file under one process-wide lock, written
// atomically (temporary file, flush, rename), so saves from different threads never
// interleave and a crash never leaves a truncated file. Problems are reported with a message
// box (shown after the lock is released) and never stop the program.

#include <cstdint>
#include <optional>
#include <string>

namespace tunesorter {

inline constexpr const char* kSettingsFileName = "Tunesorter.conf";
// Appended to the name of a settings file that could not be read: the load sets it aside as
// "Tunesorter.conf.damaged", so no save overwrites what the user had.
inline constexpr const char* kDamagedSuffix = ".damaged";

// The full path of the settings file (see SettingsFolder). Thread-safe.
std::string SettingsFilePath();
// Tests: use AFilePath instead of the default location (empty: the default again).
void SetSettingsFilePath(const std::string& AFilePath);

// Applies the defaults to AppState and VolumeDrag, then reads the file if it exists. A file
// that cannot be read (damaged, over 1 MiB, nested deeper than four elements, or missing an
// element the load needs) is set aside before its message is shown. Runs on the main thread
// during start-up.
void LoadSettings();
// Writes AppState and SetsOfPaths over the file. Any thread. True on success.
bool SaveConfig();
// Sets Settings/General/Composition (or LastMainPath) of the existing file to
// AppState.sComposition (sLastMainPath). Any thread. False when the file does not exist or
// cannot be read or written.
bool SaveComposition();
bool SaveLastMainPath();

// Value formats of the file.
// A Boolean as "-1" (True) or "0" (False).
std::string BoolToSettingsText(bool AValue);
// The general format with 15 significant digits and the locale's decimal separator
// (0.1f -> "0.100000001490116" where the separator is a point).
std::string VolumeToSettingsText(float AValue);
// Conversions back; empty when the text is not a valid value.
// Accepts "-1", "0", other integers (non-zero = True), "True" and "False".
std::optional<bool> SettingsTextToBool(const std::string& AText);
// Accepts both "." and "," as the decimal separator.
std::optional<float> SettingsTextToVolume(const std::string& AText);
std::optional<int64_t> SettingsTextToInt64(const std::string& AText);
// A 32-bit integer, truncated to its low 8 bits.
std::optional<uint8_t> SettingsTextToByte(const std::string& AText);

}  // namespace tunesorter
