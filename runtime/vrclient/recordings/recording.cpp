#include "recordings/recording.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

#include "base/message_text.h"
#include "base/regular_file.h"
#include "recordings/recording_header.h"
#include "recordings/recording_text.h"
#include "recordings/time_column.h"

namespace runtime {
namespace {

// Between these a replay's clock, its loops and its timestamps stay well
// inside what a double and a 64-bit cycle count hold.
constexpr double kShortestPlay_s = 1e-9;
constexpr double kLongestPlay_s = 1e9;

class RowReader {
public:
    RowReader(const Header& header, const AxisMapping& mapping)
        : header_(header), mapping_(mapping) {}

    // Appends the row's sample; false with `error`.
    bool read(long row, const std::vector<std::string_view>& fields,
              std::vector<RecordedSample>& samples, std::string& error) {
        row_ = row;
        if (fields.size() != header_.fields) {
            error = atRow(row_) + std::to_string(fields.size()) + " fields, but the header has " +
                    std::to_string(header_.fields);
            return false;
        }
        if (header_.complete >= 0) {
            const std::string_view complete = fields[header_.complete];
            if (complete != "true" && complete != "false") {
                error = atRow(row_) + "complete " + quoted(complete) + " is neither true nor false";
                return false;
            }
            anyComplete_ = anyComplete_ || complete == "true";
        }
        double values[kQuantities] = {};
        for (int q = kGyroX; q < kQuantities; ++q) {
            if (!sensorValue(static_cast<Quantity>(q), fields, values[q], error)) {
                return false;
            }
        }
        RecordedSample sample = {0.0, {}, {}};
        if (!times(fields, sample.time_s, error)) {
            return false;
        }
        for (int i = 0; i < 3; ++i) {
            const int source = mapping_.axis[i];
            sample.gyroscope_rad_s[i] =
                static_cast<float>(mapping_.sign[i] * values[kGyroX + source]);
            sample.accelerometer_m_s2[i] = static_cast<float>(
                mapping_.accelerometerSign * mapping_.sign[i] * values[kAccelX + source]);
        }
        samples.push_back(sample);
        return true;
    }

    // Whether some row was measured whole, where the recording says.
    bool measured() const { return header_.complete < 0 || anyComplete_; }
    bool timestamped() const { return !rowsWithoutTimestamp_; }

    // A probe recording plays on one clock: the runtime's timestamps when
    // every row has one, else the probe's own elapsed time throughout.
    void chooseClock(std::vector<RecordedSample>& samples) const {
        if (rowsWithoutTimestamp_) {
            for (std::size_t i = 0; i < samples.size(); ++i) {
                samples[i].time_s = elapsed_s_[i];
            }
        }
    }

private:
    std::string columnOf(Quantity quantity) const {
        return std::string(kQuantityNames[quantity]) + " (column " +
               std::to_string(header_.columns[quantity].index + 1) + ")";
    }

    std::string_view field(Quantity quantity, const std::vector<std::string_view>& fields) const {
        return fields[header_.columns[quantity].index];
    }

    // A number in `quantity`'s column; NaN where it may be missing.
    bool number(Quantity quantity, const std::vector<std::string_view>& fields, bool nanAllowed,
                double& value, std::string& error) const {
        const std::string_view text = field(quantity, fields);
        switch (parseNumber(text, nanAllowed, value)) {
            case NumberError::kNone:
                return true;
            case NumberError::kMalformed:
                error =
                    atRow(row_) + "malformed number " + quoted(text) + " for " + columnOf(quantity);
                return false;
            case NumberError::kOutOfRange:
                break;
        }
        error = atRow(row_) + "number " + quoted(text) + " out of range for " + columnOf(quantity);
        return false;
    }

    // A sensor value in rad/s or m/s^2, within what the float the runtime
    // serves can hold; smaller than a float's least value it plays as 0.
    bool sensorValue(Quantity quantity, const std::vector<std::string_view>& fields, double& value,
                     std::string& error) const {
        if (!number(quantity, fields, false, value, error)) {
            return false;
        }
        value *= header_.columns[quantity].scale;
        if (std::fabs(value) > FLT_MAX) {
            error = atRow(row_) + "number " + quoted(field(quantity, fields)) +
                    " out of range for " + columnOf(quantity) + ": beyond what a float holds";
            return false;
        }
        return true;
    }

    // The row's runtime timestamp, and the probe's elapsed time where the
    // recording has it: a probe row leaves a timestamp it never got empty.
    bool times(const std::vector<std::string_view>& fields, double& time_s, std::string& error) {
        const bool probeRecording = header_.columns[kElapsed].index >= 0;
        double value = 0.0;
        if (!number(kTime, fields, probeRecording, value, error)) {
            return false;
        }
        if (!std::isnan(value)) {
            if (!timestamps_.next(field(kTime, fields), header_.columns[kTime].timeExponent, row_,
                                  time_s, error)) {
                return false;
            }
        } else {
            rowsWithoutTimestamp_ = true;
        }
        if (probeRecording) {
            double elapsed_s = 0.0;
            if (!number(kElapsed, fields, false, value, error) ||
                !elapsed_.next(field(kElapsed, fields), header_.columns[kElapsed].timeExponent,
                               row_, elapsed_s, error)) {
                return false;
            }
            elapsed_s_.push_back(elapsed_s);
        }
        return true;
    }

