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
#include "text/shown_text.h"

namespace probe {
namespace {

// Fewer samples than this give too few cluster times to read anything off.
constexpr std::size_t kFewestSamples = 64;

// The six axes on the runtime's timestamps; "" or why nothing was measured.
std::string seriesOf(const runtime::Recording& recording, noise::ImuSeries& series) {
    if (!recording.stream.empty()) {
        for (const runtime::StreamRow& row : recording.stream) {
            series.times_s.push_back(row.timestamp_s);
            for (int axis = 0; axis < 3; ++axis) {
                series.axes[axis].push_back(row.gyroscope[axis]);
                series.axes[axis + 3].push_back(row.accelerometer[axis]);
            }
        }
        return "";
    }
    if (!recording.measured) {
        return "it measured nothing: no row is complete (the pose and IO-buffer sources)";
    }
    if (!recording.timestamped) {
        return "its rows have no runtime timestamps, which the analysis needs for the sampling "
               "step (the pose and IO-buffer sources give none)";
    }
    bool nominal = true;
    for (const runtime::RecordedSample& s : recording.samples) {
        series.times_s.push_back(s.time_s);
        for (int axis = 0; axis < 3; ++axis) {
            nominal = nominal && s.accelerometer_m_s2[axis] == kNominalGravity_m_s2[axis];
            series.axes[axis].push_back(s.gyroscope_rad_s[axis]);
            series.axes[axis + 3].push_back(s.accelerometer_m_s2[axis]);
        }
    }
    if (nominal) {
        return "its accelerometer is the pose fallback's nominal gravity (0, -9.81, 0) in every "
               "row: nothing was measured";
    }
    return "";
}

int refuse(const std::string& path, const std::string& why, std::ostream& err) {
    err << "tamberlane-probe: cannot analyse " << shownPath(path) << ": " << why << "\n";
    return kInitializeFailed;
}

}  // namespace

int runAnalysis(const Options& options, std::ostream& out, std::ostream& err) {
    const std::string clash = outputClash(options, "");
    if (!clash.empty()) {
        err << "tamberlane-probe: " << clash << "\n";
        return kOutputNotWritable;
    }
    OutputFile plot(options.plotPath, "plot");
    OutputFile kalibr(options.kalibrPath, "kalibr model");
    if (!plot.check(err) || !kalibr.check(err)) {
        return kOutputNotWritable;
    }
    runtime::Recording recording;
    std::string error;
    if (!runtime::readRecording(options.analyzePath, runtime::AxisMapping{}, recording, error)) {
        return refuse(options.analyzePath, shownMessage(error), err);
    }
    noise::ImuSeries series;
    const std::string unmeasured = seriesOf(recording, series);
    if (!unmeasured.empty()) {
        return refuse(options.analyzePath, unmeasured, err);
    }
    recording = runtime::Recording{};
    if (series.times_s.size() < kFewestSamples) {
        return refuse(options.analyzePath,
                      "it holds " + std::to_string(series.times_s.size()) +
                          " samples; a noise analysis wants an hour or more at rest",
                      err);
    }
    Analysis analysis = {};
    analysis.path = shownPath(options.analyzePath);
    analysis.samples = static_cast<long>(series.times_s.size());
    analysis.sampling = noise::judgeSampling(series.times_s);
    for (const std::string& warning : noise::restWarnings(
             analysis.sampling, noise::judgeRest(series, analysis.sampling.tau0_s))) {
        err << "tamberlane-probe: Warning: " << warning << "\n";
    }
    for (std::size_t axis = 0; axis < 6; ++axis) {
        AxisAnalysis& a = analysis.axes[axis];
        a.curve = noise::overlappingAllanDeviation(series.axes[axis], analysis.sampling.tau0_s);
        a.model = noise::fitNoiseModel(a.curve, analysis.sampling.duration_s);
    }
    out << (options.format == Format::Json ? analysisJson(analysis) : analysisTable(analysis))
        << std::flush;
    if (!out) {
        err << "tamberlane-probe: the analysis could not be written to standard output\n";
        return kOutputLost;
    }
    if (plot.wanted()) {
        plot.stream() << renderAllanPlot(analysis);
    }
    if (kalibr.wanted()) {
        kalibr.stream() << kalibrYaml(analysis);
    }
    const bool plotWritten = plot.complete(err);
    const bool kalibrWritten = kalibr.complete(err);
    return plotWritten && kalibrWritten ? kSuccess : kOutputNotWritable;
}

}  // namespace probe
