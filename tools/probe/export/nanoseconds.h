// Sample times as the integer nanoseconds EuRoC folders and ROS stamps
// carry.
#ifndef TAMBERLANE_PROBE_EXPORT_NANOSECONDS_H
#define TAMBERLANE_PROBE_EXPORT_NANOSECONDS_H

#include <cstdint>

namespace probe {

// The exact value of `seconds` in nanoseconds, rounded once to the nearest
// (ties to even): no product in doubles rounds it first. False when it is
// not a number, negative, or beyond what an int64_t holds.
bool nanosecondsOf(double seconds, int64_t& nanoseconds);

}  // namespace probe

#endif
