/*
 * Turns the probe's status, samples, state changes and summary into one of three output forms: an
 * aligned table, CSV or JSON lines. makeWriter picks the class, and the caller then drives it
 * through the SampleWriter interface, with status first because the table and the CSV print their
 * column headers there. The table and the CSV share summaryText and stateChangeLine for their
 * prose, while JSON writes the bare figures. The writers keep no data between calls, only
 * references to the caller's streams, which must outlive them.
 */
#include "sample_writer.h"

#include <tamberlane.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "quality.h"

namespace probe {

// Returns text for every value, unknown ones included, because callers hand the result to "%s" and
// to std::string, and neither accepts a null pointer.
const char* describeTrackingState(int32_t state) {
    switch (state) {
        case TAMBERLANE_TRACKING_NO_SESSION:
            return "no session";
        case TAMBERLANE_TRACKING_DISCONNECTED:
            return "headset not connected";
        case TAMBERLANE_TRACKING_POSE_INVALID:
            return "connected, pose not valid";
        case TAMBERLANE_TRACKING_POSE_VALID:
            return "connected, pose valid";
        default:
            return "unknown state";
    }
}

const char* describeImuSource(bool rawImuInterface) {
    return rawImuInterface ? "the raw IMU interface"
                           : "the headset pose and the IO buffers (the runtime serves no raw IMU "
                             "interface)";
}

namespace {

// Names come from the runtime: keep control characters off the terminal.
std::string printable(const std::string& text) {
    // Bytes from 0x80 up pass unchanged, so UTF-8 names stay readable. The loop variable has to be
    // unsigned: as a signed char those bytes would be negative, fall below 0x20 and turn into '?'.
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
            // An escape is six characters and a terminator, so it fits in eight.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            quoted += escape;
        } else {
            quoted.push_back(static_cast<char>(c));
        }
    }
    return quoted + "\"";
}

// Shortest text that reads back as the same float or double.
std::string number(double value, int digits) {
    // Infinities come out as "nan" too, so a reader has one word to look for.
    if (!std::isfinite(value)) {
        return "nan";
    }
    char text[40];
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    return text;
}

// JSON has no literal for NaN or infinity, so both become null.
std::string jsonNumber(double value, int digits) {
    return std::isfinite(value) ? number(value, digits) : "null";
}

// The shortest text that reads back as exactly this double: 0.04, not
// 0.040000000000000001.
std::string exactNumber(double value) {
    char text[32];
    // to_chars writes no terminator, hence the string built from the two pointers. The longest
    // result for a double is 24 characters, so the buffer is large enough. Both callers test for a
    // finite value first.
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}

// Nine significant digits are enough for any float to read back unchanged: 0.1f is written as
// 0.100000001. A double such as elapsed_s is rounded to the same nine digits.
constexpr int kFloatDigits = 9;
// Summary figures are measurements of the probe's own pacing: six
// significant digits say all they can.
constexpr int kSummaryDigits = 6;

std::string plural(long count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// "tamberlane-probe: at 20.10 s the headset's state changed: tracking 1
// (headset not connected), connected: no"
std::string stateChangeLine(const StateChange& c) {
    char line[200];
    std::snprintf(line, sizeof line,
                  "tamberlane-probe: at %.2f s the headset's state changed: tracking %d (%s), "
                  "connected: %s\n",
                  c.elapsed_s, static_cast<int>(c.trackingState),
                  describeTrackingState(c.trackingState), c.connected ? "yes" : "no");
    return line;
}

}  // namespace

