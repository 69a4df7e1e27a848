// Opening a folder of 10,000 audio files: the play list against minimal programs that do the
// least any opening must do.
//
//   PlainWalk     walks the tree once and collects the full path of every file.
//   Baseline      walks the tree once and opens each audio file, reads its first 4 KiB and its
//                 last 128 bytes and closes it: the least a first opening that reads the tags
//                 at the start and at the end of a file can do.
//   FirstOpening  GeneratePlayList without a play list file: scan, read every tag, write it.
//   ReOpening     GeneratePlayList with a current play list file: scan, read and merge it.
//   Scan          the scan of an opening alone (one walk, the in-use test of each audio file).
//   NameSort      the names of every folder sorted in natural order, as the scan sorts each
//                 folder it reads: what the order by name adds to an opening.
//
// The tree (made once per run in a temporary folder, or in TS_BENCH_TREE when set): 25 artists,
// 20 albums each, 20 tracks per album (mp3, some wma, wav and flac; half of the mp3 files carry
// an ID3 version 1 block, the other half an ID3 version 2.3 tag at their start, the flac files
// Vorbis comments), some albums split into CD folders, and a cover picture and a text
// file beside every album: 10,000 audio files and 1,000 others. The file cache is warm after
// the first iteration of each benchmark, for all of them alike.

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "collection/PlayList.h"
#include "platform/NaturalOrder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kArtists = 25;
constexpr int kAlbums = 20;
constexpr int kTracks = 20;

std::string TagBlock(int ANumber) {
  std::string block(128, '\0');
  std::memcpy(block.data(), "TAG", 3);
  const std::string title = "Track " + std::to_string(ANumber);
  std::memcpy(block.data() + 3, title.data(), title.size());
  std::memcpy(block.data() + 33, "Some Artist", 11);
  block[127] = 17;
  return block;
}

std::string BigEndian(uint32_t AValue, int ABytes) {
  std::string out;
  for (int i = ABytes - 1; i >= 0; --i) out += static_cast<char>((AValue >> (8 * i)) & 0xFF);
  return out;
}

// An ID3v2.3 tag with Latin-1 title, artist and album frames.
std::string Id3v2Tag(int ANumber) {
  std::string frames;
  for (const auto& [id, text] : {std::pair<const char*, std::string>{"TIT2", "Track " + std::to_string(ANumber)},
                                 {"TPE1", "Some Artist"},
                                 {"TALB", "Some Album"}})
    frames += std::string(id) + BigEndian(static_cast<uint32_t>(text.size() + 1), 4) +
              std::string(3, '\0') + text;
  const uint32_t size = static_cast<uint32_t>(frames.size());
  std::string header("ID3\x03\x00\x00", 6);
  for (int shift : {21, 14, 7, 0}) header += static_cast<char>((size >> shift) & 0x7F);
  return header + frames;
}

// The start of a FLAC file: the marker, a stream information block and Vorbis comments.
std::string FlacStart(int ANumber) {
  const auto le32 = [](uint32_t AValue) {
    std::string out;
    for (int i = 0; i < 4; ++i) out += static_cast<char>((AValue >> (8 * i)) & 0xFF);
    return out;
  };
  const std::string vendor = "bench";
  std::string comments = le32(static_cast<uint32_t>(vendor.size())) + vendor + le32(2);
  for (const std::string& field : {"TITLE=Track " + std::to_string(ANumber), std::string("ARTIST=Some Artist")})
    comments += le32(static_cast<uint32_t>(field.size())) + field;
  std::string info(34, '\0');
  info[10] = '\x0A';  // 44100 Hz, 1 channel, 16 bits: 0x0AC4 40 F0
  info[11] = '\xC4';
  info[12] = '\x40';
  info[13] = '\xF0';
  return std::string("fLaC") + '\x00' + BigEndian(34, 3) + info + '\x84' +
         BigEndian(static_cast<uint32_t>(comments.size()), 3) + comments;
}

void WriteFile(const std::string& APath, const std::string& AData) {
  std::ofstream(APath, std::ios::binary) << AData;
}

