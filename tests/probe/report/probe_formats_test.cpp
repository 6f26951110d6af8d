// What the probe prints in each format, and its status in words.
#include <regex>
#include <string>
#include <vector>

#include "csv_text.h"
#include "json_value.h"
#include "probe_fixture.h"
#include "scenario.h"

namespace testhost {
namespace {

// Runs the probe against a scripted runtime and compares its output, format by format. Each test
// first decides what the runtime serves (the raw interface, a headset pose or nothing), then runs
// the probe with a format and a sample count and reads the streams out and err. CSV keeps out for
// the rows and puts status and summary in err, JSON sends them through out as its first and last
// lines, and the table shows everything in out. Both streams gather text, so a test that parses a
// second run empties out before it.
TEST_F(Probe, CsvCarriesTheRawInterfacesValuesExactly) {
    rt().SetRawImuServed(true, 0);
    scriptRawImu(TAMBERLANE_RUNTIME_GYROSCOPE, {delivers(0.125f, -0.1f, 3.25f)});
    scriptRawImu(TAMBERLANE_RUNTIME_ACCELEROMETER, {delivers(1.5f, -9.7f, 0.3f)});
    scriptRawImu(TAMBERLANE_RUNTIME_TIMESTAMP, {delivers(0, 0, 0, 42.001)});

    ASSERT_EQ(run(probe::Format::Csv, 3), probe::kSuccess);
    const std::vector<std::string> rows = lines(out.str());
    // One header line and a row for each of the 3 samples asked for. A status or summary line that
    // strayed into out would raise the count, and would break whatever reads the CSV.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0],
              "elapsed_s,timestamp_s,gyro_x_rad_s,gyro_y_rad_s,gyro_z_rad_s,accel_x_m_s2,"
              "accel_y_m_s2,accel_z_m_s2,complete");
    const float expected[6] = {0.125f, -0.1f, 3.25f, 1.5f, -9.7f, 0.3f};
    // Row 0 is the header. Every interface above has a single scripted answer, so that one answer
    // has to serve all three polls and each row must hold the same values.
    for (size_t r = 1; r < rows.size(); ++r) {
        const std::vector<std::string> f = fields(rows[r]);
        ASSERT_EQ(f.size(), 9u) << rows[r];
        // The shortest text that reads back exactly, not 42.000999999999998.
        EXPECT_EQ(f[1], "42.001");
        for (int axis = 0; axis < 6; ++axis) {
            // Columns 2 to 7 hold gyroscope x, y, z and then accelerometer x, y, z, the order of
            // expected: axis 4 is column 6, -9.7f. Comparing bits rather than nearness catches a
            // value printed with too few digits to give the same float back.
            EXPECT_EQ(bitsOf(std::strtof(f[2 + axis].c_str(), nullptr)), bitsOf(expected[axis]))
                << rows[r];
        }
        EXPECT_EQ(f[8], "true");
    }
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
    // Quotes, a backslash and a newline must be escaped, or the newline would split the status
    // over two lines and the row count below would be 5. The NUL is appended as a char because a
    // literal would end at it; the driver's text is expected without it.
    rt().setName(std::string("say \"hi\"\\\n") + '\0');

    ASSERT_EQ(run(probe::Format::Json, 2), probe::kSuccess);
    const std::vector<std::string> rows = lines(out.str());
    // One status, two samples and one summary.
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
        // With the raw interface not served there is no runtime time to give, so the field is null
        // instead of a 0 that could pass for a time. Such a sample is not complete, hence the 0 in
        // the summary below.
        EXPECT_EQ(sample["timestamp_s"].kind, JsonValue::Kind::Null);
        EXPECT_FALSE(sample["complete"].boolean);
        ASSERT_EQ(sample["gyro_rad_s"].items.size(), 3u);
        ASSERT_EQ(sample["accel_m_s2"].items.size(), 3u);
        EXPECT_EQ(sample["gyro_rad_s"].items[1].number, -0.5);
        // These are the bits of the float nearest -9.81, the nominal gravity on y. The number's
        // own text goes through strtof, so it is not rounded to a double on the way.
        EXPECT_EQ(bitsOf(std::strtof(sample["accel_m_s2"].items[1].text.c_str(), nullptr)),
                  0xC11CF5C3u);
    }
    EXPECT_EQ(values[3]["type"].text, "summary");
    EXPECT_EQ(values[3]["samples"].number, 2);
    EXPECT_EQ(values[3]["complete"].number, 0);
    EXPECT_EQ(err.str(), "");
}

