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
#include "headsets/steamvr/lighthouse_accessory.h"
#include "headsets/steamvr/lighthouse_stream.h"
#include "headsets/steamvr/stream_events.h"
#include "headsets/step_advance.h"

namespace runtime {
namespace {

constexpr double kImuRate_hz = 1000.0;

const char kSimulatedName[] = "tamberlane_simulator";

// SteamVR's name for a Lighthouse headset's tracking system.
const char kSteamVrName[] = "lighthouse";

const LighthouseWriter kHeadsetWriter = {"LHR-7A3B0C", &kHeadsetImu, kImuRate_hz, 0x5354};

// Everything this headset answers is worked out from one number, the index of the latest IMU
// sample, which currentSample() takes from the real clock or from steppedTo_. Motion and noise are
// computed for that index when asked for, so no samples are queued here. HeadFrameSource is a
// private base so that readStream() can pass the object to the stream, which fetches its samples
// through headFrameSample().
class SimulatedHeadset : public SourcesHeadset, private HeadFrameSource {
public:
    explicit SimulatedHeadset(const Sources& sources) : SourcesHeadset(sources) {}

    // Every session starts its clock, so its samples' timestamps start at 0,
    // and reads its settings, checked when the session opened.
    int32_t open() override {
        clock_.restart();
        // Both go back to zero: steppedTo_ only grows during a session, so a value left from the
        // last one would hold the new clock at an old index.
        steps_ = 0;
        steppedTo_ = 0;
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
        double lead_s = 0.0;
        checkedSettingNumber(Setting::kStreamLead, lead_s, refusal);
        const std::string eventsText = settingValue(Setting::kStreamEvents);
        StreamEvents events;
        // The same text carries the events of several devices. "hmd" picks the headset's, and each
        // accessory parses the text again with its own name and rate.
        StreamEvents::parse(eventsText, kImuRate_hz, "hmd", events);
        // Sample times are never rebased: a session's first sample is on the
        // host's clock, whichever clock moves the headset.
        const double origin_s = hostClock_s();
        // The headset and its accessories get one origin, read once, so that their timestamps can
        // be compared.
        stream_.start(kHeadsetWriter, events, origin_s, lead_s);
        for (LighthouseAccessory& accessory : accessories_) {
            accessory.start(eventsText, noise, still_, origin_s, lead_s);
        }
        return kInitNone;
    }

    // Returns true even when there is no pose, as the record itself says so. The early return
    // leaves it at its defaults but for the tracking result.
    bool pose(int32_t origin, PoseRecord& pose) override {
        pose = PoseRecord{};
        if (!connected() || (origin == kRawUniverse && !sources().rawUniversePoses)) {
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
        // A variant without valid poses still fills in the matrix and velocities; just the result
        // and the valid flag differ.
        pose.trackingResult = sources().poseValid ? kTrackingRunningOk : kTrackingUninitialized;
        pose.poseIsValid = sources().poseValid;
        pose.deviceIsConnected = true;
        // Moving on comes last, so the caller gets the pose of the sample before the step. Seated
        // and standing poses can be polled without moving a stepped clock.
        if (origin == kRawUniverse) {
            moveOnAfter(Advance::kRawUniversePose);
        }
        return true;
    }

    // With a stream, the answer is looked up at the current sample and can change within a
    // session; otherwise the variant alone decides.
    bool connected() override {
        return sources().connected && (!sources().imuStream || stream_.connected(currentSample()));
    }

    // The sizes count the closing zero: 11 for "lighthouse", 21 for the simulator's own name.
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
        return stream_.serialNumber(currentSample());
    }

    ArrayAnswer arrayProperty(int32_t property, uint32_t tag) override {
        if (!sources().imuStream) {
            return Headset::arrayProperty(property, tag);
        }
        return lighthouseImuProperty(kHeadsetImu, property, tag);
    }

    // Tries the headset's stream, then the accessories, then the fixed IMU buffers. True from an
    // open() means that device has answered for the path, so its result is returned even if it is
    // an error.
    int32_t openBuffer(const char* path, int32_t mode, uint32_t elementSize,
                       uint64_t& handle) override {
        int32_t result = kIoBufferPathDoesNotExist;
        if (sources().imuStream &&
            stream_.open(path, mode, elementSize, currentSample(), handle, result)) {
            return result;
        }
        for (LighthouseAccessory& accessory : accessories_) {
            if (sources().imuStream && sources().connected &&
                accessory.open(path, mode, elementSize, elapsed_s(), handle, result)) {
                return result;
            }
        }
        return SourcesHeadset::openBuffer(path, mode, elementSize, handle);
    }

