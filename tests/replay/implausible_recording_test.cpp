// Recordings that play, but not as an IMU would have recorded them: the
// runtime warns on one line that names the unit or the setting to look at,
// and still plays. A replay setting with no replay to act on is named too.
#include <gtest/gtest.h>

#include <string>

#include "replay_fixture.h"
#include "stderr_capture.h"

namespace testhost {
namespace {

constexpr const char* kForeignHeader =
    "Time (s),Gyroscope X (deg/s),Gyroscope Y (deg/s),Gyroscope Z (deg/s),Accelerometer X (g),"
    "Accelerometer Y (g),Accelerometer Z (g)\n";

struct DoubtCase {
    const char* what;
    const char* rows;      // after the foreign header
    const char* expected;  // the warning after its prefix; null: no warning at all
    const char* accelerometerSign = nullptr;  // TAMBERLANE_REPLAY_ACCEL_SIGN, when set
};

class ImplausibleRecording : public Replay, public ::testing::WithParamInterface<DoubtCase> {};

TEST_P(ImplausibleRecording, IsPlayedWithAWarningThatNamesWhatToCheck) {
    const DoubtCase& c = GetParam();
    const std::string path = file(std::string("doubt-") + c.what + ".csv");
    writeFile(path, std::string(kForeignHeader) + c.rows);
    if (c.accelerometerSign != nullptr) {
        tamberlane_host::setEnvironment("TAMBERLANE_REPLAY_ACCEL_SIGN", c.accelerometerSign);
    }
    ASSERT_TRUE(rt().Simulate(("replay:" + path).c_str()));
    StderrCapture err;
    ASSERT_TRUE(plugin.InitializePlugin()) << err.text();
    const std::string said = err.text();
    if (c.expected == nullptr) {
        EXPECT_EQ(said.find("Warning"), std::string::npos) << said;
        return;
    }
    // One "Warning:", the runtime's, before what to check.
    const std::string prefix = "Warning: tamberlane runtime: replaying \"" + path + "\": ";
    EXPECT_NE(said.find(prefix + c.expected), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(
    Doubts, ImplausibleRecording,
    ::testing::Values(
        DoubtCase{"Plausible", "0,0,0,0,0,-1,0\n0.01,0,0,0,0,-1,0\n0.02,0,0,0,0,-1,0\n", nullptr},
        // m/s^2 under a (g) header: 9.81 g.
        DoubtCase{"MetresPerSecondSquaredUnderG",
                  "0,0,0,0,0,-9.81,0\n0.01,0,0,0,0,-9.81,0\n0.02,0,0,0,0,-9.81,0\n",
                  "the accelerometer's median magnitude is 96.2 m/s^2 (9.81 g), not about 1 g: "
                  "is the unit in its column's header right, (g) or (m/s^2)?"},
        // Milliseconds under (s): 10 s steps.
        DoubtCase{"MillisecondsUnderSeconds", "0,0,0,0,0,-1,0\n10,0,0,0,0,-1,0\n20,0,0,0,0,-1,0\n",
                  "the median step between rows is 10 s (0.1 Hz), which no IMU takes: is the "
                  "unit in the time column's header right"},
        DoubtCase{"MicrosecondSteps", "0,0,0,0,0,-1,0\n1e-6,0,0,0,0,-1,0\n2e-6,0,0,0,0,-1,0\n",
                  "the median step between rows is 1e-06 s"},
        // A z-up sensor played without TAMBERLANE_REPLAY_AXES.
        DoubtCase{"ZUpWithoutAxes", "0,0,0,0,0,0,1\n0.01,0,0,0,0,0,1\n0.02,0,0,0,0,0,1\n",
                  "gravity points along the head's +z, not -y: TAMBERLANE_REPLAY_AXES turns "
                  "the recording's axes into the head's"},
        DoubtCase{"UpwardsAtRest", "0,0,0,0,0,1,0\n0.01,0,0,0,0,1,0\n0.02,0,0,0,0,1,0\n",
                  "gravity points along the head's +y (up), not -y: a sensor that reads +1 g "
                  "upwards at rest wants TAMBERLANE_REPLAY_ACCEL_SIGN=-1"},
        // The sign setting already given: the advice is to take it back.
        DoubtCase{"UpwardsWithTheSignAlreadySet",
                  "0,0,0,0,0,-1,0\n0.01,0,0,0,0,-1,0\n0.02,0,0,0,0,-1,0\n",
                  "gravity points along the head's +y (up), not -y, with "
                  "TAMBERLANE_REPLAY_ACCEL_SIGN=-1 set: this recording reads -1 g upwards at rest "
                  "already; unset it",
                  "-1"}),
    CaseName());

TEST_F(Replay, AReplaySettingWithoutAReplayIsNamed) {
    tamberlane_host::setEnvironment("TAMBERLANE_REPLAY_AXES", "x,z,-y");
    ASSERT_TRUE(rt().Simulate("full"));
    StderrCapture err;
    ASSERT_TRUE(plugin.InitializePlugin()) << err.text();
    EXPECT_EQ(err.text(),
              "Warning: tamberlane runtime: TAMBERLANE_REPLAY_AXES is set, but the chosen variant "
              "replays nothing; it has no effect\n");
}

// The end of a recording that does not loop is said once a session; a loop
// says nothing at its turns.
TEST_F(Replay, TheEndOfARecordingIsSaidOnceAndALoopSaysNothing) {
    const std::string path = file("ends.csv");
    writeFile(path, std::string(kForeignHeader) + "0,0,0,0,0,-1,0\n0.01,0,0,0,0,-1,0\n");
    for (const char* loop : {"0", "1"}) {
        tamberlane_host::setEnvironment("TAMBERLANE_REPLAY_LOOP", loop);
        openReplay("replay-step:" + path);
        StderrCapture err;
        for (int i = 0; i < 6; ++i) {
            complete(loop[0] == '1' || i < 2);
        }
        plugin.ShutdownPlugin();
        const std::string expected =
            loop[0] == '1' ? ""
                           : "tamberlane runtime: the replay of \"" + path +
                                 "\" has ended (2 rows, 0.02 s); the headset reads as "
                                 "disconnected from now on\n";
        EXPECT_EQ(err.text(), expected) << "TAMBERLANE_REPLAY_LOOP=" << loop;
    }
}

}  // namespace
}  // namespace testhost
