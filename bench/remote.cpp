// Status requests over one loopback connection to the remote-control server, side by side with
// the least the same exchange needs: a bare thread that reads the request's 11 bytes and
// writes back as many bytes as the status reply has. Each iteration is a batch of requests
// sent one after the other by a client thread while the main thread serves (the player's
// state is read there, as in the program). Reported: requests per second and the 50th and
// 99th percentile of the round trip.
//
//   build/bench/bench_remote --benchmark_repetitions=3
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/MainThread.h"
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

void Report(benchmark::State& AState, std::vector<double>& ALatencies) {
  std::sort(ALatencies.begin(), ALatencies.end());
  auto percentile = [&](double AShare) {
    return ALatencies.empty() ? 0.0
                              : ALatencies[static_cast<std::size_t>(AShare * (ALatencies.size() - 1))];
  };
  AState.counters["requests/s"] =
      benchmark::Counter(static_cast<double>(AState.iterations()) * kBatch, benchmark::Counter::kIsRate);
  AState.counters["p50_us"] = percentile(0.50);
  AState.counters["p99_us"] = percentile(0.99);
}

// The player's state as the program reads it: file name and volume on the main thread.
TRemoteActions StateOnTheMainThread() {
  TRemoteActions actions;
  actions.PlayPause = actions.Next = actions.Prev = [] {};
  actions.VolumeStep = [](TVolumeStepDirection) {};
  actions.State = [] {
    TRemoteState state;
    MainThread::Synchronize([&state] {
      state.sFileName = "Some Artist - Some Title.mp3";
      state.sgVolume = 0.5f;
    });
    state.PlayState = psPlay;
    state.iDuration = 2400000000;
    state.iPosition = 1200000000;
    return state;
  };
  return actions;
}

std::size_t StatusReplyFrameSize() {
  TTransportContainer request;
  request.WriteAsInteger(0);
  TRemoteActions actions;
  actions.State = [] { return TRemoteState{"Some Artist - Some Title.mp3", psPlay, 0.5f, 0, 0}; };
  return EncodeFrame(*CarryOutRequest(request, actions)).size();
}

void BM_StatusRequest(benchmark::State& AState) {
  TServerClass server(0, 10000);
  const TRemoteActions actions = StateOnTheMainThread();
  server.SetOnRead([actions](TServerClass& AServer, TConnection& AContext,
                             const TTransportContainer& AData) {
    if (const auto reply = CarryOutRequest(AData, actions)) AServer.Reply(AContext, *reply);
  });
  server.SetActive(true);
  const int fd = Connect(server.Port());
  std::vector<double> latencies;
  for (auto _ : AState) {
    const auto start = std::chrono::steady_clock::now();
    if (!RunBatch(fd, StatusReplyFrameSize(), latencies)) AState.SkipWithError("exchange failed");
    AState.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  ::close(fd);
  Report(AState, latencies);
}
BENCHMARK(BM_StatusRequest)->UseManualTime()->Unit(benchmark::kMillisecond);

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
  for (auto _ : AState) {
    const auto start = std::chrono::steady_clock::now();
    if (!RunBatch(fd, replySize, latencies)) AState.SkipWithError("exchange failed");
    AState.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  ::shutdown(fd, SHUT_RDWR);
  ::close(fd);
  echo.join();
  ::close(listening);
  Report(AState, latencies);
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
  return 0;
}
