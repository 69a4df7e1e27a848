/*
 * Tests THostNameResolver, the UDP discovery responder. A datagram reading exactly "Ask" is
 * answered with the local host name, sent from the resolver's own port. Any other valid UTF-8 text
 * is stored as a reply and reported through the OnReply callback. Invalid UTF-8 and datagrams from
 * the machine's own adapters are dropped. The fixture builds a resolver on a port the system
 * picks, with a fixed adapter list, sends its answers to a UdpPeer and serves the main thread
 * until the effect shows. Further tests cover AdapterList's error texts and TResolver's
 * Init/UnInit switch.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/Exceptions.h"
#include "platform/MainThread.h"
#include "platform/MessageBox.h"
#include "remote/HostNameResolver.h"
#include "remote/UdpPeer.h"

namespace tunesorter {
namespace {

using testing::UdpPeer;

// A resolver on a port of the system's choice whose adapters are AAdapters, answering to the
// test's peer instead of its own port.
class HostNameResolverTest : public ::testing::Test {
 protected:
  void Start(std::vector<std::string> AAdapters = {"192.0.2.10"}) {
    ASSERT_TRUE(fPeer.Bound());
    // Port 0 lets the system choose the port. The third argument is the peer's port, which is
    // where the answers go.
    fResolver = std::make_unique<THostNameResolver>(
        0, [AAdapters] { return AAdapters; }, fPeer.Port());
    fResolver->SetOnReply([this](THostNameResolver& AResolver) {
      fReplies.push_back(AResolver.ReplyHostName());
    });
  }
  // The resolver is destroyed first, while the fixture that its reply callback captures is still
  // whole.
  void TearDown() override { fResolver.reset(); }

  // Serves the main thread until the resolver has handled what was sent so far: a marker
  // answer sent last has been stored.
  bool Settle(const std::string& AMarker) {
    if (!fPeer.SendTo(fResolver->Port(), AMarker)) return false;
    // The marker is sent after everything else, so once it is stored, whatever came before it has
    // been handled. The wait gives up after 5000 ms.
    return MainThread::ServeUntil([&] { return fResolver->ReplyHostName() == AMarker; }, 5000, 2);
  }

  UdpPeer fPeer;
  std::unique_ptr<THostNameResolver> fResolver;
  std::vector<std::string> fReplies;
};

TEST_F(HostNameResolverTest, AskIsAnsweredWithTheHostNameFromTheResolversPort) {
  Start();
  ASSERT_TRUE(fPeer.SendTo(fResolver->Port(), "Ask"));
  const auto answer = fPeer.Receive(5000);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->Data, THostNameResolver::GetLocalHostName());
  EXPECT_FALSE(answer->Data.empty());
  // The answer has to come from the resolver's port itself, not from some other socket.
  EXPECT_EQ(answer->FromPort, fResolver->Port());
  // If no second datagram arrives within 200 ms, one request got one answer.
  EXPECT_FALSE(fPeer.Receive(200)) << "one answer per request";
  EXPECT_TRUE(fReplies.empty()) << "a request is not an answer";
}

TEST_F(HostNameResolverTest, OtherTextsAreStoredAsAnswers) {
  Start();
  // Matching is exact and case-sensitive: "ask", "ASK" and "Ask " with a trailing space are all
  // stored as replies, and non-ASCII UTF-8 is accepted.
  for (const std::string text : {"ask", "ASK", "Ask ", "kitchen-pc", "Ästhet"}) {
    ASSERT_TRUE(fPeer.SendTo(fResolver->Port(), text));
    ASSERT_TRUE(MainThread::ServeUntil([&] { return fResolver->ReplyHostName() == text; }, 5000, 2))
        << text;
    // ReplyIP holds the sender's address, which here is the loopback peer.
    EXPECT_EQ(fResolver->ReplyIP(), "127.0.0.1");
  }
  EXPECT_EQ(fReplies, (std::vector<std::string>{"ask", "ASK", "Ask ", "kitchen-pc", "Ästhet"}));
  EXPECT_FALSE(fPeer.Receive(100)) << "answers are not answered";
}

TEST_F(HostNameResolverTest, DatagramsThatAreNotUtf8AreDropped) {
  Start();
  const std::string invalid[] = {"\xFF\xFE" "Ask", "\xC0\xAF", "\xED\xA0\x80", "abc\x80",
                                 "\xF4\x90\x80\x80", "\xE2\x82"};
  for (std::size_t i = 0; i < std::size(invalid); ++i) {
    ASSERT_TRUE(fPeer.SendTo(fResolver->Port(), invalid[i]));
    // Each datagram is followed by a marker. Because only markers appear in fReplies, the datagram
    // sent before each marker was dropped.
    ASSERT_TRUE(Settle("marker " + std::to_string(i))) << i;
  }
  for (const std::string& reply : fReplies) EXPECT_EQ(reply.rfind("marker ", 0), 0u) << reply;
  // The number of replies equals the number of markers, so none of the invalid datagrams was
  // stored.
  EXPECT_EQ(fReplies.size(), std::size(invalid));
  EXPECT_FALSE(fPeer.Receive(100));
}

TEST_F(HostNameResolverTest, DatagramsFromTheMachinesOwnAdaptersAreIgnored) {
  Start({"10.1.2.3", "127.0.0.1"});
  EXPECT_TRUE(fResolver->IsLocalIP("127.0.0.1"));
  EXPECT_TRUE(fResolver->IsLocalIP("10.1.2.3"));
  // IsLocalIP compares whole strings, so neither a longer address nor a prefix matches.
  EXPECT_FALSE(fResolver->IsLocalIP("10.1.2.30"));
  EXPECT_FALSE(fResolver->IsLocalIP("10.1.2"));
  ASSERT_TRUE(fPeer.SendTo(fResolver->Port(), "Ask"));
  ASSERT_TRUE(fPeer.SendTo(fResolver->Port(), "somebody"));
  EXPECT_FALSE(fPeer.Receive(500));
  // The predicate is never true, so this simply serves the main thread for 100 ms, letting any
  // queued handling run before the checks.
  MainThread::ServeUntil([] { return false; }, 100, 10);
  EXPECT_EQ(fResolver->ReplyHostName(), "");
  EXPECT_TRUE(fReplies.empty());
}

TEST(HostNameResolverAdapters, NoListOrNoAdapterFailsWithItsText) {
  struct Case {
    net::AdapterAddresses Adapters;
    const char* Error;  // none: the list
  };
  // AdapterList fails with kNotSupportedMessage when no list could be obtained and with
  // kNoAdapterMessage when the list is empty. Otherwise it returns the IPv4 list unchanged.
  const Case cases[] = {
      {{false, {}}, THostNameResolver::kNotSupportedMessage},
      {{true, {}}, THostNameResolver::kNoAdapterMessage},
      {{true, {"192.168.0.5", "10.0.0.2"}}, nullptr},
  };
  for (const Case& item : cases) {
    if (item.Error == nullptr) {
      EXPECT_EQ(THostNameResolver::AdapterList(item.Adapters), item.Adapters.IPv4);
      continue;
    }
    try {
      THostNameResolver::AdapterList(item.Adapters);
      ADD_FAILURE() << "no error for " << item.Error;
    } catch (const Exception& AError) {
      EXPECT_STREQ(AError.what(), item.Error);
    }
  }
}

// The switch of the application: a taken port shows the message once and leaves no resolver;
// each switch-on re-reads the adapters.
TEST(ResolverTest, InitRecreatesTheResolverAndReportsATakenPortOnce) {
  std::vector<std::string> messages;
  const MessageHook previous =
      SetMessageHook([&messages](const std::string& AText) { messages.push_back(AText); });
  int reads = 0;
  TResolver::SetAddressSource([&reads] {
    ++reads;
    return std::vector<std::string>{"192.0.2.1"};
  }, 0);

  UdpPeer holder(0, true);  // holds a port as another program would
  ASSERT_TRUE(holder.Bound());
  // On a taken port, Init returns false, leaves no instance and shows kPortTakenMessage.
  EXPECT_FALSE(TResolver::Init(holder.Port()));
  EXPECT_EQ(TResolver::Instance(), nullptr);
  EXPECT_EQ(messages, std::vector<std::string>{THostNameResolver::kPortTakenMessage});

  // Each round shows that Init after UnInit builds a fresh resolver, while a second Init over a
  // running resolver keeps it and returns true.
  for (int round = 1; round <= 2; ++round) {
    ASSERT_TRUE(TResolver::Init(0)) << round;
    ASSERT_NE(TResolver::Instance(), nullptr);
    EXPECT_TRUE(TResolver::Init(0)) << "a second Init keeps the resolver";
    TResolver::UnInit();
    EXPECT_EQ(TResolver::Instance(), nullptr);
  }
  // 1 + 2 = 3: one read for the failed attempt and one per round. The repeated Init in each round
  // adds no read.
  EXPECT_EQ(reads, 3) << "the taken port's attempt and each switch-on read the adapters";
  EXPECT_EQ(messages.size(), 1u);
  // The default source is restored so that later tests do not call this lambda and its captured
  // local counter.
  TResolver::SetAddressSource({}, 0);
  SetMessageHook(previous);
}

}  // namespace
}  // namespace tunesorter
