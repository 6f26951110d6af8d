/*
 * Converts a recording into rows with strictly rising integer times, or stops at the first sample
 * that cannot become one and returns a sentence saying why. exportRowsOf clears the result and
 * takes the stream rows when there are any, otherwise the polled samples. Both paths pass their
 * samples in recording order to addRow, which holds the rules on time. After a failure the rows
 * added so far are still in the result, so callers must test the returned text before using it.
 */
#include "export/export_rows.h"

#include "export/nanoseconds.h"
#include "report/sample.h"
#include "text/number_text.h"

namespace probe {
namespace {

// "" or why the time of sample `index` (from 0) cannot be a row's.
std::string addRow(double time_s, int64_t offset_ns, const double gyroscope[3],
                   const double accelerometer[3], std::size_t index, ExportRows& exported) {
    int64_t ns = 0;
    // For an offset of zero or more, the subtraction asks whether the sum would fit in an int64_t
    // without forming it. `index + 1` below counts samples from 1 for the reader.
    if (!nanosecondsOf(time_s, ns) || ns > INT64_MAX - offset_ns) {
        return "the sample time of sample " + std::to_string(index + 1) + " is " +
               exactNumber(time_s) +
               " s, which is no time of nanoseconds since an epoch (negative, not a number or "
               "too large)";
    }
    ns += offset_ns;
    std::vector<ExportRow>& rows = exported.rows;
    // Compares with the last row kept, after rounding to nanoseconds. With 5000 kept, a second
    // 5000 is counted and dropped, 4999 ends the export and 5001 is added. Of several equal times
    // the first one's values stay.
    if (!rows.empty() && ns <= rows.back().time_ns) {
        if (ns == rows.back().time_ns) {
            // The same sample read again (a poll faster than the source).
            ++exported.repeatedRows;
            return "";
        }
        return "the sample time goes back at sample " + std::to_string(index + 1) +
               " (a jump of the runtime's clock?); the tools that read a EuRoC folder want "
               "rising times, so cut the recording there";
    }
    ExportRow row = {ns, {}, {}};
    for (int axis = 0; axis < 3; ++axis) {
        row.gyroscope[axis] = gyroscope[axis];
        row.accelerometer[axis] = accelerometer[axis];
    }
    rows.push_back(row);
    return "";
}

std::string streamRowsOf(const runtime::Recording& recording, int64_t offset_ns,
                         ExportRows& exported) {
    for (std::size_t i = 0; i < recording.stream.size(); ++i) {
        const runtime::StreamRow& row = recording.stream[i];
        const std::string why =
            addRow(row.timestamp_s, offset_ns, row.gyroscope, row.accelerometer, i, exported);
        if (!why.empty()) {
            return why;
        }
    }
    return "";
}

// True only when all three axes equal the constant exactly; a reading that differs in one axis,
// however slightly, counts as measured.
bool nominal(const runtime::RecordedSample& s) {
    for (int axis = 0; axis < 3; ++axis) {
        if (s.accelerometer_m_s2[axis] != kNominalGravity_m_s2[axis]) {
            return false;
        }
    }
    return true;
}

std::string polledRowsOf(const runtime::Recording& recording, int64_t offset_ns,
                         ExportRows& exported) {
    if (!recording.timestamped) {
        return "its rows have no sample times (timestamp_s is empty, as the pose and IO-buffer "
               "sources leave it), and a EuRoC folder's times must be the samples'";
    }
    if (!recording.measured) {
        return "no row is complete: none was measured whole";
    }
    // A probe recording of the eleven exports keeps each row's timestamp as
    // written; its accelerometer reads gravity, (0, -9.81, 0) at rest, the
    // sign the exports have always had. A foreign recording's times run
    // from its first row and its values are taken as they are.
    const bool probeRecording = !recording.recordedTimes.empty() &&
                                recording.recordedTimes.size() == recording.samples.size();
    exported.origin = probeRecording ? ExportRows::Origin::Getters : ExportRows::Origin::Foreign;
    // Only the accelerometer is multiplied by this: at rest a probe recording's y of -9.81 becomes
    // 9.81, while the gyroscope keeps its sign.
    const double sign = probeRecording ? -1.0 : 1.0;
    for (std::size_t i = 0; i < recording.samples.size(); ++i) {
        const runtime::RecordedSample& s = recording.samples[i];
        // Looks at the values as recorded, before the sign is applied, and a single such sample
        // refuses the whole export.
        if (nominal(s)) {
            return "the accelerometer of sample " + std::to_string(i + 1) +
                   " is the pose fallback's nominal gravity (0, -9.81, 0), which is not a "
                   "measurement";
        }
        double gyroscope[3];
        double accelerometer[3];
        for (int axis = 0; axis < 3; ++axis) {
            gyroscope[axis] = s.gyroscope_rad_s[axis];
            accelerometer[axis] = sign * s.accelerometer_m_s2[axis];
        }
        // The index is in range because `probeRecording` requires one recorded time for each
        // sample.
        const double time_s = probeRecording ? recording.recordedTimes[i] : s.time_s;
        const std::string why = addRow(time_s, offset_ns, gyroscope, accelerometer, i, exported);
        if (!why.empty()) {
            return why;
        }
    }
    return "";
}

}  // namespace

std::string exportRowsOf(const runtime::Recording& recording, int64_t offset_ns,
                         ExportRows& exported) {
    // Drops rows and counts left from an earlier call and sets the origin back to Stream, which
    // streamRowsOf relies on because it never sets it.
    exported = ExportRows{};
    return recording.stream.empty() ? polledRowsOf(recording, offset_ns, exported)
                                    : streamRowsOf(recording, offset_ns, exported);
}

}  // namespace probe
