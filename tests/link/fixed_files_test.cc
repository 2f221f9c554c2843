// The link against files and bytes written by hand from the protocol and the file formats
// (tests/link/data/, see its README), not made by the tool's own writers: a reading of fixed
// files gives the settings and phone books they hold, and what the tool sends on the wire for a
// small known configuration equals the fixed bytes. The unit of the wire tests keeps its own
// ChaCha20 streams, so the tool's cipher framing is checked against the protocol too.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "app/unit_workflows.h"
#include "datafiles/button_files.h"
#include "datafiles/phone_book_file.h"
#include "link_fixture.h"
#include "texts.h"

namespace z7 {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
constexpr milliseconds kWait(5000);

std::string ReadWhole(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

const fs::path kData = fs::path(Z7_LINK_DATA);

void Configure(ToolState& state, std::initializer_list<std::string_view> keys) {
  for (std::string_view key : keys) ASSERT_TRUE(state.engine().RunCommandString(1, key)) << key;
}

std::string StagingLine(ToolState& state, PhoneBookKind kind, size_t row) {
  if (kind == PhoneBookKind::kSpeedDial) {
    ExportSpeedDial(state.data());
  } else {
    ExportExtensions(state.engine());
  }
  return StagingLines(state.data(), kind).at(row);
}

// The configuration reading of tests/link/data/reading: h0002 value 0, position 101 numbered
// 199, command 100 address 01 value 1, one extension button and one layer button B,0F.
TEST_F(LinkTest, AReadingOfFixedFilesTakesTheSettingsTheyHold) {
  sim::SimulatorOptions options;
  options.serve_folder = (kData / "reading").string();
  StartUnit(options);
  ASSERT_TRUE(Succeeded(RunMainUnitRead(*tool, *Transfer(), folder.string()))) << Messages();

  std::unique_ptr<ToolState> expected = z7test::FactoryState();
  Configure(*expected, {"*00020#", "*0082101199#", "*10001#1#"});
  std::vector<std::string> differences = Differences(*tool, *expected);
  // Besides, only the extension button that the button file sets (B,0F where the factory has
  // B,02); the layer buttons are no command's and show in the exported lines below.
  EXPECT_EQ(differences, std::vector<std::string>{"0030 101,,02: 0F -> 02"});

  ButtonFileTexts buttons = MakeButtonFileTexts(*tool);
  EXPECT_NE(buttons.one_touch.find("101_02@B@0F@"), std::string::npos);
  EXPECT_NE(buttons.nandemo.find("101_01_1@B_0F@"), std::string::npos);
}

// A reading whose unit serves one file that is not what a unit must send ends with the message
// for it and applies nothing, not even the files that came whole before it.
TEST_F(LinkTest, AReadingOfABrokenFixedFileEndsWithItsMessageAndAppliesNothing) {
  struct Case {
    const char* what;
    const char* name;
    std::optional<std::string_view> bytes;  // nothing: the unit does not have the file (404)
    std::string_view message;               // empty: none shown
  };
  const Case cases[] = {
      {"a data-set file that is not XML", "dset-500.txt", "<root>\r\n<h500>\r\n",
       texts::kReceivedFileLoadFailed},
      {"a button file cut short", "nandemo.txt", "<root>\n\n<i14>\n\n",
       texts::kReceivedFileLoadFailed},
      {"the last file missing", "nandemo.txt", std::nullopt, ""},
      {"the first file missing", "dset-000.txt", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::path served = folder / "unit";
    fs::remove_all(served);
    fs::copy(kData / "reading", served);
    if (c.bytes) {
      std::ofstream(served / c.name, std::ios::binary) << *c.bytes;
    } else {
      fs::remove(served / c.name);
    }
    sim::SimulatorOptions options;
    options.serve_folder = served.string();
    StartUnit(options);
    messages.clear();
    EXPECT_FALSE(RunMainUnitRead(*tool, *Transfer(), folder.string()).ok());
    StopUnit();
    if (!c.message.empty()) {
      EXPECT_TRUE(Reported(c.message)) << Messages();
    }
    EXPECT_EQ(Differences(*tool, *z7test::FactoryState()), std::vector<std::string>());
  }
}

TEST_F(LinkTest, APhoneBookReadingOfFixedFilesTakesBothBooks) {
  sim::SimulatorOptions options;
  options.serve_folder = (kData / "reading").string();
  StartUnit(options);
  ASSERT_TRUE(Succeeded(RunPhoneBookRead(*tool, *Transfer(), folder.string()))) << Messages();
  EXPECT_EQ(StagingLine(*tool, PhoneBookKind::kSpeedDial, 1),
            "0001,0312345678,ABC,\xb1\xb2\xb3,1,05,1");
  EXPECT_EQ(StagingLine(*tool, PhoneBookKind::kSpeedDial, 502),
            "0502,0311112222,DEF,\xb4\xb5\xb6,1,05,1");
  EXPECT_EQ(StagingLine(*tool, PhoneBookKind::kSpeedDial, 2), "0002,,,,0,01,0");
  // 総務 / ｿｳﾑ for position 101, which the reading numbers 199 through command 0082.
  EXPECT_EQ(StagingLine(*tool, PhoneBookKind::kExtensions, 0),
            "101,199,\x91\x8d\x96\xb1,\xbf\xb3\xd1");
}

// The same two speed-dial rows whatever line ends the unit's file uses: the split layout (a row
// ending ",\n\n"), CR LF, a lone CR, or a last row whose CR runs into the end tag.
TEST_F(LinkTest, APhoneBookReadingTakesTheRowsWhateverTheirLineEnds) {
  const std::string split = ReadWhole(kData / "reading" / "sys-tan.txt");
  struct Case {
    const char* what;
    std::string file;
  };
  const std::string first = "0001,0312345678,ABC,\xb1\xb2\xb3,1,05,1";
  const std::string second = "0502,0311112222,DEF,\xb4\xb5\xb6,1,05,1";
  const Case cases[] = {
      {"the split layout", split},
      {"CR LF",
       "<root>\r\n<systan>\r\n" + first + ",\r\n" + second + ",\r\n</systan>\r\n</root>\r\n"},
      {"a lone CR",
       "<root>\r\n<systan>\r\n" + first + ",\r" + second + ",\r</systan>\r\n</root>\r\n"},
      {"a CR into the end tag",
       "<root>\n<systan>\n" + first + ",\r" + second + "\r</systan>\n</root>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::path served = folder / "unit";
    fs::remove_all(served);
    fs::copy(kData / "reading", served);
    std::ofstream(served / "sys-tan.txt", std::ios::binary) << c.file;
    z7test::ResetToFactory(*tool);
    sim::SimulatorOptions options;
    options.serve_folder = served.string();
    StartUnit(options);
    EXPECT_TRUE(Succeeded(RunPhoneBookRead(*tool, *Transfer(), folder.string()))) << Messages();
    StopUnit();
    EXPECT_EQ(StagingLine(*tool, PhoneBookKind::kSpeedDial, 1), first);
    EXPECT_EQ(StagingLine(*tool, PhoneBookKind::kSpeedDial, 502), second);
  }
}

// One direction of a connection as the unit keeps it: ChaCha20 keyed by bytes 0-31 of the key
// material, nonce bytes 32-39 and the stream number (little-endian), block counter from 0.
class Keystream {
 public:
  Keystream(const KeyMaterial& material, uint32_t stream) : context_(EVP_CIPHER_CTX_new()) {
    unsigned char iv[16] = {};  // OpenSSL's ChaCha20 IV: the counter, then the 12-byte nonce
    std::memcpy(iv + 4, material.data() + 32, 8);
    for (int i = 0; i < 4; ++i) iv[12 + i] = static_cast<unsigned char>(stream >> (8 * i));
    EVP_EncryptInit_ex(context_, EVP_chacha20(), nullptr, material.data(), iv);
  }
  ~Keystream() { EVP_CIPHER_CTX_free(context_); }
  Keystream(const Keystream&) = delete;
  Keystream& operator=(const Keystream&) = delete;

  std::string Apply(std::string bytes) {
    int written = 0;
    auto* data = reinterpret_cast<unsigned char*>(bytes.data());
    EVP_EncryptUpdate(context_, data, &written, data, static_cast<int>(bytes.size()));
    return bytes;
  }

 private:
  EVP_CIPHER_CTX* context_;
};

// A connection of the scripted unit: the socket's own cipher is off, the bytes go through the
// keystreams above (none: in clear), and `heard` keeps every byte the tool sent, deciphered.
struct RawPeer {
  SocketHandle socket;
  std::unique_ptr<Keystream> in;
  std::unique_ptr<Keystream> out;
  std::string heard;

  bool Receive(size_t count, std::string& bytes) {
    bytes.assign(count, '\0');
    size_t received = 0;
    if (socket.ReceiveExact(bytes.data(), count, kWait, received) != IoResult::kOk) return false;
    if (in) bytes = in->Apply(bytes);
    heard += bytes;
    return true;
  }
  bool ReceiveHead(std::string& head) {
    head.clear();
    std::string byte;
    while (head.size() < 4 || head.compare(head.size() - 4, 4, "\r\n\r\n") != 0) {
      if (!Receive(1, byte)) return false;
      head += byte;
    }
    return true;
  }
  // A head and the body its Content-Length announces.
  bool ReceiveAnswer(std::string& body) {
    std::string head;
    if (!ReceiveHead(head)) return false;
    size_t at = head.find("Content-Length: ");
    size_t length = at == std::string::npos ? 0 : std::stoul(head.substr(at + 16));
    return Receive(length, body);
  }
  bool Send(const std::string& bytes) { return socket.SendAll(out ? out->Apply(bytes) : bytes); }
};

std::string Answer200(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}
constexpr char kAnswer401[] = "HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\n\r\n";

// What the tool itself must send, from the protocol.
constexpr char kToolAnswer401[] =
    "HTTP/1.1 401 Unauthorized\r\nAccept-Encoding: gzip, deflate\r\nConnection: Keep-Alive\r\n"
    "Content-Length: 0\r\n\r\n";
std::string ToolAnswer200(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nAccept-Encoding: gzip, deflate\r\nConnection: Keep-Alive\r\n"
         "Content-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body;
}
std::string ToolRequests(const std::string& name) {
  return "GET /" + name + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" + "GET /" + name +
         " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: YWJjZA==\r\n\r\n";
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A main unit (password abcd) scripted byte by byte: it answers connection.xml with the fixed
// document, calls back, fetches file_list.xml, then serves `reading` (name -> fixed file) or
// fetches `writing` (names in order). What the tool sent lands in `unit_heard` and
// `call_back_heard`.
struct Script {
  std::vector<std::pair<std::string, std::string>> reading;
  std::vector<std::string> writing;
  std::string unit_heard;
  std::string call_back_heard;
  std::map<std::string, std::string> fetched;  // name -> the body of its 200 answer
  bool identity_without_length = false;        // connection.xml in lines, the connection kept open
  std::string failure;

  void Run(SocketHandle& listener, int callback_port) {
    RawPeer unit;
    if (listener.Accept(kWait, unit.socket) != IoResult::kOk) return Fail("no connection");
    unit.socket.set_cipher_mode(CipherMode::kNone);
    std::string head;
    if (!unit.ReceiveHead(head)) return Fail("no connection.xml request");
    KeyMaterial material{};
    size_t key = head.find("CryptoKey: ");
    if (key == std::string::npos || !KeyMaterialFromHex(head.substr(key + 11, 128), material)) {
      return Fail("no key material in '" + head + "'");
    }
    unit.in = std::make_unique<Keystream>(material, 0);
    unit.out = std::make_unique<Keystream>(material, 1);
    std::string identity = ReadWhole(kData / "connection.xml");
    unit.Send(identity_without_length ? "HTTP/1.1 200 OK\r\n\r\n" + identity : Answer200(identity));
    RawPeer call_back;
    std::string error;
    if (!call_back.socket.Connect("127.0.0.1", callback_port, kWait, error)) return Fail(error);
    call_back.socket.set_cipher_mode(CipherMode::kNone);
    call_back.in = std::make_unique<Keystream>(material, 2);
    call_back.out = std::make_unique<Keystream>(material, 3);
    std::string body;
    for (const std::string& name : std::vector<std::string>{"file_list.xml"} + writing) {
      std::string request = "GET /" + name + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
      if (!call_back.Send(request + "\r\n") || !call_back.ReceiveAnswer(body) ||
          !call_back.Send(request + "Authorization: Basic " + Base64Encode(":abcd") + "\r\n\r\n") ||
          !call_back.ReceiveAnswer(body)) {
        return Fail("fetching " + name);
      }
      fetched[name] = body;
    }
    for (const auto& [name, file] : reading) {
      if (!call_back.ReceiveHead(head) || !call_back.Send(kAnswer401) ||
          !call_back.ReceiveHead(head) || !call_back.Send(Answer200(file))) {
        return Fail("serving " + name);
      }
    }
    unit_heard = unit.heard;
    call_back_heard = call_back.heard;
  }
  void Fail(const std::string& why) { failure = why; }
};

class WireBytesTest : public LinkTest {
 protected:
  // Runs `run` against the script and checks the opening request's shape.
  void RunAgainst(Script& script, const std::function<Status(CTCPFileTransfer&)>& run) {
    SocketHandle listener;
    std::string error;
    ASSERT_TRUE(listener.Listen("127.0.0.1", 0, 1, error)) << error;
    auto transfer = std::make_unique<CTCPFileTransfer>(tool->pacing(), tool->progress());
    transfer->SetUnit("127.0.0.1", listener.LocalPort());
    transfer->set_listen_port(listen_port);
    transfer->set_password("abcd");
    transfer->set_base_folder(folder.string());
    transfer->set_report([this](std::string_view message) { messages.emplace_back(message); });
    std::thread unit([&] { script.Run(listener, listen_port); });
    Status result = run(*transfer);
    unit.join();
    ASSERT_EQ(script.failure, "");
    EXPECT_TRUE(Succeeded(result)) << Messages();
    // The opening request goes in clear, with the 64 bytes of key material as 128 upper-case
    // hexadecimal digits.
    const std::string& opening = script.unit_heard;
    ASSERT_EQ(opening.size(),
              std::string("GET /connection.xml HTTP/1.1\r\nCryptoKey: ").size() + 128 + 4);
    EXPECT_EQ(opening.substr(0, 41), "GET /connection.xml HTTP/1.1\r\nCryptoKey: ");
    EXPECT_EQ(opening.substr(41).find_first_not_of("0123456789ABCDEF"), 128u) << opening;
    EXPECT_EQ(opening.substr(169), "\r\n\r\n");
  }
};

TEST_F(WireBytesTest, APhoneBookReadingSendsTheFixedRequestsAndFileList) {
  Script script;
  for (const char* name : {"naisen.txt", "sys-tan.txt"}) {
    script.reading.emplace_back(name, ReadWhole(kData / "reading" / name));
  }
  RunAgainst(script, [](CTCPFileTransfer& transfer) { return transfer.ReadPhoneBook(); });
  EXPECT_EQ(script.call_back_heard,
            kToolAnswer401 + ToolAnswer200(ReadWhole(kData / "reading" / "file_list.xml")) +
                ToolRequests("naisen.txt") + ToolRequests("sys-tan.txt"));
}

// Without Content-Length the identity runs to the line that begins "</root>"; the unit keeps the
// connection open, so a tool that waited for its end would time out.
TEST_F(WireBytesTest, AnIdentityWithoutALengthEndsAtItsRootEndTag) {
  Script script;
  script.identity_without_length = true;
  for (const char* name : {"naisen.txt", "sys-tan.txt"}) {
    script.reading.emplace_back(name, ReadWhole(kData / "reading" / name));
  }
  RunAgainst(script, [](CTCPFileTransfer& transfer) { return transfer.ReadPhoneBook(); });
  EXPECT_EQ(script.call_back_heard.substr(0, std::string_view(kToolAnswer401).size()),
            kToolAnswer401);
}

TEST_F(WireBytesTest, APhoneBookWritingSendsTheFixedSplitFile) {
  ReadWorkFile(
      *tool, PhoneBookKind::kSpeedDial,
      std::string(texts::kSpeedDialHeader) + "\r\n0001,0312345678,ABC,\xb1\xb2\xb3,1,05,1\r\n",
      false);
  std::string error;
  ASSERT_TRUE(MakePhoneBookTransferFiles(*tool, folder.string(), error)) << error;
  Script script;
  script.writing = {"sys-tan0000.txt", "sys-tan0000.txt"};
  PhoneBookWriteSelection first_range{};
  first_range[0] = 1;
  RunAgainst(script,
             [&](CTCPFileTransfer& transfer) { return transfer.WritePhoneBook(first_range); });
  std::string split = ReadWhole(kData / "writing" / "sys-tan0000.txt");
  std::string file = kToolAnswer401 + ToolAnswer200(split);
  EXPECT_EQ(
      script.call_back_heard,
      kToolAnswer401 + ToolAnswer200(ReadWhole(kData / "writing" / "file_list.xml")) + file + file);
}

size_t Count(std::string_view text, std::string_view what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) {
    ++count;
  }
  return count;
}

// The last range ends its file without a line end; the extension file goes last, twice, its
// rows ending ",\n" between the tags of its own layout.
TEST_F(WireBytesTest, ThePhoneBookWritingOfTheLastRangeAndTheExtensionsFollowsTheLayouts) {
  ReadWorkFile(
      *tool, PhoneBookKind::kSpeedDial,
      std::string(texts::kSpeedDialHeader) + "\r\n9999,0312345678,ABC,\xb1\xb2\xb3,1,05,1\r\n",
      false);
  std::string error;
  ASSERT_TRUE(MakePhoneBookTransferFiles(*tool, folder.string(), error)) << error;
  Script script;
  script.writing = {"sys-tan9500.txt", "naisen101.txt", "naisen101.txt"};
  PhoneBookWriteSelection selection{};
  selection[19] = 1;
  selection[kExtensionSelection] = 1;
  RunAgainst(script,
             [&](CTCPFileTransfer& transfer) { return transfer.WritePhoneBook(selection); });
  EXPECT_EQ(script.fetched["sys-tan9500.txt"], ReadWhole(kData / "writing" / "sys-tan9500.txt"));
  const std::string& extensions = script.fetched["naisen101.txt"];
  EXPECT_EQ(extensions.substr(0, 18), "<root>\n\n<naisen>\n\n");
  EXPECT_EQ(extensions.substr(extensions.size() - 21), ",\n</naisen>\n\n</root>\n");
  // One row per extension phone-book number (317), each ending ",\n".
  EXPECT_EQ(Count(extensions, ",\n"), 317u);
  EXPECT_EQ(extensions.find("\n101,"), 17u);
}

// Every line of `text` ends CR LF, the last one too.
bool CrLfLines(std::string_view text) {
  if (text.size() < 2 || text.substr(text.size() - 2) != "\r\n") return false;
  for (size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1)) {
    if (at == 0 || text[at - 1] != '\r') return false;
  }
  return true;
}

// A configuration writing names its sixteen files as the protocol says, and each file that goes
// has the framing its format fixes: data-set files in CR LF lines from <root> to </root>, the
// button files in lines ending LF LF with one line per button (216 extension buttons, 768 layer
// buttons four to a line) and a single LF after the end tag.
TEST_F(WireBytesTest, AConfigurationWritingSendsItsFilesInTheirFormats) {
  Script script;
  std::string list = ReadWhole(kData / "writing" / "main-unit-file_list.xml");
  script.writing = MainUnitWriteList();
  RunAgainst(script, [&](CTCPFileTransfer& transfer) {
    return RunMainUnitWrite(*tool, transfer, folder.string());
  });
  EXPECT_EQ(script.fetched["file_list.xml"], list);
  for (const std::string& name : MainUnitWriteList()) {
    const std::string& file = script.fetched[name];
    EXPECT_EQ(file, ReadWhole(folder / name)) << name << " is not the file in the folder";
    if (name.rfind("dset-", 0) == 0) {
      EXPECT_EQ(file.substr(0, 8), "<root>\r\n") << name;
      EXPECT_EQ(file.substr(file.size() - 9), "</root>\r\n") << name;
      EXPECT_TRUE(CrLfLines(file)) << name;
    }
  }
  const std::string& one_touch = script.fetched["one-touch101.txt"];
  EXPECT_EQ(one_touch.substr(0, 15), "<root>\n\n<i92>\n\n");
  EXPECT_EQ(one_touch.substr(one_touch.size() - 16), "</i92>\n\n</root>\n");
  EXPECT_EQ(Count(one_touch, "\n\n"), 2u + 216u + 1u);
  // Every button line but the last, that of extension 106 button 36, ends with its comma.
  EXPECT_EQ(Count(one_touch, ",\n\n"), 215u);
  size_t last = one_touch.find("\n\n106_36@");
  ASSERT_NE(last, std::string::npos);
  EXPECT_EQ(one_touch.find(",\n\n", last), std::string::npos);
  const std::string& nandemo = script.fetched["nandemo101.txt"];
  EXPECT_EQ(nandemo.substr(0, 15), "<root>\n\n<i14>\n\n");
  EXPECT_EQ(nandemo.substr(nandemo.size() - 16), "</i14>\n\n</root>\n");
  EXPECT_EQ(Count(nandemo, "\n\n"), 2u + 192u + 1u);
  EXPECT_EQ(Count(nandemo, ",\n\n"), 191u);
  EXPECT_EQ(nandemo.find("<i14>\n\n101_01_1@"), 8u);
  size_t final_button = nandemo.find("106_16_8@");
  ASSERT_NE(final_button, std::string::npos);
  EXPECT_EQ(nandemo.find(",\n\n", final_button), std::string::npos);
}

}  // namespace
}  // namespace z7
