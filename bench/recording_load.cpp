#include "recording_load.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>

#include "bench_recordings.h"

namespace bench {
namespace {

std::size_t heapInUse() {
    // Large blocks are mapped, outside the arenas' count.
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

}  // namespace

void registerRecordingLoad(const tamberlane_host::RuntimeControl& runtime,
                           const tamberlane_host::PluginApi& plugin) {
    static const std::string& path = polledRecording();
    benchmark::RegisterBenchmark(
        "load/InitializePlugin of a 2,000,000-row replay",
        [&runtime, &plugin](benchmark::State& state) {
            runtime.Reset();
            runtime.Simulate(("replay-step:" + path).c_str());
            // The runtime keeps a replay's rows until the next one is
            // read, so only the process's first load shows what they hold.
            static std::size_t held = 0;
            for (auto _ : state) {
                const std::size_t before = heapInUse();
                if (!plugin.InitializePlugin()) {
                    state.SkipWithError("the replay did not open");
                    return;
                }
                held = held == 0 ? heapInUse() - before : held;
                plugin.ShutdownPlugin();
            }
            state.counters["rows_per_s"] = benchmark::Counter(
                static_cast<double>(kPolledRows), benchmark::Counter::kIsIterationInvariantRate);
            state.counters["bytes_per_row"] =
                static_cast<double>(held) / static_cast<double>(kPolledRows);
        })
        ->Unit(benchmark::kMillisecond);
}

}  // namespace bench
