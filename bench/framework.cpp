// Costs of the framework's hand-overs: a logger line, a posted message until its receiver
// runs, and a synchronised call from a worker to the main thread and back.
//
// Run with --benchmark_repetitions=N --benchmark_report_aggregates_only=true for medians.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "framework/Logger.h"
#include "framework/MessageListener.h"
#include "platform/MainThread.h"
#include "platform/Sync.h"

namespace tunesorter {
namespace {

class TempFolder {
 public:
  TempFolder() {
    std::random_device random;
    fPath =
        std::filesystem::temp_directory_path() / ("tunesorter-bench-" + std::to_string(random()));
    std::filesystem::create_directories(fPath);
  }
  ~TempFolder() {
    std::error_code error;
    std::filesystem::remove_all(fPath, error);
  }
  std::string Root() const { return fPath.string() + "/"; }

 private:
  std::filesystem::path fPath;
};

// AddLog with messages written to a file by the writer thread (range 1) or switched off
// (range 0). The caller's cost only: the writer works on the other core.
void BM_AddLog(benchmark::State& AState) {
  const bool enabled = AState.range(0) != 0;
  TempFolder folder;
  TLogger::Init(folder.Root(), 1000, enabled, enabled, '\\', "log");
  const std::string line = "TBaseThread.Sync.Before Synchronize(Proc); benchmark";
  for (auto _ : AState) TLogger::AddLog(line, 0);
  TLogger::UnInit();  // drains outside the measured loop
  AState.SetLabel(enabled ? "messages enabled, temp folder" : "messages disabled");
}
BENCHMARK(BM_AddLog)->Arg(1)->Arg(0)->Iterations(200000);

// TranslateMessage until the receiver has run on the listener thread (the listener parks
// between messages, so every message wakes it). Range 1 adds two parameters, one a string.
void BM_PostedMessageEndToEnd(benchmark::State& AState) {
  const bool withParams = AState.range(0) != 0;
  TMessageListener listener(100);
  std::atomic<bool> received{false};
  const TReceiver receiver = [&received](uint8_t, const TConstArray&) {
    received.store(true, std::memory_order_release);
  };
  for (auto _ : AState) {
    received.store(false, std::memory_order_relaxed);
    if (withParams)
      listener.TranslateMessage(2, receiver, {std::string("a text parameter"), 42}, false);
    else
      listener.TranslateMessage(2, receiver, {}, false);
    while (!received.load(std::memory_order_acquire)) {
    }
  }
  AState.SetLabel(withParams ? "two parameters" : "no parameters");
}
BENCHMARK(BM_PostedMessageEndToEnd)->Arg(0)->Arg(1)->UseRealTime();

// One Synchronize from a worker to the main thread and back; the main thread serves with
// ServeUntil. Each iteration times a batch of round trips and reports one round trip.
void BM_SynchronizeRoundTrip(benchmark::State& AState) {
  constexpr int kBatch = 1000;
  std::atomic<int> requested{0};
  std::atomic<int> completed{0};
  std::atomic<bool> stop{false};
  int served = 0;
  std::thread worker([&] {
    int done = 0;
    for (;;) {
      MainThread::ServeUntil([&] { return stop.load() || requested.load() > done; }, -1, 1);
      if (stop) break;
      for (int i = 0; i < kBatch; ++i) MainThread::Synchronize([&served] { ++served; });
      completed = ++done;
      MainThread::NotifyWake();
    }
  });
  for (auto _ : AState) {
    const auto start = std::chrono::steady_clock::now();
    const int target = requested.fetch_add(1) + 1;
    MainThread::NotifyWake();
    MainThread::ServeUntil([&] { return completed.load() == target; }, -1, 50);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    AState.SetIterationTime(elapsed.count() / kBatch);
  }
  stop = true;
  MainThread::NotifyWake();
  worker.join();
  benchmark::DoNotOptimize(served);
}
// A fixed count: the reported time is per round trip, a thousandth of each timed batch.
BENCHMARK(BM_SynchronizeRoundTrip)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);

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
