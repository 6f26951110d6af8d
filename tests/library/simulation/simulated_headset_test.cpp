// The simulated headset behind the demo: its motion is physically
// consistent, and each variant leaves the library the source chain it is
// named for.
#include <array>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "plugin_test.h"
#include "scenario.h"

namespace testhost {
namespace {

using Matrix = std::array<double, 9>;
using Vector = std::array<double, 3>;

// The rotation is stored by rows: the element at row r and column c is rotation[r * 3 + c], the
// layout bodyRateFromRotation() relies on.
struct Motion {
    Matrix rotation;
    Vector gyroscope;
    Vector accelerometer;
};

// Asks for the motion at a chosen time, not at the runtime's current one, so the tests can look at
// moments just before and after t.
Motion motionAt(double t) {
    Motion m;
    runtime().SimulatedMotion(t, m.rotation.data(), m.gyroscope.data(), m.accelerometer.data());
    return m;
}

double norm(const Vector& v) {
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// The body rate a change of orientation implies: R^T dR/dt is the skew
// matrix of the angular velocity in the head frame.
Vector bodyRateFromRotation(double t) {
    // Half the span of a central difference. Its error shrinks with the square of h, while a much
    // smaller h would lose digits in subtracting nearly equal matrices. At t = 0 the motion is
    // also asked for at -1e-5.
    constexpr double h = 1e-5;
    const Matrix a = motionAt(t - h).rotation;
    const Matrix b = motionAt(t + h).rotation;
    const Matrix r = motionAt(t).rotation;
    double omega[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            omega[i][j] = 0.0;
            for (int k = 0; k < 3; ++k) {
                // Indexing r by k * 3 + i walks down column i, which multiplies by the transpose
                // without forming it.
                omega[i][j] += r[k * 3 + i] * (b[k * 3 + j] - a[k * 3 + j]) / (2 * h);
            }
        }
    }
    // Picks x, y and z out of the skew matrix. For a turn about z at rate w, starting from no
    // rotation, the entry in row 1, column 0 is w and the x and y picks are 0.
    return {omega[2][1], omega[0][2], omega[1][0]};
}

TEST(SimulatedMotion, GyroscopeIsTheRateOfChangeOfOrientation) {
    double largest = 0.0;
    // The step gives 876 times over the 12 s, and it is no multiple of a millisecond, so the times
    // do not settle on round values.
    for (double t = 0.0; t < 12.0; t += 0.0137) {
        const Vector expected = bodyRateFromRotation(t);
        const Vector gyroscope = motionAt(t).gyroscope;
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(gyroscope[axis], expected[axis], 1e-3) << "t=" << t << " axis " << axis;
        }
        // Kept because a motionless simulation would pass the comparison above with zeros on both
        // sides.
        largest = std::max(largest, norm(gyroscope));
    }
    EXPECT_GT(largest, 0.5) << "the head really turns";
}

TEST(SimulatedMotion, AccelerometerReadsGravityWhileAtRest) {
    // Begins 0.05 s after the 4 s mark at which the loop over the moving part ends.
    for (double t = 4.05; t < 5.95; t += 0.05) {
        const Motion m = motionAt(t);
        EXPECT_NEAR(norm(m.accelerometer), 9.81, 1e-6) << "t=" << t;
        // Together with the norm this pins the other two axes: both tolerances of 1e-6 leave x and
        // z no more than a few thousandths.
        EXPECT_NEAR(m.accelerometer[1], -9.81, 1e-6) << "level at rest, y up";
        EXPECT_NEAR(norm(m.gyroscope), 0.0, 1e-9);
    }
    // While the head moves, its own acceleration adds to gravity, so the norm may range from 8.81
    // to 10.81.
    for (double t = 0.0; t < 4.0; t += 0.05) {
        EXPECT_NEAR(norm(motionAt(t).accelerometer), 9.81, 1.0) << "t=" << t;
    }
}

class SimulatedHeadset : public PluginTest {
protected:
    // Reset() comes last, so the simulation stays in place while PluginTest takes the test down.
    void TearDown() override {
        PluginTest::TearDown();
        runtime().Reset();
    }
};

TEST_F(SimulatedHeadset, DeliversCompleteSamplesThatFollowTheMotion) {
    // Simulate() answers false for a variant it does not know, and has to be called before open()
    // for the session to find the simulated headset.
    ASSERT_TRUE(rt().Simulate("full"));
    open();
    EXPECT_STREQ(plugin.GetDriverName(), "tamberlane_simulator");
    // Below zero, so that a first timestamp of exactly 0 still counts as an advance.
    double previous = -1.0;
    for (int i = 0; i < 40; ++i) {
        double t = 0.0;
        float g[3], a[3];
        ASSERT_TRUE(plugin.GetCompleteIMUSampleData(&t, &g[0], &g[1], &g[2], &a[0], &a[1], &a[2]));
        EXPECT_GT(t, previous) << "timestamps advance";
        previous = t;
        // Gyroscope, accelerometer and timestamp are read microseconds apart,
        // so the motion at the timestamp matches them to within the noise
        // (six of its default sigmas, 3.8 mrad/s and 0.025 m/s^2 at 1 kHz)
        // and one sample's change.
        const Motion m = motionAt(t);
        for (int axis = 0; axis < 3; ++axis) {
            // Six sigmas are 6 * 0.0038 = 0.0228 rad/s and 6 * 0.025 = 0.15 m/s^2; the limits of
            // 0.025 and 0.16 leave the rest for the motion between the reads.
            EXPECT_NEAR(g[axis], m.gyroscope[axis], 0.025);
            EXPECT_NEAR(a[axis], m.accelerometer[axis], 0.16);
        }
        // About three samples pass at 1000 Hz, which is what lets the loop demand a strictly
        // larger timestamp.
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
}

TEST_F(SimulatedHeadset, TimestampsNeverGoBack) {
    ASSERT_TRUE(rt().Simulate("full"));
    open();
    double previous = -1.0;
    for (int i = 0; i < 5000; ++i) {
        double t = 0.0;
        ASSERT_TRUE(plugin.GetIMUSampleTimestamp(&t));
        // Equal is allowed here, unlike above: without a sleep many reads fall within the same
        // millisecond.
        ASSERT_GE(t, previous);
        EXPECT_NEAR(t * 1000.0, std::round(t * 1000.0), 1e-6) << "whole samples at 1000 Hz";
        previous = t;
    }
}

// A variant and what the plugin should make of it. rawImuAvailable and complete are separate
// because the raw interface can be available while no complete sample can be had, as in NoRawImu
// and PoseInvalid.
struct VariantCase {
    const char* what;
    const char* variant;
    int32_t trackingState;
    bool connected;
    bool rawImuAvailable;
    bool complete;
    const char* firstGyroscopeCall;  // what the gyroscope chain asks first
    bool nominalGravity;
};

class SimulatedVariant : public SimulatedHeadset,
                         public ::testing::WithParamInterface<VariantCase> {};

TEST_P(SimulatedVariant, LeavesTheLibraryItsSourceChain) {
    const VariantCase& c = GetParam();
    ASSERT_TRUE(rt().Simulate(c.variant));
    open();
    EXPECT_EQ(plugin.GetTrackingState(), c.trackingState);
    EXPECT_EQ(plugin.IsHeadsetConnected(), c.connected);
    EXPECT_EQ(plugin.IsRawIMUDataAvailable(), c.rawImuAvailable);
    // Drops the calls made by the three status queries, so the first entry below belongs to the
    // sample query.
    calls();

    double t = -1.0;
    float g[3], a[3];
    EXPECT_EQ(plugin.GetCompleteIMUSampleData(&t, &g[0], &g[1], &g[2], &a[0], &a[1], &a[2]),
              c.complete);
    const Calls asked = calls();
    // front() on an empty log would be undefined, so the test stops here instead.
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front(), c.firstGyroscopeCall);
    if (c.nominalGravity) {
        // The bits of -9.81f. An exact match tells the nominal value filled in by the library from
        // a measured one, which carries noise and merely lies near it.
        EXPECT_EQ(bitsOf(a[1]), 0xC11CF5C3u);
    } else if (c.connected) {
        EXPECT_NEAR(a[1], -9.81, 1.5) << "a measured accelerometer sample";
        EXPECT_NE(bitsOf(a[1]), 0xC11CF5C3u);
    } else {
        // g and a start uninitialised, so these zeros must have been written by the query even
        // though it answered false.
        EXPECT_EQ((std::array<float, 6>{g[0], g[1], g[2], a[0], a[1], a[2]}),
                  (std::array<float, 6>{}));
    }
}

// Full is the one variant that yields a complete sample and is first asked for the raw gyroscope;
// the others start at the IMU poses. PoseInvalid still expects a measured accelerometer.
INSTANTIATE_TEST_SUITE_P(
    Variants, SimulatedVariant,
    ::testing::Values(
        VariantCase{"Full", "full", 3, true, true, true, kRawGyroscope, false},
        VariantCase{"NoRawImu", "no-raw-imu", 3, true, true, false, kImuPoses, true},
        VariantCase{"IoBuffers", "io-buffers", 3, true, true, false, kImuPoses, false},
        VariantCase{"SteamVr", "steamvr", 3, true, false, false, kImuPoses, true},
        VariantCase{"Poses", "poses", 3, true, false, false, kImuPoses, true},
        VariantCase{"Disconnected", "disconnected", 1, false, false, false, kImuPoses, false},
        VariantCase{"PoseInvalid", "pose-invalid", 2, true, true, false, kImuPoses, false}),
    CaseName());

// A switch of the runtime takes 0 or 1; anything else refuses the session
// with a line naming the variable and its values, never read as off.
TEST_F(SimulatedHeadset, ASwitchOtherThanZeroOrOneRefusesTheSession) {
    for (const char* name : {"TAMBERLANE_RUNTIME_CHATTER", "TAMBERLANE_RUNTIME_ABORT_AT_OPEN"}) {
        for (const char* value : {"yes", "true", "2"}) {
            tamberlane_host::setEnvironment(name, value);
            // Simulate() succeeds even with the bad switch; it is InitializePlugin that has to
            // refuse.
            ASSERT_TRUE(rt().Simulate("full"));
            StderrCapture err;
            EXPECT_FALSE(plugin.InitializePlugin()) << name << "=" << value;
            EXPECT_NE(err.text().find(std::string("tamberlane runtime: ") + name + "=\"" + value +
                                      "\" must be 0 or 1\n"),
                      std::string::npos)
                << err.text();
            // Cleared before the next name is tried, so that each message can be about one switch
            // alone.
            tamberlane_host::unsetEnvironment(name);
        }
    }
}

// A step of more than a second would move the headset's clock by hours at
// a sample (1e-6 Hz: 11 days a sample); 0 is the real clock.
TEST_F(SimulatedHeadset, AStepRateOutsideOneHertzToOneMegahertzRefusesTheSession) {
    // Both limits are themselves accepted, with a value just above the upper one refused. 1e-320
    // is smaller than a normal double can hold, and must be refused rather than taken for the 0
    // that means the real clock.
    const struct {
        const char* value;
        bool taken;
    } cases[] = {{"0", true},         {"1", true},      {"1000000", true}, {"0.5", false},
                 {"0.000001", false}, {"1e-24", false}, {"1e-320", false}, {"1000001", false}};
    for (const auto& c : cases) {
        tamberlane_host::setEnvironment("TAMBERLANE_SIMULATED_STEP_HZ", c.value);
        ASSERT_TRUE(rt().Simulate("full"));
        StderrCapture err;
        EXPECT_EQ(plugin.InitializePlugin(), c.taken) << c.value << ": " << err.text();
        if (!c.taken) {
            EXPECT_NE(err.text().find(std::string("TAMBERLANE_SIMULATED_STEP_HZ=\"") + c.value +
                                      "\" must be 0, or a decimal from 1 to 1000000"),
                      std::string::npos)
                << err.text();
        }
        // Called after refusals as well, so each rate meets a plugin that is not open.
        plugin.ShutdownPlugin();
    }
    tamberlane_host::unsetEnvironment("TAMBERLANE_SIMULATED_STEP_HZ");
}

TEST(SimulatedVariantName, UnknownIsRefused) {
    EXPECT_FALSE(runtime().Simulate("no-such"));
}

}  // namespace
}  // namespace testhost
