// Counts every allocation the process makes while counting is on, and the
// heap blocks alive at any moment. Linking allocation_counter.cpp into an
// executable replaces glibc's malloc family for all modules of the process,
// the library, openvr_api and their C++ runtimes included.
#ifndef TAMBERLANE_HOST_ALLOCATION_COUNTER_H
#define TAMBERLANE_HOST_ALLOCATION_COUNTER_H

#include <cstdint>

namespace allocations {

void startCounting();
// Stops counting and returns how many allocations happened since the start.
uint64_t stopCounting();

// Blocks allocated and not yet freed, by anyone in the process.
int64_t liveBlocks();

// The bytes those blocks hold (as the allocator sized them), and the most
// they held at once since the last resetPeakBytes().
int64_t liveBytes();
int64_t peakBytes();
void resetPeakBytes();

}  // namespace allocations

#endif