    // A device that returns false leaves the handle to the next one, and false from here means
    // that no stream took it. Reading an accessory never moves a stepped clock; reading the
    // headset's stream does.
    bool readStream(uint64_t handle, void* destination, uint32_t bytes, int32_t& result,
                    uint32_t& reported) override {
        for (LighthouseAccessory& accessory : accessories_) {
            if (sources().imuStream &&
                accessory.read(handle, destination, bytes, elapsed_s(), reported)) {
                result = kIoBufferSuccess;
                return true;
            }
        }
        uint64_t handedUpTo = 0;
        if (!stream_.read(handle, destination, bytes, currentSample(), stepped(), *this, reported,
                          handedUpTo)) {
            return false;
        }
        result = kIoBufferSuccess;
        if (stepped()) {
            // handedUpTo starts at 0, so with max a read that hands over nothing new leaves the
            // clock where it is instead of turning it back.
            steppedTo_ = std::max(steppedTo_, handedUpTo);
        }
        return true;
    }

    // The handle's owner is not looked up: the headset's stream and the accessories are all told.
    void closeBuffer(uint64_t handle) override {
        stream_.close(handle);
        for (LighthouseAccessory& accessory : accessories_) {
            accessory.close(handle);
        }
    }

    // The steamvr variant's devices beside the headset; the others have
    // the headset alone.
    bool deviceConnected(uint32_t device) override {
        if (device == 0) {
            return connected();
        }
        if (!sources().imuStream || !sources().connected) {
            return false;
        }
        const LighthouseAccessory* accessory = accessoryAt(device);
        // The base station has no stream to ask, so it counts as connected whenever the variant
        // is. An accessory answers from its own stream at the session's time.
        return device == kBaseStationIndex ||
               (accessory != nullptr && accessory->connected(elapsed_s()));
    }

    int32_t deviceClass(uint32_t device) override {
        const LighthouseAccessory* accessory = accessoryAt(device);
        if (device == 0 || !sources().imuStream) {
            return Headset::deviceClass(device);
        }
        // The base station is tested first because it is not among the accessories, so
        // accessoryAt() gives null for it. An index that belongs to no device gets the invalid
        // class.
        return device == kBaseStationIndex ? kClassTrackingReference
               : accessory != nullptr      ? accessory->model().deviceClass
                                           : kClassInvalid;
    }

    // The headset, the base station and the tracker have role 0; the controllers have 1 and 2 from
    // their models.
    int32_t deviceRole(uint32_t device) override {
        const LighthouseAccessory* accessory = accessoryAt(device);
        return sources().imuStream && accessory != nullptr ? accessory->model().role : 0;
    }

    NameAnswer deviceSerial(uint32_t device) override {
        LighthouseAccessory* accessory = accessoryAt(device);
        if (device == 0 || !sources().imuStream) {
            return Headset::deviceSerial(device);
        }
        if (device == kBaseStationIndex) {
            return {kBaseStationSerial, sizeof kBaseStationSerial, kPropSuccess};
        }
        return accessory != nullptr ? accessory->serialNumber(elapsed_s())
                                    : Headset::deviceSerial(device);
    }

    // The base station takes the default answer too, having no IMU whose calibration could be
    // given.
    ArrayAnswer deviceArrayProperty(uint32_t device, int32_t property, uint32_t tag) override {
        const LighthouseAccessory* accessory = accessoryAt(device);
        if (device == 0 || !sources().imuStream || accessory == nullptr) {
            return Headset::deviceArrayProperty(device, property, tag);
        }
        return accessory->property(property, tag);
    }

    bool rawVector(int32_t operation, float values[3]) override {
        if (!sources().rawImu || !sources().connected) {
            return false;
        }
        // Reading a vector does not move a stepped clock. Where the timestamp request does, both
        // vectors must be read before it to belong to the same sample.
        noisySample(operation, values);
        return true;
    }

    bool rawTimestamp(double& timestamp_s) override {
        if (!sources().rawImu || !sources().connected) {
            return false;
        }
        // Taken before moving on, so the time is that of the vectors just read and not of the next
        // step.
        timestamp_s = sampleTime(currentSample());
        moveOnAfter(Advance::kRawTimestamp);
        return true;
    }

