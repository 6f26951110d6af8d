#include "recordings/stream_recording.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/message_text.h"
#include "recordings/field_scanner.h"

namespace runtime {
namespace {

constexpr const char* kColumns[] = {"elapsed_s", "timestamp_s", "gyro_x",  "gyro_y",   "gyro_z",
                                    "accel_x",   "accel_y",     "accel_z", "off_scale"};
constexpr std::size_t kColumnCount = sizeof kColumns / sizeof kColumns[0];

// A value as written, exactly; "nan" only where the runtime may give one.
bool value(std::string_view field, std::size_t column, bool nanAllowed, long row, double& out,
           std::string& error) {
    // The sensor values may be whatever a double holds, as the runtime gave them.
    if (parseNumber(field, nanAllowed, out, column >= 2) == NumberError::kNone) {
        return true;
    }
    error = atRow(row) + "malformed number " + quoted(field) + " for " + kColumns[column];
    return false;
}

bool offScale(std::string_view field, long row, uint32_t& out, std::string& error) {
    const char* end = field.data() + field.size();
    const std::from_chars_result parsed = std::from_chars(field.data(), end, out);
    if (parsed.ec == std::errc() && parsed.ptr == end) {
        return true;
    }
    error = atRow(row) + "off_scale " + quoted(field) + " is no whole number from 0 to 4294967295";
    return false;
}

double* valueTargets(StreamRow& sample, std::size_t column) {
    double* const targets[8] = {&sample.elapsed_s,        &sample.timestamp_s,
                                &sample.gyroscope[0],     &sample.gyroscope[1],
                                &sample.gyroscope[2],     &sample.accelerometer[0],
                                &sample.accelerometer[1], &sample.accelerometer[2]};
    return targets[column];
}

// The usual row, finite numbers only, in one pass; false at the first doubt.
bool scanned(std::string_view line, StreamRow& sample) {
    FieldScanner scan(line);
    for (std::size_t column = 0; column < 8; ++column) {
        if (!scan.number(*valueTargets(sample, column))) {
            return false;
        }
    }
    return scan.wholeNumber(sample.offScale) && scan.done();
}

// Any row, field by field, saying what is wrong with it.
bool parsedFieldByField(std::string_view line, long row, std::vector<std::string_view>& fields,
                        StreamRow& sample, std::string& error) {
    splitFields(line, fields);
    if (fields.size() != kColumnCount) {
        error = atRow(row) + std::to_string(fields.size()) + " fields, but the header has " +
                std::to_string(kColumnCount);
        return false;
    }
    for (std::size_t column = 0; column < 8; ++column) {
        // The host's clock schedules a replay whose sample times are no
        // numbers or go back: it must be one.
        if (!value(fields[column], column, column >= 1, row, *valueTargets(sample, column),
                   error)) {
            return false;
        }
    }
    return offScale(fields[8], row, sample.offScale, error);
}

}  // namespace

bool isStreamRecordingMark(std::string_view firstLine) {
    return firstLine.substr(0, kStreamRecordingMark.size()) == kStreamRecordingMark;
}

bool parseStreamRows(LineReader& lines, std::vector<StreamRow>& rows, std::string& error) {
    std::string_view line;
    std::vector<std::string_view> fields;
    if (lines.next(line) != LineReader::kLine) {
        error = "row 2: a stream recording's column header is missing";
        return false;
    }
    splitFields(line, fields);
    bool columnsMatch = fields.size() == kColumnCount;
    for (std::size_t i = 0; columnsMatch && i < kColumnCount; ++i) {
        columnsMatch = fields[i] == kColumns[i];
    }
    if (!columnsMatch) {
        error =
            "row 2: a stream recording's columns are elapsed_s, timestamp_s, gyro_x, gyro_y, "
            "gyro_z, accel_x, accel_y, accel_z, off_scale; this one has " +
            quoted(trimmed(line));
        return false;
    }
    rows.clear();
    const uintmax_t rowsStart = lines.consumed();
    long row = 3;
    for (LineReader::Result result; (result = lines.next(line)) != LineReader::kEnd; ++row) {
        if (result != LineReader::kLine) {
            error = atRow(row) + (result == LineReader::kTooLong
                                      ? "too long; a recording's rows are short lines of numbers"
                                      : std::string("cannot read it: ") + std::strerror(errno));
            return false;
        }
        if (isBlank(line)) {
            continue;
        }
        StreamRow sample = {};
        if (!scanned(line, sample) && !parsedFieldByField(line, row, fields, sample, error)) {
            return false;
        }
        rows.push_back(sample);
        if (rows.size() == kJudgedRows) {
            reserveRows(rows, lines.expectedLines(rowsStart, kJudgedRows));
        }
    }
    trimCapacity(rows);
    if (rows.empty()) {
        error = "the stream recording holds no samples";
        return false;
    }
    return true;
}

}  // namespace runtime
