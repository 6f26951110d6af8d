/*
 * Reads a CSV recording of gyroscope and accelerometer samples into rad/s, m/s^2 and seconds since
 * the first sample, and parses the text that says how the recording's axes map to the headset's.
 * The header is resolved once into a position and a unit scale per quantity, and each later row is
 * read through that table, so column order and extra columns do not matter. A row is then scaled,
 * given its time, checked against the time before it, remapped and appended. The first problem
 * ends the reading with a message in `error`.
 */
#include "headsets/recording.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace runtime {
namespace {

// Scales recordings given in g; the simulated motion has a gravity constant of its own, 9.81.
constexpr double kStandardGravity_m_s2 = 9.80665;
constexpr double kPi = 3.14159265358979323846;

// The quantities a recording must carry; the probe's own time columns are
// told apart, since a probe row without a runtime timestamp falls back to
// the probe's elapsed time.
enum Quantity { kTime, kElapsed, kGyroX, kGyroY, kGyroZ, kAccelX, kAccelY, kAccelZ, kQuantities };

// Indexed by Quantity, so the order must follow the enum; used in error messages.
const char* const kQuantityNames[kQuantities] = {
    "time",        "elapsed time",    "gyroscope x",     "gyroscope y",
    "gyroscope z", "accelerometer x", "accelerometer y", "accelerometer z"};

// A value times `scale` is in the base unit: 250 ms * 1e-3 = 0.25 s.
struct Unit {
    const char* name;
    double scale;  // to s, rad/s or m/s^2
};

// Unit names are in lower case here because readHeader lowers the header before the lookup: "(G)"
// finds "g".
const Unit kTimeUnits[] = {{"s", 1.0}, {"ms", 1e-3}, {"us", 1e-6}, {"ns", 1e-9}};
const Unit kRateUnits[] = {{"rad/s", 1.0}, {"deg/s", kPi / 180.0}};
const Unit kAccelerationUnits[] = {{"m/s^2", 1.0}, {"m/s2", 1.0}, {"g", kStandardGravity_m_s2}};

// An index of -1 means the header has no such column; once readHeader succeeds, only kElapsed can
// still be so.
struct Column {
    int index = -1;
    double scale = 1.0;
};

// The casts matter: std::isspace is undefined for negative char values, which bytes outside ASCII
// can be. Text of only blanks gives an empty string.
std::string trimmed(const std::string& text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) {
        ++first;
    }
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) {
        --last;
    }
    return text.substr(first, last - first);
}

std::string lowered(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// Splits at every comma, quoted or not, and keeps empty fields so that positions match the
// header's: "a,,b" gives three fields, and an empty line gives one empty field.
std::vector<std::string> fieldsOf(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = line.find(',', start);
        fields.push_back(trimmed(line.substr(start, comma - start)));
        if (comma == std::string::npos) {
            return fields;
        }
        start = comma + 1;
    }
}

