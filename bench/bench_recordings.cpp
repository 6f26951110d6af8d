#include "bench_recordings.h"

#include <cstdio>
#include <fstream>

#include "host_library.h"

namespace bench {
namespace {

// Rows in the probe's polled format, both clocks on each: nine digits for
// the elapsed time and the floats, as the probe writes them, and 17-digit
// timestamps from near zero, the hardest case for times kept exact.
std::string writePolledRecording() {
    const std::string path = tamberlane_host::executableFolder() + "polled-benchmark-recording.csv";
    std::ofstream out(path, std::ios::binary);
    out << "elapsed_s,timestamp_s,gyro_x_rad_s,gyro_y_rad_s,gyro_z_rad_s,accel_x_m_s2,"
           "accel_y_m_s2,accel_z_m_s2,complete\n";
    char row[256];
    for (long i = 0; i < kPolledRows; ++i) {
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

}  // namespace

const std::string& polledRecording() {
    static const std::string path = writePolledRecording();
    return path;
}

}  // namespace bench
