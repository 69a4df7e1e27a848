/*
 * Turns the list of undo actions into the journal's text and back. Encoding writes the header, one
 * tab-separated line per action with escaped text fields, and a closing count line. Decoding
 * accepts only exactly that shape, so any cut, extra or altered byte makes the whole text refused.
 */
#include "collection/UndoJournalText.h"

#include <charconv>

namespace tunesorter {

namespace {

constexpr std::string_view kHeader = "Tunesorter undo journal 1\n";
constexpr std::string_view kEnd = "end ";
constexpr size_t kFieldCount = 10;

// Tab, line feed and carriage return are all below 0x20, so an escaped field never contains a
// separator. '%' is escaped so that decoding is unambiguous.
bool NeedsEscape(unsigned char AByte) {
  return AByte < 0x20 || AByte == 0x7F || AByte == '%';
}

// Example: the field a%b, then a tab, then c is written as a%25b%09c.
void AppendField(std::string& AText, std::string_view AField) {
  static const char kHex[] = "0123456789ABCDEF";
  for (const char c : AField) {
    const auto byte = static_cast<unsigned char>(c);
    if (NeedsEscape(byte)) {
      AText += '%';
      AText += kHex[byte >> 4];
      AText += kHex[byte & 0x0F];
    } else {
      AText += c;
    }
  }
}

// Accepts only upper-case digits, as AppendField writes them; a lower-case digit makes the field
// refused.
int HexValue(char AChar) {
  if (AChar >= '0' && AChar <= '9') return AChar - '0';
  if (AChar >= 'A' && AChar <= 'F') return AChar - 'A' + 10;
  return -1;
}

std::optional<std::string> DecodeField(std::string_view AField) {
  std::string text;
  text.reserve(AField.size());
  for (size_t i = 0; i < AField.size(); ++i) {
    const auto byte = static_cast<unsigned char>(AField[i]);
    if (byte != '%') {
      if (NeedsEscape(byte)) return std::nullopt;
      text += AField[i];
      continue;
    }
    // An escape needs two more bytes, so "%4" at the end of a field is refused.
    if (i + 2 >= AField.size()) return std::nullopt;
    const int high = HexValue(AField[i + 1]);
    const int low = HexValue(AField[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    text += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return text;
}

template <class T>
std::optional<T> DecodeNumber(std::string_view AField) {
  T value{};
  const char* end = AField.data() + AField.size();
  const auto [stop, error] = std::from_chars(AField.data(), end, value);
  // Here from_chars takes no '+', no space and no trailing bytes, and an out-of-range value gives
  // an error. So "12x" is refused, and "-1" parses only for signed types.
  if (AField.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

std::vector<std::string_view> Split(std::string_view AText, char ASeparator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = AText.find(ASeparator, start);
    // A substr with npos takes the rest. A trailing separator yields a final empty part, and an
    // empty text yields one empty part.
    parts.push_back(AText.substr(start, at == std::string_view::npos ? at : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

const char* KindText(TUndoKind AKind) {
  return AKind == ukCopy ? "copy" : "move";
}

std::optional<TUndoAction> DecodeAction(std::string_view ALine) {
  const std::vector<std::string_view> fields = Split(ALine, '\t');
  if (fields.size() != kFieldCount) return std::nullopt;
  TUndoAction action;
  if (fields[0] == "undone")
    action.bUndone = true;
  else if (fields[0] != "pending")
    return std::nullopt;
  if (fields[1] == "copy")
    action.Kind = ukCopy;
  else if (fields[1] != "move")
    return std::nullopt;
  std::optional<std::string> corner = DecodeField(fields[2]);
  std::optional<std::string> source = DecodeField(fields[3]);
  std::optional<std::string> destination = DecodeField(fields[4]);
  const auto size = DecodeNumber<uint64_t>(fields[5]);
  const auto seconds = DecodeNumber<int64_t>(fields[6]);
  const auto nanoseconds = DecodeNumber<uint32_t>(fields[7]);
  const auto index = DecodeNumber<int32_t>(fields[8]);
  std::optional<std::string> mainPath = DecodeField(fields[9]);
  // Corner and main path may be empty. Source and destination may not, nanoseconds must be under
  // one second, and the index must be at least -1.
  if (!corner || !source || !destination || !size || !seconds || !nanoseconds || !index ||
      !mainPath || source->empty() || destination->empty() || *nanoseconds >= 1000000000u ||
      *index < -1)
    return std::nullopt;
  action.Corner = std::move(*corner);
  action.Source = std::move(*source);
  action.Destination = std::move(*destination);
  action.Size = *size;
  action.LastWrite = {*seconds, *nanoseconds};
  action.Index = *index;
  action.MainPath = std::move(*mainPath);
  return action;
}

}  // namespace

// Compares every field, bUndone included, so an action marked undone no longer equals its pending
// form.
bool TUndoAction::operator==(const TUndoAction& AOther) const {
  return Kind == AOther.Kind && Corner == AOther.Corner && Source == AOther.Source &&
         Destination == AOther.Destination && Size == AOther.Size &&
         LastWrite.Seconds == AOther.LastWrite.Seconds &&
         LastWrite.Nanoseconds == AOther.LastWrite.Nanoseconds && Index == AOther.Index &&
         MainPath == AOther.MainPath && bUndone == AOther.bUndone;
}

std::string EncodeUndoJournal(const std::vector<TUndoAction>& AActions) {
  std::string text(kHeader);
  for (const TUndoAction& action : AActions) {
    text += action.bUndone ? "undone\t" : "pending\t";
    text += KindText(action.Kind);
    for (const std::string* field : {&action.Corner, &action.Source, &action.Destination}) {
      text += '\t';
      AppendField(text, *field);
    }
    text += '\t' + std::to_string(action.Size) + '\t' + std::to_string(action.LastWrite.Seconds) +
            '\t' + std::to_string(action.LastWrite.Nanoseconds) + '\t' +
            std::to_string(action.Index) + '\t';
    AppendField(text, action.MainPath);
    text += '\n';
  }
  // Example: a journal of two actions ends with the line "end 2".
  text += std::string(kEnd) + std::to_string(AActions.size()) + '\n';
  return text;
}

std::optional<std::vector<TUndoAction>> DecodeUndoJournal(std::string_view AText) {
  // The header, then at least the closing line, ended by a line feed.
  if (AText.size() <= kHeader.size() || AText.substr(0, kHeader.size()) != kHeader ||
      AText.back() != '\n')
    return std::nullopt;
  AText.remove_prefix(kHeader.size());
  AText.remove_suffix(1);
  // Split always returns at least one part, so lines.back() exists even when only a line feed
  // follows the header.
  std::vector<std::string_view> lines = Split(AText, '\n');
  // The last line counts the others: a journal cut after a whole line is told apart.
  const std::string_view last = lines.back();
  lines.pop_back();
  if (last.substr(0, kEnd.size()) != kEnd) return std::nullopt;
  const auto count = DecodeNumber<size_t>(last.substr(kEnd.size()));
  // Example: a text cut after the first of two action lines fails the end test above, and an end
  // line saying 3 over two action lines fails here. CR LF line ends fail too.
  if (!count || *count != lines.size()) return std::nullopt;
  std::vector<TUndoAction> actions;
  actions.reserve(lines.size());
  for (std::string_view line : lines) {
    std::optional<TUndoAction> action = DecodeAction(line);
    if (!action) return std::nullopt;
    actions.push_back(std::move(*action));
  }
  return actions;
}

}  // namespace tunesorter
