/*
 * Runs one session in a fixed order: refuse clashing outputs, open the plot and recording files,
 * initialise the library, check what the options ask for, then poll until the count, a stop
 * request, a failed output or the end of the stream. The status read before the loop decides once
 * whether rows come from the sample getters, one per poll, or from the measured stream, drained at
 * each poll. A row passes through optional calibration, then the quality meter, the writer, the
 * recorder and the chart. The extra files are moved into place last, after the summary.
 */
#include "probe.h"

#include <tamberlane.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "charts/plot_summary.h"
#include "charts/svg_plot.h"
#include "output/data_output.h"
#include "output/output_clash.h"
#include "output/output_file.h"
#include "report/quality.h"
#include "report/sample_writer.h"
#include "report/state_watch.h"
#include "report/stream_calibration.h"
#include "runtime_messages/init_failure.h"
#include "runtime_messages/openvr_api_hint.h"
#include "runtime_messages/stderr_tap.h"
#include "stream/device_list.h"
#include "stream/device_stream.h"
#include "stream/stream_health.h"
#include "stream/stream_rows.h"
#include "terminal/live_view.h"

namespace probe {
namespace {

using Clock = std::chrono::steady_clock;

// How long a run waits for the library to open a closed stream again.
constexpr double kStreamPatience_s = 5.0;

// VRInitError_Init_FileNotFound, which the library also reports when it
// finds no openvr_api.
constexpr long kOpenVrApiNotFound = 103;
// VRInitError_Init_PathRegistryNotFound: no runtime installed or named.
constexpr long kNoRuntime = 110;

// Closes the session however the probe leaves: normal end, Ctrl-C or an
// exception from the output streams.
class Session {
public:
    // Keeps only a reference, so the function table must outlive the session.
    explicit Session(const tamberlane_host::PluginApi& api) : api_(api) {}
    ~Session() { api_.ShutdownPlugin(); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

private:
    const tamberlane_host::PluginApi& api_;
};

Sample readSample(const tamberlane_host::PluginApi& api, double elapsed_s) {
    Sample s = {};
    s.elapsed_s = elapsed_s;
    // Left alone by the library when no timestamp was delivered.
    s.timestamp_s = std::numeric_limits<double>::quiet_NaN();
    // Zeros stand in for the axes when the call writes nothing; `complete` then carries the
    // library's verdict on the sample.
    float gyro[3] = {}, accel[3] = {};
    s.complete = api.GetCompleteIMUSampleData(&s.timestamp_s, &gyro[0], &gyro[1], &gyro[2],
                                              &accel[0], &accel[1], &accel[2]);
    std::copy(gyro, gyro + 3, s.gyroscope_rad_s);
    std::copy(accel, accel + 3, s.accelerometer_m_s2);
    return s;
}

// Sleeps in short steps so that Ctrl-C (or q in the live view) ends even a
// slow stream at once, doing `meanwhile` at each step (the headset's state
// is read on time however slow the sampling); false when a stop was
// requested.
template <typename Stopped, typename Meanwhile>
bool waitUntil(Clock::time_point deadline, Stopped stopped, Meanwhile meanwhile) {
    constexpr std::chrono::milliseconds kStep(50);
    for (Clock::time_point now = Clock::now(); now < deadline && !stopped(); now = Clock::now()) {
        // The remainder caps the last step: a deadline 120 ms away is slept as 50, 50 and 20 ms. A
        // deadline already past skips the loop, and `meanwhile` with it, which is why the caller
        // also polls the state itself after reading.
        std::this_thread::sleep_for(std::min<Clock::duration>(deadline - now, kStep));
        meanwhile();
    }
    // Asked again here, because a stop can arrive during the last sleep, when the loop ends on the
    // deadline.
    return !stopped();
}

Status readStatus(const tamberlane_host::PluginApi& api, const DeviceStream& stream,
                  const std::string& libraryPath, bool rawImuInterface, Source source,
                  bool calibrate) {
    Status status = {};
    // Stays -1 unless the stream exports exist and the status call below succeeds.
    status.streamState = -1;
    status.streamExports = stream.exported();
    if (status.streamExports) {
        status.stream = stream.available();
        status.streamCalibration = status.stream && stream.calibration(status.calibration);
        // Left uninitialised on purpose of the flag below: the copy loop reads it only after
        // transform() returned true. Entries go row by row, so i = 7 takes row 1, column 3.
        double transform[3][4];
        status.streamTransform = status.stream && stream.transform(transform);
        for (int i = 0; status.streamTransform && i < 12; ++i) {
            status.imuToHead[i] = transform[i / 4][i % 4];
        }
        TamberlaneIMUStreamStatus streamStatus;
        if (stream.status(streamStatus)) {
            status.streamState = streamStatus.state;
        }
    }
    // An available stream wins unless the getters were asked for by name. Calibration depends on
    // this choice, so rows from the getters are never marked calibrated.
    status.rowsFromStream = status.stream && source != Source::Exports;
    status.calibrated = calibrate && status.rowsFromStream;
    status.library = libraryPath;
    status.rawImuInterface = rawImuInterface;
    status.driver = api.GetDriverName();
    status.trackingState = api.GetTrackingState();
    status.connected = api.IsHeadsetConnected();
    status.rawImuAvailable = api.IsRawIMUDataAvailable();
    return status;
}

// Swallows what a recording has no room for: the CSV status and summary.
class Discard : public std::streambuf {
protected:
    // Returning anything but eof counts as success; not_eof also maps an eof argument to another
    // value, so a stream on this buffer does not go bad from writing.
    int overflow(int c) override { return traits_type::not_eof(c); }
};

}  // namespace

int runProbe(const Options& options, const std::string& libraryPath,
             const tamberlane_host::PluginApi& api, std::ostream& out, std::ostream& err,
             const volatile std::sig_atomic_t& stop) {
    // Has to come before the two OutputFile objects, whose constructors already create a temporary
    // file or open the target itself.
    const std::string clash = outputClash(options, libraryPath);
    if (!clash.empty()) {
        err << "tamberlane-probe: " << clash << "\n";
        return kOutputNotWritable;
    }
    // Both live until the function returns, so an early return below drops their temporaries and
    // leaves existing files as they were.
    OutputFile plot(options.plotPath, "plot");
    OutputFile recording(options.recordPath, "recording");
    if (!plot.check(err) || !recording.check(err)) {
        return kOutputNotWritable;
    }
    // Collects what the library writes to standard error while it opens. That text is the source
    // of the error code below and, after a successful start, of the raw IMU interface answer.
    StderrTap tap;
    const bool opened = api.InitializePlugin();
    const std::string said = tap.take();
    if (!opened) {
        // No Session exists yet on this path, so the shutdown is called by hand.
        api.ShutdownPlugin();
        long code = 0;
        if (initErrorIn(said, code)) {
            err << "tamberlane-probe: InitializePlugin failed with "
                << explainInitError(code, runtimeSaidWhy(said))
                << " (the library's line above: \"Failed to initialize OpenVR: " << code << "\")\n";
            if (code == kOpenVrApiNotFound) {
                err << openVrApiBesideLibrary(libraryPath);
            } else if (code == kNoRuntime) {
                err << standInOpenVrApiHint() << simulatedRuntimeHint();
            }
        } else if (tap.lost()) {
            err << "tamberlane-probe: InitializePlugin failed; what was written to standard "
                   "error while the session opened (the library's reason among it) may be lost: "
                   "the probe's standard-error tee ended early (was it killed?)\n";
        } else {
            err << "tamberlane-probe: InitializePlugin failed; the library's reason is on "
                   "standard error above\n";
        }
        return kInitializeFailed;
    }
    // From here on each return, and an exception too, shuts the plugin down through this object.
    // It must not be created before the failure branch above, or that branch would shut down
    // twice.
    Session session(api);
    const bool rawImuInterface = !rawImuInterfaceRefused(said);
    if (api.GetTrackingState() == TAMBERLANE_TRACKING_NO_SESSION) {
        err << "tamberlane-probe: the runtime opened a session but handed out no system "
               "interface (IVRSystem_022), so the library has nothing to report\n";
        return kInitializeFailed;
    }

    if (options.listDevices) {
        if (api.ListIMUDevices == nullptr) {
            err << "tamberlane-probe: this library is older than every device's IMU: it lacks "
                   "ListIMUDevices\n";
            return kExportMissing;
        }
        writeDeviceList(listDevices(api), options.format, out);
        // Flushing first brings a late write error into the stream's state, which the exit code is
        // taken from.
        out.flush();
        return out || dataReaderWentAway() ? kSuccess : kOutputLost;
    }
    DeviceStream stream(api);
    DeviceFollower follower(api, options.device, stream);
    if (options.deviceGiven) {
        if (api.ListIMUDevices == nullptr) {
            err << "tamberlane-probe: --device needs a library that lists devices; this one is "
                   "older than every device's IMU (it lacks ListIMUDevices)\n";
            return kExportMissing;
        }
        const std::string none = follower.start();
        if (!none.empty()) {
            err << "tamberlane-probe: --device: " << none << "\n";
            return kInitializeFailed;
        }
    }
    // Reads everything afresh at each call. The listed entry is matched by device index, and
    // deviceListed stays false when no entry has the stream's index.
    const auto statusNow = [&] {
        Status status = readStatus(api, stream, libraryPath, rawImuInterface, options.source,
                                   options.calibrate);
        status.device = options.deviceGiven ? follower.current() : "";
        for (const TamberlaneIMUDevice& listed : listDevices(api)) {
            if (listed.device_index == stream.device()) {
                status.deviceListed = true;
                status.deviceEntry = listed;
            }
        }
        return status;
    };
    // The live view gets a callback so that it can ask for a new status while it runs; the other
    // writers see the status once, through status() below.
    const std::unique_ptr<SampleWriter> writer =
        options.live ? makeLiveView(out, dataDescriptor(),
                                    [&] {
                                        Status status = statusNow();
                                        status.deviceLines = liveDeviceLines(api, stream.device());
                                        return status;
                                    })
                     : makeWriter(options.format, out, err);
    // This snapshot stays fixed for the whole run: the row source, the calibration values and the
    // driver name in the plot title all come from it.
    const Status status = statusNow();
    // The sample getters take no device index, so a missing stream for a non-zero index ends the
    // run instead of falling back on them.
    if (stream.device() != 0 && !status.stream) {
        err << "tamberlane-probe: --device: " << follower.current()
            << " publishes no measured IMU stream\n";
        return kInitializeFailed;
    }
    if (options.source == Source::Stream && !status.stream) {
        err << "tamberlane-probe: --source stream, but "
            << (status.streamExports
                    ? "the runtime publishes no measured IMU stream for this headset (SteamVR "
                      "does for Lighthouse headsets)"
                    : "this library is older than the measured IMU stream: it lacks its exports")
            << "; --source exports reads the sample getters\n";
        return kInitializeFailed;
    }
    std::string refusal;
    // An empty result means that the calibration cannot be applied, with the reason in `refusal`.
    // The check precedes the first status, so nobody reads a header for rows that never come.
    if (options.calibrate && calibrationApplied(status, refusal).empty()) {
        err << "tamberlane-probe: " << refusal << "\n";
        return kInitializeFailed;
    }
    writer->status(status);
    Discard discard;
    std::ostream discarded(&discard);
    std::unique_ptr<SampleWriter> recorder;
    if (recording.wanted()) {
        // The recording is CSV whatever format the main output has. Its status and summary channel
        // is `discarded`, which is why that stream has to outlive the recorder.
        recorder = makeWriter(Format::Csv, recording.stream(), discarded);
        recorder->status(status);
    }

    // The chart keeps a bounded summary, so a run of hours stays small.
    std::unique_ptr<PlotRecorder> plotted;
    if (plot.wanted()) {
        plotted = std::make_unique<PlotRecorder>();
    }
    const Clock::time_point start = Clock::now();
    const std::chrono::duration<double> period(1.0 / options.rate_hz);
    Summary summary = {};
    summary.rawImuInterface = rawImuInterface;
    summary.fromStream = status.rowsFromStream;
    summary.driver = status.driver;
    summary.poseValid = status.trackingState == 3;
    QualityMeter meter;
    StateWatch watch(api, status);
    // Holds the time of the last poll that ran, not of the loop's end, so waiting for a stop does
    // not lengthen the reported duration.
    double lastElapsed = 0.0;
    // The live view runs until a person stops it, unless told how long.
    const long count =
        options.live && !options.countGiven ? std::numeric_limits<long>::max() : options.count;
    auto stopped = [&] { return stop != 0 || writer->quitRequested(); };
    auto watchState = [&](double elapsed_s) {
        // `out` is tested first: once the output has failed, no further change is fetched or
        // written.
        if (StateChange change; out && watch.poll(elapsed_s, change)) {
            writer->stateChange(change);
        }
    };
    auto elapsedNow = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    StreamRows streamRows(stream);
    StreamHealth health(stream, status.rowsFromStream, 1.0 / options.rate_hz);
    std::vector<Sample> rows;
    long drains = 0;
    double quietSince_s = 0.0;
    // Each poll reads one sample of the getters, or drains the stream of
    // every sample it gathered since the last.
    for (long poll = 0; summary.samples < count && !stopped() && out; ++poll) {
        // Deadlines count from the start rather than from the previous poll, so delays do not add
        // up: at 100 Hz, poll 250 is due at 2.5 s. A poll that runs late is followed at once by
        // the next until the schedule is met again.
        if (!waitUntil(start + std::chrono::duration_cast<Clock::duration>(
                                   period * static_cast<double>(poll)),
                       stopped, [&] { watchState(elapsedNow()); })) {
            break;
        }
        lastElapsed = elapsedNow();
        bool streamOpen = true;
        if (!status.rowsFromStream) {
            // The list is replaced, not extended, so exactly one row is handled per poll in this
            // mode.
            rows.assign(1, readSample(api, lastElapsed));
        } else {
            // Following comes before the drain, so a switch of device takes effect for the rows
            // read in this poll, and the health check starts over with it.
            if (follower.follow(lastElapsed, err)) {
                health.restart();
            }
            // Passes the number of samples still wanted: with a count of 100 and 97 taken, the
            // limit is 3.
            streamOpen = streamRows.drain(lastElapsed, count - summary.samples, rows);
            ++drains;
            health.check(lastElapsed, options.live, err);
        }
        for (Sample& s : rows) {
            if (status.calibrated) {
                // Done before the row is handed on, so the quality figures, the output, the
                // recording and the chart all see the same values.
                calibrate(status, s);
            }
            meter.add(s);
            writer->sample(s);
            if (recorder) {
                recorder->sample(s);
            }
            ++summary.samples;
            summary.complete += s.complete ? 1 : 0;
            if (plotted) {
                // lastRepeated() speaks of the sample given to the meter last, so meter.add must
                // already have run for this row.
                plotted->add(s, meter.lastRepeated());
            }
        }
        watchState(lastElapsed);
        if (!rows.empty() || !status.rowsFromStream) {
            // The patience below is measured from here. If the last rows came at 12.0 s and the
            // stream is closed, the run gives up at the first empty poll after 17.0 s.
            quietSince_s = lastElapsed;
        }
        // A headset gone with nothing left to drain has no more rows to
        // give; a stream the library closed it opens again by itself
        // (after a stall, a failed read, a new headset), so the run waits
        // for that a while.
        if (status.rowsFromStream && rows.empty() &&
            (!api.IsHeadsetConnected() ||
             (!streamOpen && lastElapsed - quietSince_s > kStreamPatience_s))) {
            err << "tamberlane-probe: the measured stream ended after " << summary.samples
                << " samples ("
                << (api.IsHeadsetConnected()
                        ? "it closed, and did not come back within " +
                              std::to_string(static_cast<int>(kStreamPatience_s)) + " s"
                        : std::string("the headset disconnected"))
                << ")\n";
            break;
        }
    }
    // A change in the last moments of the run counts too.
    if (StateChange change; summary.samples > 0 && out && watch.poll(lastElapsed, change, true)) {
        writer->stateChange(change);
    }
    summary.stateChanges = watch.changes();
    summary.lastState = watch.last();
    summary.duration_s = lastElapsed;
    summary.quality = meter.result();
    // N samples span N - 1 intervals: 101 samples in 1 s make 100 Hz. A single sample or no
    // elapsed time gives 0 instead of a division by zero.
    summary.rate_hz = summary.samples > 1 && lastElapsed > 0.0
                          ? static_cast<double>(summary.samples - 1) / lastElapsed
                          : 0.0;
    if (status.rowsFromStream) {
        // The stream's rate is its samples over their own times; how often
        // the probe drained is another number.
        summary.drains = drains;
        summary.drainRate_hz =
            drains > 1 && lastElapsed > 0.0 ? static_cast<double>(drains - 1) / lastElapsed : 0.0;
        // For example, 1001 samples whose timestamps span 1 s give 1000 Hz, while 101 drains in
        // that second give a drain rate of 100 Hz.
        const double span_s = summary.quality.timestampSpan_s;
        summary.rate_hz = summary.samples > 1 && span_s > 0.0
                              ? static_cast<double>(summary.samples - 1) / span_s
                              : 0.0;
        summary.streamHealthKnown = health.known();
        summary.streamHealth = health.status();
    }
    writer->summary(summary);
    out.flush();
    // A reader that took what it wanted and left ends the run as it ends a
    // Unix filter's: quietly, and as a success.
    if (!out && !dataReaderWentAway()) {
        err << "tamberlane-probe: the output could not be written (a full disk?); samples were "
               "lost\n";
        return kOutputLost;
    }

    // The chart is drawn only now because its quality figures are final after the loop. The runs
    // that returned earlier never get this far, so they leave no plot behind.
    if (plotted) {
        plot.stream() << renderSvgPlot(*plotted, "Tamberlane IMU samples: " + status.driver,
                                       summary.quality);
    }
    // Both files are completed before the results are combined; joining the calls with && would
    // skip the recording whenever the plot fails.
    const bool plotWritten = plot.complete(err);
    const bool recordingWritten = recording.complete(err);
    return plotWritten && recordingWritten ? kSuccess : kOutputNotWritable;
}

}  // namespace probe
