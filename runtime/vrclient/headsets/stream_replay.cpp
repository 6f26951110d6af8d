#include "headsets/stream_replay.h"

#include <cstring>
#include <utility>

#include "base/message_text.h"
#include "headsets/clock.h"
#include "headsets/sources.h"
#include "headsets/sources_headset.h"

namespace runtime {
namespace {

const char kReplayName[] = "tamberlane_replay";
const char kSerial[] = "LHR-REPLAY00";
constexpr uint64_t kStreamHandle = 0x5352;

const Sources& steamVrSources() {
    static const char kName[] = "steamvr";
    return *findSources(kName, kName + sizeof kName - 1);
}

class StreamReplay : public SourcesHeadset {
public:
    StreamReplay(std::vector<StreamRow> rows, const StreamMetadata& metadata, bool stepwise,
                 std::string path)
        : SourcesHeadset(steamVrSources()),
          rows_(std::move(rows)),
          metadata_(metadata),
          stepwise_(stepwise),
          path_(std::move(path)),
          schedule_(schedule(rows_)) {}

    int32_t open() override {
        clock_.restart();
        next_ = 0;
        opened_ = false;
        ended_ = false;
        return kInitNone;
    }

    // The head stays level; its angular velocity is the last row handed out.
    bool pose(int32_t, PoseRecord& pose) override {
        pose = PoseRecord{};
        if (!connected()) {
            pose.trackingResult = kTrackingUninitialized;
            return true;
        }
        const StreamRow& row = rows_[next_ > 0 ? next_ - 1 : 0];
        pose.deviceToAbsolute[0][0] = 1.0f;
        pose.deviceToAbsolute[1][1] = 1.0f;
        pose.deviceToAbsolute[2][2] = 1.0f;
        for (int axis = 0; axis < 3; ++axis) {
            pose.angularVelocity[axis] = static_cast<float>(row.gyroscope[axis]);
        }
        pose.trackingResult = kTrackingRunningOk;
        pose.poseIsValid = true;
        pose.deviceIsConnected = true;
        return true;
    }

    // Until every row was handed out, as a replay that ends reads.
    bool connected() override { return next_ < rows_.size(); }

    NameAnswer trackingSystemName() override {
        return {kReplayName, static_cast<uint32_t>(sizeof kReplayName), 0};
    }

    NameAnswer serialNumber() override {
        return {kSerial, static_cast<uint32_t>(sizeof kSerial), kPropSuccess};
    }

    // What the headset said of itself when it was recorded.
    ArrayAnswer arrayProperty(int32_t property, uint32_t tag) override {
        ArrayAnswer answer = {kPropValueNotProvided, 0, {}};
        const int32_t index = property - kFirstCalibrationProperty;
        if (metadata_.calibrated) {
            return answer;
        }
        if (index >= 0 && index < 4 && tag == kVector3Tag && metadata_.haveCalibration) {
            answer = {kPropSuccess, 12, {}};
            for (int axis = 0; axis < 3; ++axis) {
                answer.values[axis] = static_cast<float>(metadata_.calibration[index][axis]);
            }
        } else if (property == kImuToHeadProperty && tag == kMatrix34Tag &&
                   metadata_.haveTransform) {
            answer = {kPropSuccess, 48, {}};
            for (int i = 0; i < 12; ++i) {
                answer.values[i] = static_cast<float>(metadata_.imuToHead[i]);
            }
        }
        return answer;
    }

    bool rawVector(int32_t, float[3]) override { return false; }
    bool rawTimestamp(double&) override { return false; }
    bool readBuffer(uint64_t, ReadAnswer&) override { return false; }

    int32_t openBuffer(const char* path, int32_t mode, uint32_t elementSize,
                       uint64_t& handle) override {
        if (!isStreamPath(path, kSerial)) {
            return SourcesHeadset::openBuffer(path, mode, elementSize, handle);
        }
        if (mode != 1 || elementSize != kStreamSampleSize) {
            return kIoBufferInvalidArgument;
        }
        opened_ = true;
        handle = kStreamHandle;
        return kIoBufferSuccess;
    }

    bool readStream(uint64_t handle, void* destination, uint32_t bytes, int32_t& result,
                    uint32_t& reported) override {
        if (handle != kStreamHandle || !opened_) {
            return false;
        }
        const double elapsed_s = clock_.elapsed_s();
        StreamOutput out(destination, bytes);
        while (next_ < rows_.size() && out.room() && (stepwise_ || schedule_[next_] <= elapsed_s)) {
            const StreamRow& row = rows_[next_++];
            TamberlaneRuntimeStreamSample sample = {};
            sample.sample_time_s = row.timestamp_s;
            std::memcpy(sample.gyro, row.gyroscope, sizeof sample.gyro);
            std::memcpy(sample.accel, row.accelerometer, sizeof sample.accel);
            sample.off_scale = row.offScale;
            out.put(sample);
        }
        reported = out.written();
        sayWhenEnded();
        result = kIoBufferSuccess;
        return true;
    }

    void closeBuffer(uint64_t handle) override {
        if (handle == kStreamHandle) {
            opened_ = false;
        }
    }

private:
    // When each row is due, from the first: by the runtime's sample times
    // where they never go back, else by the host's clock as recorded.
    static std::vector<double> schedule(const std::vector<StreamRow>& rows) {
        bool forward = true;
        for (std::size_t i = 1; i < rows.size() && forward; ++i) {
            forward = rows[i].timestamp_s >= rows[i - 1].timestamp_s;
        }
        std::vector<double> due;
        due.reserve(rows.size());
        for (const StreamRow& row : rows) {
            due.push_back(forward ? row.timestamp_s - rows.front().timestamp_s
                                  : row.elapsed_s - rows.front().elapsed_s);
        }
        return due;
    }

    // Says once a session that every row was handed out.
    void sayWhenEnded() {
        if (!ended_ && next_ == rows_.size()) {
            ended_ = true;
            if (!path_.empty()) {
                sayOnStandardError("tamberlane runtime: the stream replay of " + quotedPath(path_) +
                                   " has ended (" + std::to_string(rows_.size()) +
                                   " samples); the headset reads as disconnected from now on");
            }
        }
    }

    const std::vector<StreamRow> rows_;
    const StreamMetadata metadata_;
    const bool stepwise_;
    const std::string path_;
    const std::vector<double> schedule_;
    SessionClock clock_;
    std::size_t next_ = 0;
    bool opened_ = false;
    bool ended_ = false;
};

}  // namespace

std::unique_ptr<Headset> createStreamReplay(std::vector<StreamRow> rows,
                                            const StreamMetadata& metadata, bool stepwise,
                                            const std::string& path) {
    return std::make_unique<StreamReplay>(std::move(rows), metadata, stepwise, path);
}

}  // namespace runtime
