/*
 * Answers each request of the runtime from the shared scenario, so a change to the scenario shows
 * at the next call without a new headset. Fixed answers are copied out as they stand, while raw
 * IMU answers and stream samples are consumed: each read advances a position kept in the scenario.
 * Streams must be opened before they can be read, and two places remember that: a device's own
 * slot, and a member of the headset for the scenario's stream. IO buffers need no such memory, as
 * a read finds them by handle alone.
 */
#include "headsets/scripted.h"

#include <cstring>

#include "headsets/scenario.h"

namespace runtime {
namespace {

class ScriptedHeadset : public Headset {
public:
    // Opening a session rewinds nothing: queues and raw IMU answers go on from where the last
    // session left them.
    int32_t open() override { return scenario.initError; }

    bool serves(const char* version) override {
        if (isVersion(version, kSystemVersion)) {
            return scenario.systemServed;
        }
        if (isVersion(version, kIoBufferVersion)) {
            return scenario.ioBufferServed;
        }
        if (isVersion(version, kRawImuVersion)) {
            return scenario.rawImuServed;
        }
        return false;
    }

    // Kept apart from `serves`, so a scenario can call the system version valid and yet not serve
    // it, or the reverse.
    int32_t versionError(const char* version) override {
        if (isVersion(version, kSystemVersion)) {
            return scenario.systemVersionValid ? kInitNone : kInitInterfaceNotFound;
        }
        return Headset::versionError(version);
    }

    // The raw IMU's scripted error is reported here and in `unservedError` alike, so a test can
    // pair an interface that is served with an error.
    int32_t servedError(const char* version) override {
        return isVersion(version, kRawImuVersion) ? scenario.rawImuError : kInitNone;
    }

    int32_t unservedError(const char* version) override {
        return isVersion(version, kRawImuVersion) ? scenario.rawImuError : kInitInterfaceNotFound;
    }

    // The origin is ignored. Returning false leaves the caller's record untouched, which differs
    // from a written record marked invalid; validity and connection are scripted separately, so a
    // pose can be valid on a disconnected headset.
    bool pose(int32_t, PoseRecord& pose) override {
        if (!scenario.posesWritten) {
            return false;
        }
        pose = PoseRecord{};
        pose.deviceToAbsolute[0][0] = 1.0f;
        pose.deviceToAbsolute[1][1] = 1.0f;
        pose.deviceToAbsolute[2][2] = 1.0f;
        std::memcpy(pose.angularVelocity, scenario.angularVelocity, sizeof pose.angularVelocity);
        pose.trackingResult = scenario.poseValid ? kTrackingRunningOk : kTrackingUninitialized;
        pose.poseIsValid = scenario.poseValid;
        pose.deviceIsConnected = scenario.headsetConnected;
        return true;
    }

    bool connected() override { return scenario.headsetConnected; }

    NameAnswer trackingSystemName() override {
        return {scenario.name, scenario.nameLength, scenario.namePropertyError};
    }

    bool rawVector(int32_t operation, float values[3]) override {
        // Every call uses up one answer of this operation. Each operation counts its own calls, so
        // reading the gyroscope does not move the accelerometer or the timestamp on.
        const TamberlaneRuntimeImuAnswer* answer = nextRawImuAnswer(operation);
        if (answer == nullptr) {
            return false;
        }
        values[0] = answer->x;
        values[1] = answer->y;
        values[2] = answer->z;
        return true;
    }

    bool rawTimestamp(double& timestamp_s) override {
        const TamberlaneRuntimeImuAnswer* answer = nextRawImuAnswer(TAMBERLANE_RUNTIME_TIMESTAMP);
        if (answer == nullptr) {
            return false;
        }
        timestamp_s = answer->timestamp_s;
        return true;
    }

