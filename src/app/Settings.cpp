/*
 * Loads and saves the program's settings as one XML document. LoadSettings resets AppState to
 * defaults, reads the whole file within a size limit and copies each element it finds into
 * AppState and SetsOfPaths, setting the file aside when any step fails. SaveConfig rebuilds the
 * whole document from the state, while SaveComposition and SaveLastMainPath parse the existing
 * file and change a single element of General. Every file access runs under one mutex, message
 * boxes appear only after it is released, and the converters at the end define how Booleans,
 * volumes and integers are written and read.
 */
#include "app/Settings.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <sstream>

#include "app/AppState.h"
#include "platform/AtomicFile.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/Xml.h"
#include "playback/StringFunctions.h"

namespace tunesorter {
namespace {

// Held around each read-modify-write of the file, never while a message box is shown.
std::mutex& FileLock() {
  // A function-local static, so the mutex is constructed on first use, whichever file's start-up
  // code asks for it first.
  static std::mutex lock;
  return lock;
}

std::mutex& PathLock() {
  static std::mutex lock;
  return lock;
}

std::string& PathOverride() {
  static std::string path;
  return path;
}

// Compares case-insensitively and demands equal length: the loop stops at the shorter string, and
// the last check needs both to end together, so "Tru" or "TrueX" against "True" is false.
bool EqualsIgnoringCase(const std::string& A, const char* B) {
  size_t i = 0;
  for (; i < A.size() && B[i]; ++i) {
    const auto a = static_cast<unsigned char>(A[i]);
    const auto b = static_cast<unsigned char>(B[i]);
    if (std::tolower(a) != std::tolower(b)) return false;
  }
  return i == A.size() && !B[i];
}

// The settings file nests four elements deep (Settings/SetOfPaths/SetNumber0/TopLeft) and
// stays far below a mebibyte; a file beyond either bound is not one of ours.
XmlParseLimits SettingsLimits() {
  XmlParseLimits limits;
  // 1 << 20 = 1 048 576 bytes; ReadWholeFile rejects a larger file by its size before reading
  // anything.
  limits.fMaxBytes = size_t{1} << 20;
  limits.fMaxDepth = 4;
  return limits;
}

enum class ReadResult { Missing, Failed, Read };

ReadResult ReadWholeFile(const std::string& APath, std::string& AText) {
  std::error_code error;
  // An error while checking existence also yields Missing, which every caller treats as no file at
  // all.
  if (!std::filesystem::exists(APath, error)) return ReadResult::Missing;
  const auto size = std::filesystem::file_size(APath, error);
  if (error || size > SettingsLimits().fMaxBytes) return ReadResult::Failed;
  std::ifstream in(APath, std::ios::binary);
  if (!in) return ReadResult::Failed;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) return ReadResult::Failed;
  AText = buffer.str();
  return ReadResult::Read;
}

// Every field the load can set is reset first, so a missing file or a missing element leaves these
// values in place.
void ApplyDefaults() {
  AppState.sMainPath.clear();
  AppState.sLastMainPath.clear();
  AppState.sComposition.clear();
  AppState.sgVolume = 0.1f;
  AppState.sgLastVolume = 0.1f;
  AppState.iCurrentTime = kStartPosition;
  AppState.btCopyMode = kCopyModeOff;
  AppState.btSetOfPathNumber = 0;
  AppState.bMarkModeOn = false;
  AppState.bDuplicateModeOn = false;
  AppState.sColorScheme = "Steampunk";
  AppState.bEnableRolldownOnStart = false;
  AppState.bEnableRCOnStart = false;
  VolumeDrag.sgMaxVolume = 1.0f;
}

// Renames the unreadable settings file to "<name>.damaged" (an older one is replaced).
void SetAsideDamagedFile(const std::string& APath) {
  std::error_code error;
  // The rename's error is ignored: the message is shown either way, and a failed rename leaves the
  // file where it was.
  std::filesystem::rename(APath, APath + kDamagedSuffix, error);
}

template <class T>
void Assign(T& AField, const std::optional<T>& AValue) {
  if (AValue) AField = *AValue;
}

// Reads the document into the state. Returns the message to show, empty when all went well.
std::string ReadDocument(const std::string& AText) {
  XmlDocument document;
  if (!document.Parse(AText, nullptr, SettingsLimits())) return "Cant load Tunesorter.conf";
  if (!document.HasContent()) return "Error in Tunesorter.conf";
  const XmlElement root = document.FindTopLevel("Settings");
  if (root.IsNull()) return "RootNode is nil in Tunesorter.conf";
  const XmlElement general = root.FindChild("General");
  if (general.IsNull()) return "GeneralSettingsNode is nil in Tunesorter.conf";

  const auto text = [&general](const char* AName) { return general.FindChild(AName).Text(); };
  // Fields are copied as they are read, so a later failure, such as a missing SetOfPaths, returns
  // its message with the General values already in AppState.
  AppState.sMainPath = text("MainPath");
  AppState.sLastMainPath = text("LastMainPath");
  Assign(AppState.iCurrentTime, SettingsTextToInt64(text("CurrentTime")));
  Assign(AppState.sgVolume, SettingsTextToVolume(text("Volume")));
  Assign(AppState.sgLastVolume, SettingsTextToVolume(text("LastVolume")));
  AppState.sComposition = text("Composition");
  Assign(AppState.btCopyMode, SettingsTextToByte(text("CopyMode")));
  Assign(AppState.btSetOfPathNumber, SettingsTextToByte(text("SetOfPathNumber")));
  Assign(AppState.bMarkModeOn, SettingsTextToBool(text("MarkModeOn")));
  AppState.sColorScheme = text("ColorScheme");
  // Files of older versions have neither of the two start-up switches.
  if (const XmlElement node = general.FindChild("EnableRolldownOnStart"); !node.IsNull())
    Assign(AppState.bEnableRolldownOnStart, SettingsTextToBool(node.Text()));
  // Copied after the switch is read, so a file without EnableRolldownOnStart gives false, the
  // default.
  AppState.bRolldownOnFirstPaint = AppState.bEnableRolldownOnStart;
  if (const XmlElement node = general.FindChild("EnableRCOnStart"); !node.IsNull())
    Assign(AppState.bEnableRCOnStart, SettingsTextToBool(node.Text()));

  const XmlElement sets = root.FindChild("SetOfPaths");
  if (sets.IsNull()) return "SetOfPathsNode is nil in Tunesorter.conf";
  // SetNumber0 upwards, kSetsOfPathsCount of them; the first missing set ends the load with the
  // sets before it already filled.
  for (int index = 0; index < kSetsOfPathsCount; ++index) {
    const XmlElement set = sets.FindChild("SetNumber" + std::to_string(index));
    if (set.IsNull()) return "Error in Tunesorter.conf";
    TSetOfPaths& target = SetsOfPaths[static_cast<size_t>(index)];
    target.sTopLeftPath = set.FindChild("TopLeft").Text();
    target.sTopRightPath = set.FindChild("TopRight").Text();
    target.sBottomLeftPath = set.FindChild("BottomLeft").Text();
    target.sBottomRightPath = set.FindChild("BottomRight").Text();
  }
  return {};
}

// Writes every field, the two start-up switches included, under the same names ReadDocument looks
// for, so a full save brings an older file up to date.
std::string BuildDocument() {
  XmlDocument document;
  XmlElement root = document.CreateRoot("Settings");
  XmlElement general = root.AppendChild("General");
  const auto add = [&general](const char* AName, const std::string& AValue) {
    general.AppendChild(AName).SetText(AValue);
  };
  add("MainPath", AppState.sMainPath);
  add("LastMainPath", AppState.sLastMainPath);
  add("CurrentTime", std::to_string(AppState.iCurrentTime));
  add("Volume", VolumeToSettingsText(AppState.sgVolume));
  add("LastVolume", VolumeToSettingsText(AppState.sgLastVolume));
  add("Composition", AppState.sComposition);
  // std::to_string receives the byte promoted to an integer, so a copy mode of 3 is written as
  // "3", not as a control character.
  add("CopyMode", std::to_string(AppState.btCopyMode));
  add("SetOfPathNumber", std::to_string(AppState.btSetOfPathNumber));
  add("MarkModeOn", BoolToSettingsText(AppState.bMarkModeOn));
  add("ColorScheme", AppState.sColorScheme);
  add("EnableRolldownOnStart", BoolToSettingsText(AppState.bEnableRolldownOnStart));
  add("EnableRCOnStart", BoolToSettingsText(AppState.bEnableRCOnStart));

  XmlElement sets = root.AppendChild("SetOfPaths");
  for (int index = 0; index < kSetsOfPathsCount; ++index) {
    const TSetOfPaths& source = SetsOfPaths[static_cast<size_t>(index)];
    XmlElement set = sets.AppendChild("SetNumber" + std::to_string(index));
    set.AppendChild("TopLeft").SetText(source.sTopLeftPath);
    set.AppendChild("TopRight").SetText(source.sTopRightPath);
    set.AppendChild("BottomLeft").SetText(source.sBottomLeftPath);
    set.AppendChild("BottomRight").SetText(source.sBottomRightPath);
  }
  return document.ToText();
}

// The single-value writers: returns the message to show, empty on success; AWritten tells
// whether the file was written.
std::string SaveOneValue(const char* AElement, const std::string& AValue, bool& AWritten) {
  // AWritten stays false on every early return, so a caller can tell a missing file (no message,
  // nothing written) from a save.
  AWritten = false;
  const std::string path = SettingsFilePath();
  // The path is resolved before the lock; the lock then covers the read, the change and the write,
  // so two single-value saves in this process cannot lose each other's change.
  std::lock_guard<std::mutex> guard(FileLock());
  std::string text;
  switch (ReadWholeFile(path, text)) {
    case ReadResult::Missing:
      // No file yet: nothing is created and no message is shown; only SaveConfig writes a new
      // file.
      return {};
    case ReadResult::Failed:
      return "Cant load " + path;
    case ReadResult::Read:
      break;
  }
  XmlDocument document;
  if (!document.Parse(text, nullptr, SettingsLimits())) return "Cant load " + path;
  if (!document.HasContent()) return "Error in " + path;
  XmlElement root = document.FindTopLevel("Settings");
  if (root.IsNull()) return "RootNode is nil in " + path;
  XmlElement general = root.FindChild("General");
  if (general.IsNull()) return "GeneralSettingsNode is nil in " + path;
  XmlElement element = general.FindChild(AElement);
  // A file that lacks the element gets it appended at the end of General.
  if (element.IsNull()) element = general.AppendChild(AElement);
  element.SetText(AValue);
  if (!WriteFileAtomically(path, document.ToText())) return "Can not save " + path;
  AWritten = true;
  return {};
}

bool SaveOne(const char* AElement, const std::string& AValue) {
  bool written = false;
  const std::string message = SaveOneValue(AElement, AValue, written);
  // Shown after SaveOneValue has returned, when its guard has released FileLock.
  if (!message.empty()) ShowMessage(message);
  return written;
}

}  // namespace