// "50 samples in 0.98 s (50.0 Hz achieved), 50 complete", then what the
// stream's quality was, and a warning where it says something is off.
std::string summaryText(const Summary& s) {
    char line[160];
    std::snprintf(line, sizeof line, "%s in %.2f s (%.1f Hz achieved), %ld complete\n",
                  plural(s.samples, "sample", "samples").c_str(), s.duration_s, s.rate_hz,
                  s.complete);
    const Quality& q = s.quality;
    std::string text = line;
    // Returning here leaves out everything below, since counts, rates and warnings about rows of
    // zeros would only mislead.
    if (!q.delivered) {
        return text +
               "Quality: no source delivered anything; every row is zeros without a "
               "timestamp (is the headset connected?)\n";
    }
    text += "Quality: " + plural(q.distinct, "distinct sample", "distinct samples") + ", " +
            std::to_string(q.repeated) + " repeated";
    // The median timestamp step means different things depending on how the polling went. Repeated
    // rows show that the probe was faster than the source, so the step is the runtime's own.
    // Without repeats, the step is compared with the polling rate: at 50 Hz achieved, 48 Hz is
    // within the 5 Hz tolerance and may only mirror the polling, while 90 Hz is not and points to
    // a separate clock. The initial text stays when the rate is not finite.
    if (q.timestamped) {
        char rate[200] = "no two distinct timestamps, so no runtime rate";
        if (std::isfinite(q.runtimeRate_hz) && q.repeated > 0) {
            std::snprintf(rate, sizeof rate, "the runtime delivers at %.1f Hz", q.runtimeRate_hz);
        } else if (std::isfinite(q.runtimeRate_hz) &&
                   std::fabs(q.runtimeRate_hz - s.rate_hz) <= 0.1 * s.rate_hz) {
            // Every poll found a new sample: the steps are the probe's own.
            std::snprintf(rate, sizeof rate,
                          "timestamps step at %.1f Hz, as fast as the probe polls; the runtime "
                          "may deliver faster",
                          q.runtimeRate_hz);
        } else if (std::isfinite(q.runtimeRate_hz)) {
            // New at every poll, yet on a clock of their own: the runtime
            // hands out a sample per request, as a step replay does.
            std::snprintf(rate, sizeof rate,
                          "timestamps step at %.1f Hz while the probe polled at %.1f Hz: the "
                          "runtime hands out a new sample at each request (a step replay?)",
                          q.runtimeRate_hz, s.rate_hz);
        }
        text += "; " + plural(q.gaps, "timestamp gap", "timestamp gaps") + ", " +
                plural(q.backwards, "backward step", "backward steps") + "; " + rate + "\n";
    } else {
        text +=
            " (by value: this source gives no timestamps, so the runtime's rate cannot be "
            "measured)\n";
    }
    // One likely cause is named, and the order matters: a raw interface rules out the pose
    // explanations, and the nominal accelerometer is a special case of the pose source, so the
    // general wording comes last.
    if (q.constant) {
        char what[96];
        std::snprintf(what, sizeof what,
                      "Warning: the values did not change over %ld samples and %.2f s: ", s.samples,
                      s.duration_s);
        text += what;
        if (s.rawImuInterface) {
            text +=
                "the raw IMU interface kept returning one sample (a stalled sensor or driver?)\n";
        } else if (q.nominalAccelerometer) {
            text +=
                "the gyroscope is the headset pose's, and the pose did not move (a frozen pose? "
                "OpenComposite freezes the poses of background applications), and the "
                "accelerometer is the nominal gravity\n";
        } else {
            text +=
                "the pose and the IO buffers the samples come from kept returning the same "
                "values (a frozen pose, or a stuck IO buffer?)\n";
        }
    }
    // Does not depend on the values being constant: a moving gyroscope can come with a nominal
    // accelerometer, and a frozen pose gets both this note and the warning above.
    if (q.nominalAccelerometer && !s.rawImuInterface) {
        text +=
            "Note: the accelerometer read the nominal gravity (0, -9.81, 0) in every sample: "
            "with no raw IMU interface the library reports it from a valid pose; it is not a "
            "measurement\n";
    }
    if (s.stateChanges > 0) {
        char changes[200];
        std::snprintf(changes, sizeof changes,
                      "The headset's state changed %ld time%s during the run; the last, at %.2f s, "
                      "to tracking %d (%s)\n",
                      s.stateChanges, s.stateChanges == 1 ? "" : "s", s.lastState.elapsed_s,
                      static_cast<int>(s.lastState.trackingState),
                      describeTrackingState(s.lastState.trackingState));
        text += changes;
    }
    // After the headset went away the rows are zeros that repeat: that is
    // no polling problem.
    const bool endedAway = s.stateChanges > 0 && !s.lastState.connected;
    if (pollingOutrunsRuntime(q, s.samples) && !endedAway) {
        char warning[200];
        // The share is taken over all rows: 150 repeats in 200 samples print as 75%.
        std::snprintf(warning, sizeof warning,
                      "Warning: polling is faster than the runtime delivers; %.0f%% of the rows "
                      "repeat the sample before them\n",
                      100.0 * static_cast<double>(q.repeated) / static_cast<double>(s.samples));
        text += warning;
    }
    if (q.backwards > 0) {
        text += "Warning: the runtime's timestamps went back " +
                plural(q.backwards, "time", "times") + "\n";
    }
    return text;
}

