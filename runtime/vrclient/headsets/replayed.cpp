#include "headsets/replayed.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "base/message_text.h"
#include "headsets/clock.h"
#include "headsets/sources_headset.h"
#include "headsets/step_advance.h"

namespace runtime {
namespace {

const char kReplayName[] = "tamberlane_replay";
// A session clock beyond some 300 years is held there: even the shortest
// recording a replay takes (1 ns) then loops fewer times than 64 bits count.
constexpr double kLatest_s = 1e10;

// The row a request is served from, and the loop it is in.
struct Playing {
    const RecordedSample* sample;  // null once a recording that does not loop has ended
    uint64_t cycle;
};

class ReplayedHeadset : public SourcesHeadset {
public:
    ReplayedHeadset(std::vector<RecordedSample> samples, std::vector<double> recordedTimes,
                    const ReplaySettings& settings)
        : SourcesHeadset(settings.sources),
          samples_(std::move(samples)),
          recordedTimes_(std::move(recordedTimes)),
          settings_(settings),
          duration_s_(playingTime_s(samples_)) {}

    int32_t open() override {
        clock_.restart();
        row_ = 0;
        cycle_ = 0;
        rawUniverseQueries_ = 0;
        ended_ = false;
        return kInitNone;
    }

    bool pose(int32_t origin, PoseRecord& pose) override {
        pose = PoseRecord{};
        const RecordedSample* sample = serving().sample;
        const Sources& sources = this->sources();
        if (sample == nullptr || !sources.connected ||
            (origin == kRawUniverse && !sources.rawUniversePoses)) {
            pose.trackingResult = kTrackingUninitialized;
            return true;
        }
        // A recording carries no orientation: the head stays level, facing
        // forward, so the head frame is tracking space and the pose's
        // angular velocity is the recorded gyroscope.
        pose.deviceToAbsolute[0][0] = 1.0f;
        pose.deviceToAbsolute[1][1] = 1.0f;
        pose.deviceToAbsolute[2][2] = 1.0f;
        std::copy(sample->gyroscope_rad_s, sample->gyroscope_rad_s + 3, pose.angularVelocity);
        pose.trackingResult = sources.poseValid ? kTrackingRunningOk : kTrackingUninitialized;
        pose.poseIsValid = sources.poseValid;
        pose.deviceIsConnected = true;
        // The gyroscope's pose query and the accelerometer's are the same
        // call, so a sample is two of them: the row moves on after every
        // second (a host reading only the gyroscope gets each row twice).
        if (origin == kRawUniverse && ++rawUniverseQueries_ % 2 == 0) {
            moveOnAfter(Advance::kRawUniversePose);
        }
        return true;
    }

    bool connected() override { return sources().connected && serving().sample != nullptr; }

    NameAnswer trackingSystemName() override {
        return {kReplayName, static_cast<uint32_t>(sizeof kReplayName), 0};
    }

    bool rawVector(int32_t operation, float values[3]) override {
        const RecordedSample* sample = rawSample().sample;
        if (sample == nullptr) {
            return false;
        }
        const float* source = operation == TAMBERLANE_RUNTIME_GYROSCOPE
                                  ? sample->gyroscope_rad_s
                                  : sample->accelerometer_m_s2;
        std::copy(source, source + 3, values);
        return true;
    }

    bool rawTimestamp(double& timestamp_s) override {
        const Playing playing = rawSample();
        if (playing.sample == nullptr) {
            return false;
        }
        // A probe recording's own times, unchanged; any other's from its first row.
        const double time_s =
            recordedTimes_.empty()
                ? playing.sample->time_s
                : recordedTimes_[static_cast<std::size_t>(playing.sample - samples_.data())];
        timestamp_s = time_s + static_cast<double>(playing.cycle) * duration_s_;
        moveOnAfter(Advance::kRawTimestamp);
        return true;
    }

    bool readBuffer(uint64_t handle, ReadAnswer& answer) override {
        const IoBufferPath* row = ioBufferPathOpenedAs(handle);
        if (row == nullptr) {
            return false;
        }
        const bool gyroscope = row->buffer == ImuBuffer::kGyroscope;
        const RecordedSample* sample = serving().sample;
        if (sample == nullptr) {
            answer = {kIoBufferOperationFailed, 0, {}};
            return true;
        }
        const float* source = gyroscope ? sample->gyroscope_rad_s : sample->accelerometer_m_s2;
        answer.result = kIoBufferSuccess;
        answer.bytes = row->recordSize;
        std::copy(source, source + 3, answer.record);
        if (!gyroscope) {
            moveOnAfter(Advance::kAccelerometerBuffer);
        }
        return true;
    }

private:
    // The row being served now; reading it changes nothing.
    Playing current() const {
        if (settings_.stepwise) {
            return {row_ < samples_.size() ? &samples_[row_] : nullptr, cycle_};
        }
        // Clamped so that a clock set to anything (a test's, NaN) still
        // names a row, and so that the loop count fits its integer.
        double elapsed_s = clock_.elapsed_s();
        if (!(elapsed_s >= 0.0)) {
            elapsed_s = 0.0;
        }
        elapsed_s = std::min(elapsed_s, kLatest_s);
        uint64_t cycle = 0;
        if (settings_.loop && duration_s_ > 0.0) {
            // fmod is exact and never negative here, so the row found is
            // always one of the recording's; the cycle count agrees with it.
            const double intoCycle_s = std::fmod(elapsed_s, duration_s_);
            cycle = static_cast<uint64_t>(std::round((elapsed_s - intoCycle_s) / duration_s_));
            elapsed_s = intoCycle_s;
        } else if (!settings_.loop && elapsed_s > duration_s_) {
            return {nullptr, 0};
        }
        // The latest row whose time has come.
        const auto due = std::upper_bound(
            samples_.begin(), samples_.end(), elapsed_s,
            [](double t, const RecordedSample& sample) { return t < sample.time_s; });
        return {&*(due - 1), cycle};
    }

    Playing rawSample() {
        return sources().rawImu && sources().connected ? serving() : Playing{nullptr, 0};
    }

    // The row served now; the first request after a recording that does
    // not loop has ended says so, once a session.
    Playing serving() {
        const Playing playing = current();
        if (playing.sample == nullptr && !ended_) {
            ended_ = true;
            if (!settings_.path.empty()) {
                char played[64];
                std::snprintf(played, sizeof played, "%zu rows, %.3g s", samples_.size(),
                              duration_s_);
                sayOnStandardError("tamberlane runtime: the replay of " +
                                   quotedPath(settings_.path) + " has ended (" + played +
                                   "); the headset reads as disconnected from now on");
            }
        }
        return playing;
    }

    void moveOnAfter(Advance request) {
        if (!settings_.stepwise || request != advanceFor(sources())) {
            return;
        }
        ++row_;
        if (row_ == samples_.size() && settings_.loop) {
            row_ = 0;
            ++cycle_;
        }
    }

    const std::vector<RecordedSample> samples_;
    const std::vector<double> recordedTimes_;  // empty, or one a sample
    const ReplaySettings settings_;
    const double duration_s_;
    SessionClock clock_;
    std::size_t row_ = 0;
    uint64_t cycle_ = 0;
    uint64_t rawUniverseQueries_ = 0;
    bool ended_ = false;
};

}  // namespace

std::unique_ptr<Headset> createReplayedHeadset(std::vector<RecordedSample> samples,
                                               std::vector<double> recordedTimes,
                                               const ReplaySettings& settings) {
    return std::make_unique<ReplayedHeadset>(std::move(samples), std::move(recordedTimes),
                                             settings);
}

}  // namespace runtime
