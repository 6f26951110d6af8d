// The Lighthouse devices beside the simulated SteamVR headset: two
// controllers and a generic tracker, each with its own serial, IMU stream
// at its own rate, noise, calibration, transform and motion, on the
// headset's clock; and a base station, which has a serial but no IMU.
//
// OpenVR's IVRIOBuffer page gives controllers' streams 250-500 Hz and says
// nothing of trackers': the tracker's 500 Hz is assumed. The motions are
// the head's synthetic one run at other speeds and phases, so that no two
// devices move alike; they are not a model of hands.
#ifndef TAMBERLANE_RUNTIME_HEADSETS_STEAMVR_LIGHTHOUSE_ACCESSORY_H
#define TAMBERLANE_RUNTIME_HEADSETS_STEAMVR_LIGHTHOUSE_ACCESSORY_H

#include <cstdint>
#include <string>

#include "headsets/headset.h"
#include "headsets/imu_noise.h"
#include "headsets/steamvr/lighthouse_stream.h"

namespace runtime {

// The base station's index and serial.
constexpr uint32_t kBaseStationIndex = 1;
constexpr const char kBaseStationSerial[] = "LHB-4C1D2E3F";

struct AccessoryModel {
    uint32_t index;
    int32_t deviceClass;
    int32_t role;
    const char* eventsName;  // how TAMBERLANE_SIMULATED_STREAM_EVENTS names it
    LighthouseWriter writer;
    double motionSpeed;  // how much faster than the head's its motion runs
    double motionPhase_s;
};

// Left controller, right controller, tracker.
constexpr int kAccessoryCount = 3;
extern const AccessoryModel kAccessories[kAccessoryCount];

class LighthouseAccessory : private HeadFrameSource {
public:
    explicit LighthouseAccessory(const AccessoryModel& model) : model_(&model) {}

    // A session opens at `origin_s` on the host's clock.
    void start(const std::string& events, const ImuNoise& noise, bool still, double origin_s,
               double lead_s);

    const AccessoryModel& model() const { return *model_; }
    // The index of its latest sample when the session's clock reads `elapsed_s`.
    uint64_t now(double elapsed_s) const;
    bool connected(double elapsed_s) const { return stream_.connected(now(elapsed_s)); }
    NameAnswer serialNumber(double elapsed_s) { return stream_.serialNumber(now(elapsed_s)); }
    ArrayAnswer property(int32_t property, uint32_t tag) const;
    bool open(const char* path, int32_t mode, uint32_t elementSize, double elapsed_s,
              uint64_t& handle, int32_t& result);
    bool read(uint64_t handle, void* destination, uint32_t bytes, double elapsed_s,
              uint32_t& reported);
    void close(uint64_t handle) { stream_.close(handle); }

private:
    HeadFrameSample headFrameSample(uint64_t index) override;

    const AccessoryModel* model_ = nullptr;
    LighthouseStream stream_;
    ImuNoiseModel noise_{ImuNoise{}, 1000.0};
    bool still_ = false;
};

}  // namespace runtime

#endif
