// The simulated headset: what the runtime answers while no test controls it.
#ifndef TAMBERLANE_RUNTIME_SIMULATION_H
#define TAMBERLANE_RUNTIME_SIMULATION_H

#include <cstdint>

#include "interfaces.h"

namespace runtime {

extern const char kSimulatedName[];

// Chooses the variant (from TAMBERLANE_SIMULATED_HEADSET unless one was set
// through the control functions) and starts the clock on first use.
void startSimulation();

bool simulationServesRawImu();
bool simulatedHeadsetConnected();
void simulatedPose(int32_t origin, PoseRecord& pose);

// 0 for the gyroscope buffer, 1 for the accelerometer buffer, -1 otherwise.
int simulatedBufferFor(const char* path);
bool simulatedRecord(int buffer, float record[3]);

// `operation` is TAMBERLANE_RUNTIME_GYROSCOPE or _ACCELEROMETER.
bool simulatedRawVector(int32_t operation, float values[3]);
bool simulatedTimestamp(double* timestamp_s);

}  // namespace runtime

#endif
