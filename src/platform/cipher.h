// The link's stream cipher: ChaCha20 keystreams derived from 64 bytes of key material that the
// tool makes fresh for every run and sends to the main unit in the clear (the CryptoKey header),
// so the cipher hides nothing from anyone who sees the traffic; it keeps the two ends in step.
// Each connection carries two keystreams, one per sending side, so no keystream is ever used
// twice. A stream is continuous: the result never depends on how the bytes are cut into calls.
// Not thread-safe; one owner per handle. See docs/link-protocol.md for the derivation.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace z7 {

inline constexpr size_t kKeyMaterialBytes = 64;
using KeyMaterial = std::array<uint8_t, kKeyMaterialBytes>;

// The two connections of a run: the tool's connection to the main unit, and the main unit's
// call-back connection to the tool.
enum class LinkConnection : uint32_t { kUnit = 0, kCallBack = 1 };
// Which end holds the handle: it enciphers with its own keystream, deciphers with the other's.
enum class LinkSide : uint32_t { kTool = 0, kUnit = 1 };

class CipherStream;

// The cipher context of one connection at one end: what the TOLK calls work on.
class CipherHandle {
 public:
  CipherHandle();
  CipherHandle(CipherHandle&&) noexcept;
  CipherHandle& operator=(CipherHandle&&) noexcept;
  ~CipherHandle();

  // The handle of `connection` at `side` for this key material; an invalid handle when the
  // cipher library refuses (never expected).
  static CipherHandle Open(const KeyMaterial& material, LinkConnection connection, LinkSide side);
  bool valid() const { return send_ != nullptr && receive_ != nullptr; }

 private:
  friend bool TOLK_SendEncrypt(CipherHandle&, size_t, uint8_t*);
  friend bool TOLK_RecvDecrypt(CipherHandle&, size_t, uint8_t*);
  friend void TOLK_KeyDestroy(CipherHandle&);
  std::unique_ptr<CipherStream> send_;
  std::unique_ptr<CipherStream> receive_;
};

// Fills `material` with fresh random bytes; false when the system has no randomness to give.
bool TOLK_KeyCreate(KeyMaterial& material);
// Enciphers (or deciphers) `count` bytes in place; false on an invalid handle.
bool TOLK_SendEncrypt(CipherHandle& handle, size_t count, uint8_t* bytes);
bool TOLK_RecvDecrypt(CipherHandle& handle, size_t count, uint8_t* bytes);
// Releases the context; the handle is invalid afterwards (a destroyed handle is also released).
void TOLK_KeyDestroy(CipherHandle& handle);

// The 128 upper-case hexadecimal digits of the CryptoKey header, and back (false unless exactly
// 128 hexadecimal digits of either case).
std::string KeyMaterialHex(const KeyMaterial& material);
bool KeyMaterialFromHex(std::string_view hex, KeyMaterial& material);

}  // namespace z7
