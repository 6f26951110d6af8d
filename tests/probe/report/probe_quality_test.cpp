// How the probe judges a stream: counted from the runtime's timestamps, put
// into words, a constant source named, the runtime's own clock shown.
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "csv_text.h"
#include "io_buffer_paths.h"
#include "json_value.h"
#include "probe_fixture.h"
#include "report/step_histogram.h"
#include "scenario.h"

namespace testhost {
namespace {

struct QualityCase {
    const char* what;
    std::vector<double> timestamps;  // the raw interface's, one a sample; empty: none
    long repeated;
    long gaps;
    long backwards;
    double runtimeRate_hz;  // NaN: null
};

class SampleQuality : public Probe, public ::testing::WithParamInterface<QualityCase> {};

// Driven by the timestamps the scripted runtime hands out, not by timing.
TEST_P(SampleQuality, IsCountedFromTheRuntimesTimestamps) {
    const QualityCase& c = GetParam();
    const long count = static_cast<long>(c.timestamps.empty() ? 8 : c.timestamps.size());
    if (!c.timestamps.empty()) {
        rt().SetRawImuServed(true, 0);
        scriptRawImu(TAMBERLANE_RUNTIME_GYROSCOPE, {delivers(0.5f, 0.25f, 0.125f)});
        scriptRawImu(TAMBERLANE_RUNTIME_ACCELEROMETER, {delivers(0.0f, -9.5f, 0.0f)});
        std::vector<TamberlaneRuntimeImuAnswer> stamps;
        for (double t : c.timestamps) {
            stamps.push_back(delivers(0, 0, 0, t));
        }
        scriptRawImu(TAMBERLANE_RUNTIME_TIMESTAMP, stamps);
    }
    StderrCapture quiet;
    ASSERT_EQ(run(probe::Format::Json, count), probe::kSuccess);
    const std::vector<std::string> rows = lines(out.str());
    JsonValue summary;
    ASSERT_TRUE(parseJson(rows.back(), summary)) << rows.back();
    EXPECT_EQ(summary["repeated_samples"].number, c.repeated);
    EXPECT_EQ(summary["distinct_samples"].number, count - c.repeated);
    EXPECT_EQ(summary["timestamp_gaps"].number, c.gaps);
    EXPECT_EQ(summary["timestamp_backwards"].number, c.backwards);
    if (std::isnan(c.runtimeRate_hz)) {
        EXPECT_EQ(summary["runtime_rate_hz"].kind, JsonValue::Kind::Null);
    } else {
        EXPECT_NEAR(summary["runtime_rate_hz"].number, c.runtimeRate_hz, 1e-6);
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, SampleQuality,
                         ::testing::Values(
                             // 0 0 .01 .02 .02 .05 .04 .06: two repeats; forward steps .01 .01 .03
                             // .02, median .01, so two gaps; one step back.
                             QualityCase{"RepeatsGapsAndABackwardStep",
                                         {0, 0, 0.01, 0.02, 0.02, 0.05, 0.04, 0.06},
                                         2,
                                         2,
                                         1,
                                         100.0},
                             QualityCase{"EveryRowRepeatedTwice",
                                         {0, 0, 0.001, 0.001, 0.002, 0.002, 0.003, 0.003},
                                         4,
                                         0,
                                         0,
                                         1000.0},
                             QualityCase{"NoTimestampsCountByValue", {}, 7, 0, 0, NAN}),
                         CaseName());

// A new sample at every poll: the timestamps step as the probe polls, which
// says nothing of the runtime's rate, so JSON claims none.
TEST_F(Probe, ARateIsTheRuntimesOnlyWhereMeasured) {
    rt().SetRawImuServed(true, 0);
    scriptRawImu(TAMBERLANE_RUNTIME_GYROSCOPE, {delivers(0.5f, 0.25f, 0.125f)});
    scriptRawImu(TAMBERLANE_RUNTIME_ACCELEROMETER, {delivers(0.0f, -9.5f, 0.0f)});
    std::vector<TamberlaneRuntimeImuAnswer> stamps;
    for (int i = 0; i < 8; ++i) {
        stamps.push_back(delivers(0, 0, 0, 0.01 * i));
    }
    scriptRawImu(TAMBERLANE_RUNTIME_TIMESTAMP, stamps);
    StderrCapture quiet;
    ASSERT_EQ(run(probe::Format::Json, 8), probe::kSuccess);
    JsonValue summary;
    ASSERT_TRUE(parseJson(lines(out.str()).back(), summary));
    EXPECT_EQ(summary["runtime_rate_hz"].kind, JsonValue::Kind::Null);
    EXPECT_NEAR(summary["timestamp_rate_hz"].number, 100.0, 1e-6);
}

// Values that never change under timestamps that move on are a stuck
// sensor's, said apart from a source that repeats whole samples.
TEST_F(Probe, FrozenValuesUnderMovingTimesAreFlagged) {
    for (const bool moving : {false, true}) {
        SCOPED_TRACE(moving ? "values that change" : "values that do not");
        rt().Reset();
        rt().SetRawImuServed(true, 0);
        std::vector<TamberlaneRuntimeImuAnswer> gyro, stamps;
        for (int i = 0; i < 6; ++i) {
            gyro.push_back(delivers(moving ? 0.1f * static_cast<float>(i) : 0.5f, 0.25f, 0.125f));
            stamps.push_back(delivers(0, 0, 0, 0.001 * i));
        }
        scriptRawImu(TAMBERLANE_RUNTIME_GYROSCOPE, gyro);
        scriptRawImu(TAMBERLANE_RUNTIME_ACCELEROMETER, {delivers(0.0f, -9.5f, 0.0f)});
        scriptRawImu(TAMBERLANE_RUNTIME_TIMESTAMP, stamps);
        out.str("");
        StderrCapture quiet;
        ASSERT_EQ(run(probe::Format::Json, 6), probe::kSuccess);
        JsonValue summary;
        ASSERT_TRUE(parseJson(lines(out.str()).back(), summary));
        EXPECT_EQ(summary["values_frozen"].boolean, !moving);
        EXPECT_FALSE(summary["values_constant"].boolean);
    }
}

TEST_F(Probe, TheSummaryPutsTheQualityIntoWords) {
    rt().SetRawImuServed(true, 0);
    scriptRawImu(TAMBERLANE_RUNTIME_GYROSCOPE, {delivers(0.5f, 0.25f, 0.125f)});
    scriptRawImu(TAMBERLANE_RUNTIME_ACCELEROMETER, {delivers(0.0f, -9.5f, 0.0f)});
    scriptRawImu(TAMBERLANE_RUNTIME_TIMESTAMP, {delivers(0, 0, 0, 0.0), delivers(0, 0, 0, 0.0),
                                                delivers(0, 0, 0, 0.01), delivers(0, 0, 0, 0.005)});
    ASSERT_EQ(run(probe::Format::Table, 4), probe::kSuccess);
    EXPECT_NE(out.str().find("Quality: 3 distinct samples, 1 repeated; 0 timestamp gaps, 1 "
                             "backward step; the runtime delivers at 100.0 Hz\n"
                             "Warning: polling is faster than the runtime delivers; 25% of the "
                             "rows repeat the sample before them\n"
                             "Warning: the runtime's timestamps went back 1 time\n"),
              std::string::npos)
        << out.str();

    // A rare repeat among new samples: the steps are the polling's, and the
    // runtime's own rate is not claimed.
    runtime().Reset();
    rt().SetRawImuServed(true, 0);
    scriptRawImu(TAMBERLANE_RUNTIME_GYROSCOPE, {delivers(0.5f, 0.25f, 0.125f)});
    scriptRawImu(TAMBERLANE_RUNTIME_ACCELEROMETER, {delivers(0.0f, -9.5f, 0.0f)});
    std::vector<TamberlaneRuntimeImuAnswer> stamps;
    for (int i = 0; i < 12; ++i) {
        stamps.push_back(delivers(0, 0, 0, (i < 2 ? 0 : i - 1) * 0.001));
    }
    scriptRawImu(TAMBERLANE_RUNTIME_TIMESTAMP, stamps);
    out.str("");
    ASSERT_EQ(run(probe::Format::Table, 12), probe::kSuccess);
    EXPECT_EQ(out.str().find("the runtime delivers at"), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("Warning: polling"), std::string::npos) << out.str();

    // Repeats without timestamps may be a headset at rest: no polling
    // warning for them.
    runtime().Reset();
    rt().SetRawImuServed(true, 0);
    scriptRawImu(TAMBERLANE_RUNTIME_GYROSCOPE,
                 {delivers(1, 0, 0), delivers(1, 0, 0), delivers(2, 0, 0), delivers(2, 0, 0)});
    scriptRawImu(TAMBERLANE_RUNTIME_ACCELEROMETER, {delivers(0.0f, -9.5f, 0.0f)});
    out.str("");
    ASSERT_EQ(run(probe::Format::Table, 4), probe::kSuccess);
    EXPECT_NE(out.str().find("Quality: 2 distinct samples, 2 repeated (by value"),
              std::string::npos)
        << out.str();
    EXPECT_EQ(out.str().find("Warning"), std::string::npos) << out.str();

    // A disconnected headset delivers nothing: no polling warning then.
    runtime().Reset();
    rt().SetHeadset(false, false);
    out.str("");
    ASSERT_EQ(run(probe::Format::Csv, 4), probe::kSuccess);
    EXPECT_NE(err.str().find("Quality: no source delivered anything"), std::string::npos)
        << err.str();
    EXPECT_EQ(err.str().find("Warning"), std::string::npos) << err.str();
}

struct ConstantCase {
    const char* what;
    void (*arrange)();
    const char* cause;
    const char* jsonCause;
};

// A source whose values never change is said to be so, with its likely
// cause, and never blamed on fast polling.
class ConstantSource : public Probe, public ::testing::WithParamInterface<ConstantCase> {};

TEST_P(ConstantSource, IsNamedNotBlamedOnPolling) {
    GetParam().arrange();
    StderrCapture quiet;
    ASSERT_EQ(run(probe::Format::Table, 6), probe::kSuccess);
    const std::string text = out.str();
    EXPECT_NE(text.find("Warning: the values did not change over 6 samples and "),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(GetParam().cause), std::string::npos) << text;
    EXPECT_EQ(text.find("polling is faster"), std::string::npos) << text;

    out.str("");
    ASSERT_EQ(run(probe::Format::Json, 3), probe::kSuccess);
    JsonValue summary;
    ASSERT_TRUE(parseJson(lines(out.str()).back(), summary)) << out.str();
    EXPECT_TRUE(summary["values_constant"].boolean);
    EXPECT_EQ(summary["values_constant_cause"].text, GetParam().jsonCause);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, ConstantSource,
    ::testing::Values(
        ConstantCase{"AFrozenPose",
                     [] {
                         runtime().SetHeadset(true, true);
                         runtime().SetAngularVelocity(0.25f, -0.5f, 1.0f);
                         runtime().SetIoBufferServed(false);
                     },
                     "\", which did not move (a frozen pose?", "frozen_pose"},
        ConstantCase{"AStuckIoBuffer",
                     [] {
                         runtime().SetHeadset(true, false);
                         const TamberlaneRuntimeIoBufferScript gyroscope =
                             record(7, 0.1f, 0.2f, 0.3f);
                         const TamberlaneRuntimeIoBufferScript accelerometer =
                             record(8, 0.0f, -9.7f, 0.1f);
                         runtime().ScriptIoBuffer(kGyroscopeBufferPath, &gyroscope);
                         runtime().ScriptIoBuffer(kAccelerometerBufferPath, &accelerometer);
                     },
                     "a stuck IO buffer?", "stuck_io_buffer"},
        ConstantCase{
            "AStalledRawInterface",
            [] {
                runtime().SetRawImuServed(true, 0);
                scriptRawImu(TAMBERLANE_RUNTIME_GYROSCOPE, {delivers(0.5f, 0.25f, 0.125f)});
                scriptRawImu(TAMBERLANE_RUNTIME_ACCELEROMETER, {delivers(0.0f, -9.5f, 0.0f)});
                scriptRawImu(TAMBERLANE_RUNTIME_TIMESTAMP, {delivers(0, 0, 0, 1.0)});
            },
            "the raw IMU interface kept returning one sample", "stalled_raw_imu_interface"}),
    CaseName());

// Without a raw IMU interface the status names the source, and an
// accelerometer that is the nominal gravity throughout is said not to be
// a measurement.
// A step replay polled fast: its timestamps step on a clock of their own.
// The chart shows them, not the probe's few milliseconds, and the summary
// does not call the steps the probe's own.
TEST_F(Probe, ARuntimeClockApartFromThePollingIsTheOneShown) {
    rt().SetRawImuServed(true, 0);
    scriptRawImu(TAMBERLANE_RUNTIME_GYROSCOPE, {delivers(1, 2, 3)});
    scriptRawImu(TAMBERLANE_RUNTIME_ACCELEROMETER, {delivers(0, -9.8f, 0)});
    scriptRawImu(TAMBERLANE_RUNTIME_TIMESTAMP,
                 {delivers(0, 0, 0, 100.0), delivers(0, 0, 0, 110.0), delivers(0, 0, 0, 120.0),
                  delivers(0, 0, 0, 130.0), delivers(0, 0, 0, 140.0)});
    const std::string path = tamberlane_host::executableFolder() + "runtime-clock.svg";
    ASSERT_EQ(run(probe::Format::Table, 5, path), probe::kSuccess);
    EXPECT_NE(out.str().find("timestamps step at 0.1 Hz while the probe polled at "),
              std::string::npos)
        << out.str();
    EXPECT_EQ(out.str().find("as fast as the probe polls"), std::string::npos) << out.str();
    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    const std::string svg = content.str();
    EXPECT_NE(svg.find(">runtime timestamp (s, from the first sample)</text>"), std::string::npos);
    EXPECT_NE(svg.find(">40</text>"), std::string::npos) << "the axis runs to 40 s";
    file.close();
    std::remove(path.c_str());
}

}  // namespace
}  // namespace testhost

namespace testhost {
namespace {

// The step histogram in the quality meter's place: exact for an even
// source, close for a jittered one, gaps counted, in fixed memory.
TEST(StepHistogram, GivesTheTypicalStepAndCountsGaps) {
    probe::StepHistogram even;
    for (int i = 0; i < 1000; ++i) {
        even.add(i % 100 == 99 ? 0.003 : 0.001);  // a gap of two missed samples a hundred
    }
    EXPECT_EQ(even.median(), 0.001);
    EXPECT_EQ(even.countAbove(1.5 * 0.001), 10);

    probe::StepHistogram jittered;
    for (int i = 0; i < 10001; ++i) {
        jittered.add(0.001 * (1.0 + 0.004 * std::sin(i)));
    }
    EXPECT_NEAR(jittered.median(), 0.001, 0.001 * 0.005);
    EXPECT_EQ(jittered.countAbove(0.0015), 0);

    probe::StepHistogram none;
    EXPECT_TRUE(std::isnan(none.median()));
    none.add(0.0);  // out of range either way: kept in the end bins
    none.add(1e9);
    EXPECT_EQ(none.count(), 2);
}

}  // namespace
}  // namespace testhost
