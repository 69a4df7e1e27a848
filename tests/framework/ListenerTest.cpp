// The message listener and the command listener share their contract: posting order,
// batches, deep copies of the parameters, synchronous mode, draining on destroy. Each test
// runs on both through a small adapter.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/CommandListener.h"
#include "framework/MessageListener.h"
#include "platform/MainThread.h"
#include "platform/Sync.h"
#include "platform/Thread.h"

namespace tunesorter {
namespace {

using Receiver = std::function<void(uint32_t AId, const TConstArray& AParams)>;

// A common face over TMessageListener and TCommandListener so that each parameterised test runs on
// both.
class Listener {
 public:
  virtual ~Listener() = default;
  // The receiver gets AId back (the message listener keeps its low 8 bits).
  virtual void Post(uint32_t AId, Receiver AReceiver, TConstArray AParams, bool ASync) = 0;
  virtual uint16_t Pending() const = 0;
  virtual void Wait() = 0;
};

class MessageAdapter : public Listener {
 public:
  explicit MessageAdapter(uint16_t ALength) : fListener(ALength) {}
  void Post(uint32_t AId, Receiver AReceiver, TConstArray AParams, bool ASync) override {
    // TranslateMessage hands the receiver a uint8_t, which is widened back for the shared Receiver
    // type.
    fListener.TranslateMessage(
        AId,
        [AReceiver](uint8_t AMessageId, const TConstArray& AArgs) { AReceiver(AMessageId, AArgs); },
        std::move(AParams), ASync);
  }
  uint16_t Pending() const override { return fListener.PendingCount(); }
  void Wait() override { fListener.Wait(); }
  TMessageListener fListener;
};

class CommandAdapter : public Listener {
 public:
  explicit CommandAdapter(uint16_t ALength) : fListener(ALength) {}
  void Post(uint32_t AId, Receiver AReceiver, TConstArray AParams, bool ASync) override {
    fListener.TransmitCommand(
        [AReceiver](void* AProcedure, const TConstArray& AArgs) {
          // The id travels as the procedure pointer: cast to a pointer when posted and back to
          // uint32_t here, so no object ever sits behind that pointer.
          AReceiver(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(AProcedure)), AArgs);
        },
        reinterpret_cast<void*>(static_cast<uintptr_t>(AId)), std::move(AParams), ASync);
  }
  uint16_t Pending() const override { return fListener.CommandStackCount(); }
  void Wait() override { fListener.Wait(); }
  TCommandListener fListener;
};

// fName labels the instantiation and picks the batch length in the batch test.
struct Kind {
  const char* fName;
  std::function<std::unique_ptr<Listener>(uint16_t)> fMake;
};

class ListenerTest : public ::testing::TestWithParam<Kind> {
 protected:
  // A fresh listener of the chosen kind with ALength as its batch length.
  std::unique_ptr<Listener> Make(uint16_t ALength) { return GetParam().fMake(ALength); }
};

// Posts a message whose receiver blocks until Open(); Wait() returns once it runs.
class Gate {
 public:
  // The receiver signals fEntered and then blocks on fOpen, keeping the listener thread busy so
  // that later posts pile up as pending.
  void PostTo(Listener& AListener) {
    AListener.Post(
        0,
        [this](uint32_t, const TConstArray&) {
          fEntered.SetEvent();
          fOpen.WaitFor();
        },
        {}, false);
  }
  // False if the receiver has not started within 10 s.
  bool WaitEntered() { return fEntered.WaitFor(10000); }
  void Open() { fOpen.SetEvent(); }

 private:
  ManualResetEvent fEntered, fOpen;
};

TEST_P(ListenerTest, MessagesFromSeveralThreadsArriveInTheOrderTheyEnteredTheList) {
  auto listener = Make(100);
  std::mutex postLock;
  std::vector<int> posted;     // guarded by postLock
  std::vector<int> delivered;  // listener thread only, read after Wait
  std::vector<std::thread> posters;
  for (int t = 0; t < 4; ++t)
    posters.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        const int value = t * 1000 + i;
        std::lock_guard lock(postLock);  // the list order is the order of this section
        posted.push_back(value);
        // Posting inside the lock makes the order of posted equal the order in which entries join
        // the list.
        listener->Post(
            1,
            [&delivered](uint32_t, const TConstArray& AParams) {
              delivered.push_back(AParams[0].AsInteger());
            },
            {value}, false);
      }
    });
  for (auto& p : posters) p.join();
  // Pending must be 0 once Wait returns.
  listener->Wait();
  EXPECT_EQ(listener->Pending(), 0);
  listener.reset();  // joins: the last receiver's writes are visible
  EXPECT_EQ(delivered, posted);
}

