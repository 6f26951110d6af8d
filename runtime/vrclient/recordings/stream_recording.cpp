/*
 * Turns the text of a stream recording, from the line after its mark, into samples and metadata.
 * Lines starting with '#' come first and go through metadataLine, then a column header that must
 * match kColumns exactly, then the rows. A quick scanner tries each row first; one it gives up on
 * is read again field by field, which either accepts the row or words the error. Reading stops at
 * the first thing wrong, with a message in `error`, and what was filled in by then is not a usable
 * recording.
 */
#include "recordings/stream_recording.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "base/message_text.h"
#include "recordings/field_scanner.h"

namespace runtime {
namespace {

// The order is shared: valueTargets maps columns 0 to 7 to the doubles of a StreamRow, and column
// 8 is read apart as a whole number. Moving a name here means moving its target too.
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

// from_chars takes no sign or leading space for an unsigned type, and reports overflow, so "-1"
// and "4294967296" fail by `ec`. "12x" reads as 12 but stops before the x, which the comparison
// with `end` refuses.
bool offScale(std::string_view field, long row, uint32_t& out, std::string& error) {
    const char* end = field.data() + field.size();
    const std::from_chars_result parsed = std::from_chars(field.data(), end, out);
    if (parsed.ec == std::errc() && parsed.ptr == end) {
        return true;
    }
    error = atRow(row) + "off_scale " + quoted(field) + " is no whole number from 0 to 4294967295";
    return false;
}

// `column` must be 0 to 7: 2 is the gyroscope's x, 5 the accelerometer's x. The pointer is good
// only as long as `sample` is.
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
            // Earlier columns are already written to `sample` here. parsedFieldByField writes all
            // nine values again before it returns true, so nothing half-scanned reaches the
            // samples.
            return false;
        }
    }
    return scan.wholeNumber(sample.offScale) && scan.done();
}

// Any row, field by field, saying what is wrong with it.
bool parsedFieldByField(std::string_view line, long row, std::vector<std::string_view>& fields,
                        StreamRow& sample, std::string& error) {
    splitFields(line, fields);
    // Must come before the indexing below, which relies on fields 0 to 8 being there.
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

// `count` finite numbers, comma-separated.
bool numbers(std::string_view text, double* out, std::size_t count) {
    std::vector<std::string_view> fields;
    splitFields(text, fields);
    if (fields.size() != count) {
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        // A failure here can leave `out` partly written; metadataLine turns it into an error that
        // ends the whole read.
        if (parseNumber(fields[i], false, out[i], false) != NumberError::kNone) {
            return false;
        }
    }
    return true;
}

// A name's position is its device class, so "controller" gives 2. Parsing and deviceClassName both
// rely on this order.
const char* const kDeviceClasses[] = {"other", "hmd", "controller", "tracker"};

// The device keys: false for a value the key does not take.
bool deviceKey(std::string_view key, std::string_view text, StreamMetadata& metadata,
               bool deviceSeen[4], const char*& takes, bool& good) {
    long long number = 0;
    // Ten digits are at most 9999999999, which a long long holds, so the sum below cannot overflow
    // and the range checks see the true number. Signs, spaces and longer runs of digits are
    // refused.
    const bool digits = !text.empty() && text.size() <= 10 &&
                        text.find_first_not_of("0123456789") == std::string_view::npos;
    if (digits) {
        for (char c : text) {
            number = number * 10 + (c - '0');
        }
    }
    if (key == "device_index") {
        takes = "a tracked-device index from 0 to 63";
        // `digits` has to be tested as well: for "-1" or an empty text `number` is still 0, which
        // would pass as an index.
        good = deviceSeen[0] = digits && number < 64;
        metadata.deviceIndex = static_cast<uint32_t>(number);
    } else if (key == "device_class") {
        takes = "hmd, controller, tracker or other";
        good = false;
        for (int32_t i = 0; i < 4; ++i) {
            if (text == kDeviceClasses[i]) {
                metadata.deviceClass = i;
                good = true;
            }
        }
        deviceSeen[1] = good;
    } else if (key == "device_role") {
        takes = "the runtime's role, a whole number";
        good = deviceSeen[2] = digits && number <= INT32_MAX;
        metadata.deviceRole = static_cast<int32_t>(number);
    } else if (key == "device_serial") {
        takes = "a serial of 1 to 64 characters";
        // At most 64 characters, which leaves the last of the 65 bytes for the NUL written below.
        good = deviceSeen[3] = !text.empty() && text.size() < kDeviceSerialCapacity;
        if (good) {
            std::memcpy(metadata.deviceSerial, text.data(), text.size());
            metadata.deviceSerial[text.size()] = '\0';
        }
    } else {
        // Says only that the key is none of the four. Whether a device key's value was acceptable
        // goes back through `good`, which is left alone here along with `takes`.
        return false;
    }
    return true;
}

// One "# key: value" line; false with `error` for a known key whose value
// is not what it takes.
bool metadataLine(std::string_view line, long row, StreamMetadata& metadata, bool seen[4],
                  bool deviceSeen[4], std::string& error) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
        return true;
    }
    // parseStreamRows passes only lines that start with '#', so the colon is at 1 or later. In "#
    // gyro_bias: 0,0,0" it is at 11, and the ten characters after the '#' hold the key. Only the
    // first colon splits, so a value may contain more.
    const std::string_view key = trimmed(line.substr(1, colon - 1));
    const std::string_view text = trimmed(line.substr(colon + 1));
    bool good = true;
    const char* takes = "";
    for (int i = 0; i < 4; ++i) {
        if (key == kStreamCalibrationKeys[i]) {
            good = numbers(text, metadata.calibration[i], 3);
            seen[i] = good;
            takes = "three numbers";
        }
    }
    // Runs after the calibration loop and must not disturb its result: for a key that is not a
    // device key, `good` and `takes` keep what the loop gave them.
    const bool deviceLine = deviceKey(key, text, metadata, deviceSeen, takes, good);
    if (!deviceLine && key == "imu_to_head") {
        good = metadata.haveTransform = numbers(text, metadata.imuToHead, 12);
        takes = "twelve numbers, row by row";
    } else if (!deviceLine && key == "values") {
        good = text == "raw" || text == "calibrated";
        metadata.calibrated = text == "calibrated";
        takes = "raw or calibrated";
    }
    // An unknown key gets here with `good` still true and is passed over.
    if (!good) {
        error = atRow(row) + std::string(key) + " takes " + takes + "; this one is " + quoted(text);
    }
    return good;
}

}  // namespace

