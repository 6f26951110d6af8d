/*
 * Turns a Status into text through one constant table, whose rows pair labels with functions for
 * the words and for the JSON pairs. A writer walks it from statusFieldsBegin() to
 * statusFieldsEnd() and calls the functions it needs. They only read the Status they are given, so
 * they may be called in any order and more than once. The library, driver and device names go
 * through printable() for words and jsonString() for JSON, which keeps control characters out of
 * both.
 */
#include "report/status_fields.h"

#include <tamberlane.h>

#include <cstdio>
#include <iterator>

#include "recordings/stream_recording.h"
#include "text/number_text.h"

namespace probe {
namespace {

const char* yesNo(bool value) {
    return value ? "yes" : "no";
}

const char* jsonFlag(bool value) {
    return value ? "true" : "false";
}

std::string trackingWords(const Status& s) {
    return std::to_string(s.trackingState) + " (" + describeTrackingState(s.trackingState) + ")";
}

// Why there is no stream, as far as the library can tell.
std::string missingStreamWords(int32_t state) {
    switch (state) {
        case TAMBERLANE_STREAM_NO_INTERFACE:
            return "none: the runtime serves no IO buffers (OpenComposite, for one, serves none)";
        case TAMBERLANE_STREAM_NO_SERIAL:
            return "none: the headset has no serial number to name its stream by";
        case TAMBERLANE_STREAM_PATH_MISSING:
            return "none published by the runtime for this headset";
        case TAMBERLANE_STREAM_OPEN_REFUSED:
            return "none: the runtime refused to open it";
        default:
            return "none published by the runtime";
    }
}

// The tests run from the widest reason to the narrowest: a library without the exports, then no
// stream with its cause, then a stream with its details. The details are joined as clauses, for
// example "published, without a factory calibration; not read (--source exports)", and a clause
// that does not apply adds nothing.
std::string streamWords(const Status& s) {
    if (!s.streamExports) {
        return "not in this library (it predates the stream's exports)";
    }
    if (!s.stream) {
        return missingStreamWords(s.streamState);
    }
    return std::string("published, ") +
           (s.streamCalibration ? "with its factory calibration"
                                : "without a factory calibration") +
           (s.rowsFromStream ? "" : "; not read (--source exports)") +
           (s.device.empty() ? "" : "; of " + printable(s.device));
}

// Rounded to six significant digits for reading, so 0.123456789 shows as 0.123457. The separator
// goes before each number but the first, and a count of 1 never uses it.
std::string numbersText(const double* values, int count, const char* separator) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        char number[32];
        std::snprintf(number, sizeof number, "%.6g", values[i]);
        text += (i > 0 ? separator : "") + std::string(number);
    }
    return text;
}

std::string jsonNumbers(const double* values, int count) {
    return "[" + exactNumbers(values, count) + "]";
}

std::string calibrationWords(const Status& s) {
    if (!s.streamCalibration) {
        // "not published" means there is a stream but it came without a calibration; "-" means
        // there is no stream that could have carried one. transformWords makes the same
        // distinction.
        return s.stream ? "not published" : "-";
    }
    return "gyro bias (" + numbersText(s.calibration[0], 3, ", ") + ") scale (" +
           numbersText(s.calibration[1], 3, ", ") + "); accel bias (" +
           numbersText(s.calibration[2], 3, ", ") + ") scale (" +
           numbersText(s.calibration[3], 3, ", ") + ")" +
           (s.calibrated ? "; applied (--calibrate)" : "");
}

std::string calibrationJson(const Status& s) {
    if (!s.streamCalibration) {
        // The key stays with a null value, so a reader of the JSON finds it in either case.
        return "\"imu_stream_factory_calibration\":null";
    }
    // Keyed as a recording's header keys them.
    std::string text = "\"imu_stream_factory_calibration\":{";
    // The key at index i must name the triple at index i: gyroscope bias, gyroscope scale,
    // accelerometer bias, accelerometer scale. calibrationWords and calibrate() rely on the same
    // order.
    for (int i = 0; i < 4; ++i) {
        text += std::string(i > 0 ? "," : "") + "\"" + runtime::kStreamCalibrationKeys[i] +
                "\":" + jsonNumbers(s.calibration[i], 3);
    }
    return text + "}";
}

// Reads the twelve numbers as three rows of four: three rotation terms, then the offset in metres.
// Row 1, for example, takes its rotation from indices 4 to 6 and its offset from index 7.
std::string transformWords(const Status& s) {
    if (!s.streamTransform) {
        return s.stream ? "not published" : "-";
    }
    std::string text;
    for (int row = 0; row < 3; ++row) {
        text += (row > 0 ? "; " : "") + numbersText(s.imuToHead + row * 4, 3, " ") + " | " +
                numbersText(s.imuToHead + row * 4 + 3, 1, "") + " m";
    }
    return text + (s.calibrated ? "; applied (--calibrate)" : "");
}

