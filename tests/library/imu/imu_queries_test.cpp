// IsRawIMUDataAvailable, GetIMUSampleTimestamp and GetCompleteIMUSampleData:
// the three exports that tell whether a source really delivered.
#include <array>
#include <string>
#include <vector>

#include "io_buffer_paths.h"
#include "plugin_test.h"
#include "scenario.h"

namespace testhost {
namespace {

constexpr uint64_t kBufferHandle = 9;

// One row: the sources the runtime offers, the answer the query must give and the exact calls it
// may make on the way.
struct AvailabilityCase {
    const char* what;
    bool connected;
    bool rawImu;
    std::vector<TamberlaneRuntimeImuAnswer> gyroscope;
    TamberlaneRuntimeIoBufferScript buffer;
    bool expected;
    Calls expectedCalls;
};

// Whether the raw interface is served decides the path. When it is, its answer is final, even a
// failure; the gyroscope buffer is opened only when it is not. A disconnected headset ends the
// query before either.
std::vector<AvailabilityCase> availabilityCases() {
    const std::string path = kGyroscopeBufferPath;
    const auto buffer = record(kBufferHandle, 1, 2, 3);
    // A short read shares this list with a successful one, because an opened buffer must be closed
    // whatever the read gave.
    const Calls bufferRead = {kConnected, kFetchIoBuffer, openBuffer(path),
                              readBuffer(kBufferHandle), closeBuffer(kBufferHandle)};
    // clang-format off
    return {
        // what, connected, raw served, raw gyroscope answers, buffer, expected, expected calls
        {"Disconnected", false, true, {delivers(1, 2, 3)}, buffer, false, {kConnected}},
        {"RawDelivers", true, true, {delivers(1, 2, 3)}, buffer, true, {kConnected, kRawGyroscope}},
        {"RawFailsAndBuffersAreNotTried", true, true, {fails()}, buffer, false,
         {kConnected, kRawGyroscope}},
        {"BufferDelivers", true, false, {}, buffer, true, bufferRead},
        {"BufferShortRead", true, false, {}, record(kBufferHandle, 1, 2, 3, 4), false, bufferRead},
        {"NoBuffer", true, false, {}, openFails(104), false,
         {kConnected, kFetchIoBuffer, openBuffer(path)}},
    };
    // clang-format on
}

class RawImuAvailability : public PluginTest,
                           public ::testing::WithParamInterface<AvailabilityCase> {};

TEST_P(RawImuAvailability, ProbesOnlyTheGyroscopeSourcesOfAConnectedHeadset) {
    const AvailabilityCase& c = GetParam();
    rt().SetHeadset(c.connected, true);
    rt().SetRawImuServed(c.rawImu, c.rawImu ? 0 : 105);
    scriptRawImu(TAMBERLANE_RUNTIME_GYROSCOPE, c.gyroscope);
    // The accelerometer delivers in each row, both raw and through a buffer with a handle of its
    // own. A query that fell back on it would return true in RawFailsAndBuffersAreNotTried, or
    // show an extra call in the log.
    scriptRawImu(TAMBERLANE_RUNTIME_ACCELEROMETER, {delivers(4, 5, 6)});
    rt().ScriptIoBuffer(kGyroscopeBufferPath, &c.buffer);
    const auto accel = record(kBufferHandle + 1, 4, 5, 6);
    rt().ScriptIoBuffer(kAccelerometerBufferPath, &accel);
    open();
    EXPECT_EQ(plugin.IsRawIMUDataAvailable(), c.expected);
    // Comparing the whole list also catches calls that do not change the answer, such as a second
    // probe or a missing close.
    EXPECT_EQ(calls(), c.expectedCalls);
}

INSTANTIATE_TEST_SUITE_P(Sources, RawImuAvailability, ::testing::ValuesIn(availabilityCases()),
                         CaseName());

using SampleTimestamp = PluginTest;

TEST_F(SampleTimestamp, ComesOnlyFromTheRawInterface) {
    rt().SetRawImuServed(true, 0);
    // Answers are used up in order: the first query gets 12.5, the second the failure.
    scriptRawImu(TAMBERLANE_RUNTIME_TIMESTAMP, {delivers(0, 0, 0, 12.5), fails()});
    open();
    // The start value differs from the scripted 12.5, so a query that returns true without writing
    // is noticed.
    double t = -1.0;
    EXPECT_TRUE(plugin.GetIMUSampleTimestamp(&t));
    EXPECT_EQ(t, 12.5);
    EXPECT_FALSE(plugin.GetIMUSampleTimestamp(&t));
    EXPECT_EQ(t, 12.5) << "a failed read leaves the timestamp alone";
    EXPECT_EQ(calls(), (Calls{kRawTimestamp, kRawTimestamp}));
}

// Unlike the sample getters, this query has no fallback: the runtime sees no call at all, not even
// one for the pose.
TEST_F(SampleTimestamp, IsFalseWithoutARawInterfaceAndAsksNothing) {
    open();
    double t = -1.0;
    EXPECT_FALSE(plugin.GetIMUSampleTimestamp(&t));
    EXPECT_EQ(t, -1.0);
    EXPECT_EQ(calls(), Calls{});
}

// Starts with marked values so that a field the library did not write can be told from one it set
// to zero.
struct Sample {
    double t = -1.0;
    float g[3] = {fromBits(kUntouchedBits), fromBits(kUntouchedBits), fromBits(kUntouchedBits)};
    float a[3] = {fromBits(kUntouchedBits), fromBits(kUntouchedBits), fromBits(kUntouchedBits)};

