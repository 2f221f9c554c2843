// Sockets on the loopback address: lines end where the peer ends them (CR LF, LF, a full buffer,
// the peer closing), every wait ends at its time-out, an exact receive reports how far it got,
// and each socket's own cipher mode decides what is enciphered.
#include "platform/socket.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace z7 {
namespace {

using std::chrono::milliseconds;

// A connected pair: `near` made by connecting, `far` by accepting.
struct Pair {
  Pair() {
    std::string error;
    EXPECT_TRUE(listener.Listen("127.0.0.1", 0, 1, error)) << error;
    EXPECT_TRUE(near.Connect("127.0.0.1", listener.LocalPort(), milliseconds(2000), error))
        << error;
    EXPECT_EQ(listener.Accept(milliseconds(2000), far), IoResult::kOk);
  }
  SocketHandle listener;
  SocketHandle near;
  SocketHandle far;
};

TEST(Socket, LinesEndWhereThePeerEndsThem) {
  Pair pair;
  ASSERT_TRUE(pair.near.SendAll("one\r\ntwo\nthree\r\n\r\n" + std::string(kLineLimit + 5, 'x') +
                                "\r\ntail"));
  pair.near.Close();
  std::vector<std::string> expected = {"one",   "two", "three", "", std::string(kLineLimit, 'x'),
                                       "xxxxx", "tail"};
  for (const std::string& want : expected) {
    std::string line;
    ASSERT_EQ(pair.far.ReceiveLine(line, milliseconds(2000)), IoResult::kOk);
    EXPECT_EQ(line, want);
  }
  std::string line;
  EXPECT_EQ(pair.far.ReceiveLine(line, milliseconds(2000)), IoResult::kClosed);
}

TEST(Socket, ASilentPeerEndsEveryWaitAtItsTimeOut) {
  Pair pair;
  std::string line;
  ASSERT_TRUE(pair.near.SendAll("no line end"));
  EXPECT_EQ(pair.far.ReceiveLine(line, milliseconds(50)), IoResult::kTimedOut);
  char buffer[16];
  size_t received = 99;
  EXPECT_EQ(pair.far.ReceiveExact(buffer, sizeof buffer, milliseconds(50), received),
            IoResult::kTimedOut);
  EXPECT_EQ(received, 11u);  // what came stays counted
  SocketHandle none;
  EXPECT_EQ(pair.listener.Accept(milliseconds(50), none), IoResult::kTimedOut);
}

TEST(Socket, AnExactReceiveTakesWhatALineLeftAndReportsAShortEnd) {
  Pair pair;
  ASSERT_TRUE(pair.near.SendAll("head\r\nbody-bytes"));
  pair.near.Close();
  std::string line;
  ASSERT_EQ(pair.far.ReceiveLine(line, milliseconds(2000)), IoResult::kOk);
  char body[20];
  size_t received = 0;
  EXPECT_EQ(pair.far.ReceiveExact(body, sizeof body, milliseconds(2000), received),
            IoResult::kClosed);
  EXPECT_EQ(std::string(body, received), "body-bytes");
}

TEST(Socket, EachSocketCarriesItsOwnCipherMode) {
  Pair pair;
  KeyMaterial material{};
  material[0] = 1;
  pair.near.AttachCipher(CipherHandle::Open(material, LinkConnection::kUnit, LinkSide::kTool));
  pair.far.AttachCipher(CipherHandle::Open(material, LinkConnection::kUnit, LinkSide::kUnit));
  // The first request goes out in clear while the answer is deciphered.
  pair.near.set_cipher_mode(CipherMode::kReceiveOnly);
  pair.far.set_cipher_mode(CipherMode::kNone);
  ASSERT_TRUE(pair.near.SendAll("clear\r\n"));
  std::string line;
  ASSERT_EQ(pair.far.ReceiveLine(line, milliseconds(2000)), IoResult::kOk);
  EXPECT_EQ(line, "clear");
  pair.far.set_cipher_mode(CipherMode::kBoth);
  ASSERT_TRUE(pair.far.SendAll("secret\r\n"));
  ASSERT_EQ(pair.near.ReceiveLine(line, milliseconds(2000)), IoResult::kOk);
  EXPECT_EQ(line, "secret");
  // Sent at once, the bytes go on the same keystream.
  ASSERT_TRUE(pair.far.SendAllAtOnce("more\r\n"));
  ASSERT_EQ(pair.near.ReceiveLine(line, milliseconds(2000)), IoResult::kOk);
  EXPECT_EQ(line, "more");
  // A third socket without the cipher sees only the enciphered bytes.
  pair.near.set_cipher_mode(CipherMode::kBoth);
  ASSERT_TRUE(pair.near.SendAll("hidden\r\n"));
  pair.far.set_cipher_mode(CipherMode::kNone);
  char raw[8];
  size_t received = 0;
  ASSERT_EQ(pair.far.ReceiveExact(raw, sizeof raw, milliseconds(2000), received), IoResult::kOk);
  EXPECT_NE(std::string(raw, received), "hidden\r\n");
}

TEST(Socket, BytesSentAtOnceArriveWholeBeyondWhatTheSystemTakesInOneCall) {
  Pair pair;
  pair.far.set_cipher_mode(CipherMode::kNone);
  pair.near.set_cipher_mode(CipherMode::kNone);
  std::string sent(4 << 20, '\0');
  for (size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<char>(i * 7 + i / 4093);
  std::thread sender([&] {
    EXPECT_TRUE(pair.far.SendAllAtOnce(sent));
    pair.far.Close();
  });
  std::string received;
  while (pair.near.ReceiveSome(received, 1 << 16, milliseconds(5000)) == IoResult::kOk) {
  }
  sender.join();
  EXPECT_TRUE(received == sent) << received.size() << " of " << sent.size() << " bytes";
  EXPECT_FALSE(pair.far.SendAllAtOnce("x"));  // closed
}

TEST(Socket, ConnectAndListenSayWhatFailed) {
  SocketHandle socket;
  std::string error;
  EXPECT_FALSE(socket.Connect("no-such-host.invalid", 9, milliseconds(500), error));
  EXPECT_NE(error.find("no-such-host.invalid"), std::string::npos) << error;
  SocketHandle listener;
  ASSERT_TRUE(listener.Listen("127.0.0.1", 0, 1, error));
  SocketHandle second;
  EXPECT_FALSE(second.Listen("127.0.0.1", listener.LocalPort(), 1, error));
  EXPECT_NE(second.error_code(), 0);
  int port = listener.LocalPort();
  listener.Close();
  EXPECT_FALSE(socket.Connect("127.0.0.1", port, milliseconds(500), error));
}

}  // namespace
}  // namespace z7
