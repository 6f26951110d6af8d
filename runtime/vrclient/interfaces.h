// The interfaces the runtime serves besides its client core.
#ifndef TAMBERLANE_RUNTIME_INTERFACES_H
#define TAMBERLANE_RUNTIME_INTERFACES_H

#include <cstdint>
#include <cstring>

namespace runtime {

constexpr const char* kSystemVersion = "IVRSystem_022";
constexpr const char* kIoBufferVersion = "IVRIOBuffer_002";
constexpr const char* kRawImuVersion = "IVRRawIMUData_001";

constexpr const char* kGyroscopeBufferPath = "/dev/imu/hmd";
constexpr const char* kAccelerometerBufferPath = "/dev/imu/hmd/accel";

// Whether `version`, which may be null, names the interface `name`.
inline bool isVersion(const char* version, const char* name) {
    return version != nullptr && std::strcmp(version, name) == 0;
}

// The object served under `version`, or null for a version this runtime
// does not know.
void* interfaceFor(const char* version);

void* systemInterface();
void* ioBufferInterface();
void* rawImuInterface();

// The record a pose query fills, laid out by the published offsets.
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
