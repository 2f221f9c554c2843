// The link's cipher: each end follows the other's stream from the key material alone, however
// the bytes are cut into calls, and no two of a run's four streams share a keystream.
#include "platform/cipher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace z7 {
namespace {

// Each byte is i * 7 + 3, wrapping at 256, so both ends open from identical material and its first
// four bytes, 3, 10, 17 and 24, read back as 030A1118.
KeyMaterial Material() {
  KeyMaterial material;
  for (size_t i = 0; i < material.size(); ++i) material[i] = static_cast<uint8_t>(i * 7 + 3);
  return material;
}

// Each byte is i * 31, wrapping at 256, so a later call rebuilds the expected plain text.
std::vector<uint8_t> Bytes(size_t count) {
  std::vector<uint8_t> bytes(count);
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(i * 31);
  return bytes;
}

TEST(Cipher, EachEndFollowsTheOtherOnBothConnectionsHoweverTheBytesAreCut) {
  // Each connection gets a fresh tool handle and unit handle opened from the same material.
  for (LinkConnection connection : {LinkConnection::kUnit, LinkConnection::kCallBack}) {
    CipherHandle tool = CipherHandle::Open(Material(), connection, LinkSide::kTool);
    CipherHandle unit = CipherHandle::Open(Material(), connection, LinkSide::kUnit);
    ASSERT_TRUE(tool.valid() && unit.valid());
    std::vector<uint8_t> plain = Bytes(3000);
    std::vector<uint8_t> wire = plain;
    ASSERT_TRUE(TOLK_SendEncrypt(tool, wire.size(), wire.data()));
    EXPECT_NE(wire, plain);
    // The receiver deciphers a byte at a time, then in odd pieces: the same stream.
    std::vector<uint8_t> got = wire;
    size_t at = 0;
    // The pieces add up to 1071 bytes; the call after the loop deciphers the remaining 1929, so
    // all 3000 pass through in seven calls.
    for (size_t piece : {1, 1, 1, 61, 1000, 7}) {
      ASSERT_TRUE(TOLK_RecvDecrypt(unit, piece, got.data() + at));
      at += piece;
    }
    ASSERT_TRUE(TOLK_RecvDecrypt(unit, got.size() - at, got.data() + at));
    EXPECT_EQ(got, plain);
    // And the other way.
    std::vector<uint8_t> answer = Bytes(65);
    // The reverse direction runs on the same handles after they have already carried 3000 bytes
    // the other way.
    ASSERT_TRUE(TOLK_SendEncrypt(unit, answer.size(), answer.data()));
    ASSERT_TRUE(TOLK_RecvDecrypt(tool, answer.size(), answer.data()));
    EXPECT_EQ(answer, Bytes(65));
  }
}

TEST(Cipher, TheFourStreamsOfARunAreDistinct) {
  std::vector<std::vector<uint8_t>> keystreams;
  for (LinkConnection connection : {LinkConnection::kUnit, LinkConnection::kCallBack}) {
    for (LinkSide side : {LinkSide::kTool, LinkSide::kUnit}) {
      // Every handle enciphers the same 64 zero bytes, and each output is compared with all
      // earlier ones, six comparisons across the four connection and side pairs.
      CipherHandle handle = CipherHandle::Open(Material(), connection, side);
      std::vector<uint8_t> zeros(64, 0);
      ASSERT_TRUE(TOLK_SendEncrypt(handle, zeros.size(), zeros.data()));
      for (const std::vector<uint8_t>& earlier : keystreams) EXPECT_NE(zeros, earlier);
      keystreams.push_back(zeros);
    }
  }
}

TEST(Cipher, FreshMaterialEveryTimeAndADestroyedHandleRefuses) {
  KeyMaterial a;
  KeyMaterial b;
  ASSERT_TRUE(TOLK_KeyCreate(a));
  ASSERT_TRUE(TOLK_KeyCreate(b));
  EXPECT_NE(a, b);
  CipherHandle handle = CipherHandle::Open(a, LinkConnection::kUnit, LinkSide::kTool);
  // Once destroyed, the handle reports itself invalid and both directions return false.
  TOLK_KeyDestroy(handle);
  uint8_t byte = 0;
  EXPECT_FALSE(handle.valid());
  EXPECT_FALSE(TOLK_SendEncrypt(handle, 1, &byte));
  EXPECT_FALSE(TOLK_RecvDecrypt(handle, 1, &byte));
}

TEST(Cipher, KeyMaterialTravelsAs128HexDigits) {
  std::string hex = KeyMaterialHex(Material());
  // 64 bytes of material become 128 digits, two upper-case digits per byte.
  ASSERT_EQ(hex.size(), 128u);
  EXPECT_EQ(hex.substr(0, 8), "030A1118");
  KeyMaterial back{};
  ASSERT_TRUE(KeyMaterialFromHex(hex, back));
  EXPECT_EQ(back, Material());
  std::string lower = hex;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_TRUE(KeyMaterialFromHex(lower, back));
  // Rejected: 127 digits, a final digit that is not hex, and 130 digits.
  EXPECT_FALSE(KeyMaterialFromHex(hex.substr(1), back));
  EXPECT_FALSE(KeyMaterialFromHex(hex.substr(0, 127) + "G", back));
  EXPECT_FALSE(KeyMaterialFromHex(hex + "00", back));
}

}  // namespace
}  // namespace z7
