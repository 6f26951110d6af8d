#include "bench_recordings.h"

#include <cmath>
#include <cstdio>
#include <fstream>

#include "host_library.h"

namespace bench {
namespace {

// Writes `header` and then `rows` rows, each written by `row(i, text)`
// into a line buffer, to `name` beside the benchmark; its path.
template <typename WriteRow>
std::string written(const char* name, const char* header, long rows, WriteRow row) {
    const std::string path = tamberlane_host::executableFolder() + name;
    std::ofstream out(path, std::ios::binary);
    out << header;
    char text[320];
    for (long i = 0; i < rows; ++i) {
        row(i, text, sizeof text);
        out << text;
    }
    return path;
}

}  // namespace

const std::string& polledRecording() {
    // Rows in the probe's polled format, both clocks on each: nine digits
    // for the elapsed time and the floats, as the probe writes them, and
    // 17-digit timestamps from near zero, the hardest case for times kept
    // exact.
    static const std::string path =
        written("polled-benchmark-recording.csv",
                "elapsed_s,timestamp_s,gyro_x_rad_s,gyro_y_rad_s,gyro_z_rad_s,accel_x_m_s2,"
                "accel_y_m_s2,accel_z_m_s2,complete\n",
                kPolledRows, [](long i, char* text, std::size_t size) {
                    const double t = static_cast<double>(i) * 0.00100000001 + 1e-7;
                    // Awkward digits, but a plausible headset at rest: the replay's
                    // checks have nothing to warn of.
                    const float f = static_cast<float>(i % 977) * 0.000123456789f;
                    std::snprintf(text, size, "%.9g,%.17g,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,true\n",
                                  t + 3e-6, t, f, -f, 0.5f * f, 1.5f - f, -9.80665f + f, f * f);
                });
    return path;
}

const std::string& streamHour() {
    // A stream recording as the probe writes it, of a headset at rest: the
    // shortest round-trip digits of each value.
    static const std::string path =
        written("analysis-benchmark-hour.csv",
                "# tamberlane IMU stream: every sample the runtime published\n"
                "elapsed_s,timestamp_s,gyro_x,gyro_y,gyro_z,accel_x,accel_y,accel_z,off_scale\n",
                kStreamHourRows, [](long i, char* text, std::size_t size) {
                    const double t = static_cast<double>(i) / 1000.0;
                    const double wobble = std::sin(static_cast<double>(i) * 0.7071) * 0.003;
                    std::snprintf(text, size, "%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,0\n",
                                  t + 0.0001, t, wobble, -wobble * 0.5, wobble * 0.25,
                                  0.01 + wobble, -9.81 + wobble, 0.02 - wobble);
                });
    return path;
}

}  // namespace bench
