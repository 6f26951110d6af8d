// What a stepped headset moves on after: the request that reads the last
// part of a sample in the chain the library walks for these sources (its
// IMU exports). The library reads the raw IMU interface when it is served:
// gyroscope, accelerometer, then the timestamp. Without it, it reads the
// raw-universe pose: a connected headset's angular velocity is the
// gyroscope, and a valid pose gives the nominal gravity for the
// accelerometer; what the pose cannot give comes from the IO buffers. A
// disconnected headset gives it nothing to read. State queries read other
// poses, so they move nothing on.
#ifndef TAMBERLANE_RUNTIME_HEADSETS_STEP_ADVANCE_H
#define TAMBERLANE_RUNTIME_HEADSETS_STEP_ADVANCE_H

#include "headsets/sources.h"

namespace runtime {

enum class Advance { kRawTimestamp, kAccelerometerBuffer, kRawUniversePose, kNever };

Advance advanceFor(const Sources& sources);

}  // namespace runtime

#endif