namespace {

// Writes for a person at a terminal: everything goes to out, except state changes, which go to
// err. Each row is flushed so that it shows as soon as it is taken.
class TableWriter : public SampleWriter {
public:
    TableWriter(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

    void status(const Status& s) override {
        out_ << "Library:       " << printable(s.library) << "\n"
             << "Driver:        " << printable(s.driver) << "\n"
             << "Tracking:      " << s.trackingState << " ("
             << describeTrackingState(s.trackingState) << ")\n"
             << "Connected:     " << (s.connected ? "yes" : "no") << "\n"
             << "Raw IMU data:  " << (s.rawImuAvailable ? "available" : "not available") << "\n"
             << "IMU source:    " << describeImuSource(s.rawImuInterface) << "\n\n";
        char header[160];
        std::snprintf(header, sizeof header, "%9s %12s %9s %9s %9s %9s %9s %9s  %s\n", "elapsed_s",
                      "timestamp_s", "gyro_x", "gyro_y", "gyro_z", "accel_x", "accel_y", "accel_z",
                      "complete");
        out_ << header;
        // The unit row has to follow the column widths: three columns of 9 and the two spaces
        // between them make 29, so a changed width needs changing here and in the row format too.
        std::snprintf(header, sizeof header, "%9s %12s %29s %29s\n", "", "", "(rad/s)", "(m/s^2)");
        out_ << header << std::flush;
    }

    void sample(const Sample& s) override {
        char line[200];
        // The dash stays for a sample without a timestamp and fills the column, so the later ones
        // keep their place.
        char timestamp[24] = "-";
        if (std::isfinite(s.timestamp_s)) {
            std::snprintf(timestamp, sizeof timestamp, "%.4f", s.timestamp_s);
        }
        std::snprintf(line, sizeof line,
                      "%9.3f %12s %+9.4f %+9.4f %+9.4f %+9.3f %+9.3f %+9.3f  %s\n", s.elapsed_s,
                      timestamp, s.gyroscope_rad_s[0], s.gyroscope_rad_s[1], s.gyroscope_rad_s[2],
                      s.accelerometer_m_s2[0], s.accelerometer_m_s2[1], s.accelerometer_m_s2[2],
                      s.complete ? "yes" : "no");
        out_ << line << std::flush;
    }

    void stateChange(const StateChange& c) override {
        // Pushes out the rows written so far before the message goes to the other stream; when
        // both reach one terminal, the line then follows the rows it came after.
        out_ << std::flush;
        err_ << stateChangeLine(c) << std::flush;
    }

    void summary(const Summary& s) override { out_ << "\n" << summaryText(s) << std::flush; }

private:
    std::ostream& out_;
    std::ostream& err_;
};

// Keeps out to the header and the data rows, so that it can be redirected to a file and parsed.
// Status, state changes and summary go to err as prose.
class CsvWriter : public SampleWriter {
public:
    CsvWriter(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

    void status(const Status& s) override {
        err_ << "driver: " << printable(s.driver) << "; tracking: " << s.trackingState << " ("
             << describeTrackingState(s.trackingState)
             << "); connected: " << (s.connected ? "yes" : "no")
             << "; raw IMU data: " << (s.rawImuAvailable ? "available" : "not available")
             << "; IMU source: " << describeImuSource(s.rawImuInterface) << "\n";
        // The names carry the units and must match the order in sample(): elapsed time, timestamp,
        // three gyroscope axes, three accelerometer axes and the flag, nine fields in all.
        out_ << "elapsed_s,timestamp_s,gyro_x_rad_s,gyro_y_rad_s,gyro_z_rad_s,accel_x_m_s2,"
                "accel_y_m_s2,accel_z_m_s2,complete\n";
    }

    void sample(const Sample& s) override {
        // A missing timestamp leaves its field empty but keeps the comma, so a row still has nine
        // fields. The timestamp is written exactly because nine digits can be too few for a large
        // one: 123456.789012 would shrink to 123456.789.
        out_ << number(s.elapsed_s, kFloatDigits) << ','
             << (std::isfinite(s.timestamp_s) ? exactNumber(s.timestamp_s) : "");
        for (float v : s.gyroscope_rad_s) {
            out_ << ',' << number(v, kFloatDigits);
        }
        for (float v : s.accelerometer_m_s2) {
            out_ << ',' << number(v, kFloatDigits);
        }
        out_ << ',' << (s.complete ? "true" : "false") << '\n' << std::flush;
    }

    void stateChange(const StateChange& c) override {
        out_ << std::flush;
        err_ << stateChangeLine(c) << std::flush;
    }

    void summary(const Summary& s) override { err_ << summaryText(s); }

private:
    std::ostream& out_;
    std::ostream& err_;
};

// Writes one object per line, all to a single stream, and the "type" field tells a reader which
// kind of line it has. Since state changes are in the same stream as the samples, their order is
// kept without a second stream to flush against.
class JsonWriter : public SampleWriter {
public:
    explicit JsonWriter(std::ostream& out) : out_(out) {}

