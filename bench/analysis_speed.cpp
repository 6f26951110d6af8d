/*
 * Registers two benchmarks over one recording file. The load case repeats readRecording inside its
 * timed loop, while the analysis case reads the file ahead of its loop, splits the rows into one
 * vector per axis with axisOf, and times the arithmetic alone. Registration has to happen before
 * the benchmarks are run.
 */
#include "analysis_speed.h"

#include <benchmark/benchmark.h>

#include <string>

#include "allan.h"
#include "bench_recordings.h"
#include "noise_model.h"
#include "recordings/recording.h"

namespace bench {
namespace {

// Axes 0 to 2 select the gyroscope and 3 to 5 the accelerometer, so axis 4 reads accelerometer[1].
std::vector<double> axisOf(const runtime::Recording& recording, int axis) {
    std::vector<double> values;
    values.reserve(recording.stream.size());
    for (const runtime::StreamRow& row : recording.stream) {
        values.push_back(axis < 3 ? row.gyroscope[axis] : row.accelerometer[axis - 3]);
    }
    return values;
}

}  // namespace

void registerAnalysisSpeed() {
    // A static needs no capture in the lambdas and outlives this call, which returns before they
    // run. Fetching the path here also keeps the writing of the file out of the timings.
    static const std::string& path = streamHour();
    benchmark::RegisterBenchmark("analysis/load an hour at 1 kHz", [](benchmark::State& state) {
        for (auto _ : state) {
            runtime::Recording recording;
            std::string error;
            if (!runtime::readRecording(path, runtime::AxisMapping{}, recording, error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            benchmark::DoNotOptimize(recording.stream.data());
        }
        state.counters["rows_per_s"] = benchmark::Counter(
            static_cast<double>(kStreamHourRows), benchmark::Counter::kIsIterationInvariantRate);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("analysis/Allan and fit, six axes of an hour", [](benchmark::State&
                                                                                       state) {
        runtime::Recording recording;
        std::string error;
        runtime::readRecording(path, runtime::AxisMapping{}, recording, error);
        std::vector<std::vector<double>> axes;
        for (int axis = 0; axis < 6; ++axis) {
            axes.push_back(axisOf(recording, axis));
        }
        for (auto _ : state) {
            for (const std::vector<double>& values : axes) {
                const auto curve = noise::overlappingAllanDeviation(values, 0.001);
                benchmark::DoNotOptimize(noise::fitNoiseModel(curve, 3600.0));
            }
        }
    })->Unit(benchmark::kMillisecond);
}

}  // namespace bench
