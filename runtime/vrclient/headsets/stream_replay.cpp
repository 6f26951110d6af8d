/*
 * Plays recorded IMU streams back as a connected headset and, where recorded, its other devices.
 * createStreamReplay() gives each recording an index, a handle and a timetable; open() rewinds
 * them all, openBuffer() hands out a device's handle, and readStream() copies out rows and moves
 * that device's cursor. The cursor is the state the rest hangs on: the pose shows the row before
 * it, and a device counts as connected while rows remain after it. Reading is therefore what ends
 * a replay, not the passing of time.
 */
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
// The serial of a headset whose recording names none, and of a session's
// headset when only other devices were recorded.
const char kSerial[] = "LHR-REPLAY00";
constexpr uint64_t kFirstHandle = 0x5352;

// The result is dereferenced at once, so the sources table must keep a "steamvr" entry. The end
// pointer leaves out the terminating zero.
const Sources& steamVrSources() {
    static const char kName[] = "steamvr";
    return *findSources(kName, kName + sizeof kName - 1);
}

// When each row is due, from the first: by the runtime's sample times
// where they never go back, else by the host's clock as recorded.
std::vector<double> schedule(const std::vector<StreamRow>& rows) {
    // Equal timestamps count as forward, but a single step back moves the whole recording to the
    // host's clock, so the two clocks never mix in one timetable. Timestamps 10.00, 10.01, 10.01
    // give 0, 0.01, 0.01.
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

// One replayed device: its recording, where it stands, and its handle.
struct Device {
    ReplayedStream stream;
    // Runs parallel to stream.rows, in seconds from this recording's own first row; `next` indexes
    // both.
    std::vector<double> due;
    uint32_t index;
    uint64_t handle;
    // The row to hand out next; equal to rows.size() once all are gone.
    std::size_t next = 0;
    bool opened = false;
    bool ended = false;

    const char* serial() const {
        return stream.metadata.haveDevice ? stream.metadata.deviceSerial : kSerial;
    }
    bool rowsLeft() const { return next < stream.rows.size(); }
};

class StreamReplay : public SourcesHeadset {
public:
    StreamReplay(std::vector<Device> devices, bool stepwise)
        : SourcesHeadset(steamVrSources()), devices_(std::move(devices)), stepwise_(stepwise) {}

    int32_t open() override {
        // The first row of each device is due at 0, so it can be read straight after this restart.
        // Clearing `opened` makes handles from an earlier session fail until openBuffer() is
        // called again, although their numbers stay the same.
        clock_.restart();
        for (Device& device : devices_) {
            device.next = 0;
            device.opened = false;
            device.ended = false;
        }
        return kInitNone;
    }

    // The head stays level; its angular velocity is the last row the
    // headset's stream handed out (the first device's, where the headset
    // was not recorded).
    bool pose(int32_t, PoseRecord& pose) override {
        pose = PoseRecord{};
        if (!connected()) {
            pose.trackingResult = kTrackingUninitialized;
            return true;
        }
        // connected() was true, so devices_ is not empty and front() is valid.
        const Device& shown = headset() != nullptr ? *headset() : devices_.front();
        // Before the first read this is row 0; with `next` at 3 it is row 2, the last one handed
        // out.
        const StreamRow& row = shown.stream.rows[shown.next > 0 ? shown.next - 1 : 0];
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

    // Until every row of its stream was handed out, as a replay that ends
    // reads; a headset that was not recorded, while any device has rows.
    bool connected() override {
        if (const Device* recorded = headset()) {
            return recorded->rowsLeft();
        }
        for (const Device& device : devices_) {
            if (device.rowsLeft()) {
                return true;
            }
        }
        return false;
    }

    NameAnswer trackingSystemName() override {
        return {kReplayName, static_cast<uint32_t>(sizeof kReplayName), 0};
    }

    NameAnswer serialNumber() override { return deviceSerial(0); }
    ArrayAnswer arrayProperty(int32_t property, uint32_t tag) override {
        return deviceArrayProperty(0, property, tag);
    }

    bool deviceConnected(uint32_t index) override {
        const Device* device = at(index);
        // Index 0 goes through connected() because an unrecorded headset has no rows of its own
        // and stays up as long as another device has some.
        return index == 0 ? connected() : device != nullptr && device->rowsLeft();
    }

    int32_t deviceClass(uint32_t index) override {
        const Device* device = at(index);
        if (device == nullptr || !device->stream.metadata.haveDevice) {
            return index == 0 ? kClassHmd : kClassInvalid;
        }
        return device->stream.metadata.deviceClass;
    }

    int32_t deviceRole(uint32_t index) override {
        const Device* device = at(index);
        return device != nullptr && device->stream.metadata.haveDevice
                   ? device->stream.metadata.deviceRole
                   : 0;
    }

    NameAnswer deviceSerial(uint32_t index) override {
        const Device* device = at(index);
        if (device == nullptr) {
            // The headset has a serial even when it was not recorded. The length counts the
            // terminating zero, as strlen + 1 does below.
            return index == 0 ? NameAnswer{kSerial, sizeof kSerial, kPropSuccess}
                              : Headset::deviceSerial(index);
        }
        const char* serial = device->serial();
        return {serial, static_cast<uint32_t>(std::strlen(serial) + 1), kPropSuccess};
    }

    // What the device said of itself when it was recorded.
    ArrayAnswer deviceArrayProperty(uint32_t index, int32_t property, uint32_t tag) override {
        ArrayAnswer answer = {kPropValueNotProvided, 0, {}};
        const Device* device = at(index);
        // A recording marked calibrated provides neither calibration nor transform, even if its
        // metadata holds them, so a reader has no bias or scale to apply to its rows.
        if (device == nullptr || device->stream.metadata.calibrated) {
            return answer;
        }
        const StreamMetadata& metadata = device->stream.metadata;
        // Picks one of the four calibration vectors, 0 to 3. Properties below the first come out
        // negative and fail the range check. The answer's size is in bytes: 12 for three floats,
        // 48 for the 3x4 matrix.
        const int32_t which = property - kFirstCalibrationProperty;
        if (which >= 0 && which < 4 && tag == kVector3Tag && metadata.haveCalibration) {
            answer = {kPropSuccess, 12, {}};
            for (int axis = 0; axis < 3; ++axis) {
                answer.values[axis] = static_cast<float>(metadata.calibration[which][axis]);
            }
        } else if (property == kImuToHeadProperty && tag == kMatrix34Tag &&
                   metadata.haveTransform) {
            answer = {kPropSuccess, 48, {}};
            for (int i = 0; i < 12; ++i) {
                answer.values[i] = static_cast<float>(metadata.imuToHead[i]);
            }
        }
        return answer;
    }

    // These three requests yield nothing, which leaves readStream() as the one way to take rows
    // and move the cursor.
    bool rawVector(int32_t, float[3]) override { return false; }
    bool rawTimestamp(double&) override { return false; }
    bool readBuffer(uint64_t, ReadAnswer&) override { return false; }

    int32_t openBuffer(const char* path, int32_t mode, uint32_t elementSize,
                       uint64_t& handle) override {
        for (Device& device : devices_) {
            if (!isStreamPath(path, device.serial())) {
                continue;
            }
            if (mode != 1 || elementSize != kStreamSampleSize) {
                return kIoBufferInvalidArgument;
            }
            // The cursor is not touched, so a reader that closes and reopens carries on with the
            // next row. A second open returns the same handle, and one close then ends both.
            device.opened = true;
            handle = device.handle;
            return kIoBufferSuccess;
        }
        return SourcesHeadset::openBuffer(path, mode, elementSize, handle);
    }

    bool readStream(uint64_t handle, void* destination, uint32_t bytes, int32_t& result,
                    uint32_t& reported) override {
        Device* device = byHandle(handle);
        if (device == nullptr || !device->opened) {
            return false;
        }
        // Taken once, so rows that fall due during the copying wait for the next read.
        const double elapsed_s = clock_.elapsed_s();
        StreamOutput out(destination, bytes);
        // rowsLeft() comes first because it guards the index into `due`. With rows due at 0, 0.001
        // and 0.002 s, a read at 0.0015 s gets two; stepwise, the clock is ignored and a read gets
        // as many as fit.
        while (device->rowsLeft() && out.room() &&
               (stepwise_ || device->due[device->next] <= elapsed_s)) {
            const StreamRow& row = device->stream.rows[device->next++];
            TamberlaneRuntimeStreamSample sample = {};
            sample.sample_time_s = row.timestamp_s;
            // Copies raw bytes by the sample's size, so the row's arrays must keep the same
            // element type and count.
            std::memcpy(sample.gyro, row.gyroscope, sizeof sample.gyro);
            std::memcpy(sample.accel, row.accelerometer, sizeof sample.accel);
            sample.off_scale = row.offScale;
            out.put(sample);
        }
        reported = out.written();
        sayWhenEnded(*device);
        // A read with no rows due, or after the last row, still succeeds and reports what was
        // written, which is nothing.
        result = kIoBufferSuccess;
        return true;
    }

    void closeBuffer(uint64_t handle) override {
        if (Device* device = byHandle(handle)) {
            device->opened = false;
        }
    }

private:
    const Device* at(uint32_t index) const {
        for (const Device& device : devices_) {
            if (device.index == index) {
                return &device;
            }
        }
        return nullptr;
    }
    const Device* headset() const { return at(0); }

    // Finds closed devices as well; readStream() checks `opened` itself.
    Device* byHandle(uint64_t handle) {
        for (Device& device : devices_) {
            if (device.handle == handle) {
                return &device;
            }
        }
        return nullptr;
    }

    // Says once a session that every row of a device was handed out.
    void sayWhenEnded(Device& device) {
        // Runs after each read, so the message comes with the read that takes the last row. A
        // recording without a path is marked as ended silently.
        if (!device.ended && !device.rowsLeft()) {
            device.ended = true;
            if (!device.stream.path.empty()) {
                sayOnStandardError(
                    "tamberlane runtime: the stream replay of " + quotedPath(device.stream.path) +
                    " has ended (" + std::to_string(device.stream.rows.size()) + " samples); " +
                    (device.index == 0 ? std::string("the headset reads")
                                       : "device " + std::to_string(device.index) + " reads") +
                    " as disconnected from now on");
            }
        }
    }

    // Not resized after construction, so pointers from at() and byHandle() stay valid for the
    // headset's lifetime.
    std::vector<Device> devices_;
    const bool stepwise_;
    // One clock serves all devices while each timetable starts at its own first row, so recordings
    // that began at different times replay from a common start.
    SessionClock clock_;
};

}  // namespace

bool createStreamReplay(std::vector<ReplayedStream> streams, bool stepwise,
                        std::unique_ptr<Headset>& headset, std::string& refusal) {
    std::vector<Device> devices;
    for (ReplayedStream& stream : streams) {
        // A recording without device data stands for the headset, so two such recordings collide
        // at index 0 and are refused. On refusal `headset` is left as it was.
        const uint32_t index = stream.metadata.haveDevice ? stream.metadata.deviceIndex : 0;
        for (const Device& other : devices) {
            if (other.index == index) {
                refusal = quotedPath(stream.path) + " and " + quotedPath(other.stream.path) +
                          " are both of device " + std::to_string(index) +
                          "; each device replays from one recording";
                return false;
            }
        }
        Device device;
        device.index = index;
        // Handles count up from the first, 0x5352, 0x5353 and so on, so byHandle() matches one
        // device at most.
        device.handle = kFirstHandle + devices.size();
        // Must come before the move below, which takes the rows out of `stream`.
        device.due = schedule(stream.rows);
        device.stream = std::move(stream);
        devices.push_back(std::move(device));
    }
    headset = std::make_unique<StreamReplay>(std::move(devices), stepwise);
    return true;
}

}  // namespace runtime