const char* deviceClassName(int32_t deviceClass) {
    return deviceClass >= 0 && deviceClass < 4 ? kDeviceClasses[deviceClass] : "other";
}

// substr shortens itself to the line, so a line shorter than the mark simply compares unequal;
// text after the mark is accepted.
bool isStreamRecordingMark(std::string_view firstLine) {
    return firstLine.substr(0, kStreamRecordingMark.size()) == kStreamRecordingMark;
}

bool parseStreamRows(LineReader& lines, std::vector<StreamRow>& rows, StreamMetadata& metadata,
                     std::string& error) {
    std::string_view line;
    std::vector<std::string_view> fields;
    metadata = StreamMetadata{};
    bool seen[4] = {};
    bool deviceSeen[4] = {};
    // The mark was row 1. With three metadata lines in rows 2 to 4, the column header is row 5 and
    // the first sample row 6.
    long headerRow = 2;
    for (;; ++headerRow) {
        if (lines.next(line) != LineReader::kLine) {
            error = atRow(headerRow) + "a stream recording's column header is missing";
            return false;
        }
        // An empty line ends the metadata as well, and then fails the check of the column names.
        if (line.empty() || line[0] != '#') {
            break;
        }
        if (!metadataLine(line, headerRow, metadata, seen, deviceSeen, error)) {
            return false;
        }
    }
    // A header with only some of the four keys is still accepted, but its calibration or device
    // does not count as given.
    metadata.haveCalibration = seen[0] && seen[1] && seen[2] && seen[3];
    metadata.haveDevice = deviceSeen[0] && deviceSeen[1] && deviceSeen[2] && deviceSeen[3];
    splitFields(line, fields);
    bool columnsMatch = fields.size() == kColumnCount;
    for (std::size_t i = 0; columnsMatch && i < kColumnCount; ++i) {
        columnsMatch = fields[i] == kColumns[i];
    }
    if (!columnsMatch) {
        error = atRow(headerRow) +
                "a stream recording's columns are elapsed_s, timestamp_s, gyro_x, gyro_y, "
                "gyro_z, accel_x, accel_y, accel_z, off_scale; this one has " +
                quoted(trimmed(line));
        return false;
    }
    rows.clear();
    const uintmax_t rowsStart = lines.consumed();
    long row = headerRow + 1;
    // `row` also advances over blank lines, so that an error names the row as counted in the file.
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
        // The size grows by one at a time, so this is met once: the first kJudgedRows rows serve
        // to estimate how many follow, and the space is reserved in one go.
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
