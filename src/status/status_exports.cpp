// Headset status: one runtime call each, mapped to the host's answer.
#include <tamberlane.h>

#include "session/plugin_state.h"
#include "session/runtime_operations.h"

namespace tamberlane {
namespace {

struct HeadsetFlags {
    bool connected;
    bool poseValid;
};

// Only the two flags leave the pose record: copying the whole record would
// reload bytes the runtime has just written one by one, which stalls.
HeadsetFlags readHeadsetStandingFlags() {
    vr::TrackedDevicePose_t pose[1];
    readDevicePoses(*pluginState.system, vr::TrackingUniverseStanding, pose, 1);
    return {pose[0].bDeviceIsConnected, pose[0].bPoseIsValid};
}

}  // namespace
}  // namespace tamberlane

using tamberlane::pluginState;

extern "C" TAMBERLANE_API bool TAMBERLANE_CALL IsHeadsetConnected(void) {
    return tamberlane::sessionUsable() && tamberlane::isHeadsetConnected(*pluginState.system);
}

extern "C" TAMBERLANE_API bool TAMBERLANE_CALL IsTrackingValid(void) {
    return tamberlane::sessionUsable() && tamberlane::readHeadsetStandingFlags().poseValid;
}

extern "C" TAMBERLANE_API int32_t TAMBERLANE_CALL GetTrackingState(void) {
    if (!tamberlane::sessionUsable()) {
        return TAMBERLANE_TRACKING_NO_SESSION;
    }
    const tamberlane::HeadsetFlags headset = tamberlane::readHeadsetStandingFlags();
    if (!headset.connected) {
        return TAMBERLANE_TRACKING_DISCONNECTED;
    }
    return headset.poseValid ? TAMBERLANE_TRACKING_POSE_VALID : TAMBERLANE_TRACKING_POSE_INVALID;
}
