/*
 * Turns the header row's fields into a map from quantity to column index and unit conversion.
 * readHeader matches a lowercased copy of each field first against the probe's names, then against
 * foreign names with a unit in parentheses, and skips what neither knows. The order of Quantity
 * ties this together: it indexes the name tables and the result, and comparisons and offsets on it
 * select units and axes. The first error ends the reading and leaves the header partly filled.
 */
#include "recordings/recording_header.h"

#include <cctype>
#include <cstring>

#include "base/message_text.h"
#include "recordings/recording_text.h"

namespace runtime {

// Indexed by Quantity, so the order must follow the enum.
const char* const kQuantityNames[kQuantities] = {
    "time",        "elapsed time",    "gyroscope x",     "gyroscope y",
    "gyroscope z", "accelerometer x", "accelerometer y", "accelerometer z"};

namespace {

constexpr double kStandardGravity_m_s2 = 9.80665;
constexpr double kPi = 3.14159265358979323846;

struct TimeUnit {
    const char* name;
    int exponent;  // of ten, to seconds
};

struct Unit {
    const char* name;
    double scale;  // to rad/s or m/s^2
};

const TimeUnit kTimeUnits[] = {{"s", 0}, {"ms", -3}, {"us", -6}, {"ns", -9}};
const Unit kRateUnits[] = {{"rad/s", 1.0}, {"deg/s", kPi / 180.0}};
const Unit kAccelerationUnits[] = {{"m/s^2", 1.0}, {"m/s2", 1.0}, {"g", kStandardGravity_m_s2}};

std::string lowered(std::string_view text) {
    std::string low(text);
    for (char& c : low) {
        // std::tolower is undefined for negative values other than EOF, and a plain char holding a
        // UTF-8 byte can be negative, hence the inner cast.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return low;
}

// The probe names its columns with the unit as a suffix.
bool probeColumn(const std::string& name, Quantity& quantity) {
    // In the order of Quantity too: the position of the match is cast to it.
    static const char* const kNames[kQuantities] = {"timestamp_s",  "elapsed_s",    "gyro_x_rad_s",
                                                    "gyro_y_rad_s", "gyro_z_rad_s", "accel_x_m_s2",
                                                    "accel_y_m_s2", "accel_z_m_s2"};
    for (int q = 0; q < kQuantities; ++q) {
        if (name == kNames[q]) {
            quantity = static_cast<Quantity>(q);
            return true;
        }
    }
    return false;
}

// A foreign column, "gyroscope x": its quantity by name, or false for a
// column the replay does not use.
bool foreignColumn(std::string_view name, Quantity& quantity) {
    if (name == "time" || name == "timestamp") {
        quantity = kTime;
        return true;
    }
    // The trailing space belongs to each prefix, and exactly one letter must follow. "gyro y" has
    // 6 characters, 5 of them prefix, and 'y' - 'x' = 1 gives kGyroX + 1, which is kGyroY.
    const char* const kSensors[][2] = {{"gyroscope ", "gyro "}, {"accelerometer ", "accel "}};
    for (int sensor = 0; sensor < 2; ++sensor) {
        for (const char* prefix : kSensors[sensor]) {
            const std::size_t length = std::strlen(prefix);
            if (name.size() == length + 1 && name.compare(0, length, prefix) == 0 &&
                name[length] >= 'x' && name[length] <= 'z') {
                quantity =
                    static_cast<Quantity>((sensor == 0 ? kGyroX : kAccelX) + (name[length] - 'x'));
                return true;
            }
        }
    }
    return false;
}

template <typename Table, std::size_t N>
const Table* findUnit(const Table (&units)[N], std::string_view unit) {
    for (const Table& candidate : units) {
        if (unit == candidate.name) {
            return &candidate;
        }
    }
    return nullptr;
}

bool applyUnit(Quantity quantity, std::string_view unit, Column& column) {
    if (quantity == kTime || quantity == kElapsed) {
        const TimeUnit* time = findUnit(kTimeUnits, unit);
        column.timeExponent = time != nullptr ? time->exponent : 0;
        return time != nullptr;
    }
    // Both times were handled above, so what lies before kAccelX here is a gyroscope axis.
    const Unit* found =
        quantity < kAccelX ? findUnit(kRateUnits, unit) : findUnit(kAccelerationUnits, unit);
    column.scale = found != nullptr ? found->scale : 1.0;
    return found != nullptr;
}

}  // namespace

bool readHeader(const std::vector<std::string_view>& fields, Header& header, std::string& error) {
    header = Header{};
    header.fields = fields.size();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // Matching ignores case, while messages quote the field as written.
        const std::string field = lowered(fields[i]);
        const std::string column =
            "column " + std::to_string(i + 1) + " (" + quoted(fields[i]) + ")";
        Quantity quantity;
        Column found;
        found.index = static_cast<int>(i);
        if (field == "complete") {
            header.complete = static_cast<int>(i);
            continue;
        }
        // A probe column keeps the defaults of Column, exponent 0 and scale 1, since its name
        // already fixes the unit as s, rad/s or m/s^2.
        if (!probeColumn(field, quantity)) {
            const std::size_t open = field.find('(');
            // Without a parenthesis the whole field is the name. An unused column is skipped
            // before its unit is looked at, so it may carry an unknown one or none.
            if (!foreignColumn(trimmed(std::string_view(field).substr(0, open)), quantity)) {
                continue;
            }
            const std::size_t close = field.find(')', open);
            if (open == std::string::npos || close == std::string::npos) {
                error = "row 1: " + column + " names no unit in parentheses";
                return false;
            }
            // In "gyroscope x (deg/s)" open is 12 and close is 18, so the 5 characters from 13 on
            // are the unit.
            const std::string_view unit =
                trimmed(std::string_view(field).substr(open + 1, close - open - 1));
            if (!applyUnit(quantity, unit, found)) {
                error = "row 1: unknown unit " + quoted(unit) + " in " + column;
                return false;
            }
        }
        // Both naming styles fill the same slots, so gyro_x_rad_s beside "Gyroscope X (deg/s)" is
        // refused as well.
        if (header.columns[quantity].index >= 0) {
            error = "row 1: two columns for " + std::string(kQuantityNames[quantity]);
            return false;
        }
        header.columns[quantity] = found;
    }
    for (int q = 0; q < kQuantities; ++q) {
        // The elapsed time alone may be missing.
        if (q != kElapsed && header.columns[q].index < 0) {
            error = "row 1: unknown header, no column for " + std::string(kQuantityNames[q]) +
                    " (expected the probe's CSV header, or columns such as \"Time (s)\", "
                    "\"Gyroscope X (deg/s)\", \"Accelerometer X (g)\")";
            return false;
        }
    }
    return true;
}

}  // namespace runtime
