#include "recording_load.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace bench {
namespace {

constexpr long kRows = 500000;

// Rows as the probe writes them: full-precision floats, timestamps of 17
// digits, some rows without one (so both clocks are read).
std::string writeRecording() {
    const std::string path = tamberlane_host::executableFolder() + "load-benchmark-recording.csv";
    std::ofstream out(path, std::ios::binary);
    out << "elapsed_s,timestamp_s,gyro_x_rad_s,gyro_y_rad_s,gyro_z_rad_s,accel_x_m_s2,"
           "accel_y_m_s2,accel_z_m_s2,complete\n";
    char row[256];
    for (long i = 0; i < kRows; ++i) {
        const double t = static_cast<double>(i) * 0.00100000001 + 1e-7;
        // Awkward digits, but a plausible headset at rest: the replay's
        // checks have nothing to warn of.
        const float f = static_cast<float>(i % 977) * 0.000123456789f;
        std::snprintf(row, sizeof row, "%.9g,%.17g,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,true\n", t + 3e-6,
                      t, f, -f, 0.5f * f, 1.5f - f, -9.80665f + f, f * f);
        out << row;
    }
    return path;
}

std::size_t heapInUse() {
    // Large blocks are mapped, outside the arenas' count.
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

}  // namespace

void registerRecordingLoad(const tamberlane_host::RuntimeControl& runtime,
                           const tamberlane_host::PluginApi& plugin) {
    static const std::string path = writeRecording();
    benchmark::RegisterBenchmark("load/InitializePlugin of a 500,000-row replay",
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
                                         static_cast<double>(kRows),
                                         benchmark::Counter::kIsIterationInvariantRate);
                                     state.counters["bytes_per_row"] =
                                         static_cast<double>(held) / static_cast<double>(kRows);
                                 })
        ->Unit(benchmark::kMillisecond);
}

}  // namespace bench