std::string SettingsFilePath() {
  {
    std::lock_guard<std::mutex> guard(PathLock());
    if (!PathOverride().empty()) return PathOverride();
  }
  return SettingsFolder() + kSettingsFileName;
}

void SetSettingsFilePath(const std::string& AFilePath) {
  std::lock_guard<std::mutex> guard(PathLock());
  PathOverride() = AFilePath;
}

void LoadSettings() {
  ApplyDefaults();
  std::string message;
  {
    std::lock_guard<std::mutex> guard(FileLock());
    std::string text;
    switch (ReadWholeFile(SettingsFilePath(), text)) {
      case ReadResult::Missing:
        // A missing file is no error: the defaults stay and nothing is set aside.
        return;
      case ReadResult::Failed:
        message = "Cant load Tunesorter.conf";
        break;
      case ReadResult::Read:
        message = ReadDocument(text);
        break;
    }
    // A file that could not be read whole is kept for the user: the next save writes a new
    // one beside it instead of over it.
    if (!message.empty()) SetAsideDamagedFile(SettingsFilePath());
  }
  if (!message.empty()) ShowMessage(message);
}

bool SaveConfig() {
  bool saved = false;
  {
    const std::string path = SettingsFilePath();
    std::lock_guard<std::mutex> guard(FileLock());
    // BuildDocument reads AppState and SetsOfPaths while the file lock is held, so the text built
    // and the write belong to one save.
    saved = WriteFileAtomically(path, BuildDocument());
  }
  if (!saved) ShowMessage("Can not save Tunesorter.conf");
  return saved;
}