// Makes the tree below ARoot (see the top of this file).
void MakeTree(const std::string& ARoot) {
  const std::string body(3000, '\x55');
  int number = 0;
  for (int artist = 0; artist < kArtists; ++artist) {
    for (int album = 0; album < kAlbums; ++album) {
      const std::string folder =
          ARoot + "/Artist " + std::to_string(artist) + "/Album " + std::to_string(album);
      fs::create_directories(folder);
      WriteFile(folder + "/cover.jpg", std::string(2000, 'j'));
      WriteFile(folder + "/info.txt", "notes");
      for (int track = 0; track < kTracks; ++track, ++number) {
        // Every fourth album is split into two CD folders.
        std::string where = folder;
        if (album % 4 == 0) where += track < kTracks / 2 ? "/CD1" : "/CD2";
        fs::create_directories(where);
        const char* extension = number % 10 == 7   ? ".wma"
                                : number % 10 == 8 ? ".wav"
                                : number % 10 == 9 ? ".flac"
                                                   : ".mp3";
        const bool mp3 = std::strcmp(extension, ".mp3") == 0;
        const bool tagged = number % 2 == 0 && mp3;
        const std::string start = tagged                                   ? std::string()
                                  : mp3                                      ? Id3v2Tag(number)
                                  : std::strcmp(extension, ".flac") == 0 ? FlacStart(number)
                                                                           : std::string();
        WriteFile(
            where + "/" + std::to_string(track + 1) + " Song " + std::to_string(number) + extension,
            start + body + (tagged ? TagBlock(number) : std::string()));
      }
    }
  }
}

// The tree is removed at exit unless it was given.
char gMadeTree[64] = {};

void RemoveMadeTree() {
  if (gMadeTree[0]) fs::remove_all(gMadeTree);
}

const std::string& Tree() {
  static const std::string root = [] {
    if (const char* given = std::getenv("TS_BENCH_TREE")) {
      if (!fs::exists(given)) MakeTree(given);
      return std::string(given);
    }
    std::strcpy(gMadeTree, "/tmp/tunesorter-bench-XXXXXX");
    if (!mkdtemp(gMadeTree)) std::abort();
    std::atexit(RemoveMadeTree);
    MakeTree(gMadeTree);
    return std::string(gMadeTree);
  }();
  return root;
}

bool IsAudio(const char* AName) {
  const char* dot = std::strrchr(AName, '.');
  if (!dot) return false;
  for (const char* extension : {".mp3", ".wma", ".wav", ".flac"})
    if (strcasecmp(dot, extension) == 0) return true;
  return false;
}

// A walk of the tree with readdir, collecting the full path of every regular file (or of every
// audio file when AOnAudio is given, which is then called with it).
template <class OnFile>
void Walk(const std::string& AFolder, std::vector<std::string>& AFiles, OnFile AOnFile) {
  DIR* dir = opendir(AFolder.c_str());
  if (!dir) return;
  while (const dirent* entry = readdir(dir)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    std::string path = AFolder + "/" + name;
    if (entry->d_type == DT_DIR) {
      Walk(path, AFiles, AOnFile);
    } else if (entry->d_type == DT_REG) {
      if (AOnFile(name, path)) AFiles.push_back(std::move(path));
    }
  }
  closedir(dir);
}

// The names of every folder below AFolder, each folder's in the order the file system lists them.
void Listings(const std::string& AFolder, std::vector<std::vector<std::string>>& AListings) {
  DIR* dir = opendir(AFolder.c_str());
  if (!dir) return;
  std::vector<std::string> names;
  while (const dirent* entry = readdir(dir)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    names.emplace_back(name);
    if (entry->d_type == DT_DIR) Listings(AFolder + "/" + name, AListings);
  }
  closedir(dir);
  AListings.push_back(std::move(names));
}

// The processor time of the whole process so far, in milliseconds.
double ProcessCpuMs() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Adds the processor time of the timed part of an iteration.
class CpuMeter {
 public:
  void Start() { fStart = ProcessCpuMs(); }
  void Stop() { fTotal += ProcessCpuMs() - fStart; }
  void Report(benchmark::State& AState) const {
    AState.counters["cpu_ms"] = AState.iterations() ? fTotal / AState.iterations() : 0.0;
  }

 private:
  double fStart = 0.0;
  double fTotal = 0.0;
};

