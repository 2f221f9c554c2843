/*
 * Turns the shared key material into ChaCha20 streams from OpenSSL for each connection. A handle
 * holds one send and one receive stream, both keyed alike. They differ only in the nonce's stream
 * number, which is connection times 2 plus the side. The material is made by RAND_bytes and
 * travels as uppercase hex.
 */
#include "platform/cipher.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdio>
#include <cstring>

#include "platform/text.h"

namespace z7 {

namespace {

// Key material layout: bytes 0-31 the ChaCha20 key, bytes 32-39 the nonce prefix; the stream
// number (connection x 2 + sending side) completes the 12-byte nonce, little-endian. Bytes 40-63
// are carried but unused.
constexpr size_t kKeyBytes = 32;
constexpr size_t kNoncePrefixAt = 32;
constexpr size_t kNoncePrefixBytes = 8;
constexpr size_t kIvBytes = 16;  // OpenSSL's ChaCha20 IV: 32-bit block counter, 96-bit nonce

}  // namespace

class CipherStream {
 public:
  CipherStream() : context_(EVP_CIPHER_CTX_new()) {}
  ~CipherStream() { EVP_CIPHER_CTX_free(context_); }
  CipherStream(const CipherStream&) = delete;
  CipherStream& operator=(const CipherStream&) = delete;

  bool Start(const KeyMaterial& material, uint32_t stream) {
    if (context_ == nullptr) return false;
    // IV layout: bytes 0-3 are the counter, bytes 4-11 the nonce prefix and bytes 12-15 the stream
    // number, lowest byte first. Stream 3 gives 03 00 00 00.
    uint8_t iv[kIvBytes] = {};  // the block counter starts at 0
    std::memcpy(iv + 4, material.data() + kNoncePrefixAt, kNoncePrefixBytes);
    for (int i = 0; i < 4; ++i) iv[12 + i] = static_cast<uint8_t>(stream >> (8 * i));
    return EVP_EncryptInit_ex(context_, EVP_chacha20(), nullptr, material.data(), iv) == 1;
  }

  bool Apply(uint8_t* bytes, size_t count) {
    while (count > 0) {
      // EVP_EncryptUpdate takes an int length, so large buffers go in pieces of at most 2^30
      // bytes. Encryption is in place, and the same call decrypts.
      int piece = count > (1u << 30) ? (1 << 30) : static_cast<int>(count);
      int written = 0;
      if (EVP_EncryptUpdate(context_, bytes, &written, bytes, piece) != 1 || written != piece) {
        return false;
      }
      bytes += piece;
      count -= static_cast<size_t>(piece);
    }
    return true;
  }

 private:
  EVP_CIPHER_CTX* context_;
};

static_assert(kKeyBytes + kNoncePrefixBytes <= kKeyMaterialBytes);

CipherHandle::CipherHandle() = default;
CipherHandle::CipherHandle(CipherHandle&&) noexcept = default;
CipherHandle& CipherHandle::operator=(CipherHandle&&) noexcept = default;
CipherHandle::~CipherHandle() = default;

CipherHandle CipherHandle::Open(const KeyMaterial& material, LinkConnection connection,
                                LinkSide side) {
  // With connection c, the receive stream is 2c + 1 for kTool and 2c for any other side.
  uint32_t base = static_cast<uint32_t>(connection) * 2;
  uint32_t own = base + static_cast<uint32_t>(side);
  uint32_t other = base + (side == LinkSide::kTool ? 1u : 0u);
  CipherHandle handle;
  auto send = std::make_unique<CipherStream>();
  auto receive = std::make_unique<CipherStream>();
  // If either stream fails to start, the handle comes back with neither.
  if (send->Start(material, own) && receive->Start(material, other)) {
    handle.send_ = std::move(send);
    handle.receive_ = std::move(receive);
  }
  return handle;
}

bool TOLK_KeyCreate(KeyMaterial& material) {
  return RAND_bytes(material.data(), static_cast<int>(material.size())) == 1;
}

bool TOLK_SendEncrypt(CipherHandle& handle, size_t count, uint8_t* bytes) {
  return handle.valid() && handle.send_->Apply(bytes, count);
}

bool TOLK_RecvDecrypt(CipherHandle& handle, size_t count, uint8_t* bytes) {
  return handle.valid() && handle.receive_->Apply(bytes, count);
}

void TOLK_KeyDestroy(CipherHandle& handle) {
  handle.send_.reset();
  handle.receive_.reset();
}

std::string KeyMaterialHex(const KeyMaterial& material) {
  std::string hex;
  char digits[3];
  for (uint8_t byte : material) {
    // Two uppercase digits per byte. KeyMaterialFromHex takes exactly twice the material's size
    // and refuses any non-hex digit.
    std::snprintf(digits, sizeof digits, "%02X", byte);
    hex += digits;
  }
  return hex;
}

bool KeyMaterialFromHex(std::string_view hex, KeyMaterial& material) {
  if (hex.size() != material.size() * 2) return false;
  for (size_t i = 0; i < material.size(); ++i) {
    int high = HexDigitValue(hex[2 * i]);
    int low = HexDigitValue(hex[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    material[i] = static_cast<uint8_t>(high * 16 + low);
  }
  return true;
}

}  // namespace z7
