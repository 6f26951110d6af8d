// What the probe reads from the library.
#ifndef TAMBERLANE_PROBE_SAMPLE_H
#define TAMBERLANE_PROBE_SAMPLE_H

#include <tamberlane.h>

#include <cstdint>
#include <string>
#include <vector>

namespace probe {

struct Status {
    std::string library;
    std::string driver;
    int32_t trackingState;
    bool connected;
    bool rawImuAvailable;
    // Whether the runtime served the raw IMU interface; without it the
    // samples come from the pose and the IO buffers.
    bool rawImuInterface;
    // Whether the library has the stream's exports at all (an older one
    // lacks them), whether the runtime publishes the stream, and whether
    // with its factory calibration.
    bool streamExports;
    bool stream;
    bool streamCalibration;
    // What the headset published with the stream; the library's state of
    // it (TAMBERLANE_STREAM_*, -1 from a library without the status).
    double calibration[4][3];
    bool streamTransform;
    double imuToHead[12];
    int32_t streamState;
    // The rows are calibrated and in the head's frame (--calibrate).
    bool calibrated;
    // Whether the rows are the stream's samples rather than the exports'.
    bool rowsFromStream;
    // The device --device picked, in words ("" for the headset by
    // default), and in the live view a line a device.
    std::string device;
    std::vector<std::string> deviceLines;
    // The stream's device as the library lists it, where it does: a
    // recording keeps it in its header.
    bool deviceListed;
    TamberlaneIMUDevice deviceEntry;
};

// The headset's connection and tracking state as read at `elapsed_s`.
struct StateChange {
    double elapsed_s;
    int32_t trackingState;
    bool connected;
};

// A row of the run: a sample the exports gave (floats, held exactly), or
// one of the measured stream (the runtime's doubles, in its own units).
struct Sample {
    double elapsed_s;    // the probe's own clock, from the first sample
    double timestamp_s;  // the runtime's; NaN when none was delivered
    double gyroscope_rad_s[3];
    double accelerometer_m_s2[3];
    bool complete;
    uint32_t offScale;  // the stream's off-scale bits; 0 from the exports
};

// How healthy the stream was; see quality.h.
struct Quality {
    long distinct;
    long repeated;   // rows equal to the previous one, timestamp and six axes
    long empty;      // rows with no sample at all (zeros, no timestamp: no headset)
    long gaps;       // steps between distinct timestamps over 1.5 times their median
    long backwards;  // timestamps earlier than the one before
    bool timestamped;
    bool delivered;  // some row held a non-zero value or a timestamp
    // Every row the same, timestamp and six axes, over two rows or more.
    bool constant;
    // The six axes the same in every row while the timestamps moved on: a
    // stuck sensor or a writer that stamps the same values anew.
    bool valuesFrozen;
    // The accelerometer read exactly the nominal gravity in every row: the
    // pose fallback's constant, not a measurement.
    bool nominalAccelerometer;
    double runtimeRate_hz;  // 1 over the median step; NaN without timestamps
    // The last finite timestamp less the first; NaN without one.
    double timestampSpan_s;
};

struct Summary {
    long samples;
    double duration_s;
    // Achieved, 0 with fewer than two samples: the stream's over its sample
    // times, the getters' over the probe's clock.
    double rate_hz;
    // The stream's: how often the probe drained it, and what the library
    // counted (when it can say).
    long drains;
    double drainRate_hz;
    bool streamHealthKnown;
    TamberlaneIMUStreamStatus streamHealth;
    long complete;
    Quality quality;
    bool rawImuInterface;   // as in the status
    bool fromStream;        // the rows were the measured stream's
    std::string driver;     // the tracking system's name, as in the status
    bool poseValid;         // the tracking state at the start was 3
    long stateChanges;      // reported while the run went on
    StateChange lastState;  // the state after the last change
};

const char* describeTrackingState(int32_t state);

// Where the samples come from, for the status: the measured stream, the
// raw IMU interface, or the pose and the IO buffers.
const char* describeImuSource(bool rawImuInterface, bool fromStream);

// The accelerometer value the library reports from a valid pose when no
// source measures one.
constexpr double kNominalGravity_m_s2[3] = {0.0, static_cast<double>(-9.81f), 0.0};

}  // namespace probe

#endif
