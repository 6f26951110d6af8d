// The measured IMU stream: opened at its first use from the headset's
// serial, drained oldest first in as many reads as it takes, defended
// against a runtime that breaks the contract, closed at ShutdownPlugin;
// and the simulated SteamVR headset's ring, which a slow reader falls
// behind.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "plugin_test.h"
#include "scenario.h"

namespace testhost {
namespace {

constexpr const char* kSerial = "LHR-0E5A1B2C";
constexpr const char* kPath = "/devices/lighthouse/LHR-0E5A1B2C/imu";
constexpr uint64_t kHandle = 0x51;

const std::string kSerialCall = "System.GetStringTrackedDeviceProperty(0, 1002, 65, error=0)";
const std::string kOpenCall = std::string("IOBuffer.Open(\"") + kPath + "\", 1, 64, 0, handle=0)";

std::string calibrationCall(int property) {
    return "System.GetArrayTrackedDeviceProperty(0, " + std::to_string(property) +
           ", 22, 12, error=0)";
}

TamberlaneRuntimeStreamSample streamSample(double t) {
    return {t, {t + 0.1, t + 0.2, t + 0.3}, {t + 0.4, t + 0.5, t + 0.6}, 0x21, 0xABCD};
}

class ImuStream : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        serial(std::string(kSerial) + '\0');
        stream({0, kHandle, 0, 0, 0, 0});
    }

    void serial(const std::string& bytes, int32_t error = 0) {
        rt().SetSerialNumber(bytes.data(), static_cast<uint32_t>(bytes.size()), error);
    }

    void stream(const TamberlaneRuntimeStreamScript& script) {
        rt().ScriptImuStream(kPath, &script);
    }

    void push(const std::vector<TamberlaneRuntimeStreamSample>& samples) {
        rt().PushImuStreamSamples(samples.data(), static_cast<uint32_t>(samples.size()));
    }

    // Reads into an array of `capacity` slots with one spare slot after
    // them, which must stay as it was.
    std::vector<TamberlaneIMUStreamSample> drain(uint32_t capacity, bool expected = true) {
        std::vector<TamberlaneIMUStreamSample> slots(capacity + 1);
        std::memset(slots.data(), 0x5A, slots.size() * sizeof slots[0]);
        uint32_t count = 99;
        EXPECT_EQ(plugin.GetIMUStreamSamples(slots.data(), capacity, &count), expected);
        EXPECT_LE(count, capacity);
        const unsigned char* spare = reinterpret_cast<const unsigned char*>(&slots[capacity]);
        for (std::size_t i = 0; i < sizeof slots[0]; ++i) {
            EXPECT_EQ(spare[i], 0x5A) << "written past the capacity";
        }
        slots.resize(count);
        return slots;
    }
};

TEST_F(ImuStream, OpensAtFirstUseFromTheSerialAndReadsTheCalibration) {
    for (int property = 2064; property <= 2067; ++property) {
        rt().SetImuCalibration(property, 0, 12, 0.5f * static_cast<float>(property - 2063), 2.0f,
                               -1.0f);
    }
    open();
    EXPECT_TRUE(plugin.IsIMUStreamAvailable());
    EXPECT_EQ(calls(),
              (Calls{kSerialCall, kFetchIoBuffer, kOpenCall, calibrationCall(2064),
                     calibrationCall(2065), calibrationCall(2066), calibrationCall(2067)}));
    EXPECT_TRUE(plugin.IsIMUStreamAvailable());
    EXPECT_EQ(calls(), Calls{}) << "an open stream asks nothing more";

    double gyroBias[3], gyroScale[3], accelBias[3], accelScale[3];
    ASSERT_TRUE(plugin.GetIMUStreamCalibration(gyroBias, gyroScale, accelBias, accelScale));
    EXPECT_EQ(gyroBias[0], 0.5);
    EXPECT_EQ(gyroScale[0], 1.0);
    EXPECT_EQ(accelBias[1], 2.0);
    EXPECT_EQ(accelScale[2], -1.0);

    plugin.ShutdownPlugin();
    const Calls closing = calls();
    ASSERT_FALSE(closing.empty());
    EXPECT_EQ(closing.front(), closeBuffer(kHandle)) << "closed before the session ends";
}

TEST_F(ImuStream, HandsOutEverySampleOnceOldestFirstWithTheRuntimesNumbers) {
    open();
    push({streamSample(1.0), streamSample(1.001), streamSample(1.002), streamSample(1.003),
          streamSample(std::numeric_limits<double>::quiet_NaN())});
    const std::vector<TamberlaneIMUStreamSample> first = drain(2);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].timestamp_s, 1.0);
    EXPECT_EQ(first[0].gyroscope[0], 1.0 + 0.4) << "the runtime's vGyro";
    EXPECT_EQ(first[0].accelerometer[2], 1.0 + 0.3) << "the runtime's vAccel";
    EXPECT_EQ(first[0].off_scale, 0x21u);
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
    EXPECT_EQ(got.back().timestamp_s, 1499 * 0.001);
}

struct SerialCase {
    const char* what;
    std::string bytes;
    int32_t error;
};

class BadSerial : public ImuStream, public ::testing::WithParamInterface<SerialCase> {};

