// Time-outs: how long the tool waits for a peer before it gives up. Unlike the pauses of Pacing,
// time-outs are never switched off; Z7_TIMEOUT_SCALE (a positive factor, default 1) shortens them
// all at once so that a test of a silent peer ends in seconds.
#pragma once

#include <chrono>

namespace z7 {

// The factor of Z7_TIMEOUT_SCALE: 1 when unset, not a number or not above 0.
double TimeoutScale();

// A shortened time-out is never below this (or its nominal length, when that is shorter), so a
// busy machine does not turn a slow answer into a fault.
inline constexpr std::chrono::milliseconds kShortestScaledTimeout{1000};

// `nominal` times the factor, and no less than the shortest.
std::chrono::milliseconds ScaledTimeout(std::chrono::milliseconds nominal);

}  // namespace z7
