#include "recordings/polled_rows.h"

#include <cmath>

#include "base/message_text.h"
#include "recordings/field_scanner.h"
#include "recordings/recording_text.h"

namespace runtime {
namespace {

int timeSlot(Quantity quantity) {
    return quantity == kTime ? 0 : 1;
}

}  // namespace

PolledRows::PolledRows(const Header& header, const AxisMapping& mapping)
    : header_(header),
      mapping_(mapping),
      roles_(header.fields, Role::kIgnored),
      quantities_(header.fields, kTime) {
    for (int q = 0; q < kQuantities; ++q) {
        const int index = header.columns[q].index;
        if (index >= 0) {
            roles_[index] = q == kTime || q == kElapsed ? Role::kTime : Role::kValue;
            quantities_[index] = static_cast<Quantity>(q);
        }
    }
    if (header.complete >= 0) {
        roles_[header.complete] = Role::kComplete;
    }
}

bool PolledRows::read(long row, std::string_view line, std::vector<RecordedSample>& samples,
                      std::string& error) {
    Parsed parsed;
    return parse(row, line, parsed, error) && take(row, line, parsed, samples, error);
}

bool PolledRows::parse(long row, std::string_view line, Parsed& parsed, std::string& error) {
    return scanned(line, parsed) || parsedFieldByField(row, line, parsed, error);
}

bool PolledRows::take(long row, std::string_view line, const Parsed& parsed,
                      std::vector<RecordedSample>& samples, std::string& error) {
    if (taken(parsed, samples)) {
        return true;
    }
    // The row's fields, for saying which one is wrong.
    splitFields(line, takeFields_);
    error = problemText(row);
    return false;
}

std::vector<double> PolledRows::takeRecordedTimes() {
    if (rowsWithoutTimestamp_) {
        recorded_s_.clear();
    }
    return std::move(recorded_s_);
}

void PolledRows::chooseClock(std::vector<RecordedSample>& samples) const {
    if (rowsWithoutTimestamp_) {
        for (std::size_t i = 0; i < samples.size(); ++i) {
            samples[i].time_s = elapsed_s_[i];
        }
    }
}

// The usual row in one pass over its text; false at the first doubt.
bool PolledRows::scanned(std::string_view line, Parsed& parsed) const {
    const bool probeRecording = header_.columns[kElapsed].index >= 0;
    FieldScanner scan(line);
    for (std::size_t i = 0; i < roles_.size(); ++i) {
        bool usual = false;
        switch (roles_[i]) {
            case Role::kIgnored:
                usual = scan.skip();
                break;
            case Role::kComplete:
                usual = scan.flag(parsed.complete);
                break;
            case Role::kValue:
                usual = scan.number(parsed.values[quantities_[i]]);
                break;
            case Role::kTime: {
                // A probe row leaves a timestamp it never got empty.
                const int slot = timeSlot(quantities_[i]);
                parsed.timePresent[slot] = scan.decimal(parsed.times[slot]);
                usual = parsed.timePresent[slot] ||
                        (probeRecording && quantities_[i] == kTime && scan.empty());
                break;
            }
        }
        if (!usual) {
            return false;
        }
    }
    return scan.done();
}

// Any row, field by field, saying what is wrong with it.
bool PolledRows::parsedFieldByField(long row, std::string_view line, Parsed& parsed,
                                    std::string& error) {
    splitFields(line, parseFields_);
    if (parseFields_.size() != header_.fields) {
        error = atRow(row) + std::to_string(parseFields_.size()) + " fields, but the header has " +
                std::to_string(header_.fields);
        return false;
    }
    if (header_.complete >= 0) {
        const std::string_view complete = parseFields_[header_.complete];
        if (complete != "true" && complete != "false") {
            error = atRow(row) + "complete " + quoted(complete) + " is neither true nor false";
            return false;
        }
        parsed.complete = complete == "true";
    }
    for (int q = kGyroX; q < kQuantities; ++q) {
        if (!number(row, static_cast<Quantity>(q), false, parsed.values[q], error)) {
            return false;
        }
    }
    return time(row, kTime, probeRecording(), parsed, error) &&
           (!probeRecording() || time(row, kElapsed, false, parsed, error));
}

// Finite magnitudes below this round to a finite float: FLT_MAX plus half
// its last step. The probe writes FLT_MAX as 3.40282347e+38, a little above
// it. Infinities and NaN are a float's too, and pass as they are.
constexpr double kRoundsToFloatBelow = 0x1.ffffffp+127;

// A row read either way: its sensor values within what the float the
// runtime serves holds, its times in order, its sample appended.
bool PolledRows::taken(const Parsed& parsed, std::vector<RecordedSample>& samples) {
    anyComplete_ = anyComplete_ || parsed.complete;
    double values[kQuantities] = {};
    for (int q = kGyroX; q < kQuantities; ++q) {
        // Smaller than a float's least value, it plays as 0.
        values[q] = parsed.values[q] * header_.columns[q].scale;
        if (std::isfinite(values[q]) && !(std::fabs(values[q]) < kRoundsToFloatBelow)) {
            problem_ = Problem{static_cast<Quantity>(q), TimeColumn::kInOrder};
            return false;
        }
    }
    RecordedSample sample = {0.0, {}, {}};
    if (!times(parsed, sample.time_s)) {
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int source = mapping_.axis[i];
        sample.gyroscope_rad_s[i] = static_cast<float>(mapping_.sign[i] * values[kGyroX + source]);
        sample.accelerometer_m_s2[i] = static_cast<float>(
            mapping_.accelerometerSign * mapping_.sign[i] * values[kAccelX + source]);
    }
    samples.push_back(sample);
    return true;
}

std::string PolledRows::columnOf(Quantity quantity) const {
    return std::string(kQuantityNames[quantity]) + " (column " +
           std::to_string(header_.columns[quantity].index + 1) + ")";
}

std::string_view PolledRows::field(Quantity quantity, const Fields& fields) const {
    return fields[header_.columns[quantity].index];
}

// A number in `quantity`'s column; NaN where it may be missing.
bool PolledRows::number(long row, Quantity quantity, bool nanAllowed, double& value,
                        std::string& error) const {
    const std::string_view text = field(quantity, parseFields_);
    // A sensor value the probe wrote as nan, inf or -inf reads back as it.
    const bool sensorValue = quantity >= kGyroX;
    switch (parseNumber(text, nanAllowed, value, sensorValue)) {
        case NumberError::kNone:
            return true;
        case NumberError::kMalformed:
            error = atRow(row) + "malformed number " + quoted(text) + " for " + columnOf(quantity);
            return false;
        case NumberError::kOutOfRange:
            break;
    }
    error = atRow(row) + "number " + quoted(text) + " out of range for " + columnOf(quantity);
    return false;
}

// A time exactly as written; not present for an empty field where the
// time may be missing.
bool PolledRows::time(long row, Quantity quantity, bool mayBeMissing, Parsed& parsed,
                      std::string& error) const {
    const std::string_view text = field(quantity, parseFields_);
    const int slot = timeSlot(quantity);
    parsed.timePresent[slot] = true;
    if (plainDecimal(text, parsed.times[slot])) {
        return true;
    }
    double value = 0.0;
    if (!number(row, quantity, mayBeMissing, value, error)) {
        return false;
    }
    parsed.timePresent[slot] = !std::isnan(value);
    parsed.times[slot] = parsed.timePresent[slot] ? exactDecimal(text) : Decimal{};
    // Past the digits kept, the whole text's nearest double.
    parsed.times[slot].rounded = value;
    return true;
}

// The row's runtime timestamp, and the probe's elapsed time where the
// recording has it.
bool PolledRows::times(const Parsed& parsed, double& time_s) {
    if (parsed.timePresent[0]) {
        const TimeColumn::Result result =
            timestamps_.next(parsed.times[0], header_.columns[kTime].timeExponent, time_s);
        if (result != TimeColumn::kInOrder) {
            problem_ = Problem{kTime, result};
            return false;
        }
        if (probeRecording()) {
            // Seconds, written as the shortest text of the double the
            // runtime gave: read to the nearest double, that double again.
            recorded_s_.push_back(nearestDouble(parsed.times[0]));
        }
    } else {
        rowsWithoutTimestamp_ = true;
    }
    if (probeRecording()) {
        double elapsed_s = 0.0;
        const TimeColumn::Result result =
            elapsed_.next(parsed.times[1], header_.columns[kElapsed].timeExponent, elapsed_s);
        if (result != TimeColumn::kInOrder) {
            problem_ = Problem{kElapsed, result};
            return false;
        }
        elapsed_s_.push_back(elapsed_s);
    }
    return true;
}

std::string PolledRows::problemText(long row) const {
    const Quantity quantity = problem_.quantity;
    const std::string_view text = field(quantity, takeFields_);
    if (problem_.time != TimeColumn::kInOrder) {
        return TimeColumn::problem(problem_.time, row, text);
    }
    return atRow(row) + "number " + quoted(text) + " out of range for " + columnOf(quantity) +
           ": beyond what a float holds";
}

}  // namespace runtime
