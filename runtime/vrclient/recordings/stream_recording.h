// Recordings of the headset's measured IMU stream, as the probe writes
// them: a marking first line, then the host's elapsed time, the runtime's
// sample time, the six values and the off-scale bits of every sample, each
// exactly as the runtime gave it.
#ifndef TAMBERLANE_RUNTIME_RECORDINGS_STREAM_RECORDING_H
#define TAMBERLANE_RUNTIME_RECORDINGS_STREAM_RECORDING_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "recordings/recording_text.h"

namespace runtime {

// What the first line of a stream recording starts with.
constexpr std::string_view kStreamRecordingMark = "# tamberlane IMU stream";

struct StreamRow {
    double elapsed_s;  // the host's clock when it drained the sample
    double timestamp_s;
    double gyroscope[3];
    double accelerometer[3];
    uint32_t offScale;
};

bool isStreamRecordingMark(std::string_view firstLine);

// The rows after the mark: the column header, then one row a sample. False
// with `error` saying which row (the mark is row 1) and what is wrong.
bool parseStreamRows(LineReader& lines, std::vector<StreamRow>& rows, std::string& error);

}  // namespace runtime

#endif
