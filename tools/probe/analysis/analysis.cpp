/*
 * Carries a noise analysis from recording to exit code. runAnalysis checks the output targets,
 * reads the recording, copies it through seriesOf into a Series and hands that to measureNoise,
 * which turns away unusable input before it computes a curve and a model for each of the six axes.
 * The report goes to standard output, warnings and refusals to the error stream, and the optional
 * chart and YAML come last. seriesOf, unusable and measureNoise return their reason as text, where
 * an empty string means success, and runAnalysis maps it to an exit code.
 */
#include "analysis/analysis.h"

#include <cmath>
#include <string>

#include "analysis/allan_plot.h"
#include "analysis/analysis_report.h"
#include "options/exit_code.h"
#include "output/output_clash.h"
#include "output/output_file.h"
#include "recordings/recording.h"
#include "report/sample.h"
#include "text/number_text.h"
#include "text/shown_text.h"

namespace probe {
namespace {

// Fewer samples than this give too few cluster times to read anything off.
constexpr std::size_t kFewestSamples = 64;
// An accelerometer at rest in m/s^2 reads about 9.81 in magnitude; outside
// these, its units are more likely g or something else than the sensor off.
constexpr double kLeastGravity_m_s2 = 5.0;
constexpr double kMostGravity_m_s2 = 15.0;

// add appends one entry to times_s and to each axis per kept sample, so an index means the same
// sample in all of them. Axes 0 to 2 are the gyroscope's x, y, z and 3 to 5 the accelerometer's.
struct Series {
    noise::ImuSeries imu;
    long repeatedRows = 0;
};

// A row whose sample time equals the one before is the same sample read
// again (a poll faster than the source): kept once.
void add(Series& series, double time_s, const double values[6]) {
    // Only neighbours are compared, and exactly: times 0.00, 0.01, 0.01, 0.02 keep three samples
    // and count one repeat, with the first reading's values kept. A NaN time equals nothing, so it
    // passes here and is reported by unusable.
    if (!series.imu.times_s.empty() && time_s == series.imu.times_s.back()) {
        ++series.repeatedRows;
        return;
    }
    series.imu.times_s.push_back(time_s);
    for (std::size_t axis = 0; axis < 6; ++axis) {
        series.imu.axes[axis].push_back(values[axis]);
    }
}

// The six axes on the sample times; "" or why there is nothing to analyse.
std::string seriesOf(const runtime::Recording& recording, Series& series) {
    double values[6];
    // Stream rows win whenever there are any: the recorded samples, and the checks on them below,
    // are then not looked at.
    if (!recording.stream.empty()) {
        for (const runtime::StreamRow& row : recording.stream) {
            for (int axis = 0; axis < 3; ++axis) {
                values[axis] = row.gyroscope[axis];
                values[axis + 3] = row.accelerometer[axis];
            }
            add(series, row.timestamp_s, values);
        }
        return "";
    }
    // A single value that differs from the constant clears this, so a real sensor that matches it
    // in some rows is not taken for the fallback.
    bool nominal = true;
    for (const runtime::RecordedSample& s : recording.samples) {
        for (int axis = 0; axis < 3; ++axis) {
            nominal = nominal && s.accelerometer_m_s2[axis] == kNominalGravity_m_s2[axis];
        }
    }
    const std::string fallback =
        "its accelerometer is the pose fallback's nominal gravity (0, -9.81, 0) in every row, "
        "which is not a measurement";
    // Missing times are reported first, with the fallback's reason appended when both hold, so one
    // run names both.
    if (!recording.timestamped) {
        return "its rows have no sample times (timestamp_s is empty, as the pose and IO-buffer "
               "sources leave it), which the analysis needs for the sampling step" +
               (nominal ? "; and " + fallback : std::string());
    }
    if (nominal) {
        return fallback;
    }
    if (!recording.measured) {
        return "no row is complete: none was measured whole";
    }
    for (const runtime::RecordedSample& s : recording.samples) {
        for (int axis = 0; axis < 3; ++axis) {
            values[axis] = s.gyroscope_rad_s[axis];
            values[axis + 3] = s.accelerometer_m_s2[axis];
        }
        add(series, s.time_s, values);
    }
    return "";
}

// Why the samples can't be analysed, or "": times that are not numbers or
// never rise, too few samples, values that are not numbers or never change.
std::string unusable(const noise::ImuSeries& imu) {
    const std::size_t n = imu.times_s.size();
    // One rising step is enough; a time that falls back elsewhere does not refuse the recording
    // here. With no sample or just one nothing can rise, so that case gets the message about
    // times, not the one about the count.
    bool rises = false;
    for (std::size_t i = 0; i < n; ++i) {
        if (!std::isfinite(imu.times_s[i])) {
            // Counted from 1 after repeated rows were dropped, so the number can be lower than the
            // row's place in the recording.
            return "the sample time of sample " + std::to_string(i + 1) + " is " +
                   exactNumber(imu.times_s[i]) + ", not a time";
        }
        rises = rises || (i > 0 && imu.times_s[i] > imu.times_s[i - 1]);
    }
    if (!rises) {
        return "its sample times never rise, so they give no sampling step";
    }
    // Repeats are already gone from n: 70 rows with 10 repeats leave 60 samples and are refused.
    if (n < kFewestSamples) {
        return "it holds " + std::to_string(n) +
               " samples; a noise analysis wants an hour or more at rest";
    }
    for (std::size_t axis = 0; axis < 6; ++axis) {
        const std::string name =
            std::string(sensorOf(static_cast<int>(axis))) + " " + axisName(static_cast<int>(axis));
        bool changes = false;
        for (std::size_t i = 0; i < n; ++i) {
            const double v = imu.axes[axis][i];
            if (!std::isfinite(v)) {
                return "sample " + std::to_string(i + 1) + "'s " + name + " is " + exactNumber(v) +
                       ", not a number the analysis can take";
            }
            changes = changes || v != imu.axes[axis][0];
        }
        if (!changes) {
            return "its " + name +
                   " never changes (a stalled stream or a frozen sensor): there is no noise to "
                   "measure";
        }
    }
    return "";
}

// Results that are not numbers: values too large for the sums.
bool finite(const Analysis& analysis) {
    // Finite input can still overflow: a value of 1e200 squared is beyond the range of a double,
    // and the infinity or NaN then shows up in the deviations.
    for (const AxisAnalysis& a : analysis.axes) {
        for (const noise::AllanPoint& p : a.curve) {
            if (!std::isfinite(p.deviation)) {
                return false;
            }
        }
    }
    return true;
}

// Averages each sample's vector length, not each axis, so the headset's orientation does not
// matter. A recording in g averages about 1, below 5, and is warned of but still analysed. The
// division needs n above 0, which measureNoise has ensured by the time runAnalysis calls this.
void warnOfUnits(const noise::ImuSeries& imu, std::ostream& err) {
    double sum = 0.0;
    const std::size_t n = imu.times_s.size();
    for (std::size_t i = 0; i < n; ++i) {
        sum += std::sqrt(imu.axes[3][i] * imu.axes[3][i] + imu.axes[4][i] * imu.axes[4][i] +
                         imu.axes[5][i] * imu.axes[5][i]);
    }
    const double magnitude = sum / static_cast<double>(n);
    if (magnitude < kLeastGravity_m_s2 || magnitude > kMostGravity_m_s2) {
        char text[32];
        std::snprintf(text, sizeof text, "%.3g", magnitude);
        err << "tamberlane-probe: Warning: the accelerometer's mean magnitude is " << text
            << ", far from the 9.81 m/s^2 of gravity at rest: the units may not be m/s^2 (a "
               "recording in g reads about 1), and then the figures below are not in the units "
               "they say\n";
    }
}

int refuse(const std::string& path, const std::string& why, std::ostream& err) {
    err << "tamberlane-probe: cannot analyse " << shownPath(path) << ": " << why << "\n";
    return kInitializeFailed;
}

}  // namespace

// Leaves analysis.path to the caller. When the last check fails, analysis is already filled in, so
// its contents count only if the returned text is empty.
std::string measureNoise(const noise::ImuSeries& imu, long repeatedRows, Analysis& analysis) {
    const std::string why = unusable(imu);
    if (!why.empty()) {
        return why;
    }
    analysis.samples = static_cast<long>(imu.times_s.size());
    analysis.repeatedRows = repeatedRows;
    // Must come before the loop: every axis is computed with the one tau0_s and duration_s found
    // here.
    analysis.sampling = noise::judgeSampling(imu.times_s);
    for (std::size_t axis = 0; axis < 6; ++axis) {
        AxisAnalysis& a = analysis.axes[axis];
        a.curve = noise::overlappingAllanDeviation(imu.axes[axis], analysis.sampling.tau0_s);
        a.model = noise::fitNoiseModel(a.curve, analysis.sampling.duration_s);
    }
    if (!finite(analysis)) {
        return "its values are too large for the analysis's sums (the Allan deviation is not a "
               "number)";
    }
    return "";
}

int runAnalysis(const Options& options, std::ostream& out, std::ostream& err) {
    const std::string clash = outputClash(options, "");
    if (!clash.empty()) {
        err << "tamberlane-probe: " << clash << "\n";
        return kOutputNotWritable;
    }
    OutputFile plot(options.plotPath, "plot");
    OutputFile kalibr(options.kalibrPath, "kalibr model");
    // Both targets are checked before the recording is read, so a bad path ends the run before the
    // long work starts.
    if (!plot.check(err) || !kalibr.check(err)) {
        return kOutputNotWritable;
    }
    Series series;
    {
        // The inner scope frees the recording's rows once seriesOf has copied the values, so they
        // do not sit in memory beside the series during the analysis.
        runtime::Recording recording;
        std::string error;
        if (!runtime::readRecording(options.analyzePath, runtime::AxisMapping{}, recording,
                                    error)) {
            return refuse(options.analyzePath, shownMessage(error), err);
        }
        const std::string unmeasured = seriesOf(recording, series);
        if (!unmeasured.empty()) {
            return refuse(options.analyzePath, unmeasured, err);
        }
    }
    Analysis analysis = {};
    const std::string why = measureNoise(series.imu, series.repeatedRows, analysis);
    if (!why.empty()) {
        return refuse(options.analyzePath, why, err);
    }
    analysis.path = shownPath(options.analyzePath);
    const noise::ImuSeries& imu = series.imu;
    // Warnings go to the error stream and leave the exit code alone, so standard output holds just
    // the table or JSON.
    warnOfUnits(imu, err);
    for (const std::string& warning :
         noise::restWarnings(analysis.sampling, noise::judgeRest(imu, analysis.sampling.tau0_s))) {
        err << "tamberlane-probe: Warning: " << warning << "\n";
    }
    // Flushed so that a failed write shows in the stream's state for the test below instead of
    // after the exit code is chosen. On failure the function returns before the chart or YAML is
    // written.
    out << (options.format == Format::Json ? analysisJson(analysis) : analysisTable(analysis))
        << std::flush;
    if (!out) {
        err << "tamberlane-probe: the analysis could not be written to standard output\n";
        return kOutputLost;
    }
    std::string refusal;
    // Built before either file is written; refusal stays empty when no kalibr model is wanted, so
    // the tests below then see no refusal.
    const std::string yaml = kalibr.wanted() ? kalibrYaml(analysis, refusal) : "";
    if (plot.wanted()) {
        plot.stream() << renderAllanPlot(analysis);
    }
    if (kalibr.wanted() && refusal.empty()) {
        kalibr.stream() << yaml;
    }
    // Completed ahead of the refusal test, so a chart is still delivered when the kalibr model is
    // refused.
    const bool plotWritten = plot.complete(err);
    if (!refusal.empty()) {
        // Left unwritten: the target stays as it was.
        err << "tamberlane-probe: no kalibr model written: " << refusal << "\n";
        // A failed chart outranks the refusal: the code is kInitializeFailed only if the chart
        // went well.
        return plotWritten ? kInitializeFailed : kOutputNotWritable;
    }
    // Called before plotWritten is tested, so a failed chart does not keep the YAML from being
    // completed.
    const bool kalibrWritten = kalibr.complete(err);
    return plotWritten && kalibrWritten ? kSuccess : kOutputNotWritable;
}

}  // namespace probe
