// Recordings of the measured stream: what the probe records replays as the
// stream, and recording that replay gives back every sample time, value
// and off-scale bit to the last bit; a real-time replay hands out each row
// when its time has come; a bad stream recording is refused with its row.
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "csv_text.h"
#include "probe.h"
#include "replay_fixture.h"

namespace testhost {
namespace {

// Records a stream with the probe, replays that file through the runtime, records the replay, and
// compares the two files as text. The comparison goes through measured(), which drops each row's
// host elapsed time and keeps the metadata lines and the rest of every row. Other cases write
// small files by hand, to fix exactly when rows come due or which message a refusal gives. The
// plugin, the runtime and the environment settings are shared state: a variant is chosen and its
// settings made before a session opens, and an open session is shut down before the next
// recording.
constexpr const char* kColumns =
    "elapsed_s,timestamp_s,gyro_x,gyro_y,gyro_z,accel_x,accel_y,accel_z,off_scale";

// What the headset said of itself (the "# key: value" lines), then each
// row's fields after the host's elapsed time.
std::vector<std::string> measured(const std::string& path) {
    const std::vector<std::string> text = lines(readFile(path));
    EXPECT_GE(text.size(), 2u);
    // rfind with position 0 can match only at the start, so this is a prefix test and text after
    // the mark is allowed.
    EXPECT_EQ(text[0].rfind("# tamberlane IMU stream", 0), 0u) << text[0];
    std::vector<std::string> rows;
    std::size_t i = 1;
    // Metadata lines are kept whole. The loop stops at the first line without "# ", which has to
    // be the column header.
    for (; i < text.size() && text[i].rfind("# ", 0) == 0; ++i) {
        rows.push_back(text[i]);
    }
    EXPECT_LT(i, text.size());
    EXPECT_EQ(text[i], kColumns);
    // The increment steps over the column header. "0.5,100.25,1,2" is kept as "100.25,1,2"; a line
    // with no comma is kept whole, because npos + 1 wraps to 0.
    for (++i; i < text.size(); ++i) {
        rows.push_back(text[i].substr(text[i].find(',') + 1));
    }
    return rows;
}

// Counts the leading "# " lines in what measured() returns, which puts them ahead of the sample
// rows. An empty vector gives 0.
std::size_t metadataLines(const std::vector<std::string>& measured) {
    std::size_t count = 0;
    while (count < measured.size() && measured[count].rfind("# ", 0) == 0) {
        ++count;
    }
    return count;
}

// Adds nothing to Replay; it gives these tests a suite name of their own with the same helpers and
// clean-up.
class StreamReplay : public Replay {};

TEST_F(StreamReplay, TheSimulatedSteamVrStreamComesBackBitForBitAt1000Hz) {
    const std::string first = file("stream-first.csv");
    const std::string second = file("stream-second.csv");
    ASSERT_TRUE(rt().Simulate("steamvr"));
    ASSERT_NO_FATAL_FAILURE(record(plugin, first, 1000, probe::Source::Stream));
    // Only the variant is chosen here: record() is called with no session opened by the test, as
    // in the first pass.
    ASSERT_TRUE(rt().Simulate(("replay-step:" + first).c_str()));
    ASSERT_NO_FATAL_FAILURE(record(plugin, second, 1000, probe::Source::Stream));
    const std::vector<std::string> recorded = measured(first);
    ASSERT_EQ(metadataLines(recorded), 10u)
        << "values, the four calibration vectors, transform, the device's four keys";
    // 10 metadata lines and 1000 samples. The device's four keys come last of the ten, at 6 to 9.
    ASSERT_EQ(recorded.size(), 1010u);
    EXPECT_EQ(recorded[6], "# device_index: 0");
    EXPECT_EQ(recorded[9], "# device_serial: LHR-7A3B0C1D") << "the replay keeps the serial";
    EXPECT_EQ(measured(second), recorded) << "with what the headset published of itself";
    std::remove(first.c_str());
    std::remove(second.c_str());
}

// A controller's recording names its device; replayed beside the
// headset's, it is that device again, at its index, every sample as it was.
TEST_F(StreamReplay, ADevicesRecordingReplaysAtItsIndexBesideTheHeadsets) {
    const std::string headset = file("stream-headset.csv");
    const std::string left = file("stream-left.csv");
    const std::string again = file("stream-left-again.csv");
    ASSERT_TRUE(rt().Simulate("steamvr"));
    ASSERT_NO_FATAL_FAILURE(record(plugin, headset, 100, probe::Source::Stream));
    ASSERT_NO_FATAL_FAILURE(record(plugin, left, 100, probe::Source::Stream, false, "left"));
    const std::vector<std::string> recorded = measured(left);
    // One place earlier than in the headset's recording, where device_index is at 6: a
    // controller's file has one metadata line fewer ahead of it.
    EXPECT_EQ(recorded[5], "# device_index: 2");
    EXPECT_EQ(recorded[6], "# device_class: controller");
    EXPECT_EQ(recorded[7], "# device_role: 1");

    // The 1 in the setting's name is not the device's index. The file's own "# device_index: 2"
    // decides that, as the list below shows.
    tamberlane_host::setEnvironment("TAMBERLANE_REPLAY_DEVICE_1", left.c_str());
    openReplay("replay-step:" + headset);
    TamberlaneIMUDevice devices[4];
    // Fatal on a mismatch, because devices[1] is read next and the array is not initialized.
    ASSERT_EQ(plugin.ListIMUDevices(devices, 4), 2u);
    EXPECT_EQ(devices[0].device_index, 0u);
    EXPECT_EQ(devices[1].device_index, 2u);
    EXPECT_EQ(devices[1].role, 1);
    EXPECT_STREQ(devices[1].serial, "LHR-3E9F411D");
    // The variant and the setting stay in force after the shutdown, so record() finds "left" in
    // the replay.
    plugin.ShutdownPlugin();
    ASSERT_NO_FATAL_FAILURE(record(plugin, again, 100, probe::Source::Stream, false, "left"));
    EXPECT_EQ(measured(again), recorded);

    // A recording that names no device, or a second one of the same index,
    // is refused with the reason.
    tamberlane_host::setEnvironment("TAMBERLANE_REPLAY_DEVICE_2", left.c_str());
    EXPECT_NE(refusal("replay-step:" + headset).find("are both of device 2"), std::string::npos);
    tamberlane_host::unsetEnvironment("TAMBERLANE_REPLAY_DEVICE_2");
    // Now the clash is with the main recording: both files name device 0.
    tamberlane_host::setEnvironment("TAMBERLANE_REPLAY_DEVICE_1", headset.c_str());
    EXPECT_NE(refusal("replay-step:" + headset).find("are both of device 0"), std::string::npos);
    const std::string unnamed = file("stream-unnamed.csv");
    writeFile(unnamed,
              std::string("# tamberlane IMU stream\n") + kColumns + "\n0.5,1,1,2,3,4,5,6,0\n");
    tamberlane_host::setEnvironment("TAMBERLANE_REPLAY_DEVICE_1", unnamed.c_str());
    EXPECT_NE(
        refusal("replay-step:" + headset).find("is no stream recording that names its device"),
        std::string::npos);
    // TearDown() does not clear the device settings, so a test that makes one has to unset it, or
    // it would carry over to later tests in the process.
    tamberlane_host::unsetEnvironment("TAMBERLANE_REPLAY_DEVICE_1");
    for (const std::string& path : {headset, left, again, unnamed}) {
        std::remove(path.c_str());
    }
}

// A calibrated recording says so, and its replay publishes no calibration
// to apply a second time.
TEST_F(StreamReplay, ACalibratedRecordingReplaysWithNoCalibration) {
    const std::string path = file("stream-calibrated.csv");
    ASSERT_TRUE(rt().Simulate("steamvr"));
    ASSERT_NO_FATAL_FAILURE(record(plugin, path, 50, probe::Source::Stream, true));
    const std::vector<std::string> recorded = measured(path);
    ASSERT_GT(recorded.size(), 1u);
    EXPECT_EQ(recorded[0], "# values: calibrated");
    openReplay("replay-step:" + path);
    ASSERT_TRUE(plugin.IsIMUStreamAvailable());
    double a[3], b[3], c[3], d[3], transform[3][4];
    EXPECT_FALSE(plugin.GetIMUStreamCalibration(a, b, c, d));
    EXPECT_FALSE(plugin.GetIMUStreamTransform(transform));
    TamberlaneIMUStreamSample got[8];
    uint32_t count = 0;
    ASSERT_TRUE(plugin.GetIMUStreamSamples(got, 8, &count));
    // Guards the read of got[0]: a successful call may still hand out no samples.
    ASSERT_GT(count, 0u);
    EXPECT_NEAR(got[0].accelerometer[1], 9.81, 0.1) << "+g up, in the head's frame";
    std::remove(path.c_str());
}

TEST_F(StreamReplay, AwkwardNumbersNaNAndOffScaleBitsSurviveTheRoundTrip) {
    const std::string first = file("stream-awkward.csv");
    const std::string second = file("stream-awkward-again.csv");
    const std::string serial = "LHR-AWKWARD1";
    // The length passed includes the terminating zero. The script's path below is built from the
    // same serial.
    rt().SetSerialNumber(serial.c_str(), static_cast<uint32_t>(serial.size() + 1), 0);
    const TamberlaneRuntimeStreamScript script = {0, 7, 0, 0, 0, 0};
    rt().ScriptImuStream(("/devices/lighthouse/" + serial + "/imu").c_str(), &script);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each value catches a different loss: 5e-324 is the least positive double, nextafter gives 1
    // + 2^-52, -0.0 has only its sign to lose, and 1e300 would not fit a float. The third time
    // goes back to the first's, and its off-scale value fills all 32 bits.
    const std::vector<TamberlaneRuntimeStreamSample> samples = {
        {1.7e9 + 0.1, {0.1, -1e-300, 5e-324}, {nan, -0.0, 1.0 / 3.0}, 0x3F, 0},
        {1.7e9 + 0.101, {std::nextafter(1.0, 2.0), 9.81, -9.81}, {1e300, 2.0, 3.0}, 0x08, 0},
        {1.7e9 + 0.1, {0, 0, 0}, {0, 0, 0}, 0xFFFFFFFF, 0},
    };
    rt().PushImuStreamSamples(samples.data(), static_cast<uint32_t>(samples.size()));
    ASSERT_NO_FATAL_FAILURE(record(plugin, first, 3, probe::Source::Stream));
    const std::vector<std::string> recorded = measured(first);
    ASSERT_EQ(recorded.size(), 8u);
    EXPECT_EQ(recorded[0], "# values: raw") << "no calibration or transform published";
    EXPECT_EQ(recorded[4], "# device_serial: LHR-AWKWARD1");
    // Gyroscope first, as the host sees them; the runtime holds accel first.
    EXPECT_EQ(recorded[5], "1700000000.1,nan,-0,0.3333333333333333,0.1,-1e-300,5e-324,63");

    runtime().Reset();
    ASSERT_TRUE(rt().Simulate(("replay-step:" + first).c_str()));
    ASSERT_NO_FATAL_FAILURE(record(plugin, second, 3, probe::Source::Stream));
    // Comparing text lets nan match nan, which comparing doubles would not, and tells -0 from 0.
    EXPECT_EQ(measured(second), recorded) << "a sample time that goes back stays as it was";
    std::remove(first.c_str());
    std::remove(second.c_str());
}

TEST_F(StreamReplay, InRealTimeEachRowComesWhenItsSampleTimeHasCome) {
    const std::string path = file("stream-real-time.csv");
    // All elapsed times are the same, so only the sample times can space the rows: 0, 0.25 and 1 s
    // after the first.
    writeFile(path, std::string("# tamberlane IMU stream\n") + kColumns +
                        "\n"
                        "0.5,100.0,1,2,3,4,5,6,0\n"
                        "0.5,100.25,1,2,3,4,5,6,0\n"
                        "0.5,101.0,1,2,3,4,5,6,0\n");
    rt().SetManualClock(true, 0.0);
    openReplay("replay:" + path);
    EXPECT_STREQ(plugin.GetDriverName(), "tamberlane_replay");
    ASSERT_TRUE(plugin.IsIMUStreamAvailable());
    TamberlaneIMUStreamSample got[4];
    uint32_t count = 0;
    // Clock time, then the number of rows newly due. At 0.3 s only the row of 0.25 s comes, since
    // the first was already handed out; at 0.99 s there is none, yet the call succeeds.
    const double expected[][2] = {{0.0, 1}, {0.3, 1}, {0.99, 0}, {1.0, 1}};
    for (const auto& step : expected) {
        rt().SetManualClock(true, step[0]);
        ASSERT_TRUE(plugin.GetIMUStreamSamples(got, 4, &count));
        EXPECT_EQ(count, static_cast<uint32_t>(step[1])) << "at " << step[0] << " s";
    }
    // Left from the last step: the clock reads 1.0 s, but the sample keeps the time written in the
    // file.
    EXPECT_EQ(got[0].timestamp_s, 101.0) << "unrebased";
    EXPECT_FALSE(plugin.IsHeadsetConnected()) << "every row was handed out";
    EXPECT_FALSE(plugin.IsRawIMUDataAvailable()) << "as SteamVR: no raw IMU interface";
    std::remove(path.c_str());
}

// `what` becomes part of the file name, so it must be valid there. `reason` is only the middle of
// the message; replayRefused() adds the text around it.
struct BadStream {
    const char* what;
    std::string body;  // after the mark
    std::string reason;
};

// Runs the one test body below once for each BadStream value.
class BadStreamRecording : public Replay, public ::testing::WithParamInterface<BadStream> {};

TEST_P(BadStreamRecording, IsRefusedWithItsRow) {
    const std::string path = file(std::string("bad-stream-") + GetParam().what + ".csv");
    writeFile(path, "# tamberlane IMU stream\n" + GetParam().body);
    // The whole captured text must match, so an extra line of output fails the case too.
    EXPECT_EQ(refusal("replay-step:" + path), replayRefused(path, GetParam().reason));
    std::remove(path.c_str());
}

// Rows are counted from the mark as row 1, so a body starts at row 2 and metadata lines count too:
// in the last case two keys and the header take rows 2 to 4, and the short row is row 5. A file
// without samples has no row to name. The nan case concerns elapsed_s; sensor values may be nan.
INSTANTIATE_TEST_SUITE_P(
    Rows, BadStreamRecording,
    ::testing::Values(
        BadStream{"NoColumns", "", "row 2: a stream recording's column header is missing"},
        BadStream{"OtherColumns", "elapsed_s,timestamp_s\n0,1\n",
                  "row 2: a stream recording's columns are elapsed_s, timestamp_s, gyro_x, "
                  "gyro_y, gyro_z, accel_x, accel_y, accel_z, off_scale; this one has "
                  "\"elapsed_s,timestamp_s\""},
        BadStream{"NoRows", std::string(kColumns) + "\n", "the stream recording holds no samples"},
        BadStream{"ShortRow", std::string(kColumns) + "\n0,1,2\n",
                  "row 3: 3 fields, but the header has 9"},
        BadStream{"BadOffScale", std::string(kColumns) + "\n0,1,2,3,4,5,6,7,-1\n",
                  "row 3: off_scale \"-1\" is no whole number from 0 to 4294967295"},
        BadStream{"NaNElapsed", std::string(kColumns) + "\nnan,1,2,3,4,5,6,7,0\n",
                  "row 3: malformed number \"nan\" for elapsed_s"},
        BadStream{"ShortCalibration", "# values: raw\n# gyro_bias: 1,2\n" + std::string(kColumns),
                  "row 3: gyro_bias takes three numbers; this one is \"1,2\""},
        BadStream{"OtherValues", "# values: cooked\n",
                  "row 2: values takes raw or calibrated; this one is \"cooked\""},
        BadStream{"RowsCountedAfterUnknownKeys",
                  "# device: LHR-1\n# values: raw\n" + std::string(kColumns) + "\n0,1,2\n",
                  "row 5: 3 fields, but the header has 9"}),
    CaseName());

}  // namespace
}  // namespace testhost
