#include "headsets/step_advance.h"

namespace runtime {

Advance advanceFor(const Sources& sources) {
    if (!sources.connected) {
        return Advance::kNever;
    }
    if (sources.rawImu) {
        return Advance::kRawTimestamp;
    }
    // Without a valid raw-universe pose the accelerometer comes from its
    // IO buffer; with one, the pose is all the library reads.
    if (!sources.rawUniversePoses || !sources.poseValid) {
        return Advance::kAccelerometerBuffer;
    }
    return Advance::kRawUniversePose;
}

}  // namespace runtime
