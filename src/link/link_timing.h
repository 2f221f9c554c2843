// The link's time-outs (nominal; every one passes through ScaledTimeout) and its pauses (taken
// only when the state's Pacing waits). The pauses give a main unit time between requests; the
// time-outs end a run whose peer has gone silent.
#pragma once

#include <chrono>
#include <cstddef>

namespace z7::link_timing {

using std::chrono::milliseconds;
using std::chrono::seconds;

inline constexpr milliseconds kConnect = seconds(10);
inline constexpr milliseconds kStatusLine = seconds(3);    // the answer to connection.xml
inline constexpr milliseconds kHeaderLine = seconds(10);   // every header line, either side
inline constexpr milliseconds kBodyLine = seconds(3);      // a body without Content-Length
inline constexpr milliseconds kCallBack = seconds(20);     // the main unit calling back
inline constexpr milliseconds kFileStatus = seconds(540);  // the answer to a file request
inline constexpr milliseconds kFileBody = seconds(200);    // silence inside a file's body
// A file's body must be whole within kFileBody plus one second for every kFileBodyBytesPerSecond
// of its Content-Length, however often single bytes come: a unit on the LAN sends even the
// largest file (the speed-dial book, about 1 MB) in well under a second, and at 1 KiB/s, a rate no
// working link falls to, that file still has about 200 + 1,000 s; a data-set file of a few
// kilobytes gets a little over 200 s.
inline constexpr size_t kFileBodyBytesPerSecond = 1024;
inline constexpr milliseconds kRequest = seconds(600);  // the main unit's next request

inline constexpr milliseconds kBeforeBlock = seconds(1);
inline constexpr milliseconds kBetweenRequests = seconds(3);
inline constexpr int kBeforeBodyTicks = 10;
inline constexpr milliseconds kBeforeBodyTick = seconds(1);
inline constexpr int kReadEndTicks = 10;
inline constexpr milliseconds kReadEndTick = milliseconds(200);
inline constexpr milliseconds kBeforeServedHead = seconds(3);
inline constexpr int kAroundServedBodyTicks = 30;
inline constexpr milliseconds kAroundServedBodyTick = milliseconds(100);
inline constexpr milliseconds kWriteEnd = seconds(5);

// The nominal deadline of a whole file body of `length` bytes (pass it through ScaledTimeout).
constexpr milliseconds FileBodyDeadline(size_t length) {
  return kFileBody + milliseconds(static_cast<long long>(length / kFileBodyBytesPerSecond * 1000 +
                                                         length % kFileBodyBytesPerSecond * 1000 /
                                                             kFileBodyBytesPerSecond));
}

}  // namespace z7::link_timing
