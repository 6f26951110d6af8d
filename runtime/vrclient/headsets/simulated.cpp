// The simulated headset: a smooth synthetic motion (or rest) with an IMU's
// noise, at 1000 Hz, offering the sources its variant names; on the real
// clock, or stepped by what the library reads.
#include "headsets/simulated.h"

#include <algorithm>
#include <cmath>

#include "headsets/clock.h"
#include "headsets/imu_noise.h"
#include "headsets/motion.h"
#include "headsets/settings.h"
#include "headsets/sources_headset.h"
#include "headsets/step_advance.h"

namespace runtime {
namespace {

constexpr double kImuRate_hz = 1000.0;

const char kSimulatedName[] = "tamberlane_simulator";

// SteamVR's stream: a Lighthouse serial, a ring of 512 samples, one read
// position per open handle, and a factory calibration near identity. The
// samples are raw: (raw - bias) * scale is the motion plus its noise.
const char kSteamVrName[] = "lighthouse";
const char kSerial[] = "LHR-7A3B0C1D";
constexpr uint64_t kRingSamples = 512;
constexpr uint64_t kFirstStreamHandle = 0x5354;
constexpr int kStreamReaders = 8;
constexpr float kCalibration[4][3] = {{0.0021f, -0.0013f, 0.0007f},
                                      {1.002f, 0.998f, 1.001f},
                                      {0.031f, -0.024f, 0.018f},
                                      {0.997f, 1.003f, 0.999f}};

struct StreamReader {
    bool open;
    uint64_t next;  // the index of the next sample it has not had
};

class SimulatedHeadset : public SourcesHeadset {
public:
    explicit SimulatedHeadset(const Sources& sources) : SourcesHeadset(sources) {}

    // Every session starts its clock, so its samples' timestamps start at 0,
    // and reads its settings, checked when the session opened.
    int32_t open() override {
        clock_.restart();
        steps_ = 0;
        steppedTo_ = 0;
        for (StreamReader& reader : readers_) {
            reader = StreamReader{};
        }
        std::string refusal;
        ImuNoise noise = {};
        checkedSettingNumber(Setting::kSimulatedStep, stepRate_hz_, refusal);
        checkedSettingNumber(Setting::kGyroscopeNoiseDensity, noise.gyroscopeDensity, refusal);
        checkedSettingNumber(Setting::kGyroscopeRandomWalk, noise.gyroscopeRandomWalk, refusal);
        checkedSettingNumber(Setting::kAccelerometerNoiseDensity, noise.accelerometerDensity,
                             refusal);
        checkedSettingNumber(Setting::kAccelerometerRandomWalk, noise.accelerometerRandomWalk,
                             refusal);
        checkedSettingNumber(Setting::kQuantizationStep, noise.quantizationStep, refusal);
        checkedSettingNumber(Setting::kRateRamp, noise.rateRamp, refusal);
        still_ = settingValue(Setting::kSimulatedMotion) == "still";
        noise_ = ImuNoiseModel(noise, kImuRate_hz);
        return kInitNone;
    }

    bool pose(int32_t origin, PoseRecord& pose) override {
        pose = PoseRecord{};
        if (!sources().connected || (origin == kRawUniverse && !sources().rawUniversePoses)) {
            pose.trackingResult = kTrackingUninitialized;
            return true;
        }
        // Seated, standing and raw universes share one origin here.
        const MotionState state = motionOf(currentSample());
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
        if (origin == kRawUniverse) {
            moveOnAfter(Advance::kRawUniversePose);
        }
        return true;
    }

    bool connected() override { return sources().connected; }

    NameAnswer trackingSystemName() override {
        if (sources().imuStream) {
            return {kSteamVrName, static_cast<uint32_t>(sizeof kSteamVrName), 0};
        }
        return {kSimulatedName, static_cast<uint32_t>(sizeof kSimulatedName), 0};
    }

    NameAnswer serialNumber() override {
        if (!sources().imuStream) {
            return Headset::serialNumber();
        }
        return {kSerial, static_cast<uint32_t>(sizeof kSerial), kPropSuccess};
    }

    VectorAnswer vectorProperty(int32_t property) override {
        const int32_t index = property - kFirstCalibrationProperty;
        if (!sources().imuStream || index < 0 || index >= 4) {
            return Headset::vectorProperty(property);
        }
        const float* values = kCalibration[index];
        return {kPropSuccess, 12, {values[0], values[1], values[2]}};
    }

    int32_t openBuffer(const char* path, int32_t mode, uint32_t elementSize,
                       uint64_t& handle) override {
        if (!sources().imuStream || !isStreamPath(path, kSerial)) {
            return SourcesHeadset::openBuffer(path, mode, elementSize, handle);
        }
        if (mode != 1 || elementSize != kStreamSampleSize) {
            return kIoBufferInvalidArgument;
        }
        for (int i = 0; i < kStreamReaders; ++i) {
            if (!readers_[i].open) {
                // A new reader gets what the ring still holds.
                const uint64_t latest = currentSample();
                readers_[i] = {true, latest >= kRingSamples ? latest - kRingSamples + 1 : 0};
                handle = kFirstStreamHandle + static_cast<uint64_t>(i);
                return kIoBufferSuccess;
            }
        }
        return kIoBufferOperationFailed;
    }

