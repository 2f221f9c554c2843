// Several threads accepting on one listening socket: a connection is taken exactly once, by a
// thread that waits for it; taking never blocks when nothing is there; a watching wait sees what
// a taking one is woken for; and a raised signal ends every wait at once, however long it was.
#include "platform/listener_wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace z7 {
namespace {

using std::chrono::milliseconds;

// Longer than any test may take: a wait that is not ended by what the test does fails it.
constexpr milliseconds kForever{60000};

struct SharedListener {
  SharedListener() {
    std::string error;
    EXPECT_TRUE(listener.Listen("127.0.0.1", 0, 16, error)) << error;
    EXPECT_TRUE(listener.SetNonBlocking());
    EXPECT_TRUE(wake.Open());
  }
  SocketHandle Connect() {
    SocketHandle client;
    std::string error;
    EXPECT_TRUE(client.Connect("127.0.0.1", listener.LocalPort(), milliseconds(2000), error))
        << error;
    return client;
  }
  SocketHandle listener;
  WakeSignal wake;
};

TEST(ListenerWait, AWaitingConnectionIsTakenOnceAndTakingNeverBlocks) {
  SharedListener shared;
  SocketHandle none;
  EXPECT_EQ(shared.listener.TryAccept(none), IoResult::kTimedOut);
  ListenerWait wait(shared.listener, shared.wake, ListenerWait::Kind::kTaking);
  EXPECT_EQ(wait.Wait(milliseconds(20)), IoResult::kTimedOut);
  SocketHandle client = shared.Connect();
  ASSERT_EQ(wait.Wait(kForever), IoResult::kOk);
  SocketHandle taken;
  ASSERT_EQ(shared.listener.TryAccept(taken), IoResult::kOk);
  EXPECT_EQ(shared.listener.TryAccept(none), IoResult::kTimedOut);
  EXPECT_FALSE(none.valid());
  // The connection itself waits as usual, though its listener does not: a send larger than the
  // system's buffers waits for a reader that comes late instead of failing.
  std::string got;
  EXPECT_EQ(taken.ReceiveSome(got, 16, milliseconds(20)), IoResult::kTimedOut);
  client.set_cipher_mode(CipherMode::kNone);
  taken.set_cipher_mode(CipherMode::kNone);
  ASSERT_TRUE(client.SendAll("x"));
  EXPECT_EQ(taken.ReceiveSome(got, 16, kForever), IoResult::kOk);
  EXPECT_EQ(got, "x");
  const std::string answer(8 << 20, 'a');
  std::thread sender([&] {
    EXPECT_TRUE(taken.SendAllAtOnce(answer));
    taken.Close();
  });
  std::this_thread::sleep_for(milliseconds(100));
  std::string received;
  while (client.ReceiveSome(received, 1 << 16, kForever) == IoResult::kOk) {
  }
  sender.join();
  EXPECT_EQ(received.size(), answer.size());
}

TEST(ListenerWait, EveryConnectionIsTakenByOneOfTheWaitingThreads) {
  SharedListener shared;
  constexpr int kThreads = 4;
  constexpr int kConnections = 40;
  std::atomic<int> taken{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&] {
      ListenerWait wait(shared.listener, shared.wake, ListenerWait::Kind::kTaking);
      while (true) {
        SocketHandle connection;
        IoResult got = shared.listener.TryAccept(connection);
        if (got == IoResult::kOk) {
          taken.fetch_add(1);
          continue;
        }
        // Woken and finding nothing (another thread took it) is allowed; a lost one is not.
        if (wait.Wait(kForever) != IoResult::kOk) return;
      }
    });
  }
  std::vector<SocketHandle> clients;
  for (int i = 0; i < kConnections; ++i) {
    clients.push_back(shared.Connect());
    // Each one is taken before the next comes: none is left for a later wake-up to find.
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (taken.load() <= i && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(milliseconds(1));
    }
    ASSERT_EQ(taken.load(), i + 1) << "connection " << i << " was not taken";
  }
  shared.wake.Raise();
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(taken.load(), kConnections);
}

TEST(ListenerWait, AWatchingWaitSeesTheConnectionATakingOneIsWokenFor) {
  SharedListener shared;
  std::atomic<int> woken{0};
  std::vector<std::thread> threads;
  for (ListenerWait::Kind kind : {ListenerWait::Kind::kTaking, ListenerWait::Kind::kWatching}) {
    threads.emplace_back([&, kind] {
      ListenerWait wait(shared.listener, shared.wake, kind);
      if (wait.Wait(kForever) == IoResult::kOk) woken.fetch_add(1);
    });
  }
  std::this_thread::sleep_for(milliseconds(50));  // both are waiting
  SocketHandle client = shared.Connect();
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(woken.load(), 2);
}

TEST(ListenerWait, ARaisedSignalEndsEveryWaitNowAndLater) {
  SharedListener shared;
  std::vector<ListenerWait::Kind> kinds(5, ListenerWait::Kind::kTaking);
  kinds.push_back(ListenerWait::Kind::kWatching);
  std::atomic<int> ended{0};
  std::vector<std::thread> threads;
  for (ListenerWait::Kind kind : kinds) {
    threads.emplace_back([&, kind] {
      ListenerWait wait(shared.listener, shared.wake, kind);
      if (wait.Wait(kForever) == IoResult::kClosed) ended.fetch_add(1);
    });
  }
  std::this_thread::sleep_for(milliseconds(50));
  shared.wake.Raise();
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(ended.load(), static_cast<int>(kinds.size()));
  ListenerWait late(shared.listener, shared.wake, ListenerWait::Kind::kTaking);
  EXPECT_EQ(late.Wait(kForever), IoResult::kClosed);
}

}  // namespace
}  // namespace z7
