// The two sample getters walk raw IMU, headset pose, IO buffer and zeros,
// in that order; each row sets up the sources and names what the getter
// must return, bit for bit, and what it must ask the runtime.
#include <array>
#include <string>
#include <vector>

#include "io_buffer_paths.h"
#include "plugin_test.h"
#include "scenario.h"

namespace testhost {
namespace {

// Chooses the scripted raw source, the buffer path and the getter together, so that one test body
// serves both sensors.
enum class Sensor { Gyroscope, Accelerometer };

using Bits = std::array<uint32_t, 3>;

// Each source has values of its own, so the returned bits alone tell which one answered. A new
// source needs values that none of these use.
const float kAngularVelocity[3] = {0.5f, -1.25f, 2.0f};
const Bits kAngularVelocityBits = {bitsOf(0.5f), bitsOf(-1.25f), bitsOf(2.0f)};
const Bits kRawBits = {bitsOf(0.1f), bitsOf(0.2f), bitsOf(0.3f)};
const Bits kSecondRawBits = {bitsOf(-4.0f), bitsOf(5.0f), bitsOf(-6.0f)};
const Bits kRecordBits = {bitsOf(7.5f), bitsOf(8.5f), bitsOf(9.5f)};
// The pose carries no acceleration, so the accelerometer chain answers with a constant: -9.81f on
// y, and zeros on x and z.
const Bits kGravityBits = {0x00000000, 0xC11CF5C3, 0x00000000};
const Bits kZeroBits = {0, 0, 0};

// Must not be zero: the chains treat a zero handle as a buffer that did not open, and neither read
// nor close it.
constexpr uint64_t kHandle = 42;
const TamberlaneRuntimeIoBufferScript kNoBuffer = openFails(104);

// One row of the chain table. The fields down to buffer set up the runtime; the last two are what
// the getter must return and ask.
struct ChainCase {
    const char* what;
    Sensor sensor;
    bool rawImu;
    // Used in order, one per raw request. A single fails() also serves the rows where raw is asked
    // twice and must fail both times. Left empty where raw is not served.
    std::vector<TamberlaneRuntimeImuAnswer> rawAnswers;
    bool connected;
    bool poseValid;
    bool ioBufferServed;
    TamberlaneRuntimeIoBufferScript buffer;
    Bits expected;
    Calls expectedCalls;
};

const char* pathOf(Sensor sensor) {
    return sensor == Sensor::Gyroscope ? kGyroscopeBufferPath : kAccelerometerBufferPath;
}

// The rows pin down the order of the chain. After raw and pose have both failed, a served raw
// interface is asked once more and ends the chain, with zeros if it fails again; buffers are
// reached only without it. The pose step differs by sensor: the gyroscope needs just a connected
// headset, while the accelerometer also needs a valid pose.
std::vector<ChainCase> chainCases() {
    const auto G = Sensor::Gyroscope;
    const auto A = Sensor::Accelerometer;
    const std::string gyroPath = pathOf(G);
    const std::string accelPath = pathOf(A);
    const auto raw = delivers(0.1f, 0.2f, 0.3f);
    const auto second = delivers(-4.0f, 5.0f, -6.0f);
    // A record is three floats, 12 bytes. The rows that report 8, 11 or 16 bytes, or 12 bytes with
    // an error, must all be refused and end in zeros.
    const auto buffer = record(kHandle, 7.5f, 8.5f, 9.5f);
    // Successful and refused reads share this list, so a buffer that is closed twice or left open
    // fails the row.
    const Calls gyroRead = {kImuPoses, kFetchIoBuffer, openBuffer(gyroPath), readBuffer(kHandle),
                            closeBuffer(kHandle)};
    const Calls accelRead = {kImuPoses, kFetchIoBuffer, openBuffer(accelPath), readBuffer(kHandle),
                             closeBuffer(kHandle)};
    // clang-format off
    return {
        // what, sensor, raw served, raw answers, connected, pose valid, IO buffers served,
        // buffer, expected bits, expected calls
        {"GyroRawWins", G, true, {raw}, true, true, true, buffer, kRawBits, {kRawGyroscope}},
        {"GyroPoseWhenRawFails", G, true, {fails()}, true, true, true, buffer, kAngularVelocityBits,
         {kRawGyroscope, kImuPoses}},
        {"GyroPoseIgnoresValidity", G, false, {}, true, false, true, buffer, kAngularVelocityBits,
         {kImuPoses}},
        {"GyroRawAskedTwice", G, true, {fails(), second}, false, false, true, buffer, kSecondRawBits,
         {kRawGyroscope, kImuPoses, kRawGyroscope}},
        {"GyroRawFailingTwiceGivesZerosNotBuffers", G, true, {fails()}, false, false, true, buffer,
         kZeroBits, {kRawGyroscope, kImuPoses, kRawGyroscope}},
        {"GyroBufferWithoutRaw", G, false, {}, false, true, true, buffer, kRecordBits, gyroRead},
        {"GyroNoBufferInterface", G, false, {}, false, false, false, buffer, kZeroBits,
         {kImuPoses, kFetchIoBuffer}},
        {"GyroBufferDoesNotOpen", G, false, {}, false, false, true, kNoBuffer, kZeroBits,
         {kImuPoses, kFetchIoBuffer, openBuffer(gyroPath)}},
        {"GyroZeroHandleIsNotClosed", G, false, {}, false, false, true, record(0, 7.5f, 8.5f, 9.5f),
         kZeroBits, {kImuPoses, kFetchIoBuffer, openBuffer(gyroPath)}},
        {"GyroShortReadIsClosedOnce", G, false, {}, false, false, true,
         record(kHandle, 7.5f, 8.5f, 9.5f, 8), kZeroBits, gyroRead},
        {"GyroOverLongReadIsNoRecordAndClosedOnce", G, false, {}, false, false, true,
         record(kHandle, 7.5f, 8.5f, 9.5f, 16), kZeroBits, gyroRead},
        {"GyroFailedReadIsClosedOnce", G, false, {}, false, false, true,
         record(kHandle, 7.5f, 8.5f, 9.5f, 12, 100), kZeroBits, gyroRead},
        {"AccelRawWins", A, true, {raw}, true, true, true, buffer, kRawBits, {kRawAccelerometer}},
        {"AccelNominalGravityFromAValidPose", A, true, {fails()}, true, true, true, buffer,
         kGravityBits, {kRawAccelerometer, kImuPoses}},
        {"AccelNoGravityFromAnInvalidPose", A, false, {}, true, false, true, buffer, kRecordBits,
         accelRead},
        {"AccelNoGravityWhenDisconnected", A, false, {}, false, true, false, buffer, kZeroBits,
         {kImuPoses, kFetchIoBuffer}},
        {"AccelRawAskedTwice", A, true, {fails(), second}, true, false, true, buffer, kSecondRawBits,
         {kRawAccelerometer, kImuPoses, kRawAccelerometer}},
        {"AccelRawFailingTwiceGivesZerosNotBuffers", A, true, {fails()}, true, false, true, buffer,
         kZeroBits, {kRawAccelerometer, kImuPoses, kRawAccelerometer}},
        {"AccelShortReadIsClosedOnce", A, false, {}, false, false, true,
         record(kHandle, 7.5f, 8.5f, 9.5f, 11), kZeroBits, accelRead},
        {"AccelZeroHandleIsNotClosed", A, false, {}, true, false, true, record(0, 7.5f, 8.5f, 9.5f),
         kZeroBits, {kImuPoses, kFetchIoBuffer, openBuffer(accelPath)}},
    };
    // clang-format on
}

class SampleChain : public PluginTest, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(SampleChain, ReturnsTrueWithTheWinningSourceAndAsksInOrder) {
    const ChainCase& c = GetParam();
    // The second argument is zero only in rows where the raw interface is served.
    rt().SetRawImuServed(c.rawImu, c.rawImu ? 0 : 105);
    scriptRawImu(c.sensor == Sensor::Gyroscope ? TAMBERLANE_RUNTIME_GYROSCOPE
                                               : TAMBERLANE_RUNTIME_ACCELEROMETER,
                 c.rawAnswers);
    rt().SetHeadset(c.connected, c.poseValid);
    rt().SetAngularVelocity(kAngularVelocity[0], kAngularVelocity[1], kAngularVelocity[2]);
    rt().SetIoBufferServed(c.ioBufferServed);
    rt().ScriptIoBuffer(pathOf(c.sensor), &c.buffer);
    open();