    bool readBuffer(uint64_t handle, ReadAnswer& answer) override {
        const IoBufferPath* row = ioBufferPathOpenedAs(handle);
        if (row == nullptr) {
            return false;
        }
        // The row found by the handle decides which sensor is read; a buffer other than the
        // gyroscope's is served as the accelerometer's.
        noisySample(row->buffer == ImuBuffer::kGyroscope ? TAMBERLANE_RUNTIME_GYROSCOPE
                                                         : TAMBERLANE_RUNTIME_ACCELEROMETER,
                    answer.record);
        answer.result = kIoBufferSuccess;
        answer.bytes = row->recordSize;
        // The gyroscope read leaves the clock alone so that an accelerometer read after it gets
        // the same sample. In the opposite order the two would be a step apart when this request
        // is the one that advances.
        if (row->buffer != ImuBuffer::kGyroscope) {
            moveOnAfter(Advance::kAccelerometerBuffer);
        }
        return true;
    }

private:
    bool stepped() const { return stepRate_hz_ > 0.0; }

    // The session's clock, in seconds: the headset's latest sample's time,
    // which the devices beside it follow.
    double elapsed_s() const { return sampleTime(currentSample()); }

    // Searches by device index, not array position, and gives null for the headset (0) and the
    // base station (1).
    LighthouseAccessory* accessoryAt(uint32_t device) {
        for (LighthouseAccessory& accessory : accessories_) {
            if (accessory.model().index == device) {
                return &accessory;
            }
        }
        return nullptr;
    }

    // Stepped, the clock moves one step when the library has read a whole
    // sample of these sources, so that a run takes no longer than its reads.
    void moveOnAfter(Advance request) {
        // Each variant has a single request that ends a sample, and the others must not count, or
        // one round of reads would move the clock several times.
        if (stepped() && request == advanceFor(sources())) {
            ++steps_;
            // Computed from the step count rather than by adding a rounded step, so the rounding
            // does not build up. At 90 steps a second the indexes are 11, 22, 33, and step 90
            // lands on 1000, where adding 11 each time would give 990.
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
        // Stepped, the real clock is not consulted, so the index stays put between the reads that
        // move it.
        if (stepped()) {
            return steppedTo_;
        }
        const double elapsed_s = clock_.elapsed_s();
        // Rounds down: 0.0125 s gives sample 12. The test also keeps a negative time from being
        // converted to an unsigned index, which is undefined.
        return elapsed_s > 0.0 ? static_cast<uint64_t>(elapsed_s * kImuRate_hz) : 0;
    }

    static double sampleTime(uint64_t index) { return static_cast<double>(index) / kImuRate_hz; }

    void noisySample(int32_t operation, float values[3]) {
        // Read once, so that motion and noise belong to the same sample even if the real clock
        // passes into the next one meanwhile.
        const uint64_t index = currentSample();
        const MotionState state = motionOf(index);
        double noise[6];
        noise_.at(index, noise);
        const bool gyroscope = operation == TAMBERLANE_RUNTIME_GYROSCOPE;
        const double* source = gyroscope ? state.gyroscope_rad_s : state.accelerometer_m_s2;
        for (int axis = 0; axis < 3; ++axis) {
            // The six noise values hold the gyroscope's axes at 0 to 2 and the accelerometer's at
            // 3 to 5.
            values[axis] = static_cast<float>(source[axis] + noise[gyroscope ? axis : axis + 3]);
        }
    }

    // The stream's samples: the motion in the head frame, the accelerometer
    // reading the specific force (the opposite of the motion's nominal
    // reading), and the noise of the index.
    HeadFrameSample headFrameSample(uint64_t index) override {
        const MotionState state = motionOf(index);
        HeadFrameSample sample = {};
        // The noise is kept apart from the motion because rawImuSample() adds it after turning the
        // motion into the IMU's axes.
        noise_.at(index, sample.noise);
        for (int axis = 0; axis < 3; ++axis) {
            sample.gyroscope[axis] = state.gyroscope_rad_s[axis];
            sample.specificForce[axis] = -state.accelerometer_m_s2[axis];
        }
        return sample;
    }

    SessionClock clock_;
    LighthouseStream stream_;
    // The elements are written out because an accessory cannot be built without a model; a larger
    // kAccessoryCount needs another one here.
    LighthouseAccessory accessories_[kAccessoryCount] = {LighthouseAccessory(kAccessories[0]),
                                                         LighthouseAccessory(kAccessories[1]),
                                                         LighthouseAccessory(kAccessories[2])};
    // Zero means the real clock, which also holds before the first open().
    double stepRate_hz_ = 0.0;
    uint64_t steps_ = 0;
    // The stepped clock's sample index, raised either by counted steps or by what the headset's
    // stream has handed over.
    uint64_t steppedTo_ = 0;
    bool still_ = false;
    ImuNoiseModel noise_{ImuNoise{}, kImuRate_hz};
};

}  // namespace

// The headset keeps its own copy of the sources, so the argument need not outlive the call.
std::unique_ptr<Headset> createSimulatedHeadset(const Sources& sources) {
    return std::make_unique<SimulatedHeadset>(sources);
}

}  // namespace runtime
