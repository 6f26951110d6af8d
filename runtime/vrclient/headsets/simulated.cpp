// The simulated headset: a smooth synthetic motion with a little noise, at
// 1000 Hz, offering the sources its variant names.
#include "headsets/simulated.h"

#include <cmath>

#include "headsets/clock.h"
#include "headsets/motion.h"
#include "headsets/sources_headset.h"

namespace runtime {
namespace {

constexpr double kImuRate_hz = 1000.0;

const char kSimulatedName[] = "tamberlane_simulator";

class SimulatedHeadset : public SourcesHeadset {
public:
    explicit SimulatedHeadset(const Sources& sources) : SourcesHeadset(sources) {}

    // Every session starts its clock, so its samples' timestamps start at 0.
    int32_t open() override {
        clock_.restart();
        return kInitNone;
    }

    bool pose(int32_t origin, PoseRecord& pose) override {
        pose = PoseRecord{};
        if (!sources().connected || (origin == kRawUniverse && !sources().rawUniversePoses)) {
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
        pose.trackingResult = sources().poseValid ? kTrackingRunningOk : kTrackingUninitialized;
        pose.poseIsValid = sources().poseValid;
        pose.deviceIsConnected = sources().connected;
        return true;
    }

    bool connected() override { return sources().connected; }

    NameAnswer trackingSystemName() override {
        return {kSimulatedName, static_cast<uint32_t>(sizeof kSimulatedName), 0};
    }

    bool rawVector(int32_t operation, float values[3]) override {
        if (!sources().rawImu || !sources().connected) {
            return false;
        }
        noisySample(operation, values);
        return true;
    }

    bool rawTimestamp(double& timestamp_s) override {
        if (!sources().rawImu || !sources().connected) {
            return false;
        }
        timestamp_s = sampleTime(currentSample());
        return true;
    }

    bool readBuffer(uint64_t handle, ReadAnswer& answer) override {
        const IoBufferPath* row = ioBufferPathOpenedAs(handle);
        if (row == nullptr) {
            return false;
        }
        noisySample(row->buffer == ImuBuffer::kGyroscope ? TAMBERLANE_RUNTIME_GYROSCOPE
                                                         : TAMBERLANE_RUNTIME_ACCELEROMETER,
                    answer.record);
        answer.result = kIoBufferSuccess;
        answer.bytes = row->recordSize;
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

    SessionClock clock_;
};

}  // namespace

std::unique_ptr<Headset> createSimulatedHeadset(const Sources& sources) {
    return std::make_unique<SimulatedHeadset>(sources);
}

}  // namespace runtime
