// Recordings played through the whole chain: a probe recording comes back
// bit for bit, every recording the probe writes replays, a real foreign
// recording comes back converted, times stay exact, and real time follows
// the session's clock wherever it is.
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "csv_text.h"
#include "probe.h"
#include "recordings/recording.h"
#include "replay_fixture.h"
#include "scenario.h"

namespace testhost {
namespace {

void expectSameBits(const Row& actual, const Row& expected, size_t row) {
    EXPECT_EQ(actual.t, expected.t) << "row " << row;
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(bitsOf(actual.g[axis]), bitsOf(expected.g[axis])) << "row " << row;
        EXPECT_EQ(bitsOf(actual.a[axis]), bitsOf(expected.a[axis])) << "row " << row;
    }
}

TEST_F(Replay, AProbeRecordingComesBackBitForBitThenTheHeadsetIsGone) {
    // Sixteen samples with awkward values: float32 bit patterns no short
    // decimal gives, the largest float (written a little above it) and
    // the least, and timestamps that no binary fraction holds.
    std::vector<Row> sent;
    std::vector<TamberlaneRuntimeImuAnswer> gyro, accel, stamps;
    for (uint32_t i = 0; i < 16; ++i) {
        // From 0.0037, not 0: a probe recording replays its own times, unchanged.
        Row r = {0.0037 + i * 0.0011 + (i > 0 ? 1e-9 : 0.0),
                 {fromBits(0x3DCCCCCD + i * 7919), -fromBits(0x3F7FFFFF - i),
                  1e-30f * static_cast<float>(i)},
                 {fromBits(0xC11CF5C3 + i), 0.1f * static_cast<float>(i), -0.0f}};
        if (i == 15) {
            r.g[2] = std::numeric_limits<float>::max();
            r.a[2] = -std::numeric_limits<float>::max();
        } else if (i == 14) {
            r.g[2] = std::numeric_limits<float>::denorm_min();
        }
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
    ASSERT_NO_FATAL_FAILURE(record(plugin, recording, 16));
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
    EXPECT_EQ(written[0].t, 0.0037);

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
    tamberlane_host::setEnvironment("TAMBERLANE_REPLAY_LOOP", "1");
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
    tamberlane_host::setEnvironment("TAMBERLANE_REPLAY_AXES", "x,z,-y");
    tamberlane_host::setEnvironment("TAMBERLANE_REPLAY_ACCEL_SIGN", "-1");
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

    // From the pose, a sample is two raw-universe queries (the gyroscope's
    // and the accelerometer's): whole samples walk row by row, and a host
    // that reads only the gyroscope gets each row twice, never one skipped.
    openReplay("replay-step+no-raw-imu:" + path);
    for (float expected : {1.0f, 7.0f, 13.0f}) {
        EXPECT_EQ(complete(false).g[0], expected) << "gyroscope from the pose's angular velocity";
    }
    plugin.ShutdownPlugin();
    openReplay("replay-step+no-raw-imu:" + path);
    float g[3];
    for (float expected : {1.0f, 1.0f, 7.0f, 7.0f, 13.0f, 13.0f}) {
        ASSERT_TRUE(plugin.GetRawGyroscopeData(&g[0], &g[1], &g[2]));
        EXPECT_EQ(g[0], expected) << "the gyroscope alone";
    }
}

// Whatever the probe writes, its reader takes back: a sensor value that is
// no number (nan, inf, -inf, as the probe writes them) replays as itself,
// in its recordings of the polled getters and of the stream; a number too
// large for a float, or an empty value, is still refused.
TEST_F(Replay, ValuesThatAreNoNumbersReplayAsWritten) {
    const std::string path = file("no-numbers.csv");
    writeFile(path, std::string(kThreeRows).substr(0, std::string(kThreeRows).find('\n') + 1) +
                        "0,0,nan,inf,-inf,4,5,6,true\n0.01,0.01,7,8,9,10,11,12,true\n");
    openReplay("replay-step:" + path);
    const Row r = complete();
    EXPECT_TRUE(std::isnan(r.g[0]));
    EXPECT_EQ(r.g[1], std::numeric_limits<float>::infinity());
    EXPECT_EQ(r.g[2], -std::numeric_limits<float>::infinity());
    plugin.ShutdownPlugin();

    const std::string stream = file("no-numbers-stream.csv");
    writeFile(stream,
              "# tamberlane IMU stream\n"
              "elapsed_s,timestamp_s,gyro_x,gyro_y,gyro_z,accel_x,accel_y,accel_z,off_scale\n"
              "0.1,0,inf,-inf,nan,1,2,3,0\n0.2,0.001,1,2,3,4,5,6,0\n");
    runtime::Recording recording;
    std::string error;
    ASSERT_TRUE(runtime::readRecording(stream, runtime::AxisMapping{}, recording, error)) << error;
    EXPECT_EQ(recording.stream[0].gyroscope[0], std::numeric_limits<double>::infinity());
    EXPECT_EQ(recording.stream[0].gyroscope[1], -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(recording.stream[0].gyroscope[2]));

    for (const char* value : {"3.4028236e+38", ""}) {
        writeFile(path, std::string(kThreeRows).substr(0, std::string(kThreeRows).find('\n') + 1) +
                            "0,0," + value + ",2,3,4,5,6,true\n0.01,0.01,7,8,9,10,11,12,true\n");
        EXPECT_NE(refusal("replay-step:" + path).find("row 2: "), std::string::npos) << value;
    }
}

// A time of more significant digits than are kept exactly still rounds to
// the nearest double: just past the midpoint between 1 and the double
// after it, it is that double, not 1.
TEST_F(Replay, ATimeOfManyDigitsRoundsToNearest) {
    const std::string path = file("many-digits.csv");
    writeFile(path, std::string(kThreeRows).substr(0, std::string(kThreeRows).find('\n') + 1) +
                        "0,0,1,2,3,4,5,6,true\n"
                        "1,1.000000000000000111022302462515654042363166809082031250001,1,2,3,4,"
                        "5,6,true\n"
                        "2,2,1,2,3,4,5,6,true\n");
    openReplay("replay-step:" + path);
    complete();
    EXPECT_EQ(complete().t, 1.0 + std::ldexp(1.0, -52));
}

// A recording that measured nothing whole (OpenComposite's, from the pose)
// serves only that, whichever variant is named: never the raw IMU
// interface, timestamps or the IO buffers of the variant.
TEST_F(Replay, ANamedVariantNeverUpgradesAnUnmeasuredRecording) {
    const std::string recording = file("pose-recording.csv");
    ASSERT_TRUE(rt().Simulate("poses"));
    record(plugin, recording, 5);
    for (const char* variant : {"replay+io-buffers:", "replay+pose-invalid:", "replay+no-raw-imu:",
                                "replay-step+no-raw-imu:", "replay:"}) {
        SCOPED_TRACE(variant);
        ASSERT_TRUE(rt().Simulate((variant + recording).c_str()));
        {
            StderrCapture said;
            ASSERT_TRUE(plugin.InitializePlugin()) << said.text();
            EXPECT_NE(said.text().find("it serves only what its rows came from, the raw-universe "
                                       "pose ("),
                      std::string::npos)
                << said.text();
        }
        EXPECT_FALSE(plugin.IsRawIMUDataAvailable());
        double timestamp = -1.0;
        EXPECT_FALSE(plugin.GetIMUSampleTimestamp(&timestamp));
        plugin.ShutdownPlugin();
    }
}

// Every recording the probe writes replays, and reads as it was recorded:
// what was measured whole comes back whole, and what came from the pose or
// the IO buffers comes back from them, never upgraded to a measurement.
TEST_F(Replay, EveryRecordingTheProbeWritesReplaysAsItWasRecorded) {
    const std::string threeRows = file("three-rows.csv");
    writeFile(threeRows, kThreeRows);
    const std::string recording = file("variant-recording.csv");
    const std::string variants[] = {"full",         "no-raw-imu",   "io-buffers",
                                    "pose-invalid", "disconnected", "replay-step:" + threeRows};
    for (const std::string& variant : variants) {
        SCOPED_TRACE(variant);
        ASSERT_TRUE(rt().Simulate(variant.c_str()));
        record(plugin, recording, 5);
        const std::vector<std::string> rows = lines(readFile(recording));
        ASSERT_EQ(rows.size(), 6u);
        // The replay's clock: the timestamps when every row has one, else
        // the probe's elapsed time; each row is read half way to the next
        // (the last lasts a typical step, which may be none).
        std::vector<double> times;
        bool timestamped = true;
        bool measured = false;
        for (size_t i = 1; i < rows.size(); ++i) {
            timestamped = timestamped && !fields(rows[i])[1].empty();
            measured = measured || fields(rows[i])[8] == "true";
        }
        for (size_t i = 1; i < rows.size(); ++i) {
            times.push_back(std::strtod(fields(rows[i])[timestamped ? 1 : 0].c_str(), nullptr));
        }
        rt().SetManualClock(true, 0.0);
        {
            StderrCapture said;
            openReplay("replay:" + recording);
        }
        for (size_t i = 0; i + 1 < times.size(); ++i) {
            rt().SetManualClock(true, (times[i] + times[i + 1]) / 2 - times[0]);
            const std::vector<std::string> f = fields(rows[i + 1]);
            // After the three rows ended, what a measured replay serves there;
            // of two rows at one time, the replay serves the later.
            if ((measured && f[8] != "true") || times[i] == times[i + 1]) {
                continue;
            }
            const Row r = complete(f[8] == "true");
            EXPECT_EQ(r.g[0], std::strtof(f[2].c_str(), nullptr)) << rows[i + 1];
            EXPECT_EQ(r.a[1], std::strtof(f[6].c_str(), nullptr)) << rows[i + 1];
        }
        plugin.ShutdownPlugin();
    }
    std::remove(recording.c_str());
}

TEST_F(Replay, ACompleteValueOtherThanTrueOrFalseIsRefused) {
    const std::string path = file("maybe-complete.csv");
    std::string text = kThreeRows;
    text.replace(text.find("true"), 4, "maybe");
    writeFile(path, text);
    EXPECT_EQ(refusal("replay-step:" + path),
              replayRefused(path, "row 2: complete \"maybe\" is neither true nor false"));
    std::remove(path.c_str());
}

TEST_F(Replay, EpochTimesKeepTheirStepsToTheLastDigitWritten) {
    // 1 ms steps from an epoch time, as integer nanoseconds and as decimal
    // seconds: relative to the first row, each is the double nearest to
    // k ms.
    const long long kEpoch_ns = 1700000000123456789LL;
    const std::string header =
        ",Gyroscope X (deg/s),Gyroscope Y (deg/s),Gyroscope Z (deg/s),Accelerometer X (g),"
        "Accelerometer Y (g),Accelerometer Z (g)\n";
    std::string nanoseconds = "Time (ns)" + header;
    std::string seconds = "Time (s)" + header;
    for (long long k = 0; k < 8; ++k) {
        const long long t_ns = kEpoch_ns + k * 1000000;
        const std::string fraction = std::to_string(t_ns % 1000000000LL);
        nanoseconds += std::to_string(t_ns) + ",0,0,0,0,0,1\n";
        seconds += std::to_string(t_ns / 1000000000LL) + "." +
                   std::string(9 - fraction.size(), '0') + fraction + ",0,0,0,0,0,1\n";
    }
    for (const std::string& content : {nanoseconds, seconds}) {
        const std::string path = file("epoch-times.csv");
        writeFile(path, content);
        openReplay("replay-step:" + path);
        for (int k = 0; k < 8; ++k) {
            EXPECT_EQ(complete().t, std::strtod((std::to_string(k) + "e-3").c_str(), nullptr))
                << content.substr(0, 9) << " row " << k;
        }
        plugin.ShutdownPlugin();
    }
}

TEST_F(Replay, TimesFarApartInScaleKeepEveryDigit) {
    // A first time near zero written to 17 digits, as a double's shortest
    // form can be, and later ones of every scale: each row's time is the
    // double nearest to its exact difference to the first, which takes
    // more digits than 64 bits hold.
    const struct {
        const char* written;
        const char* sinceFirst;
    } kRows[] = {
        {"9.9999999999999995e-08", "0"},
        {"0.0010000001000000001", "0.000999900100000000100005"},
        {"999.99801009997998", "999.998009999979980000000005"},
        {"123456.78901234567e-2", "1234.567890023456700000000005"},
        {"1999.9980201999798", "1999.998020099979800000000005"},
        {"3.0000000000000004e3", "2999.999999900000400000000005"},
    };
    std::string content =
        "Time (s),Gyroscope X (rad/s),Gyroscope Y (rad/s),Gyroscope Z (rad/s),"
        "Accelerometer X (m/s^2),Accelerometer Y (m/s^2),Accelerometer Z (m/s^2)\n";
    for (const auto& row : kRows) {
        content += std::string(row.written) + ",0,0,0,0,0,9.8\n";
    }
    const std::string path = file("far-apart-times.csv");
    writeFile(path, content);
    openReplay("replay-step:" + path);
    for (const auto& row : kRows) {
        double expected = 0.0;
        const std::string exact = row.sinceFirst;
        std::from_chars(exact.data(), exact.data() + exact.size(), expected);
        EXPECT_EQ(complete().t, expected) << row.written;
    }
    plugin.ShutdownPlugin();
    std::remove(path.c_str());
}

TEST_F(Replay, ALoopedClockAnywhereServesARowOfTheRecording) {
    // At 31590.3 s a two-row loop of 0.1 s has a remainder that rounds
    // just below zero if computed by subtraction.
    const std::string path = file("two-rows.csv");
    writeFile(path,
              "Time (s),Gyro X (rad/s),Gyro Y (rad/s),Gyro Z (rad/s),Accel X (m/s^2),"
              "Accel Y (m/s^2),Accel Z (m/s^2)\n0,1,0,0,0,0,0\n0.05,2,0,0,0,0,0\n");
    tamberlane_host::setEnvironment("TAMBERLANE_REPLAY_LOOP", "1");
    rt().SetManualClock(true, 0.0);
    openReplay("replay:" + path);
    for (double elapsed : {31590.3, 0.1, 1e300, -1.0, std::nan("")}) {
        rt().SetManualClock(true, elapsed);
        const Row r = complete();
        EXPECT_TRUE(r.g[0] == 1.0f || r.g[0] == 2.0f) << elapsed << ": " << r.g[0];
        EXPECT_TRUE(std::isfinite(r.t)) << elapsed;
        if (elapsed > 0.0 && elapsed < 1e9) {
            EXPECT_NEAR(r.t, elapsed, 0.1) << elapsed;
        }
    }
}

// The host's locale, not the runtime's, decides how its C library reads
// "0.01": a host that writes 1,5 must still get its recordings played.
class HostLocale {
public:
    explicit HostLocale(const char* name) : set_(std::setlocale(LC_ALL, name) != nullptr) {}
    ~HostLocale() { std::setlocale(LC_ALL, "C"); }
    bool set() const { return set_; }

private:
    bool set_;
};

TEST_F(Replay, AHostInADecimalCommaLocaleStillReadsRecordings) {
#if defined(_WIN32)
    const HostLocale german("German_Germany.1252");
#else
    // Made by the suites' set-up with localedef, into LOCPATH.
    const HostLocale german("de_DE.UTF-8");
#endif
    ASSERT_TRUE(german.set()) << "the suites' set-up generates this locale";
    const std::string path = file("three-rows.csv");
    writeFile(path, kThreeRows);
    openReplay("replay-step:" + path);
    for (double expected : {0.0, 0.01, 0.02}) {
        EXPECT_EQ(complete().t, expected);
    }
}

TEST_F(Replay, ByteOrderMarksPlusSignsAndTinyValuesAreRead) {
    const std::string path = file("spreadsheet.csv");
    writeFile(path,
              "\xEF\xBB\xBFTime (s),Gyro X (rad/s),Gyro Y (rad/s),Gyro Z (rad/s),Accel X (g),"
              "Accel Y (g),Accel Z (g)\r\n+0,+1.5,1e-50,-0,0,0,+1\r\n0.01,0,0,0,0,0,1\r\n");
    openReplay("replay-step:" + path);
    const Row r = complete();
    EXPECT_EQ(r.g[0], 1.5f);
    EXPECT_EQ(bitsOf(r.g[1]), bitsOf(0.0f)) << "below a float's least value it plays as zero";
    EXPECT_EQ(r.a[2], 9.80665f);
}

// The span is the last row's time less the first's: 6e8 s plays.
TEST_F(Replay, RowsSpanningUpTo1e9SecondsPlay) {
    const std::string path = file("long-span.csv");
    writeFile(path, std::string(kThreeRows).substr(0, std::string(kThreeRows).find('\n') + 1) +
                        "0,0,1,2,3,4,5,6,true\n600000000,600000000,7,8,9,10,11,12,true\n");
    openReplay("replay-step:" + path);
    EXPECT_EQ(complete().t, 0.0);
    EXPECT_EQ(complete().t, 6e8);
    std::remove(path.c_str());
}

TEST_F(Replay, BadSettingsAndVariantsAreRefused) {
    const std::string path = file("three-rows.csv");
    writeFile(path, kThreeRows);
    EXPECT_FALSE(rt().Simulate(("replay-stepp:" + path).c_str()));
    EXPECT_FALSE(rt().Simulate("replay:"));
    EXPECT_FALSE(rt().Simulate(("replay+no-such:" + path).c_str()));

    tamberlane_host::setEnvironment("TAMBERLANE_REPLAY_AXES", "x,x,y");
    ASSERT_TRUE(rt().Simulate(("replay:" + path).c_str()));
    StderrCapture err;
    EXPECT_FALSE(plugin.InitializePlugin());
    EXPECT_NE(err.text().find("TAMBERLANE_REPLAY_AXES=\"x,x,y\" is no axis mapping"),
              std::string::npos)
        << err.text();
}

}  // namespace
}  // namespace testhost