// The probe names its columns with the unit as a suffix.
bool probeColumn(const std::string& name, Quantity& quantity) {
    // Lower case and in Quantity order, since the position found is cast to the quantity.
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

// A foreign column, "Gyroscope X (deg/s)": its quantity by name, or false
// for a column the replay does not use.
bool foreignColumn(const std::string& name, Quantity& quantity) {
    if (name == "time" || name == "timestamp") {
        quantity = kTime;
        return true;
    }
    // Each prefix ends in a space, and exactly one letter may follow: "gyro x" is the 5 characters
    // of "gyro " plus the axis.
    const char* const kSensors[][2] = {{"gyroscope ", "gyro "}, {"accelerometer ", "accel "}};
    for (int sensor = 0; sensor < 2; ++sensor) {
        for (const char* prefix : kSensors[sensor]) {
            const std::size_t length = std::strlen(prefix);
            if (name.size() == length + 1 && name.compare(0, length, prefix) == 0 &&
                name[length] >= 'x' && name[length] <= 'z') {
                // Relies on X, Y and Z being consecutive in Quantity: "accel z" gives kAccelX + 2,
                // which is kAccelZ.
                quantity =
                    static_cast<Quantity>((sensor == 0 ? kGyroX : kAccelX) + (name[length] - 'x'));
                return true;
            }
        }
    }
    return false;
}

template <std::size_t N>
bool findUnit(const Unit (&units)[N], const std::string& unit, double& scale) {
    for (const Unit& candidate : units) {
        if (unit == candidate.name) {
            scale = candidate.scale;
            return true;
        }
    }
    return false;
}

// The comparison with kAccelX relies on the gyroscope quantities coming before the accelerometer's
// in the enum.
bool unitScale(Quantity quantity, const std::string& unit, double& scale) {
    if (quantity == kTime || quantity == kElapsed) {
        return findUnit(kTimeUnits, unit, scale);
    }
    return quantity < kAccelX ? findUnit(kRateUnits, unit, scale)
                              : findUnit(kAccelerationUnits, unit, scale);
}

// Expects `columns` fresh, every index -1, since a set index is taken as a duplicate.
bool readHeader(const std::string& line, Column (&columns)[kQuantities], std::string& error) {
    const std::vector<std::string> fields = fieldsOf(line);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string field = lowered(fields[i]);
        Quantity quantity;
        double scale = 1.0;
        if (!probeColumn(field, quantity)) {
            // Without a parenthesis the whole field is the name. Unused columns are skipped before
            // their unit is looked at, so "Temperature (C)" is no error, while a bare "Time" is
            // refused for lack of a unit.
            const std::size_t open = field.find('(');
            if (!foreignColumn(trimmed(field.substr(0, open)), quantity)) {
                continue;
            }
            const std::size_t close = field.find(')', open);
            if (open == std::string::npos || close == std::string::npos) {
                error = "row 1: column " + std::to_string(i + 1) + " (\"" + fields[i] +
                        "\") names no unit in parentheses";
                return false;
            }
            const std::string unit = trimmed(field.substr(open + 1, close - open - 1));
            if (!unitScale(quantity, unit, scale)) {
                error = "row 1: unknown unit \"" + unit + "\" in column " + std::to_string(i + 1) +
                        " (\"" + fields[i] + "\")";
                return false;
            }
        }
        // Probe and foreign names may mix in one header, so "timestamp_s" beside "Time (s)" also
        // counts as two columns for time.
        if (columns[quantity].index >= 0) {
            error = "row 1: two columns for " + std::string(kQuantityNames[quantity]);
            return false;
        }
        columns[quantity] = {static_cast<int>(i), scale};
    }
    for (int q = 0; q < kQuantities; ++q) {
        if (q != kElapsed && columns[q].index < 0) {
            error = "row 1: unknown header, no column for " + std::string(kQuantityNames[q]) +
                    " (expected the probe's CSV header, or columns such as \"Time (s)\", "
                    "\"Gyroscope X (deg/s)\", \"Accelerometer X (g)\")";
            return false;
        }
    }
    return true;
}

// A number filling its whole field; "nan" only where `nanAllowed`.
bool parseNumber(const std::string& field, bool nanAllowed, double& value) {
    // std::strtod converts nothing in an empty field and leaves `end` at its start, which is also
    // its end, so the check below would pass it as 0.
    if (field.empty()) {
        return false;
    }
    // std::strtod sets errno on a range error but does not clear it on success.
    errno = 0;
    char* end = nullptr;
    value = std::strtod(field.c_str(), &end);
    // Refuses trailing text such as "1.5x" and overflow such as "1e999"; a spelled-out "inf" gets
    // through here and fails the finite check.
    if (end != field.c_str() + field.size() || errno == ERANGE) {
        return false;
    }
    return std::isfinite(value) || (nanAllowed && std::isnan(value));
}

}  // namespace

// Entry i names the source axis, with an optional sign, that feeds output axis i: "-y,x,z" gives
// axis {1, 0, 2} and sign {-1, 1, 1}. `accelerometerSign` is not touched, and a refused text may
// leave `mapping` partly written.
bool parseAxes(const std::string& text, AxisMapping& mapping) {
    const std::vector<std::string> fields = fieldsOf(lowered(text));
    if (fields.size() != 3) {
        return false;
    }
    bool used[3] = {false, false, false};
    for (int i = 0; i < 3; ++i) {
        std::string axis = fields[i];
        mapping.sign[i] = 1.0;
        if (!axis.empty() && (axis[0] == '-' || axis[0] == '+')) {
            mapping.sign[i] = axis[0] == '-' ? -1.0 : 1.0;
            axis.erase(0, 1);
        }
        // The range tests come before the `used` lookup because they keep its index within 0 to 2.
        // Refusing repeats makes the mapping a permutation.
        if (axis.size() != 1 || axis[0] < 'x' || axis[0] > 'z' || used[axis[0] - 'x']) {
            return false;
        }
        mapping.axis[i] = axis[0] - 'x';
        used[mapping.axis[i]] = true;
    }
    return true;
}