bool SaveComposition() {
  return SaveOne("Composition", AppState.sComposition);
}

bool SaveLastMainPath() {
  return SaveOne("LastMainPath", AppState.sLastMainPath);
}

std::string BoolToSettingsText(bool AValue) {
  return AValue ? "-1" : "0";
}

std::string VolumeToSettingsText(float AValue) {
  // printf's %G follows the locale's decimal separator; the exponent is written the short
  // way ("1E-5", not "1E-05").
  char buffer[64];
  // With %.15G, 1e-5f gives "9.99999974737875E-06", which the code below shortens to
  // "9.99999974737875E-6".
  std::snprintf(buffer, sizeof buffer, "%.15G", static_cast<double>(AValue));
  std::string text = buffer;
  const size_t e = text.find('E');
  if (e != std::string::npos) {
    std::string mantissa = text.substr(0, e);
    std::string exponent = text.substr(e + 1);
    std::string sign;
    // A "+" is dropped and a "-" kept; the loop after it strips leading zeros but keeps one digit,
    // so "E+20" becomes "E20".
    if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
      if (exponent[0] == '-') sign = "-";
      exponent.erase(0, 1);
    }
    while (exponent.size() > 1 && exponent[0] == '0') exponent.erase(0, 1);
    text = mantissa + "E" + sign + exponent;
  }
  return text;
}

