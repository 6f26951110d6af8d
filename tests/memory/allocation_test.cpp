// No query allocates: thousands of calls of every query, in every source
// chain, with the process's allocator counting.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "io_buffer_paths.h"
#include "plugin_test.h"
#include "scenario.h"

namespace testhost {
namespace {

struct ChainScenario {
    const char* what;
    void (*setUp)();
};

const ChainScenario kScenarios[] = {
    {"RawImu",
     [] {
         runtime().SetRawImuServed(true, 0);
         scriptRawImu(TAMBERLANE_RUNTIME_GYROSCOPE, {delivers(1, 2, 3)});
         scriptRawImu(TAMBERLANE_RUNTIME_ACCELEROMETER, {delivers(4, 5, 6)});
         scriptRawImu(TAMBERLANE_RUNTIME_TIMESTAMP, {delivers(0, 0, 0, 1.0)});
     }},
    {"RawImuFailing", [] { runtime().SetRawImuServed(true, 0); }},
    {"Pose", [] { runtime().SetHeadset(true, true); }},
    {"IoBuffers",
     [] {
         runtime().SetHeadset(false, false);
         const auto gyro = record(1, 1, 2, 3);
         const auto accel = record(2, 4, 5, 6);
         runtime().ScriptIoBuffer(kGyroscopeBufferPath, &gyro);
         runtime().ScriptIoBuffer(kAccelerometerBufferPath, &accel);
     }},
    {"NoIoBufferInterface",
     [] {
         runtime().SetHeadset(false, false);
         runtime().SetIoBufferServed(false);
     }},
    {"Zeros", [] { runtime().SetHeadset(true, false); }},
};

class NoAllocation : public PluginTest, public ::testing::WithParamInterface<ChainScenario> {};

TEST_P(NoAllocation, InThousandsOfCallsOfEveryQuery) {
    GetParam().setUp();
    open();
    rt().SetCallLogEnabled(false);

    double t = 0;
    float v[6] = {};
    allocations::startCounting();
    for (int i = 0; i < 5000; ++i) {
        plugin.GetRawGyroscopeData(&v[0], &v[1], &v[2]);
        plugin.GetRawAccelerometerData(&v[3], &v[4], &v[5]);
        plugin.IsRawIMUDataAvailable();
        plugin.GetIMUSampleTimestamp(&t);
        plugin.GetCompleteIMUSampleData(&t, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
        plugin.IsHeadsetConnected();
        plugin.IsTrackingValid();
        plugin.GetTrackingState();
        plugin.GetDriverName();
    }
    EXPECT_EQ(allocations::stopCounting(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Chains, NoAllocation, ::testing::ValuesIn(kScenarios), CaseName());

// The counter counts the whole process, and openvr_api allocates in every
// open (the official one some forty blocks), so the library's own share
// shows as a difference: an open that takes a 255-character name allocates
// no more than one whose name read fails.
using DriverNameRoom = PluginTest;

TEST_F(DriverNameRoom, IsReservedAtLoadSoTheLongestNameAllocatesNothing) {
    auto allocationsOfAnOpen = [&] {
        StderrCapture quiet;
        allocations::startCounting();
        EXPECT_TRUE(plugin.InitializePlugin());
        const uint64_t counted = allocations::stopCounting();
        plugin.ShutdownPlugin();
        return counted;
    };
    rt().SetCallLogEnabled(false);
    rt().setName(std::string("warm-up") + '\0', 3);
    allocationsOfAnOpen();
    const uint64_t nameUnread = allocationsOfAnOpen();
    rt().setName(std::string(255, 'n') + '\0');
    const uint64_t longestName = allocationsOfAnOpen();
    EXPECT_EQ(longestName, nameUnread);
    EXPECT_EQ(std::string(plugin.GetDriverName()), std::string(255, 'n'));
}

}  // namespace
}  // namespace testhost
