/*
 * Times two readers on the same polled recording through one function, measure, which takes the
 * reader as a pointer. Baseline runs leave their rates in baselineRates, and later runs of the
 * other reader divide by the median of those, so the order of registration matters. Heap figures
 * come from the allocation counters, read around each call.
 */
#include "reader_speed.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "baseline_reader.h"
#include "bench_recordings.h"
#include "recordings/recording.h"

namespace bench {
namespace {

// The recording is freed on return, so its memory shows up in the peak but not in the live bytes
// afterwards.
bool readWithToday(const std::string& path, std::size_t& rows, std::string& error) {
    runtime::Recording recording;
    const bool read = runtime::readRecording(path, runtime::AxisMapping{}, recording, error);
    rows = recording.samples.size();
    return read;
}

using Reader = bool (*)(const std::string&, std::size_t&, std::string&);

// Rows per second of the baseline's repetitions, once they have run.
std::vector<double> baselineRates;

void measure(benchmark::State& state, Reader read, bool isBaseline) {
    const std::string& path = polledRecording();
    int64_t peak = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        // Lowers the peak to what is live now, so that peak minus before is this read's own rise
        // and not an earlier, larger one.
        allocations::resetPeakBytes();
        const int64_t before = allocations::liveBytes();
        const auto start = std::chrono::steady_clock::now();
        std::size_t rows = 0;
        std::string error;
        const bool loaded = read(path, rows, error);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // A reader that reports success but drops rows would otherwise look fast.
        if (!loaded || rows != static_cast<std::size_t>(kPolledRows)) {
            state.SkipWithError(loaded ? "the reader lost rows" : error.c_str());
            return;
        }
        peak = std::max(peak, allocations::peakBytes() - before);
    }
    // Three iterations taking 6 s in total give 2,000,000 * 3 / 6 = 1,000,000 rows per second.
    const double rowsPerSecond =
        static_cast<double>(kPolledRows) * static_cast<double>(state.iterations()) / seconds;
    state.counters["rows_per_s"] = rowsPerSecond;
    state.counters["peak_bytes_per_row"] =
        static_cast<double>(peak) / static_cast<double>(kPolledRows);
    // A failed baseline returns above and adds no rate; if none succeeds, the list stays empty and
    // the ratio is left out.
    if (isBaseline) {
        baselineRates.push_back(rowsPerSecond);
    } else if (!baselineRates.empty()) {
        // Against the baseline's median: the machine's other load moves
        // single runs of either a good deal.
        state.counters["times_68cf00e"] = rowsPerSecond / runtime::lowerMedian(baselineRates);
    }
}

}  // namespace

void registerReaderSpeed() {
    // Writes the file now, so that the first timed case does not pay for it.
    polledRecording();
    for (const bool isBaseline : {true, false}) {
        benchmark::RegisterBenchmark(isBaseline ? "reader/68cf00e, 2,000,000 polled rows"
                                                : "reader/today, 2,000,000 polled rows",
                                     measure, isBaseline ? readWithBaseline : readWithToday,
                                     isBaseline)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    }
}

}  // namespace bench
