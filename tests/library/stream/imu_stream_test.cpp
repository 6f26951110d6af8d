// The measured IMU stream: opened at its first use from the headset's
// serial, drained oldest first in as many reads as it takes, defended
// against a runtime that breaks the contract, closed at ShutdownPlugin.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "stream_fixture.h"

namespace testhost {
namespace {

using ImuStream = StreamFixture;

// Three rows of four, row by row, with the translation in the fourth column: twelve floats, the 48
// bytes the transform property is asked for.
const float kTransform[12] = {0, 1, 0, 0.01f, 1, 0, 0, 0.02f, 0, 0, -1, -0.04f};

TEST_F(ImuStream, OpensAtFirstUseFromTheSerialAndReadsCalibrationAndTransform) {
    for (int property = 2064; property <= 2067; ++property) {
        // The first component differs per property, 0.5 for 2064 and 1.0 for 2065, so mixing up
        // the gyroscope's bias and scale would show below.
        rt().SetImuCalibration(property, 0, 12, 0.5f * static_cast<float>(property - 2063), 2.0f,
                               -1.0f);
    }
    rt().SetImuTransform(0, 48, kTransform);
    open();
    EXPECT_TRUE(plugin.IsIMUStreamAvailable());
    // The order matters as well as the set: the path needs the serial, and calibration and
    // transform are read only once the buffer has opened. calls() also empties the log, so the
    // next check sees new calls alone.
    EXPECT_EQ(calls(), (Calls{kFetchIoBuffer, kConnectedCall, kSerialCall, kOpenCall,
                              calibrationCall(2064), calibrationCall(2065), calibrationCall(2066),
                              calibrationCall(2067), kTransformCall}));
    EXPECT_TRUE(plugin.IsIMUStreamAvailable());
    EXPECT_EQ(calls(), Calls{}) << "an open stream asks nothing more";

    double gyroBias[3], gyroScale[3], accelBias[3], accelScale[3];
    ASSERT_TRUE(plugin.GetIMUStreamCalibration(gyroBias, gyroScale, accelBias, accelScale));
    EXPECT_EQ(gyroBias[0], 0.5);
    EXPECT_EQ(gyroScale[0], 1.0);
    EXPECT_EQ(accelBias[1], 2.0);
    EXPECT_EQ(accelScale[2], -1.0);
    double transform[3][4];
    ASSERT_TRUE(plugin.GetIMUStreamTransform(transform));
    for (int i = 0; i < 12; ++i) {
        // Compared with the float widened to double, since 0.01f widened is not the double 0.01.
        EXPECT_EQ(transform[i / 4][i % 4], static_cast<double>(kTransform[i])) << i;
    }

    plugin.ShutdownPlugin();
    const Calls closing = calls();
    ASSERT_FALSE(closing.empty());
    EXPECT_EQ(closing.front(), closeBuffer(kHandle)) << "closed before the session ends";
}

TEST_F(ImuStream, HandsOutEverySampleOnceOldestFirstWithTheRuntimesNumbers) {
    open();
    push({streamSample(1.0), streamSample(1.001), streamSample(1.002), streamSample(1.003),
          streamSample(std::numeric_limits<double>::quiet_NaN())});
    // Two slots for five queued samples: the three left over must wait for the next drain, not be
    // dropped.
    const std::vector<TamberlaneIMUStreamSample> first = drain(2);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].timestamp_s, 1.0);
    // streamSample puts t + 0.1 to t + 0.3 in the first triple and t + 0.4 to t + 0.6 in the
    // second, so swapped vectors would fail here. The same sums on both sides make exact equality
    // hold.
    EXPECT_EQ(first[0].gyroscope[0], 1.0 + 0.4) << "the runtime's vGyro";
    EXPECT_EQ(first[0].accelerometer[2], 1.0 + 0.3) << "the runtime's vAccel";
    EXPECT_EQ(first[0].off_scale, 0x21u);
    // streamSample fills its last field with 0xABCD; the host must see 0 there.
    EXPECT_EQ(first[0].reserved, 0u);
    EXPECT_EQ(first[1].timestamp_s, 1.001);
    const std::vector<TamberlaneIMUStreamSample> rest = drain(10);
    ASSERT_EQ(rest.size(), 3u);
    EXPECT_EQ(rest[1].timestamp_s, 1.003);
    EXPECT_TRUE(std::isnan(rest[2].timestamp_s)) << "passed on unchanged";
    EXPECT_TRUE(drain(10).empty()) << "nothing new is true with 0";
}

