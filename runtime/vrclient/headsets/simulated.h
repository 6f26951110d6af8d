// The simulated headset in motion, and the parts of it a replay shares.
#ifndef TAMBERLANE_RUNTIME_HEADSETS_SIMULATED_H
#define TAMBERLANE_RUNTIME_HEADSETS_SIMULATED_H

#include <cstdint>

#include "headsets/headset.h"
#include "headsets/sources.h"

namespace runtime {

// The synthetic motion, offering `sources`.
Headset& simulatedHeadset(const Sources& sources);

// The interfaces a simulated headset hands out for `sources`.
bool simulationServes(const Sources& sources, const char* version);

// 0 for the gyroscope buffer, 1 for the accelerometer buffer, -1 for a
// path the headset does not publish.
int simulatedBufferFor(const Sources& sources, const char* path);
int32_t openSimulatedBuffer(const Sources& sources, const char* path, int32_t mode,
                            uint32_t elementSize, uint64_t& handle);
// The buffer (0 or 1) a handle of openSimulatedBuffer names, or -1.
int simulatedBufferOf(uint64_t handle);

}  // namespace runtime

#endif