// Rows are filled by position: the table, CSV and live labels, the words, the JSON, then the
// optional live words, so a label that is left out must still hold its place as nullptr. The
// lambdas capture nothing, which lets them convert to the plain function pointers StatusField
// holds. The order of the rows is the order in which a walk meets the fields.
const StatusField kFields[] = {
    {"Library", nullptr, nullptr, [](const Status& s) { return printable(s.library); },
     [](const Status& s) { return "\"library\":" + jsonString(s.library); }},
    {"Driver", "driver", "Driver", [](const Status& s) { return printable(s.driver); },
     [](const Status& s) { return "\"driver\":" + jsonString(s.driver); }},
    {"Tracking", "tracking", "Tracking", trackingWords,
     [](const Status& s) {
         // One field may give several keys. The commas between them belong to this string, but
         // none may stand at its start or end, as the pairs of other fields are joined to it
         // outside.
         return "\"tracking_state\":" + std::to_string(s.trackingState) +
                ",\"tracking\":" + jsonString(describeTrackingState(s.trackingState));
     }},
    {"Connected", "connected", "Connected",
     [](const Status& s) { return std::string(yesNo(s.connected)); },
     [](const Status& s) { return std::string("\"connected\":") + jsonFlag(s.connected); }},
    {"Raw IMU data", "raw IMU data", "Raw IMU",
     // IsRawIMUDataAvailable: whether a gyroscope sample can be read, from
     // whichever source; the next line says which sources there are.
     [](const Status& s) {
         return std::string(s.rawImuAvailable ? "available (a gyroscope sample can be read)"
                                              : "not available (no source gives a gyroscope "
                                                "sample)");
     },
     [](const Status& s) {
         return std::string("\"raw_imu_available\":") + jsonFlag(s.rawImuAvailable);
     },
     [](const Status& s) {
         return std::string(s.rawImuAvailable ? "available" : "not available");
     }},
    {"IMU source", "IMU source", nullptr,
     [](const Status& s) {
         return std::string(describeImuSource(s.rawImuInterface, s.rowsFromStream));
     },
     [](const Status& s) {
         return std::string("\"raw_imu_interface\":") + jsonFlag(s.rawImuInterface);
     }},
    {"IMU stream", "IMU stream", nullptr, streamWords,
     [](const Status& s) {
         // The device key is left out when the name is empty, unlike the other four, which are
         // written either way.
         return std::string("\"imu_stream\":") + jsonFlag(s.stream) +
                ",\"imu_stream_calibration\":" + jsonFlag(s.streamCalibration) +
                ",\"rows\":" + (s.rowsFromStream ? "\"imu_stream\"" : "\"sample_getters\"") +
                ",\"values\":" + (s.calibrated ? "\"calibrated\"" : "\"raw\"") +
                (s.device.empty() ? "" : ",\"imu_device\":" + jsonString(s.device));
     }},
    {"Calibration", "calibration", nullptr, calibrationWords, calibrationJson},
    {"IMU to head", "IMU to head", nullptr, transformWords,
     [](const Status& s) {
         return "\"imu_to_head\":" +
                (s.streamTransform ? jsonNumbers(s.imuToHead, 12) : std::string("null"));
     }},
};

}  // namespace

// The table's type and length are known only in this file, so other code gets a pair of pointers,
// the end one past the last row.
const StatusField* statusFieldsBegin() {
    return std::begin(kFields);
}

const StatusField* statusFieldsEnd() {
    return std::end(kFields);
}

// Each control byte becomes one '?', so "a\nb" shows as "a?b" and the length stays the same. The
// loop variable must be unsigned: as a signed char, a byte from 0x80 up would be negative, pass
// the test for below 0x20 and spoil UTF-8 text.
std::string printable(const std::string& text) {
    std::string shown;
    for (unsigned char c : text) {
        shown.push_back(c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c));
    }
    return shown;
}

std::string jsonString(const std::string& text) {
    std::string quoted = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            quoted.push_back('\\');
            quoted.push_back(static_cast<char>(c));
        } else if (c < 0x20) {
            // The escape takes six characters and the terminator a seventh, so eight bytes are
            // enough.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            quoted += escape;
        } else {
            quoted.push_back(static_cast<char>(c));
        }
    }
    return quoted + "\"";
}

}  // namespace probe
