// The HTTP-shaped framing of the main-unit link: request and response heads as the tool sends
// them, and the parsers of what the peer sends (status line, header lines, request line), with
// the Base64 of the credentials. Pure functions over the bytes of one line; what the peer sends
// is bounded here (a Content-Length beyond kMostBodyBytes is refused) before anyone allocates.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace z7 {

// The largest body the link accepts from a peer: far above any file of the main unit.
inline constexpr long long kMostBodyBytes = 64LL * 1024 * 1024;
// contentLength when no Content-Length was seen, and when its value was not a length we accept.
inline constexpr long long kNoContentLength = -1;
inline constexpr long long kBadContentLength = -2;

// The headers of the message in hand; recreated for every exchange.
struct CHttpData {
  std::string date;
  std::string title;
  std::string connection;
  std::string authorization;
  std::string accept_encoding;
  std::string host;
  std::string server;
  std::string content_length_text;
  long long content_length = kNoContentLength;
  bool keep_alive = false;  // a Connection header said Keep-Alive
};

// The link's states: which header names a received head may carry.
enum class LinkState { kIdle = 0, kOpening = 1, kAuthenticated = 2, kTransferring = 3 };

enum class RequestKind { kConnection = 1, kAuthorizedFile = 3, kFile = 5 };

enum class RequestMethod { kOther = 0, kGet = 1, kPost = 2, kHead = 3 };

// The request head of `kind`, every line ending CR LF, without the empty line that ends it.
// kConnection carries the CryptoKey (128 hex digits); kFile carries Host; kAuthorizedFile Host
// and Authorization (Base64 of the password, no scheme word).
std::string BuildRequest(RequestKind kind, std::string_view file, std::string_view unit_host,
                         std::string_view password, std::string_view crypto_key_hex);

// The status text the tool sends for a code ("404 Not Found"); any code not known: 500's.
std::string_view StatusText(int status);
// A whole response head with its empty line. A 200 in state 2 or 3 carries content_length; every
// other status "Content-Length: 0".
std::string BuildResponseHead(int status, LinkState state, long long content_length);

// The code between the first two blanks of a status line; false (status -1) without them.
bool ReadStatusLine(std::string_view line, int& status);
// -1 below 100 and from 600, else the hundreds digit.
int StatusClass(int status);

enum class HeaderResult { kStored = 0, kNotTaken = 1, kNotBasic = -1 };
// Stores one header line for the state's names (compared without case). A Content-Length that is
// not all digits or above kMostBodyBytes leaves content_length at kBadContentLength.
HeaderResult ParseHeaderLine(std::string_view line, LinkState state, CHttpData& headers);

struct RequestLine {
  RequestMethod method = RequestMethod::kOther;
  std::string path;  // URL-decoded, cut at '?', every '/' turned into '\'
};
// False for a line shorter than 5 characters or without a second blank.
bool ParseRequestLine(std::string_view line, RequestLine& request);

// Standard Base64 (RFC 4648, padded). Decode: false on any character outside the alphabet or a
// length that is not a multiple of four.
std::string Base64Encode(std::string_view bytes);
bool Base64Decode(std::string_view text, std::string& bytes);

// Whether decoded credentials, with every ':' removed, equal the password; empty never does.
bool CheckAuthorization(std::string_view decoded, std::string_view password);

// ASCII lower case of a name (file names are compared without case).
std::string LowerAscii(std::string_view text);

}  // namespace z7
