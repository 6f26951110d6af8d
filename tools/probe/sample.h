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

// How healthy the stream was; see quality.h.
struct Quality {
    long distinct;
    long repeated;   // rows equal to the previous one, timestamp and six axes
    long gaps;       // steps between distinct timestamps over 1.5 times their median
    long backwards;  // timestamps earlier than the one before
    bool timestamped;
    bool delivered;         // some row held a non-zero value or a timestamp
    double runtimeRate_hz;  // 1 over the median step; NaN without timestamps
};

struct Summary {
    long samples;
    double duration_s;
    double rate_hz;  // achieved; 0 with fewer than two samples
    long complete;
    Quality quality;
};

const char* describeTrackingState(int32_t state);

}  // namespace probe

#endif
