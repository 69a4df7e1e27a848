#include "collection/FileTags.h"

#include <taglib/fileref.h>
#include <taglib/id3v1genres.h>
#include <taglib/infotag.h>
#include <taglib/tag.h>
#include <taglib/wavfile.h>

#include "collection/TagStream.h"
#include "collection/Text.h"

namespace tunesorter {
namespace {

// Sets AField from a text of the tag unless that is empty.
void SetText(std::string& AField, const TagLib::String& AText, size_t AWidth) {
  if (AText.isEmpty()) return;
  std::string text = CutText(AText.to8Bit(true), AWidth);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  if (!text.empty()) AField = std::move(text);
}

// The tag of AFile to read: the library's own choice, except for a WAV file, whose usual tag is
// the RIFF INFO chunk that the library's choice (an ID3 chunk) leaves out.
const TagLib::Tag* ChosenTag(const TagLib::FileRef& AFile) {
  if (AFile.isNull()) return nullptr;
  const TagLib::Tag* tag = AFile.tag();
  if (tag && !tag->isEmpty()) return tag;
  if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(AFile.file()))
    if (wav->hasInfoTag()) return wav->InfoTag();
  return tag;
}

}  // namespace

bool ReadFileTags(const ReadOnlyFile& AFile, uint64_t ASize, const std::string& AFileName,
                  TMP3Tag& AEntry, uint64_t* ABytesRead) {
  TTagStream stream(AFile, ASize, AFileName);
  bool found = false;
  {
    // One reference per call, over this call's own stream: the library's objects are never
    // shared between threads.
    const TagLib::FileRef file(&stream, false);
    const TagLib::Tag* tag = ChosenTag(file);
    if (tag && !tag->isEmpty()) {
      found = true;
      SetText(AEntry.Title, tag->title(), kTextWidth);
      SetText(AEntry.Artist, tag->artist(), kTextWidth);
      SetText(AEntry.Album, tag->album(), kTextWidth);
      SetText(AEntry.Comment, tag->comment(), kTextWidth);
      if (tag->year() != 0) AEntry.Year = CutText(std::to_string(tag->year()), kYearWidth);
      if (tag->track() <= 255) AEntry.Track = static_cast<uint8_t>(tag->track());
      const TagLib::String genre = tag->genre();
      if (!genre.isEmpty()) {
        const int number = TagLib::ID3v1::genreIndex(genre);
        AEntry.Genre = number >= 0 && number <= 255 ? static_cast<uint8_t>(number) : kNoGenre;
      }
    }
  }
  if (ABytesRead) *ABytesRead = stream.BytesRead();
  return found;
}

}  // namespace tunesorter
