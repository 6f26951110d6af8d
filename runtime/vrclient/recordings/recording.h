// IMU recordings in CSV: the probe's own formats and foreign files whose
// header names each column's unit in parentheses, converted to the head
// frame and the units the runtime serves (s, rad/s, m/s^2); and the probe's
// recordings of the measured stream, kept exactly as written.
#ifndef TAMBERLANE_RUNTIME_RECORDINGS_RECORDING_H
#define TAMBERLANE_RUNTIME_RECORDINGS_RECORDING_H

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "recordings/axis_mapping.h"
#include "recordings/stream_recording.h"

namespace runtime {

struct RecordedSample {
    double time_s;  // from the recording's first row
    float gyroscope_rad_s[3];
    float accelerometer_m_s2[3];
};

struct Recording {
    // Every recording's samples; a stream recording's, from the first
    // sample's time on, for the checks that judge a recording.
    std::vector<RecordedSample> samples;
    // False for a probe recording in which no row was measured whole (the
    // pose and IO-buffer sources), which must not replay as measured.
    bool measured = true;
    // Whether every row has the runtime's timestamp (a stream recording's
    // always do); without, the rows play on the probe's elapsed time.
    bool timestamped = true;
    // A stream recording's rows as written; empty for any other.
    std::vector<StreamRow> stream;
    StreamMetadata streamMetadata = {};
    // A probe recording's timestamps as written, a row each, where every
    // row has one; empty for any other (a foreign recording plays from 0).
    std::vector<double> recordedTimes;
};

// Reads a whole recording from a regular file. On failure returns false
// with `error` saying which row (the header is row 1) and what is wrong.
bool readRecording(const std::string& path, const AxisMapping& mapping, Recording& recording,
                   std::string& error);

// The same from a stream that holds a recording's text, of `fileBytes`
// where that is known.
bool parseRecording(std::istream& in, const AxisMapping& mapping, Recording& recording,
                    std::string& error, uintmax_t fileBytes = 0);

// The middle of `values` (not empty); of an even count, the lower one.
double lowerMedian(std::vector<double> values);

// The median step between rows; 0 with fewer than two rows.
double typicalStep_s(const std::vector<RecordedSample>& samples);

// How long a recording plays: its last row lasts one typical step, and a
// loop starts again after it.
double playingTime_s(const std::vector<RecordedSample>& samples);

}  // namespace runtime

#endif