    // Bits compare exactly where floats do not: 0.0f equals -0.0f, yet their patterns are
    // 0x00000000 and 0x80000000.
    std::array<uint32_t, 6> bits() const {
        return {bitsOf(g[0]), bitsOf(g[1]), bitsOf(g[2]), bitsOf(a[0]), bitsOf(a[1]), bitsOf(a[2])};
    }
};

using CompleteSample = PluginTest;

// The three reads are independent: one failure makes the result false, but the others are still
// asked and their values still written.
TEST_F(CompleteSample, FromTheRawInterfaceAsksAllThreeEvenAfterAFailure) {
    rt().SetRawImuServed(true, 0);
    scriptRawImu(TAMBERLANE_RUNTIME_GYROSCOPE, {delivers(1, 2, 3), fails()});
    scriptRawImu(TAMBERLANE_RUNTIME_ACCELEROMETER, {delivers(4, 5, 6), delivers(7, 8, 9)});
    scriptRawImu(TAMBERLANE_RUNTIME_TIMESTAMP,
                 {delivers(0, 0, 0, 0.001), delivers(0, 0, 0, 0.002)});
    open();

    Sample s;
    EXPECT_TRUE(plugin.GetCompleteIMUSampleData(&s.t, &s.g[0], &s.g[1], &s.g[2], &s.a[0], &s.a[1],
                                                &s.a[2]));
    EXPECT_EQ(s.t, 0.001);
    EXPECT_EQ(s.bits(), (std::array<uint32_t, 6>{bitsOf(1), bitsOf(2), bitsOf(3), bitsOf(4),
                                                 bitsOf(5), bitsOf(6)}));

    // The same Sample is passed again on purpose. Timestamp and accelerometer move on to 0.002 and
    // 7, 8, 9, while the gyroscope keeps 1, 2, 3 from the first call, which shows that its failure
    // left the outputs alone.
    EXPECT_FALSE(plugin.GetCompleteIMUSampleData(&s.t, &s.g[0], &s.g[1], &s.g[2], &s.a[0], &s.a[1],
                                                 &s.a[2]));
    EXPECT_EQ(s.t, 0.002);
    EXPECT_EQ(s.a[2], 9.0f);
    EXPECT_EQ(s.g[0], 1.0f) << "the failed gyroscope call wrote nothing";
    EXPECT_EQ(calls(), (Calls{kRawGyroscope, kRawAccelerometer, kRawTimestamp, kRawGyroscope,
                              kRawAccelerometer, kRawTimestamp}));
}

// The axes come from the same fallbacks the sample getters use: angular velocity for the gyroscope
// and nominal gravity for the accelerometer, whose y pattern 0xC11CF5C3 is -9.81f. No fallback
// supplies a timestamp, so the result is false and t keeps its start value.
TEST_F(CompleteSample, WithoutTheRawInterfaceFillsTheAxesButIsNeverComplete) {
    rt().SetHeadset(true, true);
    rt().SetAngularVelocity(0.25f, 0.5f, 0.75f);
    open();

    Sample s;
    EXPECT_FALSE(plugin.GetCompleteIMUSampleData(&s.t, &s.g[0], &s.g[1], &s.g[2], &s.a[0], &s.a[1],
                                                 &s.a[2]));
    EXPECT_EQ(s.t, -1.0);
    EXPECT_EQ(s.bits(), (std::array<uint32_t, 6>{bitsOf(0.25f), bitsOf(0.5f), bitsOf(0.75f), 0,
                                                 0xC11CF5C3, 0}));
    // Each sensor walks its own chain, hence two pose requests for one query.
    EXPECT_EQ(calls(), (Calls{kImuPoses, kImuPoses}));
}

}  // namespace
}  // namespace testhost
