// The runtime calls the queries make, with the arguments they always pass,
// so that every caller asks the runtime the same way.
#ifndef TAMBERLANE_SESSION_RUNTIME_OPERATIONS_H
#define TAMBERLANE_SESSION_RUNTIME_OPERATIONS_H

#include <openvr.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tamberlane {

// The runtime writes this record in place; its layout is fixed by the
// binary interface, whichever header declared it.
static_assert(sizeof(vr::TrackedDevicePose_t) == 80, "pose record size");
static_assert(offsetof(vr::TrackedDevicePose_t, vAngularVelocity) == 60, "angular velocity");
static_assert(offsetof(vr::TrackedDevicePose_t, bPoseIsValid) == 76, "pose validity flag");
static_assert(offsetof(vr::TrackedDevicePose_t, bDeviceIsConnected) == 77, "connection flag");

// The code a runtime wrote into an error out-parameter, read as the 32-bit
// integer it is. The official header's enums have no fixed underlying type,
// so loading a code outside the listed values as the enum itself would be
// undefined; a runtime may report any code.
template <typename ErrorEnum>
int32_t errorCode(const ErrorEnum& error) {
    static_assert(sizeof(ErrorEnum) == sizeof(int32_t), "OpenVR error codes are 32 bits");
    int32_t code;
    std::memcpy(&code, &error, sizeof code);
    return code;
}

// Entry 0 of `poses` describes the headset afterwards; the prediction is
// always "now". Entry 0 starts out as "not connected, not valid", so a
// runtime that writes nothing cannot make the library read stale stack.
inline void readDevicePoses(vr::IVRSystem& system, vr::ETrackingUniverseOrigin origin,
                            vr::TrackedDevicePose_t* poses, uint32_t count) {
    poses[0].bPoseIsValid = false;
    poses[0].bDeviceIsConnected = false;
    system.GetDeviceToAbsoluteTrackingPose(origin, 0.0f, poses, count);
}

inline bool isHeadsetConnected(vr::IVRSystem& system) {
    return system.IsTrackedDeviceConnected(vr::k_unTrackedDeviceIndex_Hmd);
}

// The device's class and role as the 32-bit integers they cross the
// interface as.
inline int32_t deviceClassOf(vr::IVRSystem& system, vr::TrackedDeviceIndex_t device) {
    return static_cast<int32_t>(system.GetTrackedDeviceClass(device));
}

inline int32_t controllerRoleOf(vr::IVRSystem& system, vr::TrackedDeviceIndex_t device) {
    return static_cast<int32_t>(system.GetControllerRoleForTrackedDeviceIndex(device));
}

}  // namespace tamberlane

#endif
