// IMU recordings in CSV: the probe's own format and foreign files whose
// header names each column's unit in parentheses, converted to the head
// frame and the units the runtime serves (s, rad/s, m/s^2).
#ifndef TAMBERLANE_RUNTIME_HEADSETS_RECORDING_H
#define TAMBERLANE_RUNTIME_HEADSETS_RECORDING_H

#include <istream>
#include <string>
#include <vector>

namespace runtime {

struct RecordedSample {
    double time_s;  // from the recording's first row
    float gyroscope_rad_s[3];
    float accelerometer_m_s2[3];
};

// Turns the sensor's frame into the head frame: head axis i is sensor axis
// `axis[i]` times `sign[i]`, for both sensors; the accelerometer is then
// multiplied by `accelerometerSign` (-1 turns a sensor that reads +1 g up
// at rest into one that reads gravity, as the simulator does).
struct AxisMapping {
    int axis[3] = {0, 1, 2};
    double sign[3] = {1.0, 1.0, 1.0};
    double accelerometerSign = 1.0;
};

// "x,z,-y": a permutation of x, y and z, each with an optional sign.
bool parseAxes(const std::string& text, AxisMapping& mapping);

// Reads a whole recording from a regular file. On failure returns false
// with `error` saying which row (the header is row 1) and what is wrong.
bool readRecording(const std::string& path, const AxisMapping& mapping,
                   std::vector<RecordedSample>& samples, std::string& error);

// The same from a stream that holds a recording's text.
bool parseRecording(std::istream& in, const AxisMapping& mapping,
                    std::vector<RecordedSample>& samples, std::string& error);

// How long a recording plays: its last row lasts one typical (median)
// step, and a loop starts again after it.
double playingTime_s(const std::vector<RecordedSample>& samples);

}  // namespace runtime

#endif
