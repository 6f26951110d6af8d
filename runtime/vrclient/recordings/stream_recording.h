// Recordings of the headset's measured IMU stream, as the probe writes
// them: a marking first line, what the headset said of itself as
// "# key: value" lines, then the host's elapsed time, the runtime's sample
// time, the six values and the off-scale bits of every sample, each
// exactly as the runtime gave it.
#ifndef TAMBERLANE_RUNTIME_RECORDINGS_STREAM_RECORDING_H
#define TAMBERLANE_RUNTIME_RECORDINGS_STREAM_RECORDING_H

#include <cstddef>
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

// What the headset published with its stream, as the recording's header
// keeps it: `gyro_bias`, `gyro_scale`, `accel_bias`, `accel_scale` (three
// numbers each), `imu_to_head` (twelve, row by row) and `values` (`raw`, or
// `calibrated` when the probe applied both and turned the values into the
// head's frame). Other keys are read past, so later ones stay readable.
// The four calibration keys, in the order of StreamMetadata::calibration.
constexpr const char* kStreamCalibrationKeys[4] = {"gyro_bias", "gyro_scale", "accel_bias",
                                                   "accel_scale"};

// The device a recording was made of: `device_index`, `device_class`
// (hmd, controller, tracker or other), `device_role` (the runtime's role,
// a number) and `device_serial`; a recording without them is of the
// headset.
constexpr std::size_t kDeviceSerialCapacity = 65;

struct StreamMetadata {
    bool calibrated;       // the values are calibrated, in the head's frame
    bool haveCalibration;  // all four vectors
    double calibration[4][3];
    bool haveTransform;
    double imuToHead[12];
    bool haveDevice;  // all four device keys
    uint32_t deviceIndex;
    int32_t deviceClass;  // OpenVR's: 1 headset, 2 controller, 3 tracker, 0 other
    int32_t deviceRole;
    char deviceSerial[kDeviceSerialCapacity];
};

// "hmd", "controller", "tracker" or "other" for a device class.
const char* deviceClassName(int32_t deviceClass);

bool isStreamRecordingMark(std::string_view firstLine);

// The rows after the mark: the metadata lines, the column header, then one
// row a sample. False with `error` saying which row (the mark is row 1) and
// what is wrong.
bool parseStreamRows(LineReader& lines, std::vector<StreamRow>& rows, StreamMetadata& metadata,
                     std::string& error);

}  // namespace runtime

#endif
