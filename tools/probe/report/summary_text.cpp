/*
 * Puts a run's numbers into sentences, each ending its own line. summaryText() builds the text
 * from top to bottom: the counts and rate, the library's stream counts when known, the quality
 * line, then the warnings and notes that apply. It returns early when there were no samples or
 * nothing was delivered, since the later lines would describe data that does not exist. The
 * judgements themselves, such as constant or valuesFrozen, arrive ready in Summary::quality; this
 * code chooses the words for them.
 */
#include "report/summary_text.h"

#include <tamberlane.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "report/quality.h"

namespace probe {
namespace {

std::string plural(long count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// A pose that never moves: what the runtime seen is known to do, or the
// replayed recording's doing.
std::string frozenPoseHint(const std::string& driver) {
    // Tested before the general wording because a replay has no live runtime to blame: the
    // recording itself held a still pose. Both results end with a newline, as the caller appends
    // them to finish a warning line.
    if (driver == "tamberlane_replay") {
        return "the gyroscope is the replayed recording's pose, which did not move (was it "
               "recorded from a frozen pose?), and the accelerometer is the nominal gravity\n";
    }
    // OpenComposite over Monado reports "oculus" (measured); it locates
    // poses at its last frame, and a background application drives none.
    const std::string known = driver == "oculus"
                                  ? "; OpenComposite, which reports \"oculus\", freezes the poses "
                                    "of background applications"
                                  : "";
    return "the gyroscope is the pose of \"" + driver + "\", which did not move (a frozen pose?" +
           known + "), and the accelerometer is the nominal gravity\n";
}

}  // namespace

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

// A stream wins over the raw interface flag: when the rows come from the stream, it does not
// matter what else the runtime serves.
const char* describeImuSource(bool rawImuInterface, bool fromStream) {
    if (fromStream) {
        return "the runtime's measured IMU stream, every sample it published";
    }
    // Without the raw interface the library reads the pose and the IO
    // buffers in turn and does not say which one delivered.
    return rawImuInterface ? "the raw IMU interface"
                           : "the headset pose or the IO buffers, whichever delivers (the runtime "
                             "serves no raw IMU interface)";
}

// The order of the tests matches the warning for constant values in summaryText(), so the JSON
// cause and the words agree; change the two together. Nominal gravity points to the pose, because
// the library makes up that value when it reads a pose, while other constant values point to an IO
// buffer. The function does not test quality.constant itself, so the answer means something only
// when that is set.
const char* constantCause(const Summary& s) {
    if (s.fromStream) {
        return "stalled_stream";
    }
    if (s.rawImuInterface) {
        return "stalled_raw_imu_interface";
    }
    return s.quality.nominalAccelerometer ? "frozen_pose" : "stuck_io_buffer";
}

// "50 samples in 0.98 s (50.0 Hz achieved), 50 complete", then what the
// stream's quality was, and a warning where it says something is off.
std::string summaryText(const Summary& s) {
    // snprintf cuts a line that is too long instead of writing past the buffer. The strings from
    // plural() are temporaries, but they live until the end of the whole call, so their c_str()
    // pointers stay valid while it formats.
    char line[240];
    if (s.fromStream) {
        // Two clocks appear here: the span covered by the samples' own timestamps, and the run's
        // duration, in which the stream was drained in batches. A span that is not finite prints
        // as 0.00.
        std::snprintf(line, sizeof line,
                      "%s over %.2f s of sample time (%.1f Hz achieved), drained %ld times in "
                      "%.2f s (%.1f Hz)\n",
                      plural(s.samples, "sample", "samples").c_str(),
                      std::isfinite(s.quality.timestampSpan_s) ? s.quality.timestampSpan_s : 0.0,
                      s.rate_hz, s.drains, s.duration_s, s.drainRate_hz);
    } else {
        std::snprintf(line, sizeof line, "%s in %.2f s (%.1f Hz achieved), %ld complete\n",
                      plural(s.samples, "sample", "samples").c_str(), s.duration_s, s.rate_hz,
                      s.complete);
    }
    const Quality& q = s.quality;
    std::string text = line;
    // These counts are the library's own and are shown before the early returns below, so they
    // appear even for a run that read no sample.
    if (s.streamHealthKnown) {
        const TamberlaneIMUStreamStatus& h = s.streamHealth;
        text += "Stream: " + plural(static_cast<long>(h.lost), "sample", "samples") + " lost, " +
                plural(static_cast<long>(h.time_jumps), "clock jump", "clock jumps") +
                ", opened again " + plural(static_cast<long>(h.reopened), "time", "times") +
                " (the library's counts)\n";
    }
    if (s.samples == 0) {
        return text + "Quality: no sample was read (stopped before the first)\n";
    }
    // Past this point at least one sample carried data, so the sentences about rates, repeats and
    // causes have something to describe.
    if (!q.delivered) {
        return text +
               "Quality: no source delivered anything; every row is zeros without a "
               "timestamp (is the headset connected?)\n";
    }
    // This line is left open: the rows without a sample are added when there are any, then the
    // timestamp part or the "by value" part closes it with the newline.
    text += "Quality: " + plural(q.distinct, "distinct sample", "distinct samples") + ", " +
            std::to_string(q.repeated) + " repeated";
    if (q.empty > 0 && q.delivered) {
        text += ", " + plural(q.empty, "row", "rows") + " without a sample (no headset)";
    }
    if (q.timestamped) {
        // The starting text stands when no branch below matches, which is when the runtime rate is
        // not finite and was not judged to be measured.
        char rate[200] = "no two distinct timestamps, so no runtime rate";
        // The first match wins, so the order carries meaning. Stream samples come first, as their
        // rate does not depend on polling. Next comes a rate judged to be the runtime's own. What
        // remains is compared with the probe's rate: at 50 Hz polling, timestamps stepping at 45
        // to 55 Hz count as the probe's own pace, while a finite rate outside that, say 90 Hz, is
        // read as a sample made for each request.
        if (std::isfinite(q.runtimeRate_hz) && s.fromStream) {
            // Every sample the runtime published, whatever the polling.
            std::snprintf(rate, sizeof rate, "the stream's samples step at %.1f Hz",
                          q.runtimeRate_hz);
        } else if (runtimeRateMeasured(q, s.samples, false)) {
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
    // The opening half of the sentence is shared, and the branch below supplies the likely cause
    // and the newline. The branches follow the order in constantCause().
    if (q.constant) {
        char what[96];
        std::snprintf(what, sizeof what,
                      "Warning: the values did not change over %ld samples and %.2f s: ", s.samples,
                      s.duration_s);
        text += what;
        if (s.fromStream) {
            text += "the measured stream kept repeating one sample (a stalled IMU?)\n";
        } else if (s.rawImuInterface) {
            text +=
                "the raw IMU interface kept returning one sample (a stalled sensor or driver?)\n";
        } else if (q.nominalAccelerometer) {
            text += frozenPoseHint(s.driver);
        } else {
            text +=
                "the pose and the IO buffers the samples come from kept returning the same "
                "values (a frozen pose, or a stuck IO buffer?)\n";
        }
    }
    if (q.nominalAccelerometer && !s.rawImuInterface) {
        text += s.poseValid
                    ? "Note: the accelerometer read the nominal gravity (0, -9.81, 0) in every "
                      "sample: with no raw IMU interface the library reports it from a valid "
                      "pose; it is not a measurement\n"
                    : "Note: the accelerometer read the nominal gravity (0, -9.81, 0) in every "
                      "sample, with no valid pose: the source itself gave that value (a replay "
                      "of a recording made from a pose serves it as recorded); it is not a "
                      "measurement\n";
    }
    // The details come from lastState, the most recent change, so one line covers the run however
    // often the state changed.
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
    // The share leaves out the rows without a sample, which repeat nothing the runtime delivered.
    // With 1000 rows, 100 of them empty and 450 repeated, the line says 50%. When the run ended
    // with the headset disconnected the warning is held back, even if some repeats came earlier.
    if (pollingOutrunsRuntime(q, s.samples) && !endedAway) {
        char warning[200];
        std::snprintf(
            warning, sizeof warning,
            "Warning: polling is faster than the runtime delivers; %.0f%% of the rows "
            "repeat the sample before them\n",
            100.0 * static_cast<double>(q.repeated) / static_cast<double>(s.samples - q.empty));
        text += warning;
    }
    if (q.backwards > 0) {
        text += "Warning: the runtime's timestamps went back " +
                plural(q.backwards, "time", "times") + "\n";
    }
    // Differs from the constant case above in that the timestamps moved on. A source like that
    // looks alive by its rate, so the frozen values need a line of their own.
    if (q.valuesFrozen) {
        char what[160];
        std::snprintf(what, sizeof what,
                      "Warning: the six values did not change over %ld samples and %.2f s while "
                      "their timestamps moved on: ",
                      s.samples, s.duration_s);
        text += what;
        text += "a stuck sensor, or a writer that stamps the same values anew?\n";
    }
    return text;
}

}  // namespace probe
