// Headset status: one runtime call each, mapped to the host's answer.
#include <tamberlane.h>

#include "session/plugin_state.h"
#include "session/runtime_operations.h"

namespace tamberlane {
namespace {

vr::TrackedDevicePose_t readHeadsetStandingPose() {
    vr::TrackedDevicePose_t pose[1];
    readDevicePoses(*pluginState.system, vr::TrackingUniverseStanding, pose, 1);
    return pose[0];
}

}  // namespace
}  // namespace tamberlane

using tamberlane::pluginState;

extern "C" TAMBERLANE_API bool TAMBERLANE_CALL IsHeadsetConnected(void) {
    return tamberlane::sessionUsable() && tamberlane::isHeadsetConnected(*pluginState.system);
}

extern "C" TAMBERLANE_API bool TAMBERLANE_CALL IsTrackingValid(void) {
    return tamberlane::sessionUsable() && tamberlane::readHeadsetStandingPose().bPoseIsValid;
}

extern "C" TAMBERLANE_API int32_t TAMBERLANE_CALL GetTrackingState(void) {
    if (!tamberlane::sessionUsable()) {
        return TAMBERLANE_TRACKING_NO_SESSION;
    }
    const vr::TrackedDevicePose_t pose = tamberlane::readHeadsetStandingPose();
    if (!pose.bDeviceIsConnected) {
        return TAMBERLANE_TRACKING_DISCONNECTED;
    }
    return pose.bPoseIsValid ? TAMBERLANE_TRACKING_POSE_VALID : TAMBERLANE_TRACKING_POSE_INVALID;
}