std::optional<int64_t> SettingsTextToInt64(const std::string& AText) {
  return TStringFunctions::TextToInt64(AText);
}

std::optional<uint8_t> SettingsTextToByte(const std::string& AText) {
  const std::optional<int64_t> value = SettingsTextToInt64(AText);
  // Only values that fit in 32 bits are taken: "300" gives 300 & 0xFF = 44, "-1" gives 255, and
  // "5000000000" is rejected.
  if (!value || *value < std::numeric_limits<int32_t>::min() ||
      *value > std::numeric_limits<int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<uint8_t>(static_cast<uint64_t>(*value) & 0xFFu);
}

std::optional<bool> SettingsTextToBool(const std::string& AText) {
  // Trimmed first, so " true " counts; any integer but 0 is True, e.g. "2".
  const std::string text = TStringFunctions::Trim(AText);
  if (EqualsIgnoringCase(text, "True")) return true;
  if (EqualsIgnoringCase(text, "False")) return false;
  const std::optional<int64_t> value = SettingsTextToInt64(text);
  if (!value) return std::nullopt;
  return *value != 0;
}

std::optional<float> SettingsTextToVolume(const std::string& AText) {
  std::string text = TStringFunctions::Trim(AText);
  for (char& c : text) {
    // Commas become points, so "0,25" and "0.25" both give 0.25.
    if (c == ',') c = '.';
  }
  // std::from_chars accepts no leading '+', so it is removed here.
  if (!text.empty() && text[0] == '+') text.erase(0, 1);
  double value = 0.0;
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value);
  // The whole text must be the number: "0.5x" stops before the end and is rejected, as are
  // out-of-range values and the infinities and NaN that from_chars can read.
  if (text.empty() || error != std::errc() || ptr != end || !std::isfinite(value)) {
    return std::nullopt;
  }
  return static_cast<float>(value);
}

}  // namespace tunesorter