// A library built before the stream's exports still probes, and the
// status says what it lacks; --source stream then is refused.
TEST_F(Probe, ALibraryWithoutTheStreamsExportsSaysSo) {
    // Null pointers stand for exports that the library lacks, so the probe has to test each one
    // before it calls it.
    plugin.IsIMUStreamAvailable = nullptr;
    plugin.GetIMUStreamSamples = nullptr;
    plugin.GetIMUStreamCalibration = nullptr;
    StderrCapture quiet;
    ASSERT_EQ(run(probe::Format::Table, 1), probe::kSuccess);
    EXPECT_NE(
        out.str().find("IMU stream:    not in this library (it predates the stream's exports)\n"),
        std::string::npos)
        << out.str();
    probe::Options options;
    options.source = probe::Source::Stream;
    // Calling runProbe directly lets the options name the source. Asked for by name, the stream
    // may not be swapped for another source, so the run fails where the one above succeeded.
    EXPECT_EQ(probe::runProbe(options, "the library", plugin, out, err, stop),
              probe::kInitializeFailed);
    EXPECT_NE(err.str().find("this library is older than the measured IMU stream"),
              std::string::npos)
        << err.str();
}

TEST_F(Probe, ThePoseFallbacksNominalGravityIsNoMeasurement) {
    rt().SetHeadset(true, true);
    rt().SetAngularVelocity(0.25f, -0.5f, 1.0f);
    StderrCapture quiet;
    ASSERT_EQ(run(probe::Format::Table, 2), probe::kSuccess);
    EXPECT_NE(out.str().find("IMU source:    the headset pose or the IO buffers, whichever "
                             "delivers (the runtime serves no raw IMU interface)\n"),
              std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("Note: the accelerometer read the nominal gravity (0, -9.81, 0) in "
                             "every sample"),
              std::string::npos)
        << out.str();
    // The table's text has to go first, or rows.front() would be a line of it and not the JSON
    // status.
    out.str("");
    ASSERT_EQ(run(probe::Format::Json, 2), probe::kSuccess);
    const std::vector<std::string> rows = lines(out.str());
    JsonValue status, summary;
    ASSERT_TRUE(parseJson(rows.front(), status) && parseJson(rows.back(), summary)) << out.str();
    EXPECT_FALSE(status["raw_imu_interface"].boolean);
    EXPECT_TRUE(summary["accel_nominal"].boolean);
}

TEST_F(Probe, TableShowsTheStatusInWords) {
    rt().SetHeadset(false, false);
    rt().SetIoBufferServed(false);
    ASSERT_EQ(run(probe::Format::Table, 2), probe::kSuccess);
    const std::string text = out.str();
    EXPECT_NE(text.find("Driver:        tamberlane_scripted\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Tracking:      1 (headset not connected)\n"), std::string::npos);
    EXPECT_NE(text.find("Connected:     no\n"), std::string::npos);
    EXPECT_NE(text.find("Raw IMU data:  not available (no source gives a gyroscope sample)\n"),
              std::string::npos);
    // A row with no data is still printed: elapsed time, a dash for the missing timestamp, three
    // gyroscope zeros with four decimals, three accelerometer zeros with three, and "no" for
    // complete. Each zero carries its plus sign.
    const std::regex zeroRow(
        R"(\n +[0-9.]+ +- +\+0\.0000 +\+0\.0000 +\+0\.0000 +\+0\.000 +\+0\.000 +\+0\.000  no\n)");
    EXPECT_TRUE(std::regex_search(text, zeroRow)) << text;
    EXPECT_NE(text.find("2 samples in"), std::string::npos);
}

}  // namespace
}  // namespace testhost
