/*
 * Runs one device beside the headset by turning the session's time into a sample index at the
 * device's own rate and passing it to its stream. The stream calls back to headFrameSample() for
 * the motion and noise of an index. start() must come first in a session, as it sets the stream,
 * noise and stillness.
 */
#include "headsets/steamvr/lighthouse_accessory.h"

#include "headsets/motion.h"

namespace runtime {
// Indexes start at 2, after the headset and the base station, and must be unique: lookup and noise
// seed both use them.
const AccessoryModel kAccessories[kAccessoryCount] = {
    {2, kClassController, 1, "left", {"LHR-3E9F41", &kLeftControllerImu, 500.0, 0x5400}, 1.3, 0.7},
    {3,
     kClassController,
     2,
     "right",
     {"LHR-52C6A8", &kRightControllerImu, 250.0, 0x5410},
     0.8,
     2.1},
    {4, kClassTracker, 0, "tracker", {"LHR-6D07B5", &kTrackerImu, 500.0, 0x5420}, 0.5, 3.3},
};

void LighthouseAccessory::start(const std::string& events, const ImuNoise& noise, bool still,
                                double origin_s, double lead_s) {
    StreamEvents parsed;
    StreamEvents::parse(events, model_->writer.rate_hz, model_->eventsName, parsed);
    stream_.start(model_->writer, parsed, origin_s, lead_s);
    // Each device's noise is its own: seeded by its index.
    noise_ = ImuNoiseModel(noise, model_->writer.rate_hz, model_->index);
    still_ = still;
}

uint64_t LighthouseAccessory::now(double elapsed_s) const {
    // At 0.25 s a 500 Hz device is at sample 125 and a 250 Hz one at 62, rounded down.
    return elapsed_s > 0.0 ? static_cast<uint64_t>(elapsed_s * model_->writer.rate_hz) : 0;
}

ArrayAnswer LighthouseAccessory::property(int32_t property, uint32_t tag) const {
    return lighthouseImuProperty(*model_->writer.imu, property, tag);
}

bool LighthouseAccessory::open(const char* path, int32_t mode, uint32_t elementSize,
                               double elapsed_s, uint64_t& handle, int32_t& result) {
    return stream_.open(path, mode, elementSize, now(elapsed_s), handle, result);
}

bool LighthouseAccessory::read(uint64_t handle, void* destination, uint32_t bytes, double elapsed_s,
                               uint32_t& reported) {
    // Stepped or not, a device beside the headset writes what its clock
    // has reached: the headset's reads move that clock.
    uint64_t handedUpTo = 0;
    return stream_.read(handle, destination, bytes, now(elapsed_s), false, *this, reported,
                        handedUpTo);
}

HeadFrameSample LighthouseAccessory::headFrameSample(uint64_t index) {
    const double t_s = static_cast<double>(index) / model_->writer.rate_hz;
    // The tracker's sample 500 is at 1 s, so it takes the head's motion at 1 * 0.5 + 3.3 = 3.8 s.
    const MotionState state =
        still_ ? restingMotion() : motionAt(t_s * model_->motionSpeed + model_->motionPhase_s);
    HeadFrameSample sample = {};
    noise_.at(index, sample.noise);
    for (int axis = 0; axis < 3; ++axis) {
        // Running the motion faster turns the device faster by the same factor.
        sample.gyroscope[axis] = state.gyroscope_rad_s[axis] * model_->motionSpeed;
        sample.specificForce[axis] = -state.accelerometer_m_s2[axis];
    }
    return sample;
}

}  // namespace runtime