// No stream, no Open, and no second try for 250 ms: a host polling fast
// pays a clock read.
TEST_P(BadSerial, OpensNothingAndWaitsBeforeTryingAgain) {
    serial(GetParam().bytes, GetParam().error);
    open();
    EXPECT_FALSE(plugin.IsIMUStreamAvailable());
    const Calls tried = calls();
    ASSERT_EQ(tried.size(), 1u);
    EXPECT_EQ(tried[0].rfind("System.GetStringTrackedDeviceProperty(0, 1002, 65,", 0), 0u);
    EXPECT_TRUE(drain(4, false).empty());
    EXPECT_FALSE(plugin.IsIMUStreamAvailable());
    EXPECT_EQ(calls(), Calls{});
}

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
    rt().ScriptImuStream(
        ("/devices/lighthouse/" + serial64 + "/imu").c_str(),
        std::vector<TamberlaneRuntimeStreamScript>{{0, kHandle, 0, 0, 0, 0}}.data());
    open();
    EXPECT_TRUE(plugin.IsIMUStreamAvailable());
}

TEST_F(ImuStream, AHandleHandedOutWithAnErrorIsNoStream) {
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
    stream({0, kHandle, 100, 0, 0, 0});
    calls();
    EXPECT_TRUE(drain(4, false).empty());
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
    for (const Breach& breach :
         {Breach{"over-long", 4096, 0, 3, 3}, Breach{"partial", 0, 10, 10, 3}}) {
        SCOPED_TRACE(breach.what);
        plugin.ShutdownPlugin();
        rt().Reset();
        serial(std::string(kSerial) + '\0');
        stream({0, kHandle, 0, breach.extra, breach.partial, 0});
        open();
        push({streamSample(1.0), streamSample(2.0), streamSample(3.0), streamSample(4.0)});
        const std::vector<TamberlaneIMUStreamSample> got = drain(breach.capacity);
        ASSERT_EQ(got.size(), breach.expected);
        EXPECT_EQ(got.back().timestamp_s, static_cast<double>(breach.expected));
    }
}

TEST_F(ImuStream, CalibrationIsTrueOnlyWithAllFourPublishedAtTheirSize) {
    for (int property = 2064; property <= 2067; ++property) {
        rt().SetImuCalibration(property, 0, property == 2066 ? 8 : 12, 1, 1, 1);
    }
    open();
    ASSERT_TRUE(plugin.IsIMUStreamAvailable());
    double a[3], b[3], c[3], d[3];
    EXPECT_FALSE(plugin.GetIMUStreamCalibration(a, b, c, d));
}

TEST_F(ImuStream, NoSerialAndNoScriptMeansTheDefaultRuntimeHasNone) {
    rt().Reset();
    open();
    EXPECT_FALSE(plugin.IsIMUStreamAvailable());
}

// The simulated SteamVR headset: 1000 Hz on its clock, a ring of 512.
class SimulatedStream : public PluginTest {
protected:
    void TearDown() override {
        PluginTest::TearDown();
        rt().SetManualClock(false, 0.0);
    }
};

TEST_F(SimulatedStream, SteamVrPublishesARingThatASlowReaderFallsBehind) {
    ASSERT_TRUE(rt().Simulate("steamvr"));
    rt().SetManualClock(true, 0.0);
    open();
    ASSERT_TRUE(plugin.IsIMUStreamAvailable());
    rt().SetManualClock(true, 0.1005);
    std::vector<TamberlaneIMUStreamSample> got(2048);
    uint32_t count = 0;
    ASSERT_TRUE(plugin.GetIMUStreamSamples(got.data(), 2048, &count));
    ASSERT_EQ(count, 101u) << "samples 0 to 100 ms";
    for (uint32_t i = 1; i < count; ++i) {
        EXPECT_NEAR(got[i].timestamp_s - got[i - 1].timestamp_s, 0.001, 1e-12) << i;
    }
    double gyroBias[3], gyroScale[3], accelBias[3], accelScale[3];
    ASSERT_TRUE(plugin.GetIMUStreamCalibration(gyroBias, gyroScale, accelBias, accelScale));
    double rotation[9], gyro[3], accel[3];
    rt().SimulatedMotion(got[50].timestamp_s, rotation, gyro, accel);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR((got[50].accelerometer[axis] - accelBias[axis]) * accelScale[axis], accel[axis],
                    0.05);
        EXPECT_NEAR((got[50].gyroscope[axis] - gyroBias[axis]) * gyroScale[axis], gyro[axis], 0.01);
    }

    rt().SetManualClock(true, 5.0);
    ASSERT_TRUE(plugin.GetIMUStreamSamples(got.data(), 2048, &count));
    ASSERT_EQ(count, 512u) << "what the ring still holds";
    EXPECT_DOUBLE_EQ(got[count - 1].timestamp_s, 5.0);
}

TEST_F(SimulatedStream, OtherVariantsPublishNone) {
    for (const char* variant : {"full", "no-raw-imu", "io-buffers", "disconnected"}) {
        ASSERT_TRUE(rt().Simulate(variant));
        open();
        EXPECT_FALSE(plugin.IsIMUStreamAvailable()) << variant;
        plugin.ShutdownPlugin();
    }
}

}  // namespace
}  // namespace testhost
