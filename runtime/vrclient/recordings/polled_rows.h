// The rows of a recording that is not a stream recording: the probe's
// polled rows and foreign files, each read into a replayed sample in the
// head frame and the units the runtime serves (s, rad/s, m/s^2).
#ifndef TAMBERLANE_RUNTIME_RECORDINGS_POLLED_ROWS_H
#define TAMBERLANE_RUNTIME_RECORDINGS_POLLED_ROWS_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "recordings/axis_mapping.h"
#include "recordings/decimal.h"
#include "recordings/recording.h"
#include "recordings/recording_header.h"
#include "recordings/recording_text.h"
#include "recordings/time_column.h"

namespace runtime {

class PolledRows {
public:
    PolledRows(const Header& header, const AxisMapping& mapping);

    // A row's fields read, before they are judged together.
    struct Parsed {
        double values[kQuantities] = {};
        Decimal times[2];  // kTime and kElapsed
        bool timePresent[2] = {false, false};
        bool complete = false;
    };

    // Appends the row's sample; false with `error`.
    bool read(long row, std::string_view line, std::vector<RecordedSample>& samples,
              std::string& error);

    // The same in two steps, which may run on two threads, each step on
    // one thread, the rows in order: reading the row's fields, then
    // judging them and appending the sample.
    bool parse(long row, std::string_view line, Parsed& parsed, std::string& error);
    bool take(long row, std::string_view line, const Parsed& parsed,
              std::vector<RecordedSample>& samples, std::string& error);

    // Room for `count` rows' clocks; after the last row, no more than
    // they need.
    void reserve(std::size_t count) {
        reserveRows(elapsed_s_, count);
        if (probeRecording()) {
            reserveRows(recorded_s_, count);
        }
    }
    void finish() {
        trimCapacity(elapsed_s_);
        trimCapacity(recorded_s_);
    }

    // Whether some row was measured whole, where the recording says.
    bool measured() const { return header_.complete < 0 || anyComplete_; }
    bool timestamped() const { return !rowsWithoutTimestamp_; }

    // A probe recording plays on one clock: the runtime's timestamps when
    // every row has one, else the probe's own elapsed time throughout.
    void chooseClock(std::vector<RecordedSample>& samples) const;

    // A probe recording with a timestamp in every row: each row's time as
    // written, which its replay gives back unchanged; empty for any other.
    std::vector<double> takeRecordedTimes();

private:
    bool probeRecording() const { return header_.columns[kElapsed].index >= 0; }

    // What a field holds for the reader.
    enum class Role : uint8_t { kIgnored, kComplete, kValue, kTime };

    // What is wrong with a row whose fields each read well: a sensor value
    // beyond a float, or one of its times.
    struct Problem {
        Quantity quantity;
        TimeColumn::Result time;  // kInOrder for a sensor value
    };

    using Fields = std::vector<std::string_view>;

    bool scanned(std::string_view line, Parsed& parsed) const;
    bool parsedFieldByField(long row, std::string_view line, Parsed& parsed, std::string& error);
    bool taken(const Parsed& parsed, std::vector<RecordedSample>& samples);
    std::string problemText(long row) const;

    std::string columnOf(Quantity quantity) const;
    std::string_view field(Quantity quantity, const Fields& fields) const;
    bool number(long row, Quantity quantity, bool nanAllowed, double& value,
                std::string& error) const;
    bool time(long row, Quantity quantity, bool mayBeMissing, Parsed& parsed,
              std::string& error) const;
    bool times(const Parsed& parsed, double& time_s);

    const Header& header_;
    const AxisMapping& mapping_;
    std::vector<Role> roles_;
    std::vector<Quantity> quantities_;  // of each field whose role is a value or a time
    // A row's fields where they are needed: one list for each step.
    Fields parseFields_;
    Fields takeFields_;
    Problem problem_ = {kTime, TimeColumn::kInOrder};
    TimeColumn timestamps_;
    TimeColumn elapsed_;
    bool rowsWithoutTimestamp_ = false;
    bool anyComplete_ = false;
    std::vector<double> elapsed_s_;
    std::vector<double> recorded_s_;  // a probe recording's timestamps as written
};

}  // namespace runtime

#endif
