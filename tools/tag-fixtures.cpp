// Writes the tagged copies of the tone fixtures that the tag reading tests use, with TagLib's
// own writers:  tag-fixtures FOLDER   (FOLDER holds tone.mp3, tone.flac, tone.wma, tone.wav).
//   v23-utf16.mp3   ID3v2.3, UTF-16 text (Cyrillic title, Japanese artist), no ID3v1 block
//   v24-utf8.mp3    ID3v2.4, UTF-8 text, a 300-character comment, a genre without a number
//   vorbis.flac     Vorbis comments
//   asf.wma         ASF attributes
//   info.wav        a RIFF INFO chunk
//   both.mp3        ID3v2.4 and an ID3v1 block with other texts
//   truncated.mp3   ID3v2.4 whose second frame claims more bytes than the tag holds

#include <taglib/asffile.h>
#include <taglib/flacfile.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/mpegfile.h>
#include <taglib/tag.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;
using TagLib::String;

namespace {

std::string gFolder;

std::string Copy(const char* ASource, const char* ATarget) {
  const std::string target = gFolder + "/" + ATarget;
  fs::copy_file(gFolder + "/" + ASource, target, fs::copy_options::overwrite_existing);
  return target;
}

String Utf8(const char* AText) {
  return String(AText, String::UTF8);
}

void Fill(TagLib::Tag* ATag, const char* ATitle, const char* AArtist, const char* AAlbum,
          const char* AComment, unsigned AYear, unsigned ATrack, const char* AGenre) {
  ATag->setTitle(Utf8(ATitle));
  ATag->setArtist(Utf8(AArtist));
  ATag->setAlbum(Utf8(AAlbum));
  ATag->setComment(Utf8(AComment));
  ATag->setYear(AYear);
  ATag->setTrack(ATrack);
  ATag->setGenre(Utf8(AGenre));
}

bool SaveMpeg(TagLib::MPEG::File& AFile, int ATags, TagLib::ID3v2::Version AVersion) {
  return AFile.save(ATags, TagLib::File::StripOthers, AVersion, TagLib::File::DoNotDuplicate);
}

// Sets the size field of the first frame named AFrame of an ID3v2.4 tag to a size far beyond
// the tag (synchsafe 0x0FFFFFFF).
bool BreakFrameSize(const std::string& APath, const std::string& AFrame) {
  std::string data;
  {
    std::ifstream in(APath, std::ios::binary);
    data.assign(std::istreambuf_iterator<char>(in), {});
  }
  const size_t at = data.find(AFrame);
  if (at == std::string::npos || at > 4096) return false;
  data.replace(at + 4, 4, "\x7f\x7f\x7f\x7f");
  std::ofstream(APath, std::ios::binary) << data;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tag-fixtures FOLDER\n");
    return 2;
  }
  gFolder = argv[1];
  bool ok = true;
  auto* factory = TagLib::ID3v2::FrameFactory::instance();
  {
    factory->setDefaultTextEncoding(String::UTF16);
    TagLib::MPEG::File f(Copy("tone.mp3", "v23-utf16.mp3").c_str());
    Fill(f.ID3v2Tag(true), "Звезда по имени Солнце", "坂本龍一", "Альбом",
         "UTF-16 comment", 1989, 7, "Rock");
    ok &= SaveMpeg(f, TagLib::MPEG::File::ID3v2, TagLib::ID3v2::v3);
  }
  {
    factory->setDefaultTextEncoding(String::UTF8);
    TagLib::MPEG::File f(Copy("tone.mp3", "v24-utf8.mp3").c_str());
    std::string comment;
    for (int i = 0; i < 300; ++i) comment += "ж";
    Fill(f.ID3v2Tag(true), "Утро UTF-8", "Kino", "Группа крови", comment.c_str(), 1988, 2,
         "Chiptune Noise Dub");
    ok &= SaveMpeg(f, TagLib::MPEG::File::ID3v2, TagLib::ID3v2::v4);
  }
  {
    TagLib::FLAC::File f(Copy("tone.flac", "vorbis.flac").c_str());
    Fill(f.xiphComment(true), "Flac Titel \xc3\xb6", "Vorbis Artist", "Flac Album", "lossless",
         2001, 3, "Jazz");
    ok &= f.save();
  }
  {
    TagLib::ASF::File f(Copy("tone.wma", "asf.wma").c_str());
    Fill(f.tag(), "Wma Title", "Asf Artist", "Asf Album", "windows media", 2005, 12, "Blues");
    ok &= f.save();
  }
  {
    TagLib::RIFF::WAV::File f(Copy("tone.wav", "info.wav").c_str());
    Fill(f.InfoTag(), "Wave Info Title", "Riff Artist", "Riff Album", "riff", 1977, 4, "");
    ok &= f.save(TagLib::RIFF::WAV::File::Info, TagLib::File::StripOthers);
  }
  {
    TagLib::MPEG::File f(Copy("tone.mp3", "both.mp3").c_str());
    Fill(f.ID3v2Tag(true), "Version Two Title", "V2 Artist", "V2 Album", "two", 2010, 9, "Pop");
    Fill(f.ID3v1Tag(true), "Version One Title", "V1 Artist", "V1 Album", "one", 1999, 5,
         "Metal");
    ok &= SaveMpeg(f, TagLib::MPEG::File::AllTags, TagLib::ID3v2::v4);
  }
  {
    const std::string path = Copy("tone.mp3", "truncated.mp3");
    {
      TagLib::MPEG::File f(path.c_str());
      TagLib::ID3v2::Tag* tag = f.ID3v2Tag(true);
      tag->setTitle("Before The Cut");
      tag->setArtist("Lost Artist");
      ok &= SaveMpeg(f, TagLib::MPEG::File::ID3v2, TagLib::ID3v2::v4);
    }
    ok &= BreakFrameSize(path, "TPE1");
  }
  if (!ok) std::fprintf(stderr, "tag-fixtures: a fixture could not be written\n");
  return ok ? 0 : 1;
}
