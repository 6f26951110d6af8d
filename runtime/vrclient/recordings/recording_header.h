// A recording's header row: which column holds which quantity, in which
// unit. The probe's own columns carry the unit in their name; a foreign
// file's header names it in parentheses, "Gyroscope X (deg/s)".
#ifndef TAMBERLANE_RUNTIME_RECORDINGS_RECORDING_HEADER_H
#define TAMBERLANE_RUNTIME_RECORDINGS_RECORDING_HEADER_H

#include <string>
#include <string_view>
#include <vector>

namespace runtime {

// The probe's own time columns are told apart, since a probe row without a
// runtime timestamp falls back to the probe's elapsed time.
enum Quantity { kTime, kElapsed, kGyroX, kGyroY, kGyroZ, kAccelX, kAccelY, kAccelZ, kQuantities };

extern const char* const kQuantityNames[kQuantities];

struct Column {
    int index = -1;  // -1: not in this recording
    // Time units are powers of ten, kept as exponents so that times stay
    // exact; rates and accelerations are scaled.
    int timeExponent = 0;
    double scale = 1.0;
};

struct Header {
    Column columns[kQuantities];
    // The probe's `complete` column: whether the library measured the row
    // whole (raw IMU gyroscope, accelerometer and timestamp); -1 when the
    // recording has none.
    int complete = -1;
    std::size_t fields = 0;
};

// False with `error` ("row 1: ...") when the header names no usable set of
// columns.
bool readHeader(const std::vector<std::string_view>& fields, Header& header, std::string& error);

}  // namespace runtime

#endif
