// Ten thousand sessions (a thousand on Windows against the official
// openvr_api) and a million queries: the heap and the open
// handles end where they began, and the last answers are the first ones.
#include <array>
#include <cstdint>
#include <string>

#include "io_buffer_paths.h"
#include "openvr_api_in_use.h"
#include "plugin_test.h"
#include "scenario.h"

#if defined(TAMBERLANE_COUNTS_ALLOCATIONS)
#include "allocation_counter.h"
#elif defined(__SANITIZE_ADDRESS__)
#include <cstddef>
// AddressSanitizer's own count; gcc ships no header declaring it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#if defined(_WIN32)
#include <windows.h>
#else
#include <dirent.h>
#endif

namespace testhost {
namespace {

// What the heap holds, and the handles or descriptors the process has open.
struct Footprint {
    int64_t heap;
    uint64_t handles;
};

// How much the heap measure may grow over a long run: nothing, so that a
// single leaked block per session shows. Resident memory could not tell
// such a leak from the official openvr_api's allocator traffic.
#if defined(TAMBERLANE_COUNTS_ALLOCATIONS)
constexpr const char* kHeapUnit = "live heap blocks";
constexpr int64_t kHeapAllowance = 0;
int64_t heapInUse() {
    return allocations::liveBlocks();
}
#elif defined(__SANITIZE_ADDRESS__)
constexpr const char* kHeapUnit = "allocated bytes";
constexpr int64_t kHeapAllowance = 0;
int64_t heapInUse() {
    return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes());
}
#elif defined(_WIN32)
// Every heap of the process, the C runtimes' of the library and of the
// official openvr_api among them, walked block by block.
constexpr const char* kHeapUnit = "live heap blocks";
constexpr int64_t kHeapAllowance = 0;
int64_t heapInUse() {
    HANDLE heaps[256];
    const DWORD count = GetProcessHeaps(256, heaps);
    int64_t blocks = 0;
    for (DWORD i = 0; i < count && i < 256; ++i) {
        HeapLock(heaps[i]);
        PROCESS_HEAP_ENTRY entry = {};
        while (HeapWalk(heaps[i], &entry)) {
            if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) != 0) {
                ++blocks;
            }
        }
        HeapUnlock(heaps[i]);
    }
    return blocks;
}
#endif

#if defined(_WIN32)
uint64_t openHandles() {
    DWORD handles = 0;
    GetProcessHandleCount(GetCurrentProcess(), &handles);
    return handles;
}
#else
uint64_t openHandles() {
    uint64_t descriptors = 0;
    if (DIR* folder = opendir("/proc/self/fd")) {
        while (readdir(folder) != nullptr) {
            ++descriptors;
        }
        closedir(folder);
    }
    return descriptors;
}
#endif

Footprint footprint() {
    return {heapInUse(), openHandles()};
}

void expectFlat(const Footprint& before, const Footprint& after) {
    EXPECT_LE(after.heap, before.heap + kHeapAllowance)
        << "grew from " << before.heap << " to " << after.heap << " " << kHeapUnit;
    EXPECT_EQ(after.handles, before.handles);
}

// Sessions to open and close: where sessions are costly (the official DLL
// under Wine, about 4 ms each) a thousand, which still shows a single block
// leaked per session.
int sessions() {
    return sessionsAreCostly() ? 1000 : 10000;
}

using Endurance = PluginTest;

TEST_F(Endurance, ThousandsOfSessionsLeaveNothingBehind) {
    rt().SetRawImuServed(true, 0);
    rt().setName(std::string("enduring") + '\0');
    auto cycle = [&] {
        EXPECT_TRUE(plugin.InitializePlugin());
        plugin.ShutdownPlugin();
    };
    cycle();
    const Calls first = calls();

    rt().SetCallLogEnabled(false);
    const Footprint before = footprint();
    const int count = sessions();
    for (int i = 0; i < count; ++i) {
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
    rt().ScriptIoBuffer(kGyroscopeBufferPath, &gyro);
    rt().ScriptIoBuffer(kAccelerometerBufferPath, &accel);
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
