/*
 * Turns one recording into a folder of three text files: two CSV files that share the same rows
 * and a YAML file that describes the sensor. The output paths are compared with the input first,
 * then the recording is read, converted to rows and its first time tested, and after that the
 * folder is made and the outputs are opened. A recording that cannot be exported is therefore
 * refused before any output is touched. Each failure ends the run early with a line on `err` and
 * its own exit code. The summary on `out` comes last, once the files are complete.
 */
#include "export/euroc_export.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "export/export_rows.h"
#include "export/sensor_yaml.h"
#include "options/exit_code.h"
#include "output/output_clash.h"
#include "output/output_file.h"
#include "recordings/recording.h"
#include "text/number_text.h"
#include "text/shown_text.h"

namespace probe {
namespace {

namespace fs = std::filesystem;

// Scales the offset to nanoseconds and is also the smallest first time accepted below.
constexpr int64_t kNanosecondsPerSecond = 1000000000;

// The files of the folder, as its readers find them.
struct Outputs {
    std::string rows;        // mav0/imu0/data.csv
    std::string sensor;      // mav0/imu0/sensor.yaml
    std::string bagcreater;  // imu0.csv
};

Outputs outputsOf(const std::string& folder) {
    const fs::path base(folder);
    const fs::path imu = base / "mav0" / "imu0";
    return {(imu / "data.csv").string(), (imu / "sensor.yaml").string(),
            (base / "imu0.csv").string()};
}

// Serves the failures that lie in the recording, not in the outputs; callers return its result as
// the exit code.
int refuse(const std::string& path, const std::string& why, std::ostream& err) {
    err << "tamberlane-probe: cannot export " << shownPath(path) << ": " << why << "\n";
    return kInitializeFailed;
}

// One row's text, the same in both files: the time, then the gyroscope and
// the accelerometer, each value exactly as read.
std::string rowText(const ExportRow& row) {
    // Each value brings its own comma in front, so a row is the time and six values, seven fields
    // without a trailing comma, matching the seven columns of both headers.
    std::string text = std::to_string(row.time_ns);
    for (const double* sensor : {row.gyroscope, row.accelerometer}) {
        for (int axis = 0; axis < 3; ++axis) {
            text += ',';
            text += exactNumber(sensor[axis]);
        }
    }
    text += '\n';
    return text;
}

}  // namespace

int runEurocExport(const Options& options, std::ostream& out, std::ostream& err) {
    const std::string& from = options.exportFrom;
    const Outputs outputs = outputsOf(options.eurocFolder);
    // Runs before anything is read or opened: writing to the file `from` names would destroy the
    // recording being exported.
    for (const std::string& output : {outputs.rows, outputs.sensor, outputs.bagcreater}) {
        if (sameFile(output, from)) {
            err << "tamberlane-probe: --export-euroc would write " << shownPath(output)
                << ", which is the recording --from reads; choose another folder\n";
            return kOutputNotWritable;
        }
    }
    runtime::Recording recording;
    ExportRows exported;
    {
        std::string error;
        if (!runtime::readRecording(from, runtime::AxisMapping{}, recording, error)) {
            return refuse(from, shownMessage(error), err);
        }
        // The offset is passed as nanoseconds and added to times already converted, so
        // --time-offset 1 moves each time by exactly 1000000000.
        const std::string why =
            exportRowsOf(recording, options.timeOffset_s * kNanosecondsPerSecond, exported);
        if (!why.empty()) {
            return refuse(from, why, err);
        }
    }
    // front() needs at least one row. The rows rise, so when the first one passes the test below,
    // the later ones do too.
    const int64_t first_ns = exported.rows.front().time_ns;
    // For example, 999999999 has only nine digits and leaves none for the seconds, while
    // 1000000000 leaves "1".
    if (first_ns < kNanosecondsPerSecond) {
        return refuse(from,
                      "its first sample time is " + std::to_string(first_ns) +
                          " ns, under 1 s, and kalibr_bagcreater takes all but a time's last "
                          "nine digits as its seconds, so it cannot read that; give "
                          "--time-offset 1 (or any whole seconds) to shift every time",
                      err);
    }
    std::error_code error;
    // Makes mav0/imu0 with its parents, and so also the base folder that imu0.csv goes into. A
    // folder that exists already is no error, and failures arrive in `error` instead of as an
    // exception.
    fs::create_directories(fs::path(outputs.rows).parent_path(), error);
    if (error) {
        err << "tamberlane-probe: cannot make the folder "
            << shownPath(fs::path(outputs.rows).parent_path().string()) << ": "
            << shownMessage(error.message()) << "\n";
        return kOutputNotWritable;
    }
    OutputFile rows(outputs.rows, "EuRoC IMU rows");
    OutputFile sensor(outputs.sensor, "EuRoC sensor.yaml");
    OutputFile bagcreater(outputs.bagcreater, "kalibr_bagcreater rows");
    if (!rows.check(err) || !sensor.check(err) || !bagcreater.check(err)) {
        return kOutputNotWritable;
    }
    rows.stream() << "#timestamp [ns],w_RS_S_x [rad s^-1],w_RS_S_y [rad s^-1],w_RS_S_z [rad "
                     "s^-1],a_RS_S_x [m s^-2],a_RS_S_y [m s^-2],a_RS_S_z [m s^-2]\n";
    bagcreater.stream() << "timestamp,omega_x,omega_y,omega_z,alpha_x,alpha_y,alpha_z\n";
    for (const ExportRow& row : exported.rows) {
        // Built once and written twice, so the two files cannot differ in any digit.
        const std::string text = rowText(row);
        rows.stream() << text;
        bagcreater.stream() << text;
    }
    const SensorYaml yaml = sensorYaml(shownPath(from), recording, exported);
    // Missing noise figures do not fail the export; the reason goes into this text and into the
    // summary.
    sensor.stream() << yaml.text;
    // Comes before the summary, so "Wrote" is printed only after all three files have completed.
    if (!rows.complete(err) || !sensor.complete(err) || !bagcreater.complete(err)) {
        return kOutputNotWritable;
    }
    if (exported.repeatedRows > 0) {
        err << "tamberlane-probe: left out " << exported.repeatedRows
            << " rows whose sample time equals the row's before (the same sample read again)\n";
    }
    if (exported.origin == ExportRows::Origin::Getters) {
        err << "tamberlane-probe: the recording holds the library's sample getters, whose "
               "accelerometer reads gravity ((0, -9.81, 0) at rest); written negated, as the "
               "specific force (+9.81 up at rest) these tools expect\n";
    }
    out << "Wrote " << shownPath(options.eurocFolder) << ": " << exported.rows.size()
        << " samples from " << first_ns << " ns to " << exported.rows.back().time_ns
        << " ns in mav0/imu0/data.csv and imu0.csv; mav0/imu0/sensor.yaml "
        << (yaml.noiseLeftOut.empty() ? "with the noise figures measured"
                                      : "without noise figures: " + yaml.noiseLeftOut)
        << "\n"
        << std::flush;
    // The flush above makes a failed write show here. The files are complete by then; the exit
    // code reports only the lost summary.
    if (!out) {
        err << "tamberlane-probe: the summary could not be written to standard output\n";
        return kOutputLost;
    }
    return kSuccess;
}

}  // namespace probe