TEST_P(ListenerTest, PendingWorkIsHandledInBatchesOfTheBatchLength) {
  const std::string kind = GetParam().fName;
  const uint16_t length = kind == "Message" ? 100 : 1000;
  // For the message kind, 250 posts and a batch of 100: receivers 0 to 99 see 250 pending, 100 to
  // 199 see 150, and 200 to 249 see 50.
  const int total = length * 5 / 2;  // 250 or 2,500: three batches
  auto listener = Make(length);
  Gate gate;
  gate.PostTo(*listener);
  // With the thread held in the gate, every post is pending before the first batch is taken.
  ASSERT_TRUE(gate.WaitEntered());
  std::vector<int> order;
  std::vector<uint16_t> pendingSeen;  // the list keeps a batch's entries until it ends
  for (int i = 0; i < total; ++i)
    listener->Post(
        3,
        [&, i](uint32_t, const TConstArray&) {
          order.push_back(i);
          pendingSeen.push_back(listener->Pending());
        },
        {}, false);
  gate.Open();
  listener->Wait();
  listener.reset();
  std::vector<uint16_t> expected;
  for (int i = 0; i < total; ++i)
    expected.push_back(static_cast<uint16_t>(i < length       ? total
                                             : i < 2 * length ? total - length
                                                              : total - 2 * length));
  EXPECT_EQ(pendingSeen, expected);
  ASSERT_EQ(order.size(), static_cast<size_t>(total));
  for (int i = 0; i < total; ++i) ASSERT_EQ(order[i], i);
}

TEST_P(ListenerTest, StringParametersAreTheListenersOwnCopies) {
  auto listener = Make(10);
  Gate gate;
  gate.PostTo(*listener);
  ASSERT_TRUE(gate.WaitEntered());
  char buffer[] = "zero-terminated";
  auto text = std::make_unique<std::string>("text string");
  std::u16string wide = u"wide";
  int object = 5;
  std::vector<std::string> seen;
  const void* pcharAddress = nullptr;
  void* pointer = nullptr;
  listener->Post(
      4,
      [&](uint32_t, const TConstArray& AParams) {
        pcharAddress = AParams[0].AsPChar();
        seen = {AParams[0].AsPChar(),
                AParams[1].AsString(),
                AParams[2].AsShortString(),
                AParams[3].AsAnsiString(),
                std::string(AParams[4].AsWideString().begin(), AParams[4].AsWideString().end()),
                std::to_string(AParams[5].AsInteger()),
                std::to_string(AParams[6].AsInt64()),
                std::to_string(AParams[7].AsExtended()),
                AParams[8].AsVariant().AsString(),
                std::string(1, AParams[9].AsChar()),
                AParams[10].AsBoolean() ? "true" : "false"};
        pointer = AParams[11].AsPointer();
      },
      {buffer, *text, TConstItem::ShortString("short"), TConstItem::AnsiString("ansi"), wide, 7,
       int64_t(1) << 40, 2.5, TVariant("variant"), 'c', true, &object},
      false);
  // The poster changes and frees its values before the receiver runs.
  std::strcpy(buffer, "CHANGED BUFFER!");
  // Frees the string object, so "text string" can reach the receiver only as the listener's own
  // copy.
  text.reset();
  wide = u"gone";
  gate.Open();
  listener->Wait();
  listener.reset();
  EXPECT_EQ(seen,
            (std::vector<std::string>{"zero-terminated", "text string", "short", "ansi", "wide",
                                      "7", "1099511627776", "2.500000", "variant", "c", "true"}));
  // The character-pointer item points at a copy, not at the poster's buffer.
  EXPECT_NE(pcharAddress, static_cast<const void*>(buffer));
  EXPECT_EQ(pointer, &object);  // pointers are copied by value
}

TEST_P(ListenerTest, SynchronousReceiverRunsOnTheMainThreadAndMayJoinAWorker) {
  auto listener = Make(10);
  std::atomic<bool> onMain{false};
  std::atomic<bool> workerSynchronized{false};
  listener->Post(
      5,
      [&](uint32_t, const TConstArray&) {
        // ASync true: the receiver runs on the main thread.
        onMain = MainThread::IsMainThread();
        // Like the glow's receiver: stop a worker that itself synchronises, from the main thread.
        AnonymousThread* worker = nullptr;
        ManualResetEvent done;
        worker = AnonymousThread::Create([&] {
          Thread::Synchronize([&] { workerSynchronized = true; });
          done.SetEvent();
        });
        worker->Start();
        // The worker's Synchronize needs the main thread, which is busy running this receiver;
        // serving here lets it run, otherwise the receiver would wait on a worker that waits on
        // it.
        MainThread::ServeUntil([&] { return done.IsSet(); });
      },
      {}, true);
  listener->Wait();  // serves the synchronous receiver
  EXPECT_TRUE(onMain);
  EXPECT_TRUE(workerSynchronized);
}