bool readRecording(const std::string& path, const AxisMapping& mapping,
                   std::vector<RecordedSample>& samples, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = std::string("cannot open it: ") + std::strerror(errno);
        return false;
    }
    std::string line;
    if (!std::getline(file, line)) {
        error = file.bad() ? std::string("cannot read it: ") + std::strerror(errno)
                           : std::string("the file is empty");
        return false;
    }
    auto endOfLine = [](std::string& text) {
        if (!text.empty() && text.back() == '\r') {
            text.pop_back();
        }
    };
    endOfLine(line);
    Column columns[kQuantities];
    if (!readHeader(line, columns, error)) {
        return false;
    }

    // Cleared only once the header is accepted; a failure in a later row leaves the samples read
    // before it.
    samples.clear();
    double first_s = 0.0;
    // Blank lines are skipped but still counted, so the row in a message is the line number in the
    // file.
    for (long row = 2; std::getline(file, line); ++row) {
        endOfLine(line);
        if (trimmed(line).empty()) {
            continue;
        }
        const std::vector<std::string> fields = fieldsOf(line);
        double values[kQuantities] = {};
        for (int q = 0; q < kQuantities; ++q) {
            const Column& column = columns[q];
            if (column.index < 0) {
                continue;
            }
            const std::string where = "row " + std::to_string(row) + ": ";
            // A short row is refused only if it lacks a column in use; fields beyond the header's
            // are ignored.
            if (static_cast<std::size_t>(column.index) >= fields.size()) {
                error = where + "no value for " + kQuantityNames[q] + " (column " +
                        std::to_string(column.index + 1) + ")";
                return false;
            }
            // A probe row without a runtime timestamp says "nan" there.
            const bool nanAllowed = q == kTime && columns[kElapsed].index >= 0;
            if (!parseNumber(fields[column.index], nanAllowed, values[q])) {
                error = where + "malformed number \"" + fields[column.index] + "\" for " +
                        kQuantityNames[q] + " (column " + std::to_string(column.index + 1) + ")";
                return false;
            }
            values[q] *= column.scale;
        }
        // Chosen row by row. NaN gets this far only when an elapsed column exists, and that
        // column's own value must be finite.
        const double time_s = std::isnan(values[kTime]) ? values[kElapsed] : values[kTime];
        // Times are compared after the first is subtracted: 12.50 and 12.75 become 0 and 0.25.
        // Equal times are accepted.
        if (samples.empty()) {
            first_s = time_s;
        } else if (time_s - first_s < samples.back().time_s) {
            error = "row " + std::to_string(row) + ": time goes backwards";
            return false;
        }
        RecordedSample sample = {time_s - first_s, {}, {}};
        // With "-y,x,z" a gyroscope row of (1, 2, 3) becomes (-2, 1, 3). The accelerometer takes
        // the same mapping and then one more sign for the whole vector.
        for (int i = 0; i < 3; ++i) {
            const int source = mapping.axis[i];
            sample.gyroscope_rad_s[i] =
                static_cast<float>(mapping.sign[i] * values[kGyroX + source]);
            sample.accelerometer_m_s2[i] = static_cast<float>(
                mapping.accelerometerSign * mapping.sign[i] * values[kAccelX + source]);
        }
        samples.push_back(sample);
    }
    // The loop ends alike at the end of the file and on a read error; this keeps a recording cut
    // short by an error from being accepted.
    if (file.bad()) {
        error = std::string("cannot read it: ") + std::strerror(errno);
        return false;
    }
    if (samples.empty()) {
        error = "the file holds no samples";
        return false;
    }
    return true;
}

}  // namespace runtime
