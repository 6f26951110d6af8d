// The simulated SteamVR headset's stream as its users report the real one:
// sample times on the host's clock plus a lead, raw values in the IMU's
// frame that its published calibration and transform bring to the head's,
// a ring a slow reader falls behind, and the events a test can schedule.
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "host_library.h"
#include "steamvr_fixture.h"

namespace testhost {
namespace {

constexpr double kLead_s = 0.14;

class StreamModel : public SteamVrSession {
protected:
    std::vector<TamberlaneIMUStreamSample> drainAll() {
        std::vector<TamberlaneIMUStreamSample> got(2048);
        uint32_t count = 0;
        plugin.GetIMUStreamSamples(got.data(), 2048, &count);
        got.resize(count);
        return got;
    }

    TamberlaneIMUStreamStatus status() {
        TamberlaneIMUStreamStatus s = {};
        EXPECT_TRUE(plugin.GetIMUStreamStatus(&s));
        return s;
    }

    // Drains every 2 ms for `seconds` of real time, every sample kept.
    std::vector<TamberlaneIMUStreamSample> drainFor(double seconds) {
        std::vector<TamberlaneIMUStreamSample> all;
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            for (const TamberlaneIMUStreamSample& sample : drainAll()) {
                all.push_back(sample);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return all;
    }
};

// head = R * ((raw - bias) * scale) + t, the rotation part for vectors.
void toHead(const double raw[3], const double bias[3], const double scale[3],
            const double transform[3][4], double head[3]) {
    double calibrated[3];
    for (int axis = 0; axis < 3; ++axis) {
        calibrated[axis] = (raw[axis] - bias[axis]) * scale[axis];
    }
    for (int r = 0; r < 3; ++r) {
        head[r] = 0.0;
        for (int c = 0; c < 3; ++c) {
            head[r] += transform[r][c] * calibrated[c];
        }
    }
}

TEST_F(StreamModel, RawInTheImusFrameUntilCalibratedAndTransformed) {
    rt().SetManualClock(true, 0.0);
    open();
    ASSERT_TRUE(plugin.IsIMUStreamAvailable());
    rt().SetManualClock(true, 0.1005);
    const std::vector<TamberlaneIMUStreamSample> got = drainAll();
    ASSERT_GE(got.size(), 96u) << "written three at a time, up to two periods late";
    ASSERT_LE(got.size(), 99u);
    EXPECT_GT(got[0].timestamp_s, kLead_s) << "on the host's clock, not from 0";
    for (std::size_t i = 1; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].timestamp_s - got[0].timestamp_s, 0.001 * static_cast<double>(i), 1e-9);
    }
    double gyroBias[3], gyroScale[3], accelBias[3], accelScale[3], transform[3][4];
    ASSERT_TRUE(plugin.GetIMUStreamCalibration(gyroBias, gyroScale, accelBias, accelScale));
    ASSERT_TRUE(plugin.GetIMUStreamTransform(transform));
    EXPECT_GT(std::fabs(gyroBias[0]) + std::fabs(gyroBias[1]), 0.05) << "a real headset's bias";
    double rotation[9], gyro[3], nominal[3];
    rt().SimulatedMotion(0.050, rotation, gyro, nominal);
    double headGyro[3], headForce[3];
    toHead(got[50].gyroscope, gyroBias, gyroScale, transform, headGyro);
    toHead(got[50].accelerometer, accelBias, accelScale, transform, headForce);
    EXPECT_GT(std::fabs(got[50].accelerometer[0] - headForce[0]), 1.0) << "the IMU's own axes";
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(headForce[axis], -nominal[axis], 0.05) << "the specific force, +g up";
        EXPECT_NEAR(headGyro[axis], gyro[axis], 0.01);
    }

    rt().SetManualClock(true, 5.0);
    const std::vector<TamberlaneIMUStreamSample> late = drainAll();
    ASSERT_EQ(late.size(), 512u) << "what the ring still holds";
    EXPECT_NEAR(late.back().timestamp_s - got[0].timestamp_s, 5.0, 0.003);
}

