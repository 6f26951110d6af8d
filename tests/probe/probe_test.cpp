// tamberlane-probe's work, run in-process against scripted scenarios: what
// it prints in each format, its plot, its exit codes and that it always
// closes the session.
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "csv_text.h"
#include "json_value.h"
#include "plugin_test.h"
#include "probe.h"
#include "probe_options.h"
#include "project_runtime.h"
#include "scenario.h"
#include "svg_plot.h"

namespace testhost {
namespace {

// Holds one run's surroundings. Text accumulates in out and err until a test clears it, so a test
// that runs the probe twice must reset the stream it reads next. plugin comes from the base
// fixture.
class Probe : public PluginTest {
protected:
    // Calls runProbe in-process with the fixture's own streams and stop flag, so a test reads the
    // output as strings and gets the exit code back. At 1000 Hz a handful of samples takes a few
    // milliseconds. An empty plot path means no chart is asked for.
    int run(probe::Format format, long count, const std::string& plot = "") {
        probe::Options options;
        options.format = format;
        options.count = count;
        options.rate_hz = 1000.0;
        options.plotPath = plot;
        return probe::runProbe(options, "the library", plugin, out, err, stop);
    }

    std::ostringstream out;
    std::ostringstream err;
    // volatile std::sig_atomic_t is the type a signal handler may write, and runProbe takes its
    // stop flag in this form. A test can raise it before the run to stand for an interrupt.
    volatile std::sig_atomic_t stop = 0;
};

TEST_F(Probe, CsvCarriesTheRawInterfacesValuesExactly) {
    rt().SetRawImuServed(true, 0);
    // One scripted answer serves the whole run: all three rows below are expected to carry these
    // same values.
    scriptRawImu(TAMBERLANE_RUNTIME_GYROSCOPE, {delivers(0.125f, -0.1f, 3.25f)});
    scriptRawImu(TAMBERLANE_RUNTIME_ACCELEROMETER, {delivers(1.5f, -9.7f, 0.3f)});
    scriptRawImu(TAMBERLANE_RUNTIME_TIMESTAMP, {delivers(0, 0, 0, 42.001)});

    ASSERT_EQ(run(probe::Format::Csv, 3), probe::kSuccess);
    const std::vector<std::string> rows = lines(out.str());
    // One header line plus three samples. The status and the summary are looked for in err
    // instead, so that out stays pure CSV.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0],
              "elapsed_s,timestamp_s,gyro_x_rad_s,gyro_y_rad_s,gyro_z_rad_s,accel_x_m_s2,"
              "accel_y_m_s2,accel_z_m_s2,complete");
    // Column order of the row: gyroscope x, y, z, then accelerometer x, y, z, starting at field 2.
    // Values such as -0.1f have no exact binary form, so they show whether the printed text has
    // enough digits.
    const float expected[6] = {0.125f, -0.1f, 3.25f, 1.5f, -9.7f, 0.3f};
    for (size_t r = 1; r < rows.size(); ++r) {
        const std::vector<std::string> f = fields(rows[r]);
        ASSERT_EQ(f.size(), 9u) << rows[r];
        // The shortest text that reads back exactly, not 42.000999999999998.
        EXPECT_EQ(f[1], "42.001");
        for (int axis = 0; axis < 6; ++axis) {
            // Comparing the bits of the re-read float demands an exact round trip; a tolerance
            // would let a shortened number through.
            EXPECT_EQ(bitsOf(std::strtof(f[2 + axis].c_str(), nullptr)), bitsOf(expected[axis]))
                << rows[r];
        }
        EXPECT_EQ(f[8], "true");
    }
    // State 3 belongs to a connected headset with a valid pose; the same number is expected in the
    // JSON status.
    EXPECT_NE(err.str().find("driver: tamberlane_scripted; tracking: 3 (connected, pose valid)"),
              std::string::npos)
        << err.str();
    EXPECT_NE(err.str().find("3 samples in"), std::string::npos);
    EXPECT_NE(err.str().find("3 complete"), std::string::npos);
}

TEST_F(Probe, JsonLinesParseAndCarryThePoseFallback) {
    rt().SetHeadset(true, true);
    rt().SetAngularVelocity(0.25f, -0.5f, 1.0f);
    rt().SetIoBufferServed(false);
    // The name holds a quote, a backslash and a newline, each of which JSON must escape; an
    // unescaped newline would also split the status over two lines and upset the row count. The
    // closing NUL belongs to the runtime's string and must not show up in the driver field.
    rt().setName(std::string("say \"hi\"\\\n") + '\0');

    ASSERT_EQ(run(probe::Format::Json, 2), probe::kSuccess);
    const std::vector<std::string> rows = lines(out.str());
    // One status line, two samples and one summary, in that order.
    ASSERT_EQ(rows.size(), 4u);
    std::vector<JsonValue> values(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        ASSERT_TRUE(parseJson(rows[i], values[i])) << rows[i];
    }
    const JsonValue& status = values[0];
    EXPECT_EQ(status["type"].text, "status");
    EXPECT_EQ(status["driver"].text, "say \"hi\"\\\n");
    EXPECT_EQ(status["tracking_state"].number, 3);
    EXPECT_TRUE(status["connected"].boolean);
    EXPECT_FALSE(status["raw_imu_available"].boolean);
    for (size_t i = 1; i < 3; ++i) {
        const JsonValue& sample = values[i];
        EXPECT_EQ(sample["type"].text, "sample");
        // A missing timestamp has to be null and not 0, because 0 is a timestamp the runtime can
        // really deliver, as the quality cases below do.
        EXPECT_EQ(sample["timestamp_s"].kind, JsonValue::Kind::Null);
        EXPECT_FALSE(sample["complete"].boolean);
        ASSERT_EQ(sample["gyro_rad_s"].items.size(), 3u);
        ASSERT_EQ(sample["accel_m_s2"].items.size(), 3u);
        EXPECT_EQ(sample["gyro_rad_s"].items[1].number, -0.5);
        // 0xC11CF5C3 is the bit pattern of -9.81f, the nominal gravity on the y axis. The number's
        // text is parsed as a float here, so the check is on what was printed and not on a double
        // rounded from it.
        EXPECT_EQ(bitsOf(std::strtof(sample["accel_m_s2"].items[1].text.c_str(), nullptr)),
                  0xC11CF5C3u);
    }
    EXPECT_EQ(values[3]["type"].text, "summary");
    EXPECT_EQ(values[3]["samples"].number, 2);
    EXPECT_EQ(values[3]["complete"].number, 0);
    // In JSON the status and the summary are records in out, so a good run leaves err empty.
    EXPECT_EQ(err.str(), "");
}

// One stream of timestamps and the counts the JSON summary must give for it. The number of
// timestamps also sets the number of samples taken.
struct QualityCase {
    const char* what;
    std::vector<double> timestamps;  // the raw interface's, one a sample; empty: none
    long repeated;
    long gaps;
    long backwards;
    // NaN marks the cases where too little is known for a rate, and the summary must then hold
    // null.
    double runtimeRate_hz;  // NaN: null
};

// Probe already brings the test fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second testing::Test base.
class SampleQuality : public Probe, public ::testing::WithParamInterface<QualityCase> {};

// Driven by the timestamps the scripted runtime hands out, not by timing.
TEST_P(SampleQuality, IsCountedFromTheRuntimesTimestamps) {
    const QualityCase& c = GetParam();
    // With timestamps, one sample is taken for each, so the script is used up exactly. Without
    // them, 8 samples are taken from a runtime whose raw interface was not switched on.
    const long count = static_cast<long>(c.timestamps.empty() ? 8 : c.timestamps.size());
    if (!c.timestamps.empty()) {
        rt().SetRawImuServed(true, 0);
        // The values stay the same throughout, so where timestamps exist a sample can be told from
        // its repeat by the timestamp alone.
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
    // The summary is the last line of the output, after the status and the samples.
    ASSERT_TRUE(parseJson(rows.back(), summary)) << rows.back();
    EXPECT_EQ(summary["repeated_samples"].number, c.repeated);
    // Distinct and repeated samples add up to the number taken: with 8 samples and 2 repeats, 6
    // are distinct.
    EXPECT_EQ(summary["distinct_samples"].number, count - c.repeated);
    EXPECT_EQ(summary["timestamp_gaps"].number, c.gaps);
    EXPECT_EQ(summary["timestamp_backwards"].number, c.backwards);
    // NaN compares unequal even to itself, so this needs isnan and a separate branch for null.
    if (std::isnan(c.runtimeRate_hz)) {
        EXPECT_EQ(summary["runtime_rate_hz"].kind, JsonValue::Kind::Null);
    } else {
        EXPECT_NEAR(summary["runtime_rate_hz"].number, c.runtimeRate_hz, 1e-6);
    }
}

// The rate is the inverse of the median forward step: .01 s gives 100 Hz, .001 s gives 1000 Hz.
// Repeats are left out of the steps, or the second case would have a median dragged down by zeros.
// With no timestamps the samples are compared by value: 8 equal ones make 1 distinct and 7
// repeats, and no rate.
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

// The same counts as in the JSON summary, but as sentences, with their singular and plural forms.
TEST_F(Probe, TheSummaryPutsTheQualityIntoWords) {
    rt().SetRawImuServed(true, 0);
    scriptRawImu(TAMBERLANE_RUNTIME_GYROSCOPE, {delivers(0.5f, 0.25f, 0.125f)});
    scriptRawImu(TAMBERLANE_RUNTIME_ACCELEROMETER, {delivers(0.0f, -9.5f, 0.0f)});
    // Stamps 0, 0, .01, .005: one repeat in four rows is the 25%, the single forward step of .01 s
    // gives 100 Hz, and the last stamp goes back once.
    scriptRawImu(TAMBERLANE_RUNTIME_TIMESTAMP, {delivers(0, 0, 0, 0.0), delivers(0, 0, 0, 0.0),
                                                delivers(0, 0, 0, 0.01), delivers(0, 0, 0, 0.005)});
    // In the table format the quality text goes to out; the CSV run further down has to send it to
    // err, away from the rows.
    ASSERT_EQ(run(probe::Format::Table, 4), probe::kSuccess);
    EXPECT_NE(out.str().find("Quality: 3 distinct samples, 1 repeated; 0 timestamp gaps, 1 "
                             "backward step; the runtime delivers at 100.0 Hz\n"
                             "Warning: polling is faster than the runtime delivers; 25% of the "
                             "rows repeat the sample before them\n"
                             "Warning: the runtime's timestamps went back 1 time\n"),
              std::string::npos)
        << out.str();

    // A disconnected headset delivers nothing: no polling warning then.
    runtime().Reset();
    rt().SetHeadset(false, false);
    out.str("");
    ASSERT_EQ(run(probe::Format::Csv, 4), probe::kSuccess);
    EXPECT_NE(err.str().find("Quality: no source delivered anything"), std::string::npos)
        << err.str();
    // err has not been cleared since the first run, so this also requires that the table run left
    // its warnings out of err.
    EXPECT_EQ(err.str().find("Warning"), std::string::npos) << err.str();
}

// A way to bring about an unchanging source, and the words the warning must use for it. arrange is
// a plain function pointer, so the lambdas below can capture nothing and reach the runtime through
// runtime() instead of the fixture.
struct ConstantCase {
    const char* what;
    void (*arrange)();
    const char* cause;
};

// A source whose values never change is said to be so, with its likely
// cause, and never blamed on fast polling.
class ConstantSource : public Probe, public ::testing::WithParamInterface<ConstantCase> {};

TEST_P(ConstantSource, IsNamedNotBlamedOnPolling) {
    // The source has to be scripted before the run opens its session.
    GetParam().arrange();
    StderrCapture quiet;
    ASSERT_EQ(run(probe::Format::Table, 6), probe::kSuccess);
    const std::string text = out.str();
    EXPECT_NE(text.find("Warning: the values did not change over 6 samples and "),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(GetParam().cause), std::string::npos) << text;
    // All samples after the first repeat it, which on its own would look like polling faster than
    // the runtime delivers. The constant-value warning must take the place of that one.
    EXPECT_EQ(text.find("polling is faster"), std::string::npos) << text;

    // Drops the table text, so that out holds the JSON of the second run alone.
    out.str("");
    ASSERT_EQ(run(probe::Format::Json, 3), probe::kSuccess);
    JsonValue summary;
    ASSERT_TRUE(parseJson(lines(out.str()).back(), summary)) << out.str();
    EXPECT_TRUE(summary["values_constant"].boolean);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, ConstantSource,
    ::testing::Values(ConstantCase{"AFrozenPose",
                                   [] {
                                       // A valid pose with a steady angular velocity, and IO
                                       // buffers switched off so that they cannot take over as the
                                       // source.
                                       runtime().SetHeadset(true, true);
                                       runtime().SetAngularVelocity(0.25f, -0.5f, 1.0f);
                                       runtime().SetIoBufferServed(false);
                                   },
                                   "the pose did not move (a frozen pose?"},
                      ConstantCase{"AStuckIoBuffer",
                                   [] {
                                       // Connected but without a valid pose, which leaves the IO
                                       // buffers to supply the values. Each path keeps its one
                                       // scripted record, so reading it again brings nothing new.
                                       runtime().SetHeadset(true, false);
                                       const TamberlaneRuntimeIoBufferScript gyroscope =
                                           record(7, 0.1f, 0.2f, 0.3f);
                                       const TamberlaneRuntimeIoBufferScript accelerometer =
                                           record(8, 0.0f, -9.7f, 0.1f);
                                       runtime().ScriptIoBuffer("/dev/imu/hmd", &gyroscope);
                                       runtime().ScriptIoBuffer("/dev/imu/hmd/accel",
                                                                &accelerometer);
                                   },
                                   "a stuck IO buffer?"},
                      ConstantCase{"AStalledRawInterface",
                                   [] {
                                       runtime().SetRawImuServed(true, 0);
                                       scriptRawImu(TAMBERLANE_RUNTIME_GYROSCOPE,
                                                    {delivers(0.5f, 0.25f, 0.125f)});
                                       scriptRawImu(TAMBERLANE_RUNTIME_ACCELEROMETER,
                                                    {delivers(0.0f, -9.5f, 0.0f)});
                                       // The timestamp stands still at 1.0 along with the values:
                                       // the interface answers, but with the same sample each
                                       // time.
                                       scriptRawImu(TAMBERLANE_RUNTIME_TIMESTAMP,
                                                    {delivers(0, 0, 0, 1.0)});
                                   },
                                   "the raw IMU interface kept returning one sample"}),
    CaseName());

// Without a raw IMU interface the status names the source, and an
// accelerometer that is the nominal gravity throughout is said not to be
// a measurement.
TEST_F(Probe, ThePoseFallbacksNominalGravityIsNoMeasurement) {
    // The raw interface is not switched on and no IO buffer is scripted, so nothing measures
    // acceleration and the nominal gravity is filled in.
    rt().SetHeadset(true, true);
    rt().SetAngularVelocity(0.25f, -0.5f, 1.0f);
    StderrCapture quiet;
    ASSERT_EQ(run(probe::Format::Table, 2), probe::kSuccess);
    EXPECT_NE(out.str().find("IMU source:    the headset pose and the IO buffers (the runtime "
                             "serves no raw IMU interface)\n"),
              std::string::npos)
        << out.str();
    // Without this note a reader could take a steady -9.81 for a real reading of a headset at
    // rest.
    EXPECT_NE(out.str().find("Note: the accelerometer read the nominal gravity (0, -9.81, 0) in "
                             "every sample"),
              std::string::npos)
        << out.str();
    out.str("");
    ASSERT_EQ(run(probe::Format::Json, 2), probe::kSuccess);
    const std::vector<std::string> rows = lines(out.str());
    JsonValue status, summary;
    // The first line is the status and the last the summary; the samples between them are not
    // needed here.
    ASSERT_TRUE(parseJson(rows.front(), status) && parseJson(rows.back(), summary)) << out.str();
    EXPECT_FALSE(status["raw_imu_interface"].boolean);
    EXPECT_TRUE(summary["accel_nominal"].boolean);
}

// A headset that is not connected is a state to report and not an error: the run succeeds and
// still takes its samples.
TEST_F(Probe, TableShowsTheStatusInWords) {
    rt().SetHeadset(false, false);
    rt().SetIoBufferServed(false);
    ASSERT_EQ(run(probe::Format::Table, 2), probe::kSuccess);
    const std::string text = out.str();
    EXPECT_NE(text.find("Driver:        tamberlane_scripted\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Tracking:      1 (headset not connected)\n"), std::string::npos);
    EXPECT_NE(text.find("Connected:     no\n"), std::string::npos);
    EXPECT_NE(text.find("Raw IMU data:  not available\n"), std::string::npos);
    // One table row: elapsed time, a dash for the missing timestamp, three gyroscope values with
    // four decimals, three accelerometer values with three, and "no" for complete. All six values
    // are zero, so no nominal gravity is filled in for a disconnected headset.
    const std::regex zeroRow(
        R"(\n +[0-9.]+ +- +\+0\.0000 +\+0\.0000 +\+0\.0000 +\+0\.000 +\+0\.000 +\+0\.000  no\n)");
    EXPECT_TRUE(std::regex_search(text, zeroRow)) << text;
    EXPECT_NE(text.find("2 samples in"), std::string::npos);
}

TEST_F(Probe, AFailedOpenShowsTheLibrarysLineAndExitsWithItsCode) {
    rt().SetInitError(108);
    // The library writes to the process's own stderr, while the probe writes to the err stream it
    // was given. Capturing the first separately shows which of the two said what.
    StderrCapture processStderr;
    EXPECT_EQ(run(probe::Format::Table, 2), probe::kInitializeFailed);
    EXPECT_EQ(processStderr.text(), "Failed to initialize OpenVR: 108\n");
    // Nothing but the library's line: the hint says what to do.
    EXPECT_NE(err.str().find("InitializePlugin failed with runtime error 108 "
                             "(VRInitError_Init_HmdNotFound): no headset was found; connect it "
                             "and start SteamVR (the library's line above"),
              std::string::npos)
        << err.str();
    // A session that never opened must leave no status or half a table behind for a reader of the
    // output.
    EXPECT_EQ(out.str(), "");
}

TEST_F(Probe, AFailedOpenIsExplainedWithWhatToDo) {
    rt().SetInitError(110);
    StderrCapture processStderr;
    EXPECT_EQ(run(probe::Format::Json, 1), probe::kInitializeFailed);
    EXPECT_EQ(processStderr.text(), "Failed to initialize OpenVR: 110\n");
    // The whole text is compared, so nothing may be added or lost. The probe repeats the library's
    // line in quotes, then adds a second line that offers the simulated runtime, with the folder
    // worked out at run time since it differs from build to build.
    EXPECT_EQ(err.str(),
              "tamberlane-probe: InitializePlugin failed with runtime error 110 "
              "(VRInitError_Init_PathRegistryNotFound): no OpenVR runtime is installed or "
              "registered; start SteamVR, or set VR_OVERRIDE, VR_CONFIG_PATH and VR_LOG_PATH to "
              "use another runtime (the library's line above: \"Failed to initialize OpenVR: "
              "110\")\n"
              // The suites' runtime lies beside them, as a build's does.
              "tamberlane-probe: the simulated runtime of this build is in " +
                  tamberlane_host::runtimeFolder() +
                  "; to use it, set VR_OVERRIDE=" + tamberlane_host::runtimeFolder() +
                  ", and VR_CONFIG_PATH and VR_LOG_PATH to two folders that exist\n");
}

TEST_F(Probe, ASessionWithoutASystemInterfaceIsAFailure) {
    // Here the runtime reports no initialization error, yet the session is useless without a
    // system interface. The probe gives the same exit code as for a failed open, but a message of
    // its own.
    rt().SetSystemServed(false);
    StderrCapture quiet;
    EXPECT_EQ(run(probe::Format::Json, 3), probe::kInitializeFailed);
    EXPECT_NE(err.str().find("handed out no system interface"), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
    calls();
    EXPECT_EQ(calls(), Calls{}) << "the session was closed";
}

// Takes a few bytes, then fails as a full disk does.
class FullDisk : public std::streambuf {
protected:
    // No buffer is ever set, so the stream hands over each character through overflow. The count
    // rises before the test, so 63 characters are accepted and the 64th gets eof, which puts the
    // stream in a failed state. The count is not reset, so later characters fail too.
    int overflow(int c) override { return ++written_ < 64 ? c : traits_type::eof(); }

private:
    int written_ = 0;
};

// Builds its own options because the output must go to the failing stream and not to out. The CSV
// header alone is longer than 63 characters, so the output breaks off at the very start of a run
// of 1000.
TEST_F(Probe, LostOutputIsAFailure) {
    FullDisk disk;
    std::ostream full(&disk);
    probe::Options options;
    options.format = probe::Format::Csv;
    options.count = 1000;
    options.rate_hz = 10000.0;
    StderrCapture quiet;
    EXPECT_EQ(probe::runProbe(options, "lib", plugin, full, err, stop), probe::kOutputLost);
    EXPECT_NE(err.str().find("samples were lost"), std::string::npos) << err.str();
    // The bound works because a full run would make at least one runtime call a sample. Fewer than
    // 1000 calls mean that the loop ended early.
    EXPECT_LT(calls().size(), 1000u) << "sampling stops once the output is gone";
}

TEST_F(Probe, AStopRequestEndsTheStreamAndClosesTheSession) {
    // Raised before the run starts, so the probe sees the request before its first sample. An
    // interrupted run counts as a success.
    stop = 1;
    EXPECT_EQ(run(probe::Format::Json, 1000), probe::kSuccess);
    const Calls asked = calls();
    ASSERT_FALSE(asked.empty());
    // Cleanup() has to be the last call to the runtime, after any use of its interfaces.
    EXPECT_EQ(asked.back(), "Cleanup()");
    // The summary is written even for a run of no samples, so a reader of the stream still finds
    // its end.
    EXPECT_NE(out.str().find("{\"type\":\"summary\",\"samples\":0,"), std::string::npos);
}

// A step replay polled fast: its timestamps step on a clock of their own.
// The chart shows them, not the probe's few milliseconds, and the summary
// does not call the steps the probe's own.
TEST_F(Probe, ARuntimeClockApartFromThePollingIsTheOneShown) {
    rt().SetRawImuServed(true, 0);
    scriptRawImu(TAMBERLANE_RUNTIME_GYROSCOPE, {delivers(1, 2, 3)});
    scriptRawImu(TAMBERLANE_RUNTIME_ACCELEROMETER, {delivers(0, -9.8f, 0)});
    // Five stamps for five samples, 10 s apart, which makes 0.1 Hz, while the probe itself polls
    // at 1000 Hz and is done in milliseconds.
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
    // The axis counts from the first timestamp: 140 - 100 = 40. On the probe's own clock the whole
    // run would be a few thousandths of a second.
    EXPECT_NE(svg.find(">40</text>"), std::string::npos) << "the axis runs to 40 s";
    // Windows refuses to delete a file that is still open, so the stream is closed first.
    file.close();
    std::remove(path.c_str());
}

// Tags balance, attributes are quoted, and no raw '<' or '&' is left in text.
bool wellFormedXml(const std::string& xml, std::string& problem) {
    std::vector<std::string> open;
    size_t at = xml.find("?>");
    if (xml.rfind("<?xml", 0) != 0 || at == std::string::npos) {
        problem = "no XML declaration";
        return false;
    }
    // Starts just past the declaration, whose "?>" would otherwise fit neither an opening nor a
    // closing tag.
    for (at += 2; (at = xml.find_first_of("<&", at)) != std::string::npos;) {
        if (xml[at] == '&') {
            // Without a ';' the rest of the text is taken as the entity, which matches none of the
            // four allowed names and so fails. at is therefore moved to end only when a ';' was
            // found.
            const size_t end = xml.find(';', at);
            const std::string entity = xml.substr(at, end - at + 1);
            if (entity != "&amp;" && entity != "&lt;" && entity != "&gt;" && entity != "&quot;") {
                problem = "bad entity " + entity;
                return false;
            }
            at = end;
            continue;
        }
        const size_t end = xml.find('>', at);
        if (end == std::string::npos) {
            problem = "unclosed tag";
            return false;
        }
        const std::string tag = xml.substr(at + 1, end - at - 1);
        if (tag.find('<') != std::string::npos) {
            problem = "'<' inside a tag";
            return false;
        }
        // The name ends at the first space, '/' or '>'. The search starts at 1 to step over the
        // slash of a closing tag, and that slash is taken off the length: "/svg" and "svg
        // width=..." both give "svg".
        const std::string name = tag.substr(tag[0] == '/' ? 1 : 0,
                                            tag.find_first_of(" />", 1) - (tag[0] == '/' ? 1 : 0));
        if (tag[0] == '/') {
            if (open.empty() || open.back() != name) {
                problem = "</" + name + "> closes " + (open.empty() ? "nothing" : open.back());
                return false;
            }
            // Elements must close in the reverse order of opening, so only the innermost one may
            // be closed. A tag that ends in '/' opens nothing and is never put on the stack.
            open.pop_back();
        } else if (tag.back() != '/') {
            open.push_back(name);
        }
        at = end;
    }
    // Anything still on the stack at the end was opened and not closed.
    if (!open.empty()) {
        problem = "<" + open.back() + "> never closed";
        return false;
    }
    return true;
}

TEST_F(Probe, PlotIsWellFormedSvgWithTheSixSeries) {
    rt().SetRawImuServed(true, 0);
    // Two answers for five samples; the run goes on past the end of the script, and each series
    // still needs five points.
    scriptRawImu(TAMBERLANE_RUNTIME_GYROSCOPE, {delivers(1, 2, 3), delivers(-1, -2, -3)});
    scriptRawImu(TAMBERLANE_RUNTIME_ACCELEROMETER, {delivers(0, -9.8f, 0), delivers(1, -9, 1)});
    // The driver name goes into the chart's title, so markup characters in it must be escaped or
    // they would break the SVG.
    rt().setName(std::string("<b>&co") + '\0');
    const std::string path = tamberlane_host::executableFolder() + "probe-plot.svg";
    ASSERT_EQ(run(probe::Format::Csv, 5, path), probe::kSuccess);

    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    const std::string svg = content.str();
    std::string problem;
    EXPECT_TRUE(wellFormedXml(svg, problem)) << problem;
    EXPECT_NE(svg.find("Tamberlane IMU samples: &lt;b&gt;&amp;co"), std::string::npos);
    for (const char* id : {"gyro_x", "gyro_y", "gyro_z", "accel_x", "accel_y", "accel_z"}) {
        // [^>]* keeps the match inside one tag, so the points found belong to the element with
        // this id and not to a later one.
        const std::regex series(std::string("id=\"") + id + "\"[^>]* points=\"([^\"]*)\"");
        std::smatch match;
        ASSERT_TRUE(std::regex_search(svg, match, series)) << id;
        const std::string points = match[1];
        // A point is written as "x,y", so the commas count the points.
        EXPECT_EQ(std::count(points.begin(), points.end(), ','), 5) << id << ": one point a sample";
    }
    // \xC2\xB2 is the UTF-8 form of the superscript two in m/s².
    for (const char* label :
         {"gyroscope (rad/s)", "accelerometer (m/s\xC2\xB2)", "elapsed time (s)"}) {
        EXPECT_NE(svg.find(label), std::string::npos) << label;
    }
    std::remove(path.c_str());
}

TEST_F(Probe, UnwritableOutputFilesAreFoundBeforeTheSessionOpens) {
    // The folder does not exist and the probe must not create it, so opening the file fails with
    // the system's "No such file or directory".
    const std::string path = tamberlane_host::executableFolder() + "no-such-folder/out";
    EXPECT_EQ(run(probe::Format::Csv, 1, path), probe::kOutputNotWritable);
    EXPECT_EQ(err.str(), "tamberlane-probe: cannot write the plot to " + path +
                             ": No such file or directory\n");
    EXPECT_EQ(out.str(), "");

    err.str("");
    probe::Options options;
    options.recordPath = path;
    EXPECT_EQ(probe::runProbe(options, "lib", plugin, out, err, stop), probe::kOutputNotWritable);
    EXPECT_EQ(err.str(), "tamberlane-probe: cannot write the recording to " + path +
                             ": No such file or directory\n");
    // Checked after both attempts: neither the plot nor the recording may reach the runtime.
    // Finding a bad path only after a long recording would cost the user the samples.
    EXPECT_EQ(calls(), Calls{}) << "no session was opened";
}

TEST(ProbePlot, TheTimeAxisStartsAtZeroAndOneSampleShowsAsDots) {
    probe::Sample one = {};
    // A single sample a tenth of a microsecond into the run. Scaled to the data alone, the axis
    // would be far too narrow to read, so it has to cover at least a second.
    one.elapsed_s = 1e-7;
    const std::string svg = probe::renderSvgPlot({one}, "one", "elapsed time (s)");
    EXPECT_NE(svg.find("text-anchor=\"middle\">0</text>"), std::string::npos) << "a 0 tick";
    EXPECT_NE(svg.find("text-anchor=\"middle\">1</text>"), std::string::npos)
        << "a second of axis, not a sliver around the sample";
    size_t dots = 0;
    for (size_t at = svg.find("<circle"); at != std::string::npos;
         at = svg.find("<circle", at + 1)) {
        ++dots;
    }
    // Three gyroscope and three accelerometer series. A line through a single point draws nothing,
    // hence the dots.
    EXPECT_EQ(dots, 6u) << "one dot a series";
}

TEST(ProbePlot, ALongRunStaysSmallKeepsItsSpikesAndMarksRepeatsAndGaps) {
    std::vector<probe::Sample> samples;
    for (int i = 0; i < 20000; ++i) {
        probe::Sample s = {};
        s.elapsed_s = i * 0.0005;
        // The runtime delivers every other poll, and skips a stretch once.
        const int delivered = i / 2 + (i >= 15000 ? 40 : 0);
        s.timestamp_s = delivered * 0.001;
        // Derived from delivered and not from i, so a repeated poll repeats the value as well as
        // the timestamp.
        s.gyroscope_rad_s[0] = static_cast<float>(std::sin(delivered * 0.001));
        s.accelerometer_m_s2[1] = -9.81f;
        samples.push_back(s);
    }
    // One sample far above a sine that stays within 1. Thinning that keeps every n-th point would
    // most likely lose it.
    samples[12345].gyroscope_rad_s[0] = 50.0f;
    const std::string svg = probe::renderSvgPlot(samples, "long", "elapsed time (s)");
    // Six series of 20000 samples are 120000 points; 307200 bytes leave about 2.5 bytes for each,
    // so the size can be kept only by thinning.
    EXPECT_LT(svg.size(), 300u * 1024u);
    std::string problem;
    EXPECT_TRUE(wellFormedXml(svg, problem)) << problem;

    // The spike is the panel's highest value, so some point sits at the
    // panel's top padding: y = 60 + 230 * 0.08 / 1.16.
    // Found by hand: std::regex recurses per character, and this series is
    // long enough to exhaust a thread's stack on some platforms.
    const std::size_t series = svg.find("id=\"gyro_x\"");
    ASSERT_NE(series, std::string::npos);
    // 8 is the length of points=" and so leads to the first coordinate.
    const std::size_t start = svg.find("points=\"", series) + 8;
    // SVG's y grows downward, so the highest point on the chart is the smallest y. The start value
    // lies below any point on the panel.
    double highest = 1e9;
    std::istringstream points(svg.substr(start, svg.find('"', start) - start));
    for (std::string point; points >> point;) {
        highest =
            std::min(highest, std::strtod(point.substr(point.find(',') + 1).c_str(), nullptr));
    }
    // The panel starts at y = 60 and is 230 high. Padding of 0.08 of the value range above and
    // below makes 1.16 ranges in all, so the top value sits at about 75.86.
    EXPECT_NEAR(highest, 60 + 230 * 0.08 / 1.16, 0.01) << "the spike survived the thinning";

    // The two kinds of marks are told apart by their fill colours, so a change of colour in the
    // plot has to be made here too.
    EXPECT_NE(svg.find("fill=\"#f2b134\" fill-opacity"), std::string::npos) << "repeats marked";
    EXPECT_NE(svg.find("fill=\"#9ecae1\" fill-opacity"), std::string::npos) << "the gap marked";
}

TEST(ProbePlot, EmptyAndFlatRecordingsStillDrawAChart) {
    std::string problem;
    EXPECT_TRUE(wellFormedXml(probe::renderSvgPlot({}, "empty", "elapsed time (s)"), problem))
        << problem;
    // Two equal samples leave both the time range and the value ranges at zero, just as the empty
    // recording leaves no range at all; the scaling has to cope with both.
    probe::Sample flat = {};
    EXPECT_TRUE(
        wellFormedXml(probe::renderSvgPlot({flat, flat}, "flat", "elapsed time (s)"), problem))
        << problem;
}

// A bad value from the command line shows in one line: a newline or an
// escape byte never reaches the terminal raw, and a long value is cut.
TEST(ProbeOptionErrors, ShowBadValuesSafelyInOneLine) {
    // A named string and not a temporary, because the table below keeps the pointer from c_str()
    // until the loop is done.
    const std::string longFormat(100, 'x');
    const struct {
        std::vector<const char*> arguments;
        std::string expected;
    } cases[] = {
        {{"--rate", "1\n2"}, "got \"1\\x0A2\""},
        {{"--format", longFormat.c_str()}, "got \"" + std::string(40, 'x') + "\"... (100 bytes)"},
        {{"--bo\x1b[31mgus"}, "unknown option \"--bo\\x1B[31mgus\""},
        {{"--plot", "chart\r.png"}, "got \"chart\\x0D.png\""},
    };
    for (const auto& c : cases) {
        std::vector<const char*> argv = {"tamberlane-probe"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        probe::Options options;
        std::string error;
        EXPECT_FALSE(
            probe::parseOptions(static_cast<int>(argv.size()), argv.data(), options, error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        // Read as unsigned char so that bytes from 0x80 up, as in UTF-8 text, do not turn negative
        // and pass for control bytes. 0x7F is DEL, the control character above the printable
        // range.
        for (unsigned char b : error) {
            EXPECT_FALSE(b < 0x20 || b == 0x7F) << "a raw control byte in: " << error;
        }
    }
}

struct OptionsCase {
    const char* what;
    std::vector<const char*> arguments;
    bool accepted;
};

class ProbeOptions : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(ProbeOptions, AreCheckedBeforeAnythingRuns) {
    // parseOptions gets an argv laid out as main's, with the program name first, so the cases list
    // only what follows it.
    std::vector<const char*> argv = {"tamberlane-probe"};
    argv.insert(argv.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    probe::Options options;
    std::string error;
    EXPECT_EQ(probe::parseOptions(static_cast<int>(argv.size()), argv.data(), options, error),
              GetParam().accepted)
        << error;
    // An error text and a refusal must go together: a refused line without a reason would leave
    // the user guessing, and an accepted one must not leave a message behind.
    EXPECT_EQ(error.empty(), GetParam().accepted);
}

// The limits are tried from both sides: 0.001 Hz is the slowest rate accepted and 0.0005 is
// refused. "1e2" is refused for its notation, since 100 lies between the accepted 0.001 and 250.5.
// Counts must be plain digits, without spaces, hexadecimal or exponents. "--name=value" follows
// the same rules as two separate arguments, down to refusing an empty value.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, ProbeOptions,
    ::testing::Values(OptionsCase{"Nothing", {}, true},
                      OptionsCase{"Everything",
                                  {"--library", "x.so", "--rate", "250.5", "--count", "7",
                                   "--format", "json", "--plot", "p.svg"},
                                  true},
                      OptionsCase{"Help", {"--help"}, true},
                      OptionsCase{"UnknownOption", {"--fast"}, false},
                      OptionsCase{"MissingValue", {"--count"}, false},
                      OptionsCase{"ZeroRate", {"--rate", "0"}, false},
                      OptionsCase{"RateNotANumber", {"--rate", "fast"}, false},
                      OptionsCase{"RateTooHigh", {"--rate", "1e6"}, false},
                      OptionsCase{"FractionalCount", {"--count", "2.5"}, false},
                      OptionsCase{"NegativeCount", {"--count", "-3"}, false},
                      OptionsCase{"UnknownFormat", {"--format", "xml"}, false},
                      OptionsCase{
                          "InlineValues", {"--format=json", "--count=1", "--rate=0.5"}, true},
                      OptionsCase{"InlineEmptyValue", {"--plot="}, false},
                      OptionsCase{"EmptyPlot", {"--plot", ""}, false},
                      OptionsCase{"EmptyLibrary", {"--library", ""}, false},
                      OptionsCase{"EmptyRecord", {"--record", ""}, false},
                      OptionsCase{"HexadecimalCount", {"--count", "0x10"}, false},
                      OptionsCase{"ExponentCount", {"--count", "1e3"}, false},
                      OptionsCase{"SpaceBeforeCount", {"--count", " 5"}, false},
                      OptionsCase{"SpaceAfterCount", {"--count", "5 "}, false},
                      OptionsCase{"ExponentRate", {"--rate", "1e2"}, false},
                      OptionsCase{"RateTooSlowToPace", {"--rate", "1e-12"}, false},
                      OptionsCase{"RateBelowTheLeast", {"--rate", "0.0005"}, false},
                      OptionsCase{"SlowestRate", {"--rate", "0.001"}, true},
                      OptionsCase{"InlineUnknown", {"--fast=1"}, false}),
    CaseName());

}  // namespace
}  // namespace testhost