    void status(const Status& s) override {
        // The names skip printable() here: jsonString escapes control characters, so a parser gets
        // them back unaltered.
        out_ << "{\"type\":\"status\",\"library\":" << jsonString(s.library)
             << ",\"driver\":" << jsonString(s.driver) << ",\"tracking_state\":" << s.trackingState
             << ",\"tracking\":" << jsonString(describeTrackingState(s.trackingState))
             << ",\"connected\":" << (s.connected ? "true" : "false")
             << ",\"raw_imu_available\":" << (s.rawImuAvailable ? "true" : "false")
             << ",\"raw_imu_interface\":" << (s.rawImuInterface ? "true" : "false") << "}\n"
             << std::flush;
    }

    void sample(const Sample& s) override {
        out_ << "{\"type\":\"sample\",\"elapsed_s\":" << jsonNumber(s.elapsed_s, kFloatDigits)
             << ",\"timestamp_s\":"
             << (std::isfinite(s.timestamp_s) ? exactNumber(s.timestamp_s) : "null")
             << ",\"gyro_rad_s\":" << vector(s.gyroscope_rad_s)
             << ",\"accel_m_s2\":" << vector(s.accelerometer_m_s2)
             << ",\"complete\":" << (s.complete ? "true" : "false") << "}\n"
             << std::flush;
    }

    void stateChange(const StateChange& c) override {
        out_ << "{\"type\":\"state\",\"elapsed_s\":" << jsonNumber(c.elapsed_s, kFloatDigits)
             << ",\"tracking_state\":" << c.trackingState
             << ",\"tracking\":" << jsonString(describeTrackingState(c.trackingState))
             << ",\"connected\":" << (c.connected ? "true" : "false") << "}\n"
             << std::flush;
    }

    void summary(const Summary& s) override {
        // Gives the figures and flags without the wording or the warnings of summaryText, which a
        // reader has to derive. The runtime's rate becomes null when it could not be measured.
        out_ << "{\"type\":\"summary\",\"samples\":" << s.samples
             << ",\"duration_s\":" << jsonNumber(s.duration_s, kSummaryDigits)
             << ",\"rate_hz\":" << jsonNumber(s.rate_hz, kSummaryDigits)
             << ",\"complete\":" << s.complete << ",\"distinct_samples\":" << s.quality.distinct
             << ",\"repeated_samples\":" << s.quality.repeated
             << ",\"timestamp_gaps\":" << s.quality.gaps
             << ",\"timestamp_backwards\":" << s.quality.backwards
             << ",\"runtime_rate_hz\":" << jsonNumber(s.quality.runtimeRate_hz, kSummaryDigits)
             << ",\"values_constant\":" << (s.quality.constant ? "true" : "false")
             << ",\"accel_nominal\":" << (s.quality.nominalAccelerometer ? "true" : "false")
             << ",\"state_changes\":" << s.stateChanges << "}\n"
             << std::flush;
    }

private:
    // Taking a reference to an array of three makes the compiler reject any other length, so the
    // fixed indexes stay in range. A value that is not finite becomes null in its place, and the
    // array still has three entries.
    static std::string vector(const float (&v)[3]) {
        return "[" + jsonNumber(v[0], kFloatDigits) + "," + jsonNumber(v[1], kFloatDigits) + "," +
               jsonNumber(v[2], kFloatDigits) + "]";
    }

    std::ostream& out_;
};

}  // namespace

// The caller owns the writer but keeps the streams. JSON takes no err, because it has nothing to
// write there.
std::unique_ptr<SampleWriter> makeWriter(Format format, std::ostream& out, std::ostream& err) {
    switch (format) {
        case Format::Csv:
            return std::make_unique<CsvWriter>(out, err);
        case Format::Json:
            return std::make_unique<JsonWriter>(out);
        case Format::Table:
            break;
    }
    // Table leaves the switch and ends here, as would a value outside the enumeration, so a writer
    // is returned on every path.
    return std::make_unique<TableWriter>(out, err);
}

}  // namespace probe
