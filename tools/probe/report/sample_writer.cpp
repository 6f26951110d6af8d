/*
 * Turns a run's status, samples, state changes and summary into text in one of three forms: an
 * aligned table, CSV, or one JSON object a line. makeWriter picks the form and returns a writer
 * that keeps references to the caller's streams, so these must outlive it. The status has to come
 * first: it prints the headings and, for CSV and JSON, stores whether the rows are the stream's,
 * which decides how each later sample is written. The table and JSON forms put their summary on
 * the output stream; CSV keeps that stream for rows and their header.
 */
#include "report/sample_writer.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "recordings/stream_recording.h"
#include "report/quality.h"
#include "report/status_fields.h"
#include "report/stream_calibration.h"
#include "text/number_text.h"

namespace probe {

namespace {

// Shortest text that reads back as the same float or double: "inf",
// "-inf" and "nan" for the values that are no numbers.
std::string number(double value, int digits) {
    // C libraries differ in how they print a NaN, some with a sign, so the word is spelled out
    // here.
    if (std::isnan(value)) {
        return "nan";
    }
    char text[40];
    // %g drops trailing zeros, so 0.5 stays "0.5" whatever the digits. At nine digits the longest
    // text is like -1.23456789e-308, 16 characters, well within the buffer.
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    return text;
}

// What the headset said of itself, as "# key: value" lines the replay
// reads back.
std::string streamMetadataLines(const Status& s) {
    std::string lines = std::string("# values: ") + (s.calibrated ? "calibrated" : "raw") + "\n";
    // The flag sits in the loop condition, so without a calibration none of the four lines
    // appears. Row i of the calibration goes under key i, so the two orders must agree.
    for (int i = 0; s.streamCalibration && i < 4; ++i) {
        lines += std::string("# ") + runtime::kStreamCalibrationKeys[i] + ": " +
                 exactNumbers(s.calibration[i], 3) + "\n";
    }
    if (s.streamTransform) {
        lines += "# imu_to_head: " + exactNumbers(s.imuToHead, 12) + "\n";
    }
    // The four device lines appear together or not at all. The class is written by name, the index
    // and role as numbers.
    if (s.deviceListed) {
        const TamberlaneIMUDevice& d = s.deviceEntry;
        lines += "# device_index: " + std::to_string(d.device_index) +
                 "\n# device_class: " + runtime::deviceClassName(d.device_class) +
                 "\n# device_role: " + std::to_string(d.role) +
                 "\n# device_serial: " + printable(d.serial) + "\n";
    }
    return lines;
}

// JSON has no way to write NaN or infinity, so both become null rather than the bare words
// number() would give.
std::string jsonNumber(double value, int digits) {
    return std::isfinite(value) ? number(value, digits) : "null";
}

// Nine significant digits bring any float back exactly: 0.1f is written as 0.100000001.
constexpr int kFloatDigits = 9;

// What a stream recording's first line starts with; the runtime's replay
// knows a stream recording by it.
constexpr const char* kStreamRecordingMark = "# tamberlane IMU stream";
// Summary figures are measurements of the probe's own pacing: six
// significant digits say all they can.
constexpr int kSummaryDigits = 6;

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

namespace {

// Rows for reading on a terminal. The column widths are repeated in both heading lines and in
// sample(), so a change to one format needs the same change in the others.
class TableWriter : public SampleWriter {
public:
    TableWriter(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

    void status(const Status& s) override {
        for (const StatusField* f = statusFieldsBegin(); f != statusFieldsEnd(); ++f) {
            char label[32];
            // The colon is added before padding, so it counts towards the 15 columns: a six-letter
            // label takes seven and gets eight spaces.
            std::snprintf(label, sizeof label, "%-15s", (std::string(f->tableLabel) + ":").c_str());
            out_ << label << f->words(s) << "\n";
        }
        out_ << "\n";
        char header[160];
        std::snprintf(header, sizeof header, "%9s %12s %9s %9s %9s %9s %9s %9s  %s\n", "elapsed_s",
                      "timestamp_s", "gyro_x", "gyro_y", "gyro_z", "accel_x", "accel_y", "accel_z",
                      "complete");
        out_ << header;
        // Each unit spans three axis columns: 29 is three times 9 plus the two spaces between
        // them.
        std::snprintf(header, sizeof header, "%9s %12s %29s %29s\n", "", "", "(rad/s)", "(m/s^2)");
        out_ << header << std::flush;
    }

    void sample(const Sample& s) override {
        char line[200];
        // A dash stands in the column when the timestamp is NaN or infinite.
        char timestamp[24] = "-";
        if (std::isfinite(s.timestamp_s)) {
            std::snprintf(timestamp, sizeof timestamp, "%.4f", s.timestamp_s);
        }
        // The plus flag gives positive values a sign as well, so a rate of 0.5 shows as +0.5000,
        // padded to nine columns.
        std::snprintf(line, sizeof line,
                      "%9.3f %12s %+9.4f %+9.4f %+9.4f %+9.3f %+9.3f %+9.3f  %s\n", s.elapsed_s,
                      timestamp, s.gyroscope_rad_s[0], s.gyroscope_rad_s[1], s.gyroscope_rad_s[2],
                      s.accelerometer_m_s2[0], s.accelerometer_m_s2[1], s.accelerometer_m_s2[2],
                      s.complete ? "yes" : "no");
        // Flushed row by row, so that whoever watches or pipes the output sees each sample as it
        // is taken.
        out_ << line << std::flush;
    }

    void stateChange(const StateChange& c) override {
        // The rows go out before the notice, which keeps the two in order when both streams end up
        // on the same terminal.
        out_ << std::flush;
        err_ << stateChangeLine(c) << std::flush;
    }

    void summary(const Summary& s) override { out_ << "\n" << summaryText(s) << std::flush; }

private:
    std::ostream& out_;
    std::ostream& err_;
};

// Has two row layouts: the stream's, under a commented header and ending in off_scale, and the
// exports', with units in the column names and ending in complete.
class CsvWriter : public SampleWriter {
public:
    CsvWriter(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

    void status(const Status& s) override {
        // Empty until a field has been printed, so skipped fields without a CSV label leave no
        // stray separator at the start or in between.
        const char* separator = "";
        for (const StatusField* f = statusFieldsBegin(); f != statusFieldsEnd(); ++f) {
            if (f->csvLabel != nullptr) {
                err_ << separator << f->csvLabel << ": " << f->words(s);
                separator = "; ";
            }
        }
        err_ << "\n";
        // sample() reads this to choose its layout, so it must match the column names written
        // below.
        stream_ = s.rowsFromStream;
        if (stream_) {
            std::string refusal;
            // The order matters: one description line that opens with the mark, then the metadata
            // lines, then the column names. The description's newline comes only after its units,
            // so all of it stays on the first line.
            out_ << kStreamRecordingMark
                 << (s.calibrated
                         ? ": every sample the runtime published, its time as it gave it, its "
                           "values " +
                               calibrationApplied(s, refusal)
                         : std::string(": every sample the runtime published, its time and "
                                       "values as it gave them, raw, in the IMU's frame"))
                 << ", in rad/s and m/s^2 as SteamVR's Lighthouse driver is understood to give "
                    "them (inferred from Valve's Lighthouse pages; OpenVR documents no units)\n"
                 << streamMetadataLines(s)
                 << "elapsed_s,timestamp_s,gyro_x,gyro_y,gyro_z,accel_x,accel_y,accel_z,"
                    "off_scale\n";
            return;
        }
        out_ << "elapsed_s,timestamp_s,gyro_x_rad_s,gyro_y_rad_s,gyro_z_rad_s,accel_x_m_s2,"
                "accel_y_m_s2,accel_z_m_s2,complete\n";
    }

    void sample(const Sample& s) override {
        if (stream_) {
            // Every number as the runtime gave it, to the last bit.
            out_ << exactNumber(s.elapsed_s) << ',' << exactNumber(s.timestamp_s);
            // Gyroscope first, then accelerometer, as the column names have them.
            for (const double* values : {s.gyroscope_rad_s, s.accelerometer_m_s2}) {
                for (int axis = 0; axis < 3; ++axis) {
                    out_ << ',' << exactNumber(values[axis]);
                }
            }
            out_ << ',' << s.offScale << '\n' << std::flush;
            return;
        }
        // Elapsed time and axes get nine digits, enough for values that came as floats; the
        // timestamp is a double and needs exactNumber. Without a finite timestamp its field is
        // left empty, so a row at 1.5 s begins "1.5,,".
        out_ << number(s.elapsed_s, kFloatDigits) << ','
             << (std::isfinite(s.timestamp_s) ? exactNumber(s.timestamp_s) : "");
        for (double v : s.gyroscope_rad_s) {
            out_ << ',' << number(v, kFloatDigits);
        }
        for (double v : s.accelerometer_m_s2) {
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
    bool stream_ = false;
};

// Each line is a complete object whose "type" tells status, sample, state and summary apart, so a
// reader can parse line by line. State changes go in among the samples, so no error stream is
// needed.
class JsonWriter : public SampleWriter {
public:
    explicit JsonWriter(std::ostream& out) : out_(out) {}

    void status(const Status& s) override {
        stream_ = s.rowsFromStream;
        out_ << "{\"type\":\"status\"";
        for (const StatusField* f = statusFieldsBegin(); f != statusFieldsEnd(); ++f) {
            // Only the comma is added here: each field has to supply its whole key and value.
            out_ << "," << f->json(s);
        }
        out_ << "}\n" << std::flush;
    }

    void sample(const Sample& s) override {
        out_ << "{\"type\":\"sample\",\"elapsed_s\":" << jsonNumber(s.elapsed_s, kFloatDigits)
             << ",\"timestamp_s\":"
             << (std::isfinite(s.timestamp_s) ? exactNumber(s.timestamp_s) : "null")
             << ",\"gyro_rad_s\":" << vector(s.gyroscope_rad_s)
             << ",\"accel_m_s2\":" << vector(s.accelerometer_m_s2)
             << ",\"complete\":" << (s.complete ? "true" : "false");
        // For the exports' rows the key is left out, not set to null.
        if (stream_) {
            out_ << ",\"off_scale\":" << s.offScale;
        }
        out_ << "}\n" << std::flush;
    }

    void stateChange(const StateChange& c) override {
        out_ << "{\"type\":\"state\",\"elapsed_s\":" << jsonNumber(c.elapsed_s, kFloatDigits)
             << ",\"tracking_state\":" << c.trackingState
             << ",\"tracking\":" << jsonString(describeTrackingState(c.trackingState))
             << ",\"connected\":" << (c.connected ? "true" : "false") << "}\n"
             << std::flush;
    }

    // Keys stay present when a figure is unknown, with null as the value. For polled rows the
    // runtime rate needs repeats above a tenth: of 1000 timestamped, varying samples, 200 repeats
    // give a rate, while 100 give null because 100 * 10 is not above 1000.
    void summary(const Summary& s) override {
        out_ << "{\"type\":\"summary\",\"samples\":" << s.samples
             << ",\"duration_s\":" << jsonNumber(s.duration_s, kSummaryDigits)
             << ",\"rate_hz\":" << jsonNumber(s.rate_hz, kSummaryDigits)
             << ",\"complete\":" << s.complete << ",\"distinct_samples\":" << s.quality.distinct
             << ",\"repeated_samples\":" << s.quality.repeated
             << ",\"rows_without_sample\":" << s.quality.empty
             << ",\"timestamp_gaps\":" << s.quality.gaps << ",\"timestamp_backwards\":"
             << s.quality.backwards
             // The runtime's rate only where measured (every sample of the stream,
             // or a poll that outran it); the timestamps' own rate always.
             << ",\"runtime_rate_hz\":"
             << (runtimeRateMeasured(s.quality, s.samples, s.fromStream)
                     ? jsonNumber(s.quality.runtimeRate_hz, kSummaryDigits)
                     : "null")
             << ",\"timestamp_rate_hz\":" << jsonNumber(s.quality.runtimeRate_hz, kSummaryDigits)
             << ",\"values_constant\":" << (s.quality.constant ? "true" : "false")
             << ",\"values_constant_cause\":"
             << (s.quality.constant ? jsonString(constantCause(s)) : "null")
             << ",\"values_frozen\":" << (s.quality.valuesFrozen ? "true" : "false")
             << ",\"accel_nominal\":" << (s.quality.nominalAccelerometer ? "true" : "false")
             << ",\"state_changes\":" << s.stateChanges << streamHealthJson(s) << "}\n"
             << std::flush;
    }

private:
    // The stream's own numbers; null where the rows were not the stream's
    // or the library cannot say.
    static std::string streamHealthJson(const Summary& s) {
        // Both must hold: the library's counts describe the stream, so they are withheld when the
        // rows came from the exports. The span and drain rate need only the first condition.
        const bool known = s.fromStream && s.streamHealthKnown;
        const TamberlaneIMUStreamStatus& h = s.streamHealth;
        return ",\"sample_span_s\":" +
               (s.fromStream ? jsonNumber(s.quality.timestampSpan_s, kSummaryDigits)
                             : std::string("null")) +
               ",\"drain_rate_hz\":" +
               (s.fromStream ? jsonNumber(s.drainRate_hz, kSummaryDigits) : std::string("null")) +
               ",\"samples_lost\":" + (known ? std::to_string(h.lost) : "null") +
               ",\"clock_jumps\":" + (known ? std::to_string(h.time_jumps) : "null") +
               ",\"stream_reopened\":" + (known ? std::to_string(h.reopened) : "null");
    }

    // Uses the stored row source, so status() must have run. Exports' values get nine digits, so
    // the nominal gravity reads [0,-9.81000042,0]; the stream's get exactNumber, with null for an
    // axis that is not finite.
    std::string vector(const double (&v)[3]) const {
        std::string text = "[";
        for (int axis = 0; axis < 3; ++axis) {
            text += (axis > 0 ? "," : "") +
                    (stream_ ? (std::isfinite(v[axis]) ? exactNumber(v[axis]) : "null")
                             : jsonNumber(v[axis], kFloatDigits));
        }
        return text + "]";
    }

    bool stream_ = false;

    std::ostream& out_;
};

}  // namespace

std::unique_ptr<SampleWriter> makeWriter(Format format, std::ostream& out, std::ostream& err) {
    switch (format) {
        case Format::Csv:
            return std::make_unique<CsvWriter>(out, err);
        case Format::Json:
            return std::make_unique<JsonWriter>(out);
        // Leaves the switch for the shared return below, so a value outside the listed formats
        // still gets a writer, the table.
        case Format::Table:
            break;
    }
    return std::make_unique<TableWriter>(out, err);
}

}  // namespace probe
