// A recording's samples as sensor fusion tools take them: one row a
// sample, integer nanoseconds that rise, the accelerometer as the specific
// force (+g up at rest).
#ifndef TAMBERLANE_PROBE_EXPORT_EXPORT_ROWS_H
#define TAMBERLANE_PROBE_EXPORT_EXPORT_ROWS_H

#include <cstdint>
#include <string>
#include <vector>

#include "recordings/recording.h"

namespace probe {

struct ExportRow {
    int64_t time_ns;
    double gyroscope[3];      // rad/s
    double accelerometer[3];  // m/s^2, the specific force
};

struct ExportRows {
    std::vector<ExportRow> rows;
    long repeatedRows = 0;  // rows whose time equals the one before, left out
    // What the rows were recorded from: the measured stream, the library's
    // sample getters (whose accelerometer reads gravity, the sign the
    // eleven exports have always had, and was negated), or a file of
    // another program's.
    enum class Origin { Stream, Getters, Foreign } origin = Origin::Stream;
};

// The rows of `recording` with `offset_ns` added to every time; "" or why
// it cannot be exported.
std::string exportRowsOf(const runtime::Recording& recording, int64_t offset_ns,
                         ExportRows& exported);

}  // namespace probe

#endif
