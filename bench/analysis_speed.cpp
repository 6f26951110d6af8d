#include "analysis_speed.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "allan.h"
#include "host_library.h"
#include "noise_model.h"
#include "recordings/recording.h"

namespace bench {
namespace {

constexpr long kSamples = 3600000;

// A stream recording as the probe writes it, of a headset at rest: the
// shortest round-trip digits of each value.
std::string writeHour() {
    const std::string path = tamberlane_host::executableFolder() + "analysis-benchmark-hour.csv";
    std::ofstream out(path, std::ios::binary);
    out << "# tamberlane IMU stream: every sample the runtime published\n"
           "elapsed_s,timestamp_s,gyro_x,gyro_y,gyro_z,accel_x,accel_y,accel_z,off_scale\n";
    char row[320];
    for (long i = 0; i < kSamples; ++i) {
        const double t = static_cast<double>(i) / 1000.0;
        const double wobble = std::sin(static_cast<double>(i) * 0.7071) * 0.003;
        std::snprintf(row, sizeof row, "%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,0\n",
                      t + 0.0001, t, wobble, -wobble * 0.5, wobble * 0.25, 0.01 + wobble,
                      -9.81 + wobble, 0.02 - wobble);
        out << row;
    }
    return path;
}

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
    static const std::string path = writeHour();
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
            static_cast<double>(kSamples), benchmark::Counter::kIsIterationInvariantRate);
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
