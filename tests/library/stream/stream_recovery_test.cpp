// What the library makes of a stream that goes wrong, as SteamVR's users
// report it: a quiet stream closed and opened again, a new headset given
// its own stream, no sample handed out twice, lost samples and clock jumps
// counted apart, and a status that says why there is no stream.
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "stream_fixture.h"

namespace testhost {
namespace {

using StreamRecovery = StreamFixture;

TamberlaneIMUStreamStatus statusOf(const Plugin& plugin) {
    TamberlaneIMUStreamStatus status = {};
    EXPECT_TRUE(plugin.GetIMUStreamStatus(&status));
    EXPECT_EQ(status.reserved, 0u);
    return status;
}

std::vector<TamberlaneRuntimeStreamSample> every1ms(double from, int count) {
    std::vector<TamberlaneRuntimeStreamSample> samples;
    for (int i = 0; i < count; ++i) {
        samples.push_back(streamSample(from + 0.001 * i));
    }
    return samples;
}

struct WhyCase {
    const char* what;
    std::function<void(const RuntimeControl&)> setUp;
    int32_t state;
};

class WhyNoStream : public StreamRecovery, public ::testing::WithParamInterface<WhyCase> {};

// The status never opens the stream, and says why the last try failed.
TEST_P(WhyNoStream, TheStatusSaysWhyAndOpensNothing) {
    GetParam().setUp(rt());
    open();
    TamberlaneIMUStreamStatus status = statusOf(plugin);
    EXPECT_EQ(status.state, TAMBERLANE_STREAM_NOT_TRIED);
    EXPECT_EQ(calls(), Calls{}) << "the status asks the runtime nothing";
    plugin.IsIMUStreamAvailable();
    status = statusOf(plugin);
    EXPECT_EQ(status.state, GetParam().state);
    EXPECT_EQ(status.open, GetParam().state == TAMBERLANE_STREAM_OPEN ? 1u : 0u);
    EXPECT_TRUE(std::isnan(status.clock_offset_s)) << "nothing read yet";
}

INSTANTIATE_TEST_SUITE_P(
    States, WhyNoStream,
    ::testing::Values(WhyCase{"Open", [](const RuntimeControl&) {}, TAMBERLANE_STREAM_OPEN},
                      WhyCase{"NoSerial",
                              [](const RuntimeControl& r) { r.SetSerialNumber("", 0, 7); },
                              TAMBERLANE_STREAM_NO_SERIAL},
                      WhyCase{"NoInterface",
                              [](const RuntimeControl& r) { r.SetIoBufferServed(false); },
                              TAMBERLANE_STREAM_NO_INTERFACE},
                      WhyCase{"PathMissing",
                              [](const RuntimeControl& r) {
                                  const TamberlaneRuntimeStreamScript script = {104, 0, 0, 0, 0, 0};
                                  r.ScriptImuStream(kPath, &script);
                              },
                              TAMBERLANE_STREAM_PATH_MISSING},
                      WhyCase{"OpenRefused",
                              [](const RuntimeControl& r) {
                                  const TamberlaneRuntimeStreamScript script = {105, 0, 0, 0, 0, 0};
                                  r.ScriptImuStream(kPath, &script);
                              },
                              TAMBERLANE_STREAM_OPEN_REFUSED}),
    CaseName());

TEST_F(StreamRecovery, StepsCountLostSamplesAndJumpsApartOnceThePeriodIsKnown) {
    open();
    // A gap of 5 ms among the first steps is judged once the period is known.
    std::vector<TamberlaneRuntimeStreamSample> samples = every1ms(10.0, 10);
    for (const TamberlaneRuntimeStreamSample& sample : every1ms(10.015, 40)) {
        samples.push_back(sample);
    }
    push(samples);
    ASSERT_EQ(drain(100).size(), 50u);
    TamberlaneIMUStreamStatus status = statusOf(plugin);
    EXPECT_NEAR(status.nominal_period_s, 0.001, 1e-9);
    EXPECT_EQ(status.lost, 5u);
    EXPECT_EQ(status.delivered, 50u);
    EXPECT_EQ(status.newest_sample_s, 10.015 + 0.039);

    // A ring lapped by 99 samples; then the clock goes back, then ahead by
    // a minute: jumps, not losses.
    push({streamSample(10.154), streamSample(9.5), streamSample(9.501), streamSample(69.501),
          streamSample(69.502)});
    ASSERT_EQ(drain(100).size(), 5u);
    status = statusOf(plugin);
    EXPECT_EQ(status.lost, 5u + 99u);
    EXPECT_EQ(status.time_jumps, 2u);
    EXPECT_EQ(status.delivered, 55u);
    EXPECT_TRUE(std::isfinite(status.clock_offset_s));
    EXPECT_GT(status.last_read_host_s, 0.0);
}

// Nothing new for less than 500 ms keeps the stream; an empty drain asks
// whether the headset is still there and still the same.
TEST_F(StreamRecovery, AQuietStreamStaysOpenForHalfASecond) {
    open();
    push({streamSample(1.0)});
    ASSERT_EQ(drain(4).size(), 1u);
    calls();
    EXPECT_TRUE(drain(4).empty());
    EXPECT_EQ(calls(), (Calls{"IOBuffer.Read(81, 256, read=0)", kConnected, kSerialCall}));
    EXPECT_EQ(statusOf(plugin).open, 1u);
}

TEST_F(StreamRecovery, AStalledStreamIsOpenedAgainAndHandsNothingOutTwice) {
    open();
    push(every1ms(1.0, 5));
    ASSERT_EQ(drain(16).size(), 5u);
    sleepFor(0.55);
    calls();
    EXPECT_TRUE(drain(16).empty());
    const Calls closing = calls();
    ASSERT_FALSE(closing.empty());
    EXPECT_EQ(closing.back(), closeBuffer(kHandle));
    TamberlaneIMUStreamStatus status = statusOf(plugin);
    EXPECT_EQ(status.state, TAMBERLANE_STREAM_STALLED);
    EXPECT_EQ(status.open, 0u);
    EXPECT_FALSE(plugin.IsIMUStreamAvailable()) << "no sooner than 250 ms later";

    sleepFor(0.26);
    // The ring hands the new handle what it still holds.
    push(every1ms(1.0, 8));
    const std::vector<TamberlaneIMUStreamSample> again = drain(16);
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(again[0].timestamp_s, 1.0 + 0.005);
    status = statusOf(plugin);
    EXPECT_EQ(status.reopened, 1u);
    EXPECT_EQ(status.state, TAMBERLANE_STREAM_OPEN);
    EXPECT_EQ(status.delivered, 8u);
    EXPECT_EQ(status.lost, 0u);
}

TEST_F(StreamRecovery, AReadErrorClosesAndTheNextTryOpensAgain) {
    open();
    push({streamSample(1.0)});
    ASSERT_EQ(drain(4).size(), 1u);
    stream({0, kHandle, 100, 0, 0, 0});
    EXPECT_TRUE(drain(4, false).empty());
    EXPECT_EQ(statusOf(plugin).state, TAMBERLANE_STREAM_READ_FAILED);
    stream({0, kHandle, 0, 0, 0, 0});
    sleepFor(0.26);
    push({streamSample(1.001)});
    EXPECT_EQ(drain(4).size(), 1u);
    EXPECT_EQ(statusOf(plugin).reopened, 1u);
}

struct GoneCase {
    const char* what;
    bool newSerial;
};

class HeadsetGone : public StreamRecovery, public ::testing::WithParamInterface<GoneCase> {};

// A headset that went away closes its stream at the first empty drain; a
// new one gets a stream of its own, counted from scratch.
TEST_P(HeadsetGone, ClosesAtOnceAndANewSerialGetsItsOwnStream) {
    open();
    push(every1ms(5.0, 40));
    ASSERT_EQ(drain(64).size(), 40u);
    const std::string other = "LHR-99887766";
    const std::string otherPath = "/devices/lighthouse/" + other + "/imu";
    if (GetParam().newSerial) {
        serial(other + '\0');
    } else {
        rt().SetHeadset(false, false);
    }
    EXPECT_TRUE(drain(64).empty());
    TamberlaneIMUStreamStatus status = statusOf(plugin);
    EXPECT_EQ(status.open, 0u);
    EXPECT_EQ(status.state, TAMBERLANE_STREAM_STALLED);

    rt().SetHeadset(true, true);
    serial(other + '\0');
    const TamberlaneRuntimeStreamScript script = {0, 0x77, 0, 0, 0, 0};
    rt().ScriptImuStream(otherPath.c_str(), &script);
    push(every1ms(1.0, 3));  // older times than the first headset's: its own clock
    sleepFor(0.26);
    calls();
    EXPECT_EQ(drain(64).size(), 3u);
    const Calls reopening = calls();
    EXPECT_NE(std::find(reopening.begin(), reopening.end(),
                        "IOBuffer.Open(\"" + otherPath + "\", 1, 64, 0, handle=0)"),
              reopening.end());
    status = statusOf(plugin);
    EXPECT_EQ(status.reopened, 1u);
    EXPECT_EQ(status.nominal_period_s, 0.0) << "another headset's period is learnt again";
    EXPECT_EQ(status.delivered, 43u);
    EXPECT_EQ(status.time_jumps, 0u);
}

INSTANTIATE_TEST_SUITE_P(Ways, HeadsetGone,
                         ::testing::Values(GoneCase{"Disconnected", false},
                                           GoneCase{"NewSerial", true}),
                         CaseName());

}  // namespace
}  // namespace testhost
