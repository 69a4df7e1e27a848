// Duplicate mode on a tree of 10,000 audio files, side by side with the least the same work
// needs and with jdupes:
//
//   FirstRun   LeaveOnlyDuplicates without a fingerprint cache: every file opened once and its
//              three blocks read and digested on the hash threads, the cache written, the play
//              list reduced.
//   CachedRun  LeaveOnlyDuplicates with a current cache: one read of it, nothing else read.
//   Minimal    the same reads and digests written plainly: 2 threads, each file opened, three
//              blocks of 16 KiB read with pread (offsets from the scanned size), SHA-256 of the
//              first, closed.
//   Jdupes     "jdupes -r -q" on the tree (Debian's jdupes; scripts/install-deps.sh).
//
// The tree (made once per run in a temporary folder, or in TS_BENCH_TREE when set): 20
// artists, 25 albums each, 20 tracks per album, 48 to 112 KiB per file of distinct bytes;
// every twentieth file is a copy of the one before it (500 pairs of copies).
// TS_BENCH_COLD=1 drops the page cache (as root) before every iteration; otherwise the cache is
// warm after the first iteration, for all of them alike. TS_BENCH_ITERATIONS sets the
// iterations of each benchmark (default 5).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/AppState.h"
#include "collection/Duplicates.h"
#include "collection/FileFingerprint.h"
#include "collection/PlayList.h"
#include "platform/Digest.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using tunesorter::TPlayList;

constexpr int kArtists = 20;
constexpr int kAlbums = 25;
constexpr int kTracks = 20;

// ASize bytes of a sequence that differs for each ASeed.
std::string Bytes(uint64_t ASeed, size_t ASize) {
  std::string bytes(ASize, '\0');
  uint64_t x = ASeed * 0x9E3779B97F4A7C15ull + 1;
  for (size_t i = 0; i + 8 <= ASize; i += 8) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    std::memcpy(bytes.data() + i, &x, 8);
  }
  return bytes;
}

void MakeTree(const std::string& ARoot) {
  int number = 0;
  std::string previous;
  for (int artist = 0; artist < kArtists; ++artist) {
    for (int album = 0; album < kAlbums; ++album) {
      const std::string folder =
          ARoot + "/Artist " + std::to_string(artist) + "/Album " + std::to_string(album);
      fs::create_directories(folder);
      for (int track = 0; track < kTracks; ++track, ++number) {
        const std::string bytes =
            number % 20 == 19 ? previous
                              : Bytes(static_cast<uint64_t>(number),
                                      49152 + static_cast<size_t>(number * 7919) % 65536);
        std::ofstream(folder + "/" + std::to_string(track + 1) + " Song " +
                          std::to_string(number) + ".mp3",
                      std::ios::binary)
            << bytes;
        previous = bytes;
      }
    }
  }
}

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
    std::strcpy(gMadeTree, "/tmp/tunesorter-dupes-XXXXXX");
    if (!mkdtemp(gMadeTree)) std::abort();
    std::atexit(RemoveMadeTree);
    MakeTree(gMadeTree);
    return std::string(gMadeTree);
  }();
  return root;
}

bool Cold() {
  const char* cold = std::getenv("TS_BENCH_COLD");
  return cold && std::strcmp(cold, "1") == 0;
}

// Drops the page cache when the run is a cold one (timing paused).
void Prepare(benchmark::State& AState) {
  if (!Cold()) return;
  AState.PauseTiming();
  sync();
  std::ofstream("/proc/sys/vm/drop_caches") << "3\n";
  AState.ResumeTiming();
}

// The play list of the tree, built once, metadata read; fingerprints cleared.
const std::vector<tunesorter::TMP3Tag>& FullList() {
  static const std::vector<tunesorter::TMP3Tag> items = [] {
    TPlayList::SetFeedback({});
    tunesorter::SetHashFeedback({});
    TPlayList::Init();
    TPlayList::Clear();
    TPlayList::GeneratePlayList(Tree());
    std::vector<tunesorter::TMP3Tag> full = TPlayList::Items();
    for (auto& entry : full) entry.Hash.clear();
    return full;
  }();
  return items;
}

std::string HashFile() {
  return Tree() + "/" + tunesorter::kHashFileName;
}

void DuplicateRun(benchmark::State& AState, bool ACached) {
  const auto& full = FullList();
  tunesorter::AppState.sMainPath = Tree();
  if (ACached) {
    TPlayList::Items() = full;
    tunesorter::UpdateHashes(Tree());
  }
  size_t left = 0;
  for (auto _ : AState) {
    AState.PauseTiming();
    if (!ACached) fs::remove(HashFile());
    TPlayList::Items() = full;
    AState.ResumeTiming();
    Prepare(AState);
    tunesorter::LeaveOnlyDuplicates();
    left = TPlayList::Items().size();
  }
  AState.counters["files"] = static_cast<double>(full.size());
  AState.counters["left"] = static_cast<double>(left);
}

void FirstRun(benchmark::State& AState) {
  DuplicateRun(AState, false);
}

void CachedRun(benchmark::State& AState) {
  DuplicateRun(AState, true);
}

void Minimal(benchmark::State& AState) {
  const auto& full = FullList();
  std::string sink;
  for (auto _ : AState) {
    Prepare(AState);
    std::vector<std::string> digests(full.size());
    const auto work = [&](size_t AFrom, size_t ATo) {
      alignas(8) unsigned char buffer[tunesorter::kFingerprintBlockSize];
      for (size_t i = AFrom; i < ATo; ++i) {
        const int fd = open(full[i].FileName.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        const auto size = static_cast<off_t>(full[i].FileSize);
        const ssize_t first = pread(fd, buffer, sizeof buffer, 0);
        digests[i] = tunesorter::Sha256Hex(buffer, first > 0 ? static_cast<size_t>(first) : 0);
        if (pread(fd, buffer, sizeof buffer, size / 2) < 0) digests[i].clear();
        const off_t last = size > 16384 ? size - 16384 : 0;
        if (pread(fd, buffer, sizeof buffer, last) < 0) digests[i].clear();
        close(fd);
      }
    };
    std::thread other(work, 0, full.size() / 2);
    work(full.size() / 2, full.size());
    other.join();
    sink = digests.back();
  }
  benchmark::DoNotOptimize(sink);
  AState.counters["files"] = static_cast<double>(full.size());
}

void Jdupes(benchmark::State& AState) {
  FullList();  // the same tree, with the same hidden files in it
  const std::string root = Tree();
  for (auto _ : AState) {
    Prepare(AState);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {"jdupes", "-r", "-q", root.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "jdupes", &actions, nullptr, const_cast<char**>(argv), environ) != 0) {
      posix_spawn_file_actions_destroy(&actions);
      AState.SkipWithError("jdupes not found (scripts/install-deps.sh installs it)");
      return;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(pid, &status, 0);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const char* given = std::getenv("TS_BENCH_ITERATIONS");
  const int iterations = given ? std::max(1, std::atoi(given)) : 5;
  for (const auto& [name, function] :
       {std::pair{"FirstRun", &FirstRun}, std::pair{"CachedRun", &CachedRun},
        std::pair{"Minimal", &Minimal}, std::pair{"Jdupes", &Jdupes}})
    benchmark::RegisterBenchmark(name, function)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(iterations);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  TPlayList::UnInit();
  return 0;
}