    // Looks for the path among the devices' streams first, then the scenario's stream, then the
    // IO-buffer table; the first match decides, even when its scripted result is a failure.
    int32_t openBuffer(const char* path, int32_t, uint32_t, uint64_t& handle) override {
        for (DeviceScript& device : scenario.devices) {
            // A base station has a serial but no IMU.
            if (device.index != 0 && device.connected &&
                device.deviceClass != kClassTrackingReference &&
                isStreamPath(path, device.serial)) {
                // The handle follows from the index, 0x7003 for device 3, so reads and closes can
                // find the device again without a table of open handles.
                handle = deviceStreamHandle(device.index);
                device.opened = true;
                return kIoBufferSuccess;
            }
        }
        const StreamScript& stream = scenario.stream;
        if (stream.path[0] != '\0' && std::strcmp(path, stream.path) == 0) {
            // The handle is handed out even when the scripted open fails, unlike the table's paths
            // below. Only a successful open makes the stream readable, and a failed one shuts a
            // stream opened before.
            handle = stream.answers.handle;
            streamOpened_ = stream.answers.open_result == kIoBufferSuccess;
            return stream.answers.open_result;
        }
        const TamberlaneRuntimeIoBufferScript* script = ioBufferScript(path);
        if (script == nullptr) {
            return kIoBufferPathDoesNotExist;
        }
        if (script->open_result == kIoBufferSuccess) {
            handle = script->handle;
        }
        return script->open_result;
    }

    NameAnswer serialNumber() override {
        return {scenario.serial, scenario.serialLength, scenario.serialPropertyError};
    }

    ArrayAnswer arrayProperty(int32_t property, uint32_t tag) override {
        // This answer stands when neither branch matches: a known property asked for with the
        // wrong type tag counts as not provided.
        ArrayAnswer answer = {kPropValueNotProvided, 0, {}};
        const int32_t index = property - kFirstCalibrationProperty;
        if (property == kImuToHeadProperty && tag == kMatrix34Tag) {
            answer.error = scenario.transform.error;
            answer.size = scenario.transform.size;
            // The values are copied whatever the scripted error and size say, so a test can pair
            // good values with a wrong size.
            std::memcpy(answer.values, scenario.transform.values, sizeof answer.values);
        } else if (index >= 0 && index < 4 && tag == kVector3Tag) {
            const CalibrationScript& script = scenario.calibration[index];
            answer.error = script.error;
            answer.size = script.size;
            std::memcpy(answer.values, script.values, sizeof script.values);
        }
        return answer;
    }

    bool deviceConnected(uint32_t device) override {
        const DeviceScript* script = scriptedDevice(device);
        // Device 0 is the headset and has no slot in the device list, so it is answered from the
        // scenario's own fields here and in `deviceClass`.
        return device == 0 ? connected() : script != nullptr && script->connected;
    }

    int32_t deviceClass(uint32_t device) override {
        const DeviceScript* script = scriptedDevice(device);
        return device == 0 ? kClassHmd : script != nullptr ? script->deviceClass : kClassInvalid;
    }

    int32_t deviceRole(uint32_t device) override {
        const DeviceScript* script = scriptedDevice(device);
        return script != nullptr ? script->role : 0;
    }

    NameAnswer deviceSerial(uint32_t device) override {
        const DeviceScript* script = scriptedDevice(device);
        if (device == 0 || script == nullptr) {
            return Headset::deviceSerial(device);
        }
        // The length includes the terminating null, as the scripted names' lengths do: a serial of
        // 8 characters gives 9.
        return {script->serial, static_cast<uint32_t>(std::strlen(script->serial) + 1),
                kPropSuccess};
    }

