// Ten thousand sessions and a million queries: memory and handles stay
// flat, and the last answers are the first ones.
#include <array>
#include <cstdint>
#include <string>

#include "plugin_test.h"
#include "scenario.h"

#if defined(_WIN32)
#include <windows.h>
// psapi.h needs windows.h first.
#include <psapi.h>
#else
#include <dirent.h>
#include <unistd.h>

#include <fstream>
#endif

namespace testhost {
namespace {

struct Footprint {
    uint64_t memoryBytes;
    uint64_t handles;
};

#if defined(_WIN32)
Footprint footprint() {
    PROCESS_MEMORY_COUNTERS_EX counters = {};
    counters.cb = sizeof counters;
    K32GetProcessMemoryInfo(GetCurrentProcess(),
                            reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters);
    DWORD handles = 0;
    GetProcessHandleCount(GetCurrentProcess(), &handles);
    return {counters.PrivateUsage, handles};
}
#else
Footprint footprint() {
    uint64_t pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    uint64_t descriptors = 0;
    if (DIR* folder = opendir("/proc/self/fd")) {
        while (readdir(folder) != nullptr) {
            ++descriptors;
        }
        closedir(folder);
    }
    return {resident * static_cast<uint64_t>(sysconf(_SC_PAGESIZE)), descriptors};
}
#endif

// Memory a long run may gain from allocator and loader bookkeeping that
// settles early; a leak per cycle or per query would exceed it many times.
constexpr uint64_t kMemorySlack = 512 * 1024;

void expectFlat(const Footprint& before, const Footprint& after) {
    EXPECT_LE(after.memoryBytes, before.memoryBytes + kMemorySlack)
        << "grew from " << before.memoryBytes << " to " << after.memoryBytes << " bytes";
    EXPECT_EQ(after.handles, before.handles);
}

using Endurance = PluginTest;

TEST_F(Endurance, TenThousandSessionsLeaveNothingBehind) {
    rt().SetRawImuServed(true, 0);
    rt().setName(std::string("enduring") + '\0');
    auto cycle = [&] {
        EXPECT_TRUE(plugin.InitializePlugin());
        plugin.ShutdownPlugin();
    };
    cycle();
    const Calls first = calls();

    rt().SetCallLogEnabled(false);
    for (int i = 0; i < 200; ++i) {
        cycle();
    }
    const Footprint before = footprint();
    for (int i = 0; i < 10000; ++i) {
        cycle();
    }
    const Footprint after = footprint();
    rt().SetCallLogEnabled(true);

    cycle();
    EXPECT_EQ(calls(), first);
    EXPECT_STREQ(plugin.GetDriverName(), "enduring");
    expectFlat(before, after);
}

TEST_F(Endurance, AMillionQueriesLeaveNothingBehindAndAnswerAlike) {
    rt().SetHeadset(false, true);
    const auto gyro = record(3, 1.5f, 2.5f, 3.5f);
    const auto accel = record(4, 0.5f, -9.5f, 0.25f);
    rt().ScriptIoBuffer("/dev/imu/hmd", &gyro);
    rt().ScriptIoBuffer("/dev/imu/hmd/accel", &accel);
    open();

    // No allocation in the loop itself, so that memory reflects the library
    // alone (a sanitizer's allocator holds freed blocks back for a while).
    auto round = [&] {
        std::array<float, 7> answers = {};
        double t = 0.0;
        answers[0] = plugin.GetRawGyroscopeData(&answers[1], &answers[2], &answers[3]);
        answers[0] += plugin.GetRawAccelerometerData(&answers[4], &answers[5], &answers[6]);
        answers[0] += plugin.IsRawIMUDataAvailable();
        answers[0] += plugin.GetCompleteIMUSampleData(&t, &answers[1], &answers[2], &answers[3],
                                                      &answers[4], &answers[5], &answers[6]);
        answers[0] += static_cast<float>(plugin.GetTrackingState());
        return answers;
    };
    const std::array<float, 7> first = round();
    rt().SetCallLogEnabled(false);
    for (int i = 0; i < 2000; ++i) {
        round();
    }
    const Footprint before = footprint();
    // Five queries a round; the IO-buffer chains open and close a buffer in
    // each of the first three.
    for (int i = 0; i < 200000; ++i) {
        round();
    }
    const Footprint after = footprint();
    EXPECT_EQ(round(), first);
    expectFlat(before, after);
}

}  // namespace
}  // namespace testhost
