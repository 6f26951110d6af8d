// Recordings played through the whole chain: a probe recording comes back
// bit for bit, a real foreign recording comes back converted, real time
// follows the session's clock, and bad files are refused with their line.
#include <cmath>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "csv_text.h"
#include "plugin_test.h"
#include "probe.h"
#include "scenario.h"

namespace testhost {
namespace {

struct Row {
    double t;
    float g[3];
    float a[3];
};

void writeFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

class Replay : public PluginTest {
protected:
    void TearDown() override {
        PluginTest::TearDown();
        rt().SetManualClock(false, 0.0);
        for (const char* name :
             {"TAMBERLANE_REPLAY_LOOP", "TAMBERLANE_REPLAY_AXES", "TAMBERLANE_REPLAY_ACCEL_SIGN"}) {
            unsetEnvironment(name);
        }
        runtime().Reset();
    }

    static std::string file(const std::string& name) { return executableFolder() + name; }

    // Opens a session on the replay `variant` ("replay-step:PATH", ...).
    void openReplay(const std::string& variant) {
        ASSERT_TRUE(rt().Simulate(variant.c_str())) << variant;
        StderrCapture err;
        ASSERT_TRUE(plugin.InitializePlugin()) << err.text();
    }

    Row complete(bool expected = true) {
        Row r = {};
        EXPECT_EQ(plugin.GetCompleteIMUSampleData(&r.t, &r.g[0], &r.g[1], &r.g[2], &r.a[0], &r.a[1],
                                                  &r.a[2]),
                  expected);
        return r;
    }
};

void expectSameBits(const Row& actual, const Row& expected, size_t row) {
    EXPECT_EQ(actual.t, expected.t) << "row " << row;
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(bitsOf(actual.g[axis]), bitsOf(expected.g[axis])) << "row " << row;
        EXPECT_EQ(bitsOf(actual.a[axis]), bitsOf(expected.a[axis])) << "row " << row;
    }
}

TEST_F(Replay, AProbeRecordingComesBackBitForBitThenTheHeadsetIsGone) {
    // Sixteen samples with awkward values: float32 bit patterns no short
    // decimal gives, and timestamps from 0 that no binary fraction holds.
    std::vector<Row> sent;
    std::vector<TamberlaneRuntimeImuAnswer> gyro, accel, stamps;
    for (uint32_t i = 0; i < 16; ++i) {
        Row r = {i * 0.0011 + (i > 0 ? 1e-9 : 0.0),
                 {fromBits(0x3DCCCCCD + i * 7919), -fromBits(0x3F7FFFFF - i),
                  1e-30f * static_cast<float>(i)},
                 {fromBits(0xC11CF5C3 + i), 0.1f * static_cast<float>(i), -0.0f}};
        sent.push_back(r);
        gyro.push_back(delivers(r.g[0], r.g[1], r.g[2]));
        accel.push_back(delivers(r.a[0], r.a[1], r.a[2]));
        stamps.push_back(delivers(0, 0, 0, r.t));
    }
    rt().SetRawImuServed(true, 0);
    scriptRawImu(TAMBERLANE_RUNTIME_GYROSCOPE, gyro);
    scriptRawImu(TAMBERLANE_RUNTIME_ACCELEROMETER, accel);
    scriptRawImu(TAMBERLANE_RUNTIME_TIMESTAMP, stamps);
    const std::string recording = file("probe-recording.csv");
    {
        probe::Options options;
        options.format = probe::Format::Json;
        options.count = 16;
        options.rate_hz = 2000.0;
        options.recordPath = recording;
        std::ostringstream out, err;
        volatile std::sig_atomic_t stop = 0;
        StderrCapture quiet;
        ASSERT_EQ(probe::runProbe(options, "lib", plugin, out, err, stop), probe::kSuccess)
            << err.str();
    }
    // What the probe wrote is what a replay must give back.
    std::vector<Row> written;
    std::ifstream in(recording);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    while (std::getline(in, line)) {
        const std::vector<std::string> f = fields(line);
        ASSERT_EQ(f.size(), 9u) << line;
        Row r = {std::strtod(f[1].c_str(), nullptr), {}, {}};
        for (int axis = 0; axis < 3; ++axis) {
            r.g[axis] = std::strtof(f[2 + axis].c_str(), nullptr);
            r.a[axis] = std::strtof(f[5 + axis].c_str(), nullptr);
        }
        written.push_back(r);
    }
    ASSERT_EQ(written.size(), 16u);
    EXPECT_EQ(written[0].t, 0.0);

    runtime().Reset();
    openReplay("replay-step:" + recording);
    EXPECT_STREQ(plugin.GetDriverName(), "tamberlane_replay");
    EXPECT_EQ(plugin.GetTrackingState(), 3);
    EXPECT_TRUE(plugin.IsRawIMUDataAvailable()) << "an availability check does not skip a row";
    for (size_t i = 0; i < written.size(); ++i) {
        expectSameBits(complete(), written[i], i);
    }
    EXPECT_FALSE(plugin.IsHeadsetConnected()) << "the recording has ended";
    EXPECT_EQ(plugin.GetTrackingState(), 1);
    complete(false);
    std::remove(recording.c_str());
}

const char kThreeRows[] =
    "elapsed_s,timestamp_s,gyro_x_rad_s,gyro_y_rad_s,gyro_z_rad_s,accel_x_m_s2,accel_y_m_s2,"
    "accel_z_m_s2,complete\n"
    "0,0,1,2,3,4,5,6,true\n"
    "0.01,0.01,7,8,9,10,11,12,true\n"
    "0.02,0.02,13,14,15,16,17,18,true\n";

TEST_F(Replay, ALoopStartsAgainWithTimeMovingOn) {
    const std::string path = file("three-rows.csv");
    writeFile(path, kThreeRows);
    setEnvironment("TAMBERLANE_REPLAY_LOOP", "1");
    openReplay("replay-step:" + path);
    const double expected[] = {0.0, 0.01, 0.02, 0.03, 0.04, 0.05, 0.06};
    const float gyroX[] = {1, 7, 13, 1, 7, 13, 1};
    for (int i = 0; i < 7; ++i) {
        const Row r = complete();
        EXPECT_NEAR(r.t, expected[i], 1e-12) << i;
        EXPECT_EQ(r.g[0], gyroX[i]) << i;
    }
}

TEST_F(Replay, RealTimeServesTheLatestRowDueAndNeverRunsAhead) {
    const std::string path = file("three-rows.csv");
    writeFile(path, kThreeRows);
    rt().SetManualClock(true, 0.0);
    openReplay("replay:" + path);
    // elapsed -> the row due: rows last until the next; the last one lasts
    // one median step (0.01 s) and then the recording has ended.
    const struct {
        double elapsed;
        float gyroX;
    } kDue[] = {{0.0, 1}, {0.0099, 1}, {0.01, 7}, {0.0199, 7}, {0.02, 13}, {0.03, 13}};
    for (const auto& due : kDue) {
        rt().SetManualClock(true, due.elapsed);
        const Row r = complete();
        EXPECT_EQ(r.g[0], due.gyroX) << due.elapsed;
        EXPECT_LE(r.t, due.elapsed) << "a timestamp is never ahead of the session";
        EXPECT_EQ(complete().g[0], due.gyroX) << "real time does not move on per request";
    }
    rt().SetManualClock(true, 0.0301);
    EXPECT_FALSE(plugin.IsHeadsetConnected());
    complete(false);
}

TEST_F(Replay, TheRealRecordingIsConvertedToTheHeadFrame) {
    const std::string path = file("data/imu-recording-20s.csv");
    setEnvironment("TAMBERLANE_REPLAY_AXES", "x,z,-y");
    setEnvironment("TAMBERLANE_REPLAY_ACCEL_SIGN", "-1");
    openReplay("replay-step:" + path);

    std::ifstream in(path);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    constexpr double kDegree = 3.14159265358979323846 / 180.0;
    constexpr double kG = 9.80665;
    double first = 0.0;
    double peak = 0.0;
    for (size_t i = 0; std::getline(in, line); ++i) {
        const std::vector<std::string> f = fields(line);
        ASSERT_GE(f.size(), 7u);
        double v[7];
        for (int c = 0; c < 7; ++c) {
            v[c] = std::strtod(f[c].c_str(), nullptr);
        }
        first = i == 0 ? v[0] : first;
        const Row r = complete();
        ASSERT_NEAR(r.t, v[0] - first, 1e-12) << "row " << i;
        // Head x, y, z are the sensor's x, z and -y; gravity's sign flips.
        const double g[3] = {v[1] * kDegree, v[3] * kDegree, -v[2] * kDegree};
        const double a[3] = {-v[4] * kG, -v[6] * kG, v[5] * kG};
        for (int axis = 0; axis < 3; ++axis) {
            ASSERT_FLOAT_EQ(r.g[axis], static_cast<float>(g[axis])) << "row " << i;
            ASSERT_FLOAT_EQ(r.a[axis], static_cast<float>(a[axis])) << "row " << i;
        }
        if (i < 500) {
            // At rest, as the simulated headset at rest: gravity straight
            // down the head's y axis.
            EXPECT_NEAR(r.a[1], -9.81, 0.3) << "row " << i;
            EXPECT_NEAR(std::hypot(r.a[0], r.a[2]), 0.0, 0.5) << "row " << i;
        }
        peak = std::max(peak, std::fabs(static_cast<double>(r.g[0])));
    }
    EXPECT_GT(peak, 1.0) << "the stretch holds real motion";
}

TEST_F(Replay, FallbackChainsPlayTheSameMotion) {
    const std::string path = file("three-rows.csv");
    writeFile(path, kThreeRows);
    openReplay("replay-step+io-buffers:" + path);
    EXPECT_EQ(plugin.GetTrackingState(), 3);
    for (float expected : {1.0f, 7.0f, 13.0f}) {
        const Row r = complete(false);
        EXPECT_EQ(r.g[0], expected) << "gyroscope from its IO buffer";
        EXPECT_EQ(r.a[0], expected + 3) << "accelerometer from its IO buffer";
    }
    plugin.ShutdownPlugin();

    openReplay("replay-step+no-raw-imu:" + path);
    float g[3];
    for (float expected : {1.0f, 7.0f, 13.0f}) {
        ASSERT_TRUE(plugin.GetRawGyroscopeData(&g[0], &g[1], &g[2]));
        EXPECT_EQ(g[0], expected) << "gyroscope from the pose's angular velocity";
    }
}

struct BadFile {
    const char* what;
    const char* content;  // null: no file at all
    const char* reason;
};

class BadRecording : public Replay, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadRecording, IsRefusedWithOneLineNamingFileRowAndFault) {
    const std::string path = file(std::string("bad-") + GetParam().what + ".csv");
    std::remove(path.c_str());
    if (GetParam().content != nullptr) {
        writeFile(path, GetParam().content);
    }
    ASSERT_TRUE(rt().Simulate(("replay-step:" + path).c_str()));
    StderrCapture err;
    EXPECT_FALSE(plugin.InitializePlugin());
    EXPECT_EQ(err.text(), "tamberlane runtime: cannot replay \"" + path +
                              "\": " + GetParam().reason + "\nFailed to initialize OpenVR: 108\n");
    std::remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadRecording,
    ::testing::Values(
        BadFile{"Missing", nullptr, "cannot open it: No such file or directory"},
        BadFile{"Empty", "", "the file is empty"},
        BadFile{"HeaderOnly",
                "Time (s),Gyroscope X (deg/s),Gyroscope Y (deg/s),"
                "Gyroscope Z (deg/s),Accelerometer X (g),Accelerometer Y (g),"
                "Accelerometer Z (g)\n",
                "the file holds no samples"},
        BadFile{"UnknownHeader", "a,b,c\n1,2,3\n",
                "row 1: unknown header, no column for time (expected the probe's CSV header, "
                "or columns such as \"Time (s)\", \"Gyroscope X (deg/s)\", \"Accelerometer X "
                "(g)\")"},
        BadFile{"UnknownUnit", "Time (min),Gyroscope X (deg/s)\n",
                "row 1: unknown unit \"min\" in column 1 (\"Time (min)\")"},
        BadFile{"MalformedNumber",
                "elapsed_s,timestamp_s,gyro_x_rad_s,gyro_y_rad_s,gyro_z_rad_s,accel_x_m_s2,"
                "accel_y_m_s2,accel_z_m_s2,complete\n0,0,1,2,3,4,5,6,true\n0.1,0.1,1,2x,3,4,5,6,"
                "true\n",
                "row 3: malformed number \"2x\" for gyroscope y (column 4)"},
        BadFile{"ShortRow",
                "Time (ms),Gyro X (rad/s),Gyro Y (rad/s),Gyro Z (rad/s),Accel X (m/s^2),"
                "Accel Y (m/s^2),Accel Z (m/s^2)\n0,1,2,3,4,5,6\n5,1,2\n",
                "row 3: no value for gyroscope z (column 4)"},
        BadFile{"TimeGoesBack",
                "Time (s),Gyroscope X (deg/s),Gyroscope Y (deg/s),Gyroscope Z (deg/s),"
                "Accelerometer X (g),Accelerometer Y (g),Accelerometer Z (g)\n"
                "1,0,0,0,0,0,1\n2,0,0,0,0,0,1\n1.5,0,0,0,0,0,1\n",
                "row 4: time goes backwards"}),
    CaseName());

TEST_F(Replay, BadSettingsAndVariantsAreRefused) {
    const std::string path = file("three-rows.csv");
    writeFile(path, kThreeRows);
    EXPECT_FALSE(rt().Simulate(("replay-stepp:" + path).c_str()));
    EXPECT_FALSE(rt().Simulate("replay:"));
    EXPECT_FALSE(rt().Simulate(("replay+no-such:" + path).c_str()));

    setEnvironment("TAMBERLANE_REPLAY_AXES", "x,x,y");
    ASSERT_TRUE(rt().Simulate(("replay:" + path).c_str()));
    StderrCapture err;
    EXPECT_FALSE(plugin.InitializePlugin());
    EXPECT_NE(err.text().find("TAMBERLANE_REPLAY_AXES=\"x,x,y\" is no axis mapping"),
              std::string::npos)
        << err.text();
}

}  // namespace
}  // namespace testhost