    const Header& header_;
    const AxisMapping& mapping_;
    long row_ = 0;
    TimeColumn timestamps_;
    TimeColumn elapsed_;
    bool rowsWithoutTimestamp_ = false;
    bool anyComplete_ = false;
    std::vector<double> elapsed_s_;
};

bool readFailure(LineReader::Result result, long row, std::string& error) {
    if (result == LineReader::kTooLong) {
        error = "row " + std::to_string(row) + ": longer than " + std::to_string(kMaxLineBytes) +
                " bytes; a recording's rows are short lines of numbers";
        return true;
    }
    if (result == LineReader::kReadError) {
        error = std::string("cannot read it: ") + std::strerror(errno);
        return true;
    }
    return false;
}

}  // namespace

double lowerMedian(std::vector<double> values) {
    // Of an even count, the lower of the two middle values, so that a pause
    // never counts as typical. The probe takes a stream's typical step the
    // same way.
    const auto middle = values.begin() + static_cast<long>((values.size() - 1) / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

double typicalStep_s(const std::vector<RecordedSample>& samples) {
    if (samples.size() < 2) {
        return 0.0;
    }
    std::vector<double> steps;
    steps.reserve(samples.size() - 1);
    for (std::size_t i = 1; i < samples.size(); ++i) {
        steps.push_back(samples[i].time_s - samples[i - 1].time_s);
    }
    return lowerMedian(std::move(steps));
}

double playingTime_s(const std::vector<RecordedSample>& samples) {
    return samples.empty() ? 0.0 : samples.back().time_s + typicalStep_s(samples);
}

namespace {

// A stream recording's samples as the checks see them: times from the
// first sample's, values in the float the other sources serve.
void streamSamples(Recording& recording) {
    const double first_s = recording.stream.front().timestamp_s;
    recording.samples.clear();
    recording.samples.reserve(recording.stream.size());
    for (const StreamRow& row : recording.stream) {
        RecordedSample sample = {row.timestamp_s - first_s, {}, {}};
        for (int axis = 0; axis < 3; ++axis) {
            sample.gyroscope_rad_s[axis] = static_cast<float>(row.gyroscope[axis]);
            sample.accelerometer_m_s2[axis] = static_cast<float>(row.accelerometer[axis]);
        }
        recording.samples.push_back(sample);
    }
}

}  // namespace

bool parseRecording(std::istream& in, const AxisMapping& mapping, Recording& recording,
                    std::string& error) {
    std::vector<RecordedSample>& samples = recording.samples;
    recording.stream.clear();
    recording.measured = true;
    recording.timestamped = true;
    LineReader lines(in);
    std::string_view line;
    const LineReader::Result first = lines.next(line);
    if (readFailure(first, 1, error)) {
        return false;
    }
    if (first == LineReader::kEnd) {
        error = "the file is empty";
        return false;
    }
    if (isStreamRecordingMark(line)) {
        if (!parseStreamRows(lines, recording.stream, error)) {
            return false;
        }
        streamSamples(recording);
        return true;
    }
    std::vector<std::string_view> fields;
    splitFields(line, fields);
    Header header;
    if (!readHeader(fields, header, error)) {
        return false;
    }

    samples.clear();
    RowReader rows(header, mapping);
    long row = 2;
    for (LineReader::Result result; (result = lines.next(line)) != LineReader::kEnd; ++row) {
        if (readFailure(result, row, error)) {
            return false;
        }
        if (trimmed(line).empty()) {
            continue;
        }
        splitFields(line, fields);
        if (!rows.read(row, fields, samples, error)) {
            return false;
        }
    }
    if (samples.empty()) {
        error = "the file holds no samples";
        return false;
    }
    rows.chooseClock(samples);
    recording.measured = rows.measured();
    recording.timestamped = rows.timestamped();
    // From the first row's time to the last's: each row's time is already
    // its exact difference to the first.
    const double span_s = samples.back().time_s;
    if (!(span_s >= kShortestPlay_s && span_s <= kLongestPlay_s)) {
        char span[32];
        std::snprintf(span, sizeof span, "%g", span_s);
        error = std::string("the rows span ") + span +
                (samples.size() == 1 ? " s, being one row" : " s") +
                "; a replay plays rows that span from 1 ns to 1e9 s (are the time units right?)";
        return false;
    }
    return true;
}

bool readRecording(const std::string& path, const AxisMapping& mapping, Recording& recording,
                   std::string& error) {
    const std::unique_ptr<std::istream> file = openRegularFile(path, error);
    return file != nullptr && parseRecording(*file, mapping, recording, error);
}

}  // namespace runtime
