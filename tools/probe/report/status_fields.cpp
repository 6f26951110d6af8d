#include "report/status_fields.h"

#include <cstdio>
#include <iterator>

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

std::string streamWords(const Status& s) {
    if (!s.streamExports) {
        return "not in this library (it predates the stream's exports)";
    }
    if (!s.stream) {
        return "none published by the runtime";
    }
    return std::string("published, ") +
           (s.streamCalibration ? "with its factory calibration"
                                : "without a factory calibration") +
           (s.rowsFromStream ? "" : "; not read (--source exports)");
}

const StatusField kFields[] = {
    {"Library", nullptr, nullptr, [](const Status& s) { return printable(s.library); },
     [](const Status& s) { return "\"library\":" + jsonString(s.library); }},
    {"Driver", "driver", "Driver", [](const Status& s) { return printable(s.driver); },
     [](const Status& s) { return "\"driver\":" + jsonString(s.driver); }},
    {"Tracking", "tracking", "Tracking", trackingWords,
     [](const Status& s) {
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
         return std::string("\"imu_stream\":") + jsonFlag(s.stream) +
                ",\"imu_stream_calibration\":" + jsonFlag(s.streamCalibration) +
                ",\"rows\":" + (s.rowsFromStream ? "\"imu_stream\"" : "\"sample_getters\"");
     }},
};

}  // namespace

const StatusField* statusFieldsBegin() {
    return std::begin(kFields);
}

const StatusField* statusFieldsEnd() {
    return std::end(kFields);
}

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
