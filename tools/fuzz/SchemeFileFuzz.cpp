// libFuzzer target for the ".mrf" colour-scheme reader: any bytes must be read without a crash,
// an out-of-bounds read or an oversized allocation, and every entry handed out must lie inside
// the input and start with the PNG signature.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "views/SchemeFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  using namespace tunesorter;
  const std::string bytes(reinterpret_cast<const char*>(AData), ASize);
  const std::vector<std::u16string> wanted = {
      SchemeEntryName("frmMain", "Play.png"), SchemeEntryName("frmMain", "MenuIcon.png"),
      SchemeEntryName("frmPlayList", "Play.png"), u"", u"a"};
  SchemeFileReader reader;
  if (reader.OpenBuffer(bytes, wanted) != (ASize >= SchemeHeaderSize)) std::abort();
  for (const std::u16string& name : wanted) {
    bool first = true;
    // Refuse the first candidate so the fall-back to earlier occurrences is exercised too.
    reader.Load(name, [&](std::string_view AEntry) {
      if (!HasPngSignature(AEntry) || AEntry.size() > ASize ||
          bytes.find(AEntry) == std::string::npos)
        std::abort();
      const bool accept = !first;
      first = false;
      return accept;
    });
  }
  return 0;
}