    bool readStream(uint64_t handle, void* destination, uint32_t bytes, int32_t& result,
                    uint32_t& reported) override {
        StreamReader* reader = readerOf(handle);
        if (reader == nullptr) {
            return false;
        }
        StreamOutput out(destination, bytes);
        // Stepped, every read gets what fits (a ring's worth at most), and
        // the clock follows it.
        const uint64_t fits = std::min<uint64_t>(bytes / kStreamSampleSize, kRingSamples);
        const uint64_t latest = stepped() && fits > 0
                                    ? std::max(reader->next + fits - 1, currentSample())
                                    : currentSample();
        // A reader that fell behind misses what the ring no longer holds.
        const uint64_t oldest = latest >= kRingSamples ? latest - kRingSamples + 1 : 0;
        reader->next = std::max(reader->next, oldest);
        while (reader->next <= latest && out.room()) {
            out.put(streamSample(reader->next++));
        }
        reported = out.written();
        result = kIoBufferSuccess;
        if (stepped()) {
            steppedTo_ = std::max(steppedTo_, reader->next);
        }
        return true;
    }

    void closeBuffer(uint64_t handle) override {
        if (StreamReader* reader = readerOf(handle)) {
            reader->open = false;
        }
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
        moveOnAfter(Advance::kRawTimestamp);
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
        if (row->buffer != ImuBuffer::kGyroscope) {
            moveOnAfter(Advance::kAccelerometerBuffer);
        }
        return true;
    }

private:
    bool stepped() const { return stepRate_hz_ > 0.0; }

    // Stepped, the clock moves one step when the library has read a whole
    // sample of these sources, so that a run takes no longer than its reads.
    void moveOnAfter(Advance request) {
        if (stepped() && request == advanceFor(sources())) {
            ++steps_;
            steppedTo_ = std::max(steppedTo_, static_cast<uint64_t>(static_cast<double>(steps_) *
                                                                    kImuRate_hz / stepRate_hz_));
        }
    }

    MotionState motionOf(uint64_t index) const {
        return still_ ? restingMotion() : motionAt(sampleTime(index));
    }

    // The index of the latest IMU sample: the clock, quantised to the IMU
    // rate, so timestamps advance in whole samples and never go back.
    uint64_t currentSample() const {
        if (stepped()) {
            return steppedTo_;
        }
        const double elapsed_s = clock_.elapsed_s();
        return elapsed_s > 0.0 ? static_cast<uint64_t>(elapsed_s * kImuRate_hz) : 0;
    }

    static double sampleTime(uint64_t index) { return static_cast<double>(index) / kImuRate_hz; }

    void noisySample(int32_t operation, float values[3]) {
        const uint64_t index = currentSample();
        const MotionState state = motionOf(index);
        double noise[6];
        noise_.at(index, noise);
        const bool gyroscope = operation == TAMBERLANE_RUNTIME_GYROSCOPE;
        const double* source = gyroscope ? state.gyroscope_rad_s : state.accelerometer_m_s2;
        for (int axis = 0; axis < 3; ++axis) {
            values[axis] = static_cast<float>(source[axis] + noise[gyroscope ? axis : axis + 3]);
        }
    }

    StreamReader* readerOf(uint64_t handle) {
        const uint64_t index = handle - kFirstStreamHandle;
        if (handle < kFirstStreamHandle || index >= kStreamReaders || !readers_[index].open) {
            return nullptr;
        }
        return &readers_[index];
    }

    TamberlaneRuntimeStreamSample streamSample(uint64_t index) {
        const MotionState state = motionOf(index);
        double noise[6];
        noise_.at(index, noise);
        TamberlaneRuntimeStreamSample sample = {};
        sample.sample_time_s = sampleTime(index);
        for (int axis = 0; axis < 3; ++axis) {
            const double gyro = state.gyroscope_rad_s[axis] + noise[axis];
            const double accel = state.accelerometer_m_s2[axis] + noise[axis + 3];
            sample.gyro[axis] = gyro / kCalibration[1][axis] + kCalibration[0][axis];
            sample.accel[axis] = accel / kCalibration[3][axis] + kCalibration[2][axis];
        }
        return sample;
    }

    SessionClock clock_;
    StreamReader readers_[kStreamReaders] = {};
    double stepRate_hz_ = 0.0;
    uint64_t steps_ = 0;
    uint64_t steppedTo_ = 0;
    bool still_ = false;
    ImuNoiseModel noise_{ImuNoise{}, kImuRate_hz};
};

}  // namespace

std::unique_ptr<Headset> createSimulatedHeadset(const Sources& sources) {
    return std::make_unique<SimulatedHeadset>(sources);
}

}  // namespace runtime
