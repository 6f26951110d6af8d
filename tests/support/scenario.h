// Scenario building blocks shared by the IMU and status suites.
#ifndef TAMBERLANE_TESTS_SCENARIO_H
#define TAMBERLANE_TESTS_SCENARIO_H

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "runtime_control.h"

namespace testhost {

inline TamberlaneRuntimeImuAnswer delivers(float x, float y, float z, double t = 0.0) {
    return {true, x, y, z, t};
}
inline TamberlaneRuntimeImuAnswer fails() {
    return {false, 0, 0, 0, 0.0};
}

// A path whose buffer opens (handle `handle`) and reads `bytes` bytes.
inline TamberlaneRuntimeIoBufferScript record(uint64_t handle, float x, float y, float z,
                                              uint32_t bytes = 12, int32_t readResult = 0) {
    return {0, handle, readResult, bytes, x, y, z};
}
inline TamberlaneRuntimeIoBufferScript openFails(int32_t result) {
    return {result, 0, 0, 0, 0, 0, 0};
}

inline void scriptRawImu(int32_t operation,
                         const std::vector<TamberlaneRuntimeImuAnswer>& answers) {
    runtime().ScriptRawImu(operation, answers.data(), static_cast<uint32_t>(answers.size()));
}

inline uint32_t bitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline float fromBits(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A quiet NaN no source ever produces: an output still holding it was
// never written.
constexpr uint32_t kUntouchedBits = 0x7FC0BEEF;

// The calls each chain step makes, as the runtime logs them.
constexpr const char* kRawGyroscope = "RawImu.GetGyroscopeData()";
constexpr const char* kRawAccelerometer = "RawImu.GetAccelerometerData()";
constexpr const char* kRawTimestamp = "RawImu.GetSampleTimestamp()";
constexpr const char* kImuPoses = "System.GetDeviceToAbsoluteTrackingPose(2, 0, 64)";
constexpr const char* kStandingPose = "System.GetDeviceToAbsoluteTrackingPose(1, 0, 1)";
constexpr const char* kConnected = "System.IsTrackedDeviceConnected(0)";
constexpr const char* kFetchIoBuffer = "GetGenericInterface(\"IVRIOBuffer_002\")";

inline std::string openBuffer(const std::string& path) {
    return "IOBuffer.Open(\"" + path + "\", 1, 12, 1, handle=0)";
}
inline std::string readBuffer(uint64_t handle) {
    return "IOBuffer.Read(" + std::to_string(handle) + ", 12, read=0)";
}
inline std::string closeBuffer(uint64_t handle) {
    return "IOBuffer.Close(" + std::to_string(handle) + ")";
}

}  // namespace testhost

#endif
