// What the runtime and its headsets say in OpenVR's own terms: the
// interface versions it serves and the pose record, laid out by the
// published offsets.
#ifndef TAMBERLANE_RUNTIME_BASE_OPENVR_TYPES_H
#define TAMBERLANE_RUNTIME_BASE_OPENVR_TYPES_H

#include <cstdint>
#include <cstring>

namespace runtime {

constexpr const char* kSystemVersion = "IVRSystem_022";
constexpr const char* kIoBufferVersion = "IVRIOBuffer_002";
constexpr const char* kRawImuVersion = "IVRRawIMUData_001";

// Whether `version`, which may be null, names the interface `name`.
inline bool isVersion(const char* version, const char* name) {
    return version != nullptr && std::strcmp(version, name) == 0;
}

// The record a pose query fills.
struct PoseRecord {
    float deviceToAbsolute[3][4];
    float velocity[3];
    float angularVelocity[3];
    int32_t trackingResult;
    bool poseIsValid;
    bool deviceIsConnected;
};
static_assert(sizeof(PoseRecord) == 80, "pose record size");
static_assert(__builtin_offsetof(PoseRecord, angularVelocity) == 60, "angular velocity");
static_assert(__builtin_offsetof(PoseRecord, trackingResult) == 72, "tracking result");
static_assert(__builtin_offsetof(PoseRecord, poseIsValid) == 76, "validity flag");
static_assert(__builtin_offsetof(PoseRecord, deviceIsConnected) == 77, "connection flag");

}  // namespace runtime

#endif