    // Marked values show an axis the getter left unwritten, which matters most in the rows that
    // expect zeros.
    float out[3] = {fromBits(kUntouchedBits), fromBits(kUntouchedBits), fromBits(kUntouchedBits)};
    const bool result = c.sensor == Sensor::Gyroscope
                            ? plugin.GetRawGyroscopeData(&out[0], &out[1], &out[2])
                            : plugin.GetRawAccelerometerData(&out[0], &out[1], &out[2]);
    // True even when no source delivered: the getters report zeros as a result, so callers cannot
    // learn from them whether a sensor answered. IsRawIMUDataAvailable serves that purpose.
    EXPECT_TRUE(result);
    EXPECT_EQ((Bits{bitsOf(out[0]), bitsOf(out[1]), bitsOf(out[2])}), c.expected);
    EXPECT_EQ(calls(), c.expectedCalls);
}

INSTANTIATE_TEST_SUITE_P(Sources, SampleChain, ::testing::ValuesIn(chainCases()), CaseName());

// Leaves a non-zero pattern where the library's locals will lie, so that a
// pose the library reads without anyone having written it shows.
#if defined(__GNUC__)
__attribute__((noinline))
#endif
void fillStackWithPattern() {
    // The array has to reach at least as deep as the frames of the library call that follows,
    // since those reuse this stack space after the return. Inlined into the test, it would instead
    // stay part of the caller's frame and the library would run below it.
    volatile unsigned char stack[64 * 1024];
    for (unsigned char& byte : const_cast<unsigned char(&)[sizeof stack]>(stack)) {
        byte = 0xA5;
    }
}

using NoPoseWritten = PluginTest;

// The runtime accepts the pose request but fills nothing in, so the result depends on what the
// library put into the record beforehand. It must read as disconnected, which sends the gyroscope
// on to its buffer; the accelerometer has no scripted buffer and ends in zeros.
TEST_F(NoPoseWritten, ReadsAsNotConnectedAndTheChainsGoOn) {
    rt().SetPosesWritten(false);
    const auto gyro = record(kHandle, 7.5f, 8.5f, 9.5f);
    rt().ScriptIoBuffer(kGyroscopeBufferPath, &gyro);
    open();
    // Repeated before each query, because the previous call has overwritten part of the pattern
    // with its own locals.
    fillStackWithPattern();
    EXPECT_EQ(plugin.GetTrackingState(), 1);
    fillStackWithPattern();
    EXPECT_FALSE(plugin.IsTrackingValid());

    float g[3], a[3];
    fillStackWithPattern();
    ASSERT_TRUE(plugin.GetRawGyroscopeData(&g[0], &g[1], &g[2]));
    EXPECT_EQ((Bits{bitsOf(g[0]), bitsOf(g[1]), bitsOf(g[2])}), kRecordBits);
    fillStackWithPattern();
    ASSERT_TRUE(plugin.GetRawAccelerometerData(&a[0], &a[1], &a[2]));
    EXPECT_EQ((Bits{bitsOf(a[0]), bitsOf(a[1]), bitsOf(a[2])}), kZeroBits)
        << "no nominal gravity from a pose nobody wrote";
    // Takes the recorded calls without comparing them; the values are the point here.
    calls();
}

using IoBufferInterface = PluginTest;

// A disconnected headset without raw IMU sends each query on to the buffers. While the interface
// is missing, both queries fetch it; once it is served, the first fetches it and the second goes
// straight to opening the path. No buffer is scripted, so the open fails and neither read nor
// close follows.
TEST_F(IoBufferInterface, IsAskedForAgainWhileMissingAndCachedOnceFound) {
    rt().SetHeadset(false, false);
    rt().SetIoBufferServed(false);
    open();
    float x, y, z;
    ASSERT_TRUE(plugin.GetRawGyroscopeData(&x, &y, &z));
    ASSERT_TRUE(plugin.GetRawGyroscopeData(&x, &y, &z));
    EXPECT_EQ(calls(), (Calls{kImuPoses, kFetchIoBuffer, kImuPoses, kFetchIoBuffer}));

    // Served in the middle of a session, without reopening: a miss must not be remembered.
    rt().SetIoBufferServed(true);
    ASSERT_TRUE(plugin.GetRawGyroscopeData(&x, &y, &z));
    ASSERT_TRUE(plugin.GetRawGyroscopeData(&x, &y, &z));
    EXPECT_EQ(calls(), (Calls{kImuPoses, kFetchIoBuffer, openBuffer(kGyroscopeBufferPath),
                              kImuPoses, openBuffer(kGyroscopeBufferPath)}));
}

// The first session leaves the interface cached. The list compared at the end holds the second
// session's query alone, and its fetch shows that shutdown dropped the cached pointer.
TEST_F(IoBufferInterface, IsFetchedAfreshInEverySession) {
    rt().SetHeadset(false, false);
    open();
    float x, y, z;
    ASSERT_TRUE(plugin.GetRawAccelerometerData(&x, &y, &z));
    plugin.ShutdownPlugin();
    open();
    ASSERT_TRUE(plugin.GetRawAccelerometerData(&x, &y, &z));
    EXPECT_EQ(calls(), (Calls{kImuPoses, kFetchIoBuffer, openBuffer(kAccelerometerBufferPath)}));
}

}  // namespace
}  // namespace testhost
