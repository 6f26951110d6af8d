// What the probe reads from the library.
#ifndef TAMBERLANE_PROBE_SAMPLE_H
#define TAMBERLANE_PROBE_SAMPLE_H

#include <cstdint>
#include <string>

namespace probe {

struct Status {
    std::string library;
    std::string driver;
    int32_t trackingState;
    bool connected;
    bool rawImuAvailable;
};

struct Sample {
    double elapsed_s;    // the probe's own clock, from the first sample
    double timestamp_s;  // the runtime's; NaN when none was delivered
    float gyroscope_rad_s[3];
    float accelerometer_m_s2[3];
    bool complete;
};

struct Summary {
    long samples;
    double duration_s;
    double rate_hz;  // achieved; 0 with fewer than two samples
    long complete;
};

const char* describeTrackingState(int32_t state);

}  // namespace probe

#endif
