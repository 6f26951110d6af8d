// The five IMU exports. Each getter walks its chain of sources (raw IMU
// interface, headset pose, IO buffer) and, in a usable session, always fills
// its outputs, with zeros when nothing delivered.
#include <tamberlane.h>

#include <raw_imu_data.h>
#include "imu/imu_record.h"
#include "session/plugin_state.h"
#include "session/runtime_operations.h"

namespace tamberlane {
namespace {

// Nominal gravity in the head frame of a level headset. The pose fallback
// reports it instead of a measurement.
constexpr float kNominalGravityY = -9.81f;

bool allPresent(const void* a, const void* b, const void* c) {
    return a != nullptr && b != nullptr && c != nullptr;
}

void store(float* x, float* y, float* z, float vx, float vy, float vz) {
    *x = vx;
    *y = vy;
    *z = vz;
}

const vr::TrackedDevicePose_t& readHeadsetImuPose(
    vr::TrackedDevicePose_t (&poses)[vr::k_unMaxTrackedDeviceCount]) {
    readDevicePoses(*pluginState.system, vr::TrackingUniverseRawAndUncalibrated, poses,
                    vr::k_unMaxTrackedDeviceCount);
    return poses[vr::k_unTrackedDeviceIndex_Hmd];
}

bool readRecordInto(const char* path, float* x, float* y, float* z) {
    ImuRecord record;
    if (!readImuRecord(path, record)) {
        return false;
    }
    store(x, y, z, record.x, record.y, record.z);
    return true;
}

// The fallbacks after the raw interface, kept out of line: their 5 KB pose
// array and the registers they save would otherwise sit on the raw
// interface's path, which is the one a host with a raw IMU takes every time.
#if defined(__GNUC__)
#define TAMBERLANE_NOINLINE __attribute__((noinline))
#else
#define TAMBERLANE_NOINLINE
#endif

TAMBERLANE_NOINLINE void gyroscopeFallbacks(IVRRawIMUData* raw, float* x, float* y, float* z) {
    vr::TrackedDevicePose_t poses[vr::k_unMaxTrackedDeviceCount];
    const vr::TrackedDevicePose_t& headset = readHeadsetImuPose(poses);
    if (headset.bDeviceIsConnected) {
        const float* w = headset.vAngularVelocity.v;
        store(x, y, z, w[0], w[1], w[2]);
        return;
    }
    if (raw != nullptr ? raw->GetGyroscopeData(x, y, z)
                       : readRecordInto(kGyroscopeBufferPath, x, y, z)) {
        return;
    }
    store(x, y, z, 0.0f, 0.0f, 0.0f);
}

TAMBERLANE_NOINLINE void accelerometerFallbacks(IVRRawIMUData* raw, float* x, float* y, float* z) {
    vr::TrackedDevicePose_t poses[vr::k_unMaxTrackedDeviceCount];
    const vr::TrackedDevicePose_t& headset = readHeadsetImuPose(poses);
    if (headset.bDeviceIsConnected && headset.bPoseIsValid) {
        store(x, y, z, 0.0f, kNominalGravityY, 0.0f);
        return;
    }
    if (raw != nullptr ? raw->GetAccelerometerData(x, y, z)
                       : readRecordInto(kAccelerometerBufferPath, x, y, z)) {
        return;
    }
    store(x, y, z, 0.0f, 0.0f, 0.0f);
}

// Assumes a usable session and valid pointers.
inline void fillGyroscope(float* x, float* y, float* z) {
    IVRRawIMUData* raw = pluginState.rawImu;
    if (raw == nullptr || !raw->GetGyroscopeData(x, y, z)) {
        gyroscopeFallbacks(raw, x, y, z);
    }
}

// Assumes a usable session and valid pointers.
inline void fillAccelerometer(float* x, float* y, float* z) {
    IVRRawIMUData* raw = pluginState.rawImu;
    if (raw == nullptr || !raw->GetAccelerometerData(x, y, z)) {
        accelerometerFallbacks(raw, x, y, z);
    }
}

bool readTimestamp(double* timestamp_s) {
    return sessionUsable() && pluginState.rawImu != nullptr &&
           pluginState.rawImu->GetSampleTimestamp(timestamp_s);
}

}  // namespace
}  // namespace tamberlane

using tamberlane::pluginState;

extern "C" TAMBERLANE_API bool TAMBERLANE_CALL GetRawGyroscopeData(float* x, float* y, float* z) {
    if (!tamberlane::sessionUsable() || !tamberlane::allPresent(x, y, z)) {
        return false;
    }
    tamberlane::fillGyroscope(x, y, z);
    return true;
}

extern "C" TAMBERLANE_API bool TAMBERLANE_CALL GetRawAccelerometerData(float* x, float* y,
                                                                       float* z) {
    if (!tamberlane::sessionUsable() || !tamberlane::allPresent(x, y, z)) {
        return false;
    }
    tamberlane::fillAccelerometer(x, y, z);
    return true;
}

extern "C" TAMBERLANE_API bool TAMBERLANE_CALL IsRawIMUDataAvailable(void) {
    if (!tamberlane::sessionUsable() || !tamberlane::isHeadsetConnected(*pluginState.system)) {
        return false;
    }
    if (pluginState.rawImu != nullptr) {
        float x, y, z;
        return pluginState.rawImu->GetGyroscopeData(&x, &y, &z);
    }
    tamberlane::ImuRecord discarded;
    return tamberlane::readImuRecord(tamberlane::kGyroscopeBufferPath, discarded);
}

extern "C" TAMBERLANE_API bool TAMBERLANE_CALL GetIMUSampleTimestamp(double* timestamp_s) {
    return timestamp_s != nullptr && tamberlane::readTimestamp(timestamp_s);
}

extern "C" TAMBERLANE_API bool TAMBERLANE_CALL
GetCompleteIMUSampleData(double* timestamp_s, float* gyro_x, float* gyro_y, float* gyro_z,
                         float* accel_x, float* accel_y, float* accel_z) {
    if (!tamberlane::sessionUsable() || timestamp_s == nullptr ||
        !tamberlane::allPresent(gyro_x, gyro_y, gyro_z) ||
        !tamberlane::allPresent(accel_x, accel_y, accel_z)) {
        return false;
    }
    tamberlane::IVRRawIMUData* raw = pluginState.rawImu;
    if (raw == nullptr) {
        // Without the raw interface there is no timestamp, so the sample is
        // never complete; the six axes still get what the getters find.
        tamberlane::fillGyroscope(gyro_x, gyro_y, gyro_z);
        tamberlane::fillAccelerometer(accel_x, accel_y, accel_z);
        return false;
    }
    // All three are asked even after a failure, so that a runtime sees one
    // whole sample request each time.
    const bool gyroscope = raw->GetGyroscopeData(gyro_x, gyro_y, gyro_z);
    const bool accelerometer = raw->GetAccelerometerData(accel_x, accel_y, accel_z);
    const bool timestamp = raw->GetSampleTimestamp(timestamp_s);
    return gyroscope && accelerometer && timestamp;
}