void RemovePlayListFile() {
  fs::remove(Tree() + "/" + tunesorter::kPlayListFileName);
  fs::remove(Tree() + "/.hidden");
}

void PlainWalk(benchmark::State& AState) {
  const std::string& root = Tree();
  size_t count = 0;
  CpuMeter cpu;
  for (auto _ : AState) {
    cpu.Start();
    std::vector<std::string> files;
    Walk(root, files, [](const char*, const std::string&) { return true; });
    count = files.size();
    benchmark::DoNotOptimize(files.data());
    cpu.Stop();
  }
  cpu.Report(AState);
  AState.counters["files"] = static_cast<double>(count);
}

void Baseline(benchmark::State& AState) {
  const std::string& root = Tree();
  size_t count = 0;
  CpuMeter cpu;
  for (auto _ : AState) {
    cpu.Start();
    std::vector<std::string> files;
    Walk(root, files, [](const char* AName, const std::string& APath) {
      if (!IsAudio(AName)) return false;
      char start[4096];
      char tag[128];
      const int fd = open(APath.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) return false;
      benchmark::DoNotOptimize(read(fd, start, sizeof start));
      if (lseek(fd, -128, SEEK_END) >= 0) benchmark::DoNotOptimize(read(fd, tag, sizeof tag));
      close(fd);
      return true;
    });
    count = files.size();
    cpu.Stop();
  }
  cpu.Report(AState);
  AState.counters["files"] = static_cast<double>(count);
}

// The scan alone: one walk with the in-use test of every audio file.
void Scan(benchmark::State& AState) {
  const std::string& root = Tree();
  size_t count = 0;
  CpuMeter cpu;
  for (auto _ : AState) {
    cpu.Start();
    count = tunesorter::TPlayList::LoadPlayListAndCheck(root).size();
    cpu.Stop();
  }
  cpu.Report(AState);
  AState.counters["files"] = static_cast<double>(count);
}

void NameSort(benchmark::State& AState) {
  std::vector<std::vector<std::string>> listings;
  Listings(Tree(), listings);
  size_t count = 0;
  for (const auto& names : listings) count += names.size();
  CpuMeter cpu;
  for (auto _ : AState) {
    AState.PauseTiming();
    std::vector<std::vector<std::string>> unsorted = listings;
    AState.ResumeTiming();
    cpu.Start();
    for (std::vector<std::string>& names : unsorted)
      std::sort(names.begin(), names.end(), [](const std::string& ALeft, const std::string& ARight) {
        return tunesorter::NaturalLess(ALeft, ARight);
      });
    benchmark::DoNotOptimize(unsorted.data());
    cpu.Stop();
  }
  cpu.Report(AState);
  AState.counters["names"] = static_cast<double>(count);
}

void FirstOpening(benchmark::State& AState) {
  const std::string& root = Tree();
  tunesorter::TPlayList::SetFeedback({});
  tunesorter::TPlayList::Init();
  CpuMeter cpu;
  for (auto _ : AState) {
    AState.PauseTiming();
    RemovePlayListFile();
    tunesorter::TPlayList::Clear();
    AState.ResumeTiming();
    cpu.Start();
    tunesorter::TPlayList::GeneratePlayList(root);
    cpu.Stop();
  }
  cpu.Report(AState);
  AState.counters["files"] = static_cast<double>(tunesorter::TPlayList::Items().size());
  tunesorter::TPlayList::UnInit();
}

void ReOpening(benchmark::State& AState) {
  const std::string& root = Tree();
  tunesorter::TPlayList::SetFeedback({});
  tunesorter::TPlayList::Init();
  tunesorter::TPlayList::Clear();
  tunesorter::TPlayList::GeneratePlayList(root);  // the current play list file
  CpuMeter cpu;
  for (auto _ : AState) {
    cpu.Start();
    tunesorter::TPlayList::Clear();
    tunesorter::TPlayList::GeneratePlayList(root);
    cpu.Stop();
  }
  cpu.Report(AState);
  AState.counters["files"] = static_cast<double>(tunesorter::TPlayList::Items().size());
  tunesorter::TPlayList::UnInit();
}

BENCHMARK(PlainWalk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Baseline)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Scan)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(NameSort)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FirstOpening)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReOpening)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
