// The simulated SteamVR session's devices beside the headset: a base
// station the list leaves out, two controllers and a tracker, each at its
// own rate with its own calibration, and their events on their own.
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "host_library.h"
#include "steamvr_fixture.h"

namespace testhost {
namespace {

struct ModelDevice {
    uint32_t index;
    double rate_hz;
};
const ModelDevice kDevices[] = {{0, 1000.0}, {2, 500.0}, {3, 250.0}, {4, 500.0}};

class DeviceModel : public SteamVrSession {
protected:
    std::vector<TamberlaneIMUStreamSample> drain(uint32_t device) {
        std::vector<TamberlaneIMUStreamSample> got(1024);
        uint32_t count = 0;
        plugin.GetDeviceIMUStreamSamples(device, got.data(), 1024, &count);
        got.resize(count);
        return got;
    }

    TamberlaneIMUStreamStatus status(uint32_t device) {
        TamberlaneIMUStreamStatus s = {};
        EXPECT_TRUE(plugin.GetDeviceIMUStreamStatus(device, &s));
        return s;
    }

    std::vector<uint32_t> listed() {
        TamberlaneIMUDevice devices[64];
        const uint32_t count = plugin.ListIMUDevices(devices, 64);
        std::vector<uint32_t> indices;
        for (uint32_t i = 0; i < count; ++i) {
            indices.push_back(devices[i].device_index);
        }
        return indices;
    }
};

TEST_F(DeviceModel, EachDeviceStreamsAtItsRateOverASteppedSecond) {
    rt().SetManualClock(true, 0.0);
    open();
    EXPECT_EQ(listed(), (std::vector<uint32_t>{0, 2, 3, 4})) << "the base station has no IMU";
    std::vector<std::vector<TamberlaneIMUStreamSample>> got(4);
    for (int step = 0; step <= 20; ++step) {
        rt().SetManualClock(true, 0.05 * step + 0.0005);
        for (int d = 0; d < 4; ++d) {
            for (const TamberlaneIMUStreamSample& sample : drain(kDevices[d].index)) {
                got[d].push_back(sample);
            }
        }
    }
    for (int d = 0; d < 4; ++d) {
        const double rate = kDevices[d].rate_hz;
        // Written three at a time, up to two periods late.
        EXPECT_GE(got[d].size(), static_cast<std::size_t>(rate) - 5) << kDevices[d].index;
        EXPECT_LE(got[d].size(), static_cast<std::size_t>(rate) + 1) << kDevices[d].index;
        for (std::size_t i = 1; i < got[d].size(); ++i) {
            ASSERT_NEAR(got[d][i].timestamp_s - got[d][i - 1].timestamp_s, 1.0 / rate, 1e-9);
        }
        EXPECT_EQ(status(kDevices[d].index).lost, 0u);
        // One session's clock: every device's first sample at its start.
        EXPECT_NEAR(got[d].front().timestamp_s, got[0].front().timestamp_s, 1e-9);
    }
}

TEST_F(DeviceModel, EachDevicesCalibrationBringsItsRestToG) {
    tamberlane_host::setEnvironment("TAMBERLANE_SIMULATED_MOTION", "still");
    rt().SetManualClock(true, 0.0);
    open();
    for (const ModelDevice& device : kDevices) {
        drain(device.index);
    }
    rt().SetManualClock(true, 0.2);
    for (const ModelDevice& device : kDevices) {
        const std::vector<TamberlaneIMUStreamSample> got = drain(device.index);
        ASSERT_FALSE(got.empty()) << device.index;
        double calibration[4][3];
        ASSERT_TRUE(plugin.GetDeviceIMUStreamCalibration(
            device.index, calibration[0], calibration[1], calibration[2], calibration[3]));
        // Raw, each IMU's own biases and scales: calibrated, g at rest.
        const double* raw = got.back().accelerometer;
        double magnitude = 0.0;
        for (int axis = 0; axis < 3; ++axis) {
            const double value = (raw[axis] - calibration[2][axis]) * calibration[3][axis];
            magnitude += value * value;
        }
        EXPECT_NEAR(std::sqrt(magnitude), 9.81, 0.05) << device.index;
    }
}

TEST_F(DeviceModel, OneDevicesEventsLeaveTheOthersRunning) {
    // The left controller switched off and on, the tracker coming 0.4 s
    // into the session, the right controller's writer stalling.
    tamberlane_host::setEnvironment("TAMBERLANE_SIMULATED_STREAM_EVENTS",
                                    "left/reconnect@0.2:0.1,tracker/reconnect@0:0.4,"
                                    "right/stall@0.1:2");
    open();
    bool trackerListedEarly = false;
    bool trackerListedLate = false;
    const auto start = std::chrono::steady_clock::now();
    double elapsed_s = 0.0;
    std::size_t headset = 0;
    while (elapsed_s < 1.3) {
        for (const ModelDevice& device : kDevices) {
            const std::size_t count = drain(device.index).size();
            headset += device.index == 0 ? count : 0;
        }
        const std::vector<uint32_t> indices = listed();
        const bool tracker = !indices.empty() && indices.back() == 4;
        trackerListedEarly = trackerListedEarly || (tracker && elapsed_s < 0.3);
        trackerListedLate = trackerListedLate || (tracker && elapsed_s > 0.8);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        elapsed_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    EXPECT_FALSE(trackerListedEarly);
    EXPECT_TRUE(trackerListedLate);
    EXPECT_EQ(status(2).reopened, 1u) << "the left controller opened again";
    EXPECT_EQ(status(2).state, TAMBERLANE_STREAM_OPEN);
    // The right one's writer stalls: closed after half a second, tried
    // again, nothing more to deliver than its first 0.1 s.
    const TamberlaneIMUStreamStatus right = status(3);
    EXPECT_GE(right.reopened, 1u);
    EXPECT_LE(right.delivered, 30u);
    const TamberlaneIMUStreamStatus hmd = status(0);
    EXPECT_EQ(hmd.reopened, 0u);
    EXPECT_EQ(hmd.lost, 0u);
    EXPECT_GT(headset, 1000u);
}

}  // namespace
}  // namespace testhost