    // Returns false when the handle belongs to no open stream, which leaves `result` and
    // `reported` unset; a scripted read failure returns true with the error in `result`.
    bool readStream(uint64_t handle, void* destination, uint32_t bytes, int32_t& result,
                    uint32_t& reported) override {
        for (DeviceScript& device : scenario.devices) {
            // Only `opened` counts here, not `connected`: a device that disconnects after its
            // stream was opened still hands out its queue.
            if (device.index != 0 && device.opened && handle == deviceStreamHandle(device.index)) {
                result = kIoBufferSuccess;
                StreamOutput out(destination, bytes);
                while (out.room() && device.next < device.end) {
                    out.put(device.queue[device.next++]);
                }
                reported = out.written();
                return true;
            }
        }
        StreamScript& stream = scenario.stream;
        if (!streamOpened_ || handle != stream.answers.handle || handle == 0) {
            return false;
        }
        result = stream.answers.read_result;
        reported = 0;
        // A failing read consumes no samples, so they are still there once the script lets reads
        // succeed.
        if (result != kIoBufferSuccess) {
            return true;
        }
        // With a partial sample scripted, the last one queued comes only in part.
        const uint32_t partial = stream.answers.partial_bytes;
        // Holds back the last queued sample for the partial write below: with next 0, end 3 and a
        // partial size set, whole is 2, so samples 0 and 1 go out complete and sample 2 is cut
        // short.
        const uint32_t whole =
            partial > 0 && stream.end > stream.next ? stream.end - 1 : stream.end;
        StreamOutput out(destination, bytes);
        while (out.room()) {
            if (stream.next == whole && stream.answers.repeats != 0 && whole > 0) {
                // Each round comes later by the queue's span and one step,
                // so the endless stream's times keep rising.
                const double first_s = stream.queue[0].sample_time_s;
                // A single sample has no second one to measure a step from, so its step is 0. For
                // times 0, 0.001 and 0.002 s the shift grows by 0.002 + 0.001, and the next round
                // starts at 0.003 s, one step after the last sample.
                const double step_s = whole > 1 ? stream.queue[1].sample_time_s - first_s : 0.0;
                stream.roundShift_s += stream.queue[whole - 1].sample_time_s - first_s + step_s;
                stream.next = 0;
            }
            // Reached when the queue is used up and does not repeat. An empty queue ends here too,
            // even with `repeats` set, which keeps the loop from running forever.
            if (stream.next >= whole) {
                break;
            }
            // The shift goes onto a copy. Adding it to the queue itself would count it again in
            // every later round.
            TamberlaneRuntimeStreamSample sample = stream.queue[stream.next++];
            sample.sample_time_s += stream.roundShift_s;
            out.put(sample);
        }
        // The cut sample goes out only after all the whole ones, only if it is shorter than a full
        // sample, and only if its bytes still fit in the caller's buffer; otherwise it waits for a
        // later read.
        if (partial > 0 && partial < kStreamSampleSize && stream.next == whole &&
            whole < stream.end && out.written() + partial <= bytes) {
            out.put(stream.queue[stream.next++], partial);
        }
        // The extra bytes are reported but never written, so a test can make the count disagree
        // with the data.
        reported = out.written() + stream.answers.extra_bytes;
        return true;
    }

    // Closing leaves the queue position alone, so a stream that is opened again goes on with the
    // next unread sample.
    void closeBuffer(uint64_t handle) override {
        for (DeviceScript& device : scenario.devices) {
            if (device.index != 0 && handle == deviceStreamHandle(device.index)) {
                device.opened = false;
            }
        }
        if (handle == scenario.stream.answers.handle) {
            streamOpened_ = false;
        }
    }

    bool readBuffer(uint64_t handle, ReadAnswer& answer) override {
        for (const TamberlaneRuntimeIoBufferScript& script : scenario.ioBuffers) {
            // Handle 0 never matches, which keeps a script whose handle was left at zero from
            // answering. If two scripts share a handle, the first in table order answers.
            if (script.open_result == kIoBufferSuccess && script.handle == handle && handle != 0) {
                answer = {script.read_result, script.bytes_read, {script.x, script.y, script.z}};
                return true;
            }
        }
        return false;
    }

private:
    // Whether the last open of the scenario's stream succeeded. It lives in the headset, so a
    // newly made headset starts with the stream closed.
    bool streamOpened_ = false;
};

}  // namespace

std::unique_ptr<Headset> createScriptedHeadset() {
    return std::make_unique<ScriptedHeadset>();
}

}  // namespace runtime