TEST_F(ImuStream, ManySamplesComeInAsManyReadsAsItTakes) {
    open();
    std::vector<TamberlaneRuntimeStreamSample> many;
    for (int i = 0; i < 1500; ++i) {
        many.push_back(streamSample(i * 0.001));
    }
    push(many);
    calls();
    const std::vector<TamberlaneIMUStreamSample> got = drain(2000);
    ASSERT_EQ(got.size(), 1500u);
    // The last of 1500 is number 1499, so the count and this time together show that the tail
    // arrived in its place.
    EXPECT_EQ(got.back().timestamp_s, 1499 * 0.001);
}

struct SerialCase {
    const char* what;
    // Passed on with its length, so a terminator counts only where the case spells it out.
    std::string bytes;
    int32_t error;
};

// SetUp has already scripted a working stream, so the serial alone can keep it from opening.
class BadSerial : public ImuStream, public ::testing::WithParamInterface<SerialCase> {};

// No stream, no Open, and no second try for 250 ms: a host polling fast
// pays a clock read.
TEST_P(BadSerial, OpensNothingAndWaitsBeforeTryingAgain) {
    serial(GetParam().bytes, GetParam().error);
    open();
    EXPECT_FALSE(plugin.IsIMUStreamAvailable());
    const Calls tried = calls();
    ASSERT_EQ(tried.size(), 3u);
    EXPECT_EQ(tried[0], kFetchIoBuffer);
    EXPECT_EQ(tried[1], kConnectedCall);
    // A prefix match, because the error that ends the logged call differs between the cases.
    EXPECT_EQ(tried[2].rfind("System.GetStringTrackedDeviceProperty(0, 1002, 65,", 0), 0u);
    EXPECT_TRUE(drain(4, false).empty());
    EXPECT_FALSE(plugin.IsIMUStreamAvailable());
    EXPECT_EQ(calls(), Calls{});
}

// The library asks for 65 bytes, 64 characters and a terminator. "Missing" has plausible bytes but
// error 7, "Empty" is a lone terminator, 65 letters fill the buffer with no terminator, and 70 do
// not fit.
INSTANTIATE_TEST_SUITE_P(Serials, BadSerial,
                         ::testing::Values(SerialCase{"Missing", std::string("LHR-1\0", 6), 7},
                                           SerialCase{"Empty", std::string(1, '\0'), 0},
                                           SerialCase{"Unterminated", std::string(65, 'A'), 0},
                                           SerialCase{"LongerThan64", std::string(70, 'A') + '\0',
                                                      0}),
                         CaseName());

TEST_F(ImuStream, ASerialOf64CharactersOpens) {
    const std::string serial64(64, 'S');
    serial(serial64 + '\0');
    // SetUp scripted only kPath, so the path built from this longer serial needs its own script.
    rt().ScriptImuStream(
        ("/devices/lighthouse/" + serial64 + "/imu").c_str(),
        std::vector<TamberlaneRuntimeStreamScript>{{0, kHandle, 0, 0, 0, 0}}.data());
    open();
    EXPECT_TRUE(plugin.IsIMUStreamAvailable());
}

TEST_F(ImuStream, AHandleHandedOutWithAnErrorIsNoStream) {
    // Error 104 comes with a nonzero handle: the error decides, not the handle. Open must stay the
    // last call, with no property read and no close after it.
    stream({104, kHandle, 0, 0, 0, 0});
    open();
    EXPECT_FALSE(plugin.IsIMUStreamAvailable());
    const Calls tried = calls();
    EXPECT_EQ(tried.back(), kOpenCall);
    EXPECT_FALSE(plugin.GetIMUStreamCalibration(nullptr, nullptr, nullptr, nullptr));
}

