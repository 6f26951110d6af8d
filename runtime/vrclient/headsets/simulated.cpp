// The simulated headset: a smooth synthetic motion with a little noise, at
// 1000 Hz, offering the sources its variant names.
#include "headsets/simulated.h"

#include <cmath>
#include <cstring>

#include "headsets/clock.h"
#include "motion.h"

namespace runtime {
namespace {

constexpr double kImuRate_hz = 1000.0;
constexpr uint32_t kReadMode = 1;

// Open handles name the path they were opened on: one fixed handle per path.
constexpr uint64_t kGyroscopeHandle = 0x6779;
constexpr uint64_t kAccelerometerHandle = 0x6163;

const char kSimulatedName[] = "tamberlane_simulator";

class SimulatedHeadset : public Headset {
public:
    void offer(const Sources& sources) { sources_ = &sources; }

    // Every session starts its clock, so its samples' timestamps start at 0.
    int32_t open() override {
        clock_.restart();
        return kInitNone;
    }

    bool serves(const char* version) override { return simulationServes(*sources_, version); }

    bool pose(int32_t origin, PoseRecord& pose) override {
        pose = PoseRecord{};
        if (!sources_->connected || (origin == kRawUniverse && !sources_->rawUniversePoses)) {
            pose.trackingResult = kTrackingUninitialized;
            return true;
        }
        // Seated, standing and raw universes share one origin here.
        const MotionState state = motionAt(sampleTime(currentSample()));
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                pose.deviceToAbsolute[r][c] = static_cast<float>(state.rotation[r][c]);
            }
            pose.deviceToAbsolute[r][3] = static_cast<float>(state.position_m[r]);
            pose.velocity[r] = static_cast<float>(state.velocity_m_s[r]);
            pose.angularVelocity[r] = static_cast<float>(state.angularVelocityWorld[r]);
        }
        pose.trackingResult = sources_->poseValid ? kTrackingRunningOk : kTrackingUninitialized;
        pose.poseIsValid = sources_->poseValid;
        pose.deviceIsConnected = sources_->connected;
        return true;
    }

    bool connected() override { return sources_->connected; }

    NameAnswer trackingSystemName() override {
        return {kSimulatedName, static_cast<uint32_t>(sizeof kSimulatedName), 0};
    }

    bool rawVector(int32_t operation, float values[3]) override {
        if (!sources_->rawImu || !sources_->connected) {
            return false;
        }
        noisySample(operation, values);
        return true;
    }

    bool rawTimestamp(double& timestamp_s) override {
        if (!sources_->rawImu || !sources_->connected) {
            return false;
        }
        timestamp_s = sampleTime(currentSample());
        return true;
    }

    int32_t openBuffer(const char* path, int32_t mode, uint32_t elementSize,
                       uint64_t& handle) override {
        return openSimulatedBuffer(*sources_, path, mode, elementSize, handle);
    }

    bool readBuffer(uint64_t handle, ReadAnswer& answer) override {
        const int buffer = simulatedBufferOf(handle);
        if (buffer < 0) {
            return false;
        }
        noisySample(buffer == 0 ? TAMBERLANE_RUNTIME_GYROSCOPE : TAMBERLANE_RUNTIME_ACCELEROMETER,
                    answer.record);
        answer.result = kIoBufferSuccess;
        answer.bytes = kImuRecordSize;
        return true;
    }

private:
    // The index of the latest IMU sample: the clock, quantised to the IMU
    // rate, so timestamps advance in whole samples and never go back.
    uint64_t currentSample() const {
        const double elapsed_s = clock_.elapsed_s();
        return elapsed_s > 0.0 ? static_cast<uint64_t>(elapsed_s * kImuRate_hz) : 0;
    }

    static double sampleTime(uint64_t index) { return static_cast<double>(index) / kImuRate_hz; }

    void noisySample(int32_t operation, float values[3]) const {
        const uint64_t index = currentSample();
        const MotionState state = motionAt(sampleTime(index));
        const bool gyroscope = operation == TAMBERLANE_RUNTIME_GYROSCOPE;
        const double* source = gyroscope ? state.gyroscope_rad_s : state.accelerometer_m_s2;
        for (int axis = 0; axis < 3; ++axis) {
            values[axis] =
                static_cast<float>(source[axis]) + sensorNoise(index, gyroscope ? axis : axis + 3);
        }
    }

    const Sources* sources_ = &fullSources();
    SessionClock clock_;
};

}  // namespace

Headset& simulatedHeadset(const Sources& sources) {
    static SimulatedHeadset headset;
    headset.offer(sources);
    return headset;
}

bool simulationServes(const Sources& sources, const char* version) {
    return isVersion(version, kSystemVersion) || isVersion(version, kIoBufferVersion) ||
           (isVersion(version, kRawImuVersion) && sources.rawImu);
}

int simulatedBufferFor(const Sources& sources, const char* path) {
    if (!sources.ioBuffers) {
        return -1;
    }
    if (std::strcmp(path, kGyroscopeBufferPath) == 0) {
        return 0;
    }
    if (std::strcmp(path, kAccelerometerBufferPath) == 0) {
        return 1;
    }
    return -1;
}

int32_t openSimulatedBuffer(const Sources& sources, const char* path, int32_t mode,
                            uint32_t elementSize, uint64_t& handle) {
    const int buffer = simulatedBufferFor(sources, path);
    if (buffer < 0) {
        return kIoBufferPathDoesNotExist;
    }
    if (static_cast<uint32_t>(mode) != kReadMode || elementSize != kImuRecordSize) {
        return kIoBufferInvalidArgument;
    }
    handle = buffer == 0 ? kGyroscopeHandle : kAccelerometerHandle;
    return kIoBufferSuccess;
}

int simulatedBufferOf(uint64_t handle) {
    if (handle == kGyroscopeHandle) {
        return 0;
    }
    return handle == kAccelerometerHandle ? 1 : -1;
}

}  // namespace runtime

extern "C" TAMBERLANE_RUNTIME_API void TamberlaneRuntime_SimulatedMotion(
    double t_s, double rotation[9], double gyroscope_rad_s[3], double accelerometer_m_s2[3]) {
    const runtime::MotionState state = runtime::motionAt(t_s);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            rotation[r * 3 + c] = state.rotation[r][c];
        }
        gyroscope_rad_s[r] = state.gyroscope_rad_s[r];
        accelerometer_m_s2[r] = state.accelerometer_m_s2[r];
    }
}
