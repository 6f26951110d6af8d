#include "recordings/recording.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>
#include <utility>

#include "base/regular_file.h"
#include "recordings/polled_rows.h"
#include "recordings/recording_header.h"
#include "recordings/recording_text.h"
#include "recordings/row_pipeline.h"

namespace runtime {
namespace {

// Between these a replay's clock, its loops and its timestamps stay well
// inside what a double and a 64-bit cycle count hold.
constexpr double kShortestPlay_s = 1e-9;
constexpr double kLongestPlay_s = 1e9;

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
                    std::string& error, uintmax_t fileBytes) {
    std::vector<RecordedSample>& samples = recording.samples;
    recording.stream.clear();
    recording.recordedTimes.clear();
    recording.measured = true;
    recording.timestamped = true;
    LineReader lines(in, fileBytes);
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
        if (!parseStreamRows(lines, recording.stream, recording.streamMetadata, error)) {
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
    PolledRows rows(header, mapping);
    if (!(fileBytes > 0 ? readRowsInPipeline(lines, 2, rows, samples, error)
                        : readRows(lines, 2, rows, samples, error))) {
        return false;
    }
    trimCapacity(samples);
    rows.finish();
    if (samples.empty()) {
        error = "the file holds no samples";
        return false;
    }
    rows.chooseClock(samples);
    recording.recordedTimes = rows.takeRecordedTimes();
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
    // Only a guess at how many rows to make room for.
    std::error_code unknown;
    const uintmax_t bytes = std::filesystem::file_size(path, unknown);
    return file != nullptr && parseRecording(*file, mapping, recording, error, unknown ? 0 : bytes);
}

}  // namespace runtime
