// Counts every allocation the process makes while counting is on. Linking
// allocation_counter.cpp into an executable replaces glibc's malloc family
// for all modules of the process, the library and its C++ runtime included.
#ifndef TAMBERLANE_TESTS_ALLOCATION_COUNTER_H
#define TAMBERLANE_TESTS_ALLOCATION_COUNTER_H

#include <cstdint>

namespace allocations {

void startCounting();
// Stops counting and returns how many allocations happened since the start.
uint64_t stopCounting();

}  // namespace allocations

#endif
