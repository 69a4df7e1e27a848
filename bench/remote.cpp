// Status requests over one loopback connection to the remote-control server, side by side with
// the least the same exchange needs: a bare thread that reads the request's 11 bytes and
// writes back as many bytes as the status reply has. Each iteration is a batch of requests
// sent one after the other by a client thread while the main thread serves. Reported:
// requests per second and the 50th and 99th percentile of the round trip.
//   BM_StatusRequest                the program's status: the published composition and
//                                   volume, the play state, the duration and the position
//                                   queried from a composition playing a file (silently)
//   BM_StatusStateRead              the reading of that state alone (no connection)
//   BM_StatusThroughTheMainThread   the same reply with the name and the volume read by a
//                                   synchronised call to the main thread (a hop there and back)
//   BM_BareExchange                 the least
//
//   build/bench/bench_remote --benchmark_repetitions=3
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/AppState.h"
#include "app/PublishedState.h"
#include "platform/MainThread.h"
#include "playback/Composition.h"
#include "playback/MediaController.h"
#include "remote/Frame.h"
#include "remote/RemoteCommands.h"
#include "remote/ServerClass.h"

namespace tunesorter {
namespace {

constexpr int kBatch = 2000;

int Connect(uint16_t APort) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(APort);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return -1;
  int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  return fd;
}

bool ReadAll(int AFd, uint8_t* AData, std::size_t ASize) {
  while (ASize > 0) {
    const ssize_t got = ::recv(AFd, AData, ASize, 0);
    if (got <= 0) return false;
    AData += got;
    ASize -= static_cast<std::size_t>(got);
  }
  return true;
}

// The status request and the size of its reply's frame.
std::vector<uint8_t> StatusRequest() {
  TTransportContainer request;
  request.WriteAsInteger(0);
  return EncodeFrame(request);
}

// Sends kBatch requests on AFd one after another, each after the previous reply; the round
// trips in microseconds go to ALatencies. Serves the main thread's calls meanwhile.
bool RunBatch(int AFd, std::size_t AReplySize, std::vector<double>& ALatencies) {
  const std::vector<uint8_t> request = StatusRequest();
  std::atomic<bool> done{false};
  bool ok = true;
  std::thread client([&] {
    std::vector<uint8_t> reply(AReplySize);
    for (int i = 0; i < kBatch && ok; ++i) {
      const auto start = std::chrono::steady_clock::now();
      ok = ::send(AFd, request.data(), request.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(request.size()) &&
           ReadAll(AFd, reply.data(), reply.size());
      ALatencies.push_back(
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
              .count());
    }
    done = true;
    MainThread::NotifyWake();
  });
  MainThread::ServeUntil([&done] { return done.load(); }, -1, 50);
  client.join();
  return ok;
}

// The processor time of the whole process (every thread), in microseconds.
double ProcessCpuMicroseconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6 + usage.ru_utime.tv_usec +
         usage.ru_stime.tv_usec;
}

// ACpuMicroseconds: the process's processor time over the batches, shown per request (less
// sensitive to a busy machine than the rate).
void Report(benchmark::State& AState, std::vector<double>& ALatencies, double ACpuMicroseconds) {
  std::sort(ALatencies.begin(), ALatencies.end());
  auto percentile = [&](double AShare) {
    return ALatencies.empty() ? 0.0
                              : ALatencies[static_cast<std::size_t>(AShare * (ALatencies.size() - 1))];
  };
  AState.counters["requests/s"] =
      benchmark::Counter(static_cast<double>(AState.iterations()) * kBatch, benchmark::Counter::kIsRate);
  AState.counters["p50_us"] = percentile(0.50);
  AState.counters["p99_us"] = percentile(0.99);
  AState.counters["cpu_us/request"] =
      ALatencies.empty() ? 0.0 : ACpuMicroseconds / static_cast<double>(ALatencies.size());
}

// The state read with a hop to the main thread for the name and the volume.
TRemoteActions StateThroughTheMainThread() {
  TRemoteActions actions = PlayerRemoteActions();
  actions.State = [] {
    TRemoteState state;
    MainThread::Synchronize([&state] {
      state.sFileName = std::filesystem::path(AppState.sComposition).filename().string();
      state.sgVolume = AppState.sgVolume;
    });
    state.PlayState = GetPlayState();
    if (Composition != nullptr) {
      state.iDuration = Composition->Duration();
      state.iPosition = Composition->CurrentTime();
    }
    return state;
  };
  return actions;
}

const char* const kFileName = "Some Artist - Some Title.mp3";

std::size_t StatusReplyFrameSize() {
  TTransportContainer request;
  request.WriteAsInteger(0);
  TRemoteActions actions;
  actions.State = [] { return TRemoteState{kFileName, psPlay, 0.5f, 0, 0}; };
  return EncodeFrame(*CarryOutRequest(request, actions)).size();
}

// A composition playing a ten-minute sine (made under kFileName by tools/make-fixtures.sh)
// into a silent sink, as the player's state; false when it cannot be made or loaded.
bool StartPlaying() {
  if (Composition != nullptr) return true;
  const std::filesystem::path script =
      std::filesystem::path(TS_BENCH_SOURCE_DIR) / "tools" / "make-fixtures.sh";
  const std::filesystem::path file = std::filesystem::temp_directory_path() / kFileName;
  const std::string command =
      "bash '" + script.string() + "' --long 600 '" + file.string() + "' >/dev/null";
  if (std::system(command.c_str()) != 0) return false;
  setenv("TS_AUDIO_SINK", "fakesink sync=true", 0);
  CreateComposition();
  AppState.sComposition = file.string();
  AppState.sgVolume = 0.5f;
  if (!TMediaController::MountComposition(Composition, file.string(), kStartPosition, 0.5f))
    return false;
  TMediaController::SetState(Composition, psPlay);
  SetPlayState(psPlay);
  PublishPlayerState();
  return true;
}

void RunStatus(benchmark::State& AState, const TRemoteActions& AActions) {
  if (!StartPlaying()) {
    AState.SkipWithError("the sine could not be played");
    return;
  }
  TServerClass server(0, 10000);
  server.SetOnRead([AActions](TServerClass& AServer, TConnection& AContext,
                              const TTransportContainer& AData) {
    if (const auto reply = CarryOutRequest(AData, AActions)) AServer.Reply(AContext, *reply);
  });
  server.SetActive(true);
  const int fd = Connect(server.Port());
  std::vector<double> latencies;
  const double cpuStart = ProcessCpuMicroseconds();
  for (auto _ : AState) {
    const auto start = std::chrono::steady_clock::now();
    if (!RunBatch(fd, StatusReplyFrameSize(), latencies)) AState.SkipWithError("exchange failed");
    AState.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  ::close(fd);
  Report(AState, latencies, ProcessCpuMicroseconds() - cpuStart);
}

void BM_StatusRequest(benchmark::State& AState) {
  RunStatus(AState, PlayerRemoteActions());
}
BENCHMARK(BM_StatusRequest)->UseManualTime()->Unit(benchmark::kMillisecond);

// The reading of the state alone, as a status request does it on its connection thread.
void BM_StatusStateRead(benchmark::State& AState) {
  if (!StartPlaying()) {
    AState.SkipWithError("the sine could not be played");
    return;
  }
  const TRemoteActions actions = PlayerRemoteActions();
  for (auto _ : AState) benchmark::DoNotOptimize(actions.State());
}
BENCHMARK(BM_StatusStateRead)->Unit(benchmark::kMicrosecond);

void BM_StatusThroughTheMainThread(benchmark::State& AState) {
  RunStatus(AState, StateThroughTheMainThread());
}
BENCHMARK(BM_StatusThroughTheMainThread)->UseManualTime()->Unit(benchmark::kMillisecond);

// The least: a thread that reads 11 bytes and writes back a reply of the same size.
void BM_BareExchange(benchmark::State& AState) {
  const std::size_t replySize = StatusReplyFrameSize();
  const int listening = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::listen(listening, 1);
  ::getsockname(listening, reinterpret_cast<sockaddr*>(&address), &length);
  std::thread echo([listening, replySize] {
    const int peer = ::accept(listening, nullptr, nullptr);
    int on = 1;
    ::setsockopt(peer, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    std::vector<uint8_t> request(StatusRequest().size());
    const std::vector<uint8_t> reply(replySize, 0x5A);
    while (ReadAll(peer, request.data(), request.size()))
      if (::send(peer, reply.data(), reply.size(), MSG_NOSIGNAL) < 0) break;
    ::close(peer);
  });
  const int fd = Connect(ntohs(address.sin_port));
  std::vector<double> latencies;
  const double cpuStart = ProcessCpuMicroseconds();
  for (auto _ : AState) {
    const auto start = std::chrono::steady_clock::now();
    if (!RunBatch(fd, replySize, latencies)) AState.SkipWithError("exchange failed");
    AState.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  ::shutdown(fd, SHUT_RDWR);
  ::close(fd);
  echo.join();
  ::close(listening);
  Report(AState, latencies, ProcessCpuMicroseconds() - cpuStart);
}
BENCHMARK(BM_BareExchange)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tunesorter

int main(int argc, char** argv) {
  tunesorter::MainThread::Attach();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  tunesorter::FreeComposition();
  std::filesystem::remove(std::filesystem::temp_directory_path() / tunesorter::kFileName);
  return 0;
}