TEST_P(ListenerTest, DestroyDeliversWhatWasPendingAndIgnoresLaterPosts) {
  auto listener = Make(100);
  Gate gate;
  gate.PostTo(*listener);
  ASSERT_TRUE(gate.WaitEntered());
  std::vector<int> delivered;
  for (int i = 0; i < 5; ++i)
    listener->Post(
        6,
        [&, i](uint32_t, const TConstArray&) {
          delivered.push_back(i);
          // The nested post is made while destruction is in progress.
          if (i == 0) {
            // Destroy has begun (the gate opened inside its wait): this post is ignored.
            listener->Post(
                6, [&](uint32_t, const TConstArray&) { delivered.push_back(99); }, {}, false);
          }
        },
        {}, false);
  // The gate opens only inside the destroy sequence, which serves queued calls while waiting.
  MainThread::Queue([&] { gate.Open(); });
  Listener* raw = listener.get();
  // Deleted through the raw pointer while the unique_ptr still holds it, because the receiver for
  // i == 0 posts through listener during destruction; release then keeps the unique_ptr from
  // deleting it twice.
  delete raw;
  listener.release();
  // The five pending calls ran and the post made during destruction did not.
  EXPECT_EQ(delivered, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_P(ListenerTest, FailingReceiverEndsTheThreadAndDestroyStillReturns) {
  std::vector<std::string> handled;
  MainThread::SetUnhandledExceptionHandler([&](std::exception_ptr AError) {
    try {
      std::rethrow_exception(AError);
    } catch (const std::exception& e) {
      handled.push_back(e.what());
    }
  });
  // In both modes a throwing receiver ends the listener's thread, so the post queued behind it
  // never runs.
  for (bool sync : {false, true}) {
    handled.clear();
    auto listener = Make(10);
    std::atomic<bool> laterRan{false};
    listener->Post(
        7, [](uint32_t, const TConstArray&) { throw Exception("receiver failed"); }, {}, sync);
    listener->Post(
        7, [&](uint32_t, const TConstArray&) { laterRan = true; }, {}, false);
    // The report may arrive only through the main thread, so it is served until the handler has
    // recorded one.
    EXPECT_TRUE(MainThread::ServeUntil([&] { return !handled.empty(); }, 10000, 5));
    listener.reset();  // its thread has ended already
    EXPECT_EQ(handled, std::vector<std::string>{"receiver failed"});
    EXPECT_FALSE(laterRan);
  }
  MainThread::SetUnhandledExceptionHandler(nullptr);
}

TEST_P(ListenerTest, EachPostRunsWithoutWaitingForALaterOne) {
  auto listener = Make(1000);
  std::atomic<int> ran{0};
  for (int i = 1; i <= 1000; ++i) {
    listener->Post(
        8, [&](uint32_t, const TConstArray&) { ++ran; }, {}, false);
    // Every post is picked up on its own, whatever point of parking the thread was at.
    ASSERT_TRUE(MainThread::ServeUntil([&] { return ran == i; }, 10000, 1)) << i;
    if (i % 7 == 0) std::this_thread::yield();
  }
}

INSTANTIATE_TEST_SUITE_P(Both, ListenerTest,
                         ::testing::Values(Kind{"Message",
                                                [](uint16_t ALength) -> std::unique_ptr<Listener> {
                                                  return std::make_unique<MessageAdapter>(ALength);
                                                }},
                                           Kind{"Command",
                                                [](uint16_t ALength) -> std::unique_ptr<Listener> {
                                                  return std::make_unique<CommandAdapter>(ALength);
                                                }}),
                         [](const ::testing::TestParamInfo<Kind>& AInfo) {
                           // Names the instances "Message" and "Command".
                           return std::string(AInfo.param.fName);
                         });

TEST(MessageListenerTest, ReceiverGetsTheLowEightBitsOfTheIdentifier) {
  TMessageListener listener(100);
  std::vector<int> ids;
  // Only the low eight bits reach the receiver: 258 gives 2, 2 stays 2, 255 stays 255 and 256
  // gives 0.
  for (uint32_t id : {258u, 2u, 255u, 256u})
    listener.TranslateMessage(
        id, [&](uint8_t AId, const TConstArray&) { ids.push_back(AId); }, {}, false);
  listener.Wait();
  // Serves the main thread until all four ids have been recorded.
  MainThread::ServeUntil([&] { return ids.size() == 4; }, 10000, 5);
  EXPECT_EQ(ids, (std::vector<int>{2, 2, 255, 0}));
}

TEST(CommandListenerTest, CommandTransmittedJustBeforeDestroyRuns) {
  // Repeated, so that the transmission meets the processor at every point of its parking.
  for (int round = 0; round < 100; ++round) {
    int procedure = 0;
    void* received = nullptr;
    {
      TCommandListener listener(1000);
      // Odd rounds sleep 1, 3 or 4 ms (round % 5 is 0 for some odd rounds), shifting when the
      // transmission meets the processor before the destructor runs.
      if (round % 2) Thread::Sleep(round % 5);
      listener.TransmitCommand([&](void* AProcedure, const TConstArray&) { received = AProcedure; },
                               &procedure, {}, false);
    }  // destroying runs what was transmitted
    ASSERT_EQ(received, &procedure) << round;
  }
}

}  // namespace
}  // namespace tunesorter