// The offset puts sample times on the host's clock: the lead, less the
// least delay of a few milliseconds. A ring lapped by a slow reader loses
// exactly what its sample times skip.
TEST_F(StreamModel, TheClockOffsetIsTheLeadAndALappedRingCountsItsLosses) {
    open();
    ASSERT_TRUE(plugin.IsIMUStreamAvailable());
    const std::vector<TamberlaneIMUStreamSample> first = drainFor(0.6);
    ASSERT_FALSE(first.empty());
    TamberlaneIMUStreamStatus s = status();
    EXPECT_GE(s.clock_offset_s, -kLead_s - 1e-4);
    EXPECT_LE(s.clock_offset_s, -kLead_s + 0.002);
    EXPECT_EQ(s.lost, 0u);
    EXPECT_NEAR(s.nominal_period_s, 0.001, 1e-9);

    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    const std::vector<TamberlaneIMUStreamSample> after = drainAll();
    ASSERT_EQ(after.size(), 512u);
    s = status();
    EXPECT_EQ(
        s.lost,
        static_cast<uint64_t>(
            std::llround((after.front().timestamp_s - first.back().timestamp_s) / 0.001) - 1));
    EXPECT_EQ(s.time_jumps, 0u);
    EXPECT_EQ(s.delivered, first.size() + after.size());
}

// The other variants publish none; OpenComposite's (poses) serves no IO
// buffers at all, and the status says so.
TEST_F(StreamModel, OtherVariantsPublishNone) {
    for (const char* variant : {"full", "no-raw-imu", "io-buffers", "disconnected", "poses"}) {
        ASSERT_TRUE(rt().Simulate(variant));
        open();
        EXPECT_FALSE(plugin.IsIMUStreamAvailable()) << variant;
        if (std::string(variant) == "poses") {
            EXPECT_EQ(status().state, TAMBERLANE_STREAM_NO_INTERFACE);
        }
        plugin.ShutdownPlugin();
    }
}

struct EventCase {
    const char* what;
    const char* events;
    double runFor_s;
    uint32_t reopened;
    uint64_t jumps;
    bool lostSome;
    bool newSerial;
};

class StreamEvent : public StreamModel, public ::testing::WithParamInterface<EventCase> {};

// Each event ends with the stream running again within one retry, every
// sample handed out once and in order.
TEST_P(StreamEvent, TheLibraryComesBackAndHandsNothingOutTwice) {
    const EventCase& event = GetParam();
    tamberlane_host::setEnvironment("TAMBERLANE_SIMULATED_STREAM_EVENTS", event.events);
    open();
    ASSERT_TRUE(plugin.IsIMUStreamAvailable());
    const std::vector<TamberlaneIMUStreamSample> all = drainFor(event.runFor_s);
    ASSERT_GT(all.size(), 100u);
    // Another headset's ring starts with its own (here: earlier) times.
    for (std::size_t i = 1; i < all.size() && event.jumps == 0 && !event.newSerial; ++i) {
        ASSERT_GT(all[i].timestamp_s, all[i - 1].timestamp_s) << i;
    }
    const TamberlaneIMUStreamStatus s = status();
    EXPECT_EQ(s.open, 1u);
    EXPECT_EQ(s.reopened, event.reopened);
    EXPECT_EQ(s.time_jumps, event.jumps);
    EXPECT_EQ(s.lost > 0, event.lostSome) << s.lost;
    // The last 200 ms came after the event, at the full rate.
    const double newest = all.back().timestamp_s;
    std::size_t recent = 0;
    for (const TamberlaneIMUStreamSample& sample : all) {
        recent += sample.timestamp_s > newest - 0.2;
    }
    EXPECT_GE(recent, 190u);
}

INSTANTIATE_TEST_SUITE_P(
    Events, StreamEvent,
    ::testing::Values(EventCase{"WriterStalls", "stall@0.2:0.7", 1.5, 1, 0, true, false},
                      EventCase{"PathVanishes", "vanish@0.2:0.9", 1.8, 1, 0, true, false},
                      // Back before the ring forgets what came after the
                      // last sample returned: nothing lost, however busy
                      // the machine.
                      EventCase{"SameHeadsetReconnects", "reconnect@0.2:0.1", 1.0, 1, 0, false,
                                false},
                      EventCase{"AnotherHeadset", "new-serial@0.2:0.1", 1.0, 1, 0, false, true},
                      EventCase{"ClockJumps", "jump@0.3:60", 0.8, 0, 1, false, false}),
    CaseName());

}  // namespace
}  // namespace testhost