TEST_F(ImuStream, AReadErrorClosesTheStreamAndLosesNothingAlreadyRead) {
    open();
    push({streamSample(1.0)});
    EXPECT_EQ(drain(4).size(), 1u);
    // The third field makes reads fail while the stream is already open.
    stream({0, kHandle, 100, 0, 0, 0});
    calls();
    EXPECT_TRUE(drain(4, false).empty());
    // 81 is kHandle, 0x51, in decimal; 256 bytes are the four slots at 64 bytes a sample.
    EXPECT_EQ(calls(), (Calls{"IOBuffer.Read(81, 256, read=0)", closeBuffer(kHandle)}));
    EXPECT_FALSE(plugin.IsIMUStreamAvailable());
    EXPECT_EQ(calls(), Calls{}) << "tried again no sooner than 250 ms later";
}

TEST_F(ImuStream, AnOverlongOrPartialReadNeverWritesPastTheCapacityOrHalfASample) {
    struct Breach {
        const char* what;
        uint32_t extra;
        uint32_t partial;
        uint32_t capacity;
        std::size_t expected;
    };
    // Over-long: four samples wait for three slots, so three fit. Partial: there is room for all
    // four, but the last arrives cut short and only three whole ones count.
    for (const Breach& breach :
         {Breach{"over-long", 4096, 0, 3, 3}, Breach{"partial", 0, 10, 10, 3}}) {
        SCOPED_TRACE(breach.what);
        // Each pass starts afresh: the old stream is closed first, then Reset drops the serial and
        // script, which must be set again before open().
        plugin.ShutdownPlugin();
        rt().Reset();
        serial(std::string(kSerial) + '\0');
        stream({0, kHandle, 0, breach.extra, breach.partial, 0});
        open();
        push({streamSample(1.0), streamSample(2.0), streamSample(3.0), streamSample(4.0)});
        const std::vector<TamberlaneIMUStreamSample> got = drain(breach.capacity);
        ASSERT_EQ(got.size(), breach.expected);
        // Sample times equal their position, 1.0 to 4.0, so the expected count is also the last
        // sample's time.
        EXPECT_EQ(got.back().timestamp_s, static_cast<double>(breach.expected));
    }
}

TEST_F(ImuStream, CalibrationAndTransformAreTrueOnlyWhenPublishedWholeAtTheirSize) {
    for (int property = 2064; property <= 2067; ++property) {
        // Three properties come whole at 12 bytes, three floats; 2066 alone is short at 8, and
        // that must fail the whole calibration.
        rt().SetImuCalibration(property, 0, property == 2066 ? 8 : 12, 1, 1, 1);
    }
    // 36 bytes hold nine floats, not the twelve of a 3 by 4 matrix.
    rt().SetImuTransform(0, 36, kTransform);
    open();
    // Missing calibration or transform does not cost the host its samples: the stream itself still
    // opens.
    ASSERT_TRUE(plugin.IsIMUStreamAvailable());
    double a[3], b[3], c[3], d[3];
    EXPECT_FALSE(plugin.GetIMUStreamCalibration(a, b, c, d));
    double transform[3][4];
    EXPECT_FALSE(plugin.GetIMUStreamTransform(transform));
}

// A host asking for the calibration first, right after opening its
// session, gets it: the call opens the stream as the other two do.
TEST_F(ImuStream, TheCalibrationRightAfterInitOpensTheStream) {
    for (int property = 2064; property <= 2067; ++property) {
        rt().SetImuCalibration(property, 0, 12, 1, 2, 3);
    }
    open();
    double a[3], b[3], c[3], d[3];
    ASSERT_TRUE(plugin.GetIMUStreamCalibration(a, b, c, d));
    EXPECT_EQ(c[2], 3.0);
    TamberlaneIMUStreamStatus status = {};
    // Asking for the status opens nothing, so an open state here is the calibration call's doing.
    ASSERT_TRUE(plugin.GetIMUStreamStatus(&status));
    EXPECT_EQ(status.state, TAMBERLANE_STREAM_OPEN);
}

TEST_F(ImuStream, NoSerialAndNoScriptMeansTheDefaultRuntimeHasNone) {
    // Takes away the serial and the stream script that SetUp installed.
    rt().Reset();
    open();
    EXPECT_FALSE(plugin.IsIMUStreamAvailable());
}

}  // namespace
}  // namespace testhost
