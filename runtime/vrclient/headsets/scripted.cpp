#include "headsets/scripted.h"

#include <cstring>

#include "headsets/scenario.h"

namespace runtime {
namespace {

class ScriptedHeadset : public Headset {
public:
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

    int32_t versionError(const char* version) override {
        if (isVersion(version, kSystemVersion)) {
            return scenario.systemVersionValid ? kInitNone : kInitInterfaceNotFound;
        }
        return Headset::versionError(version);
    }

    int32_t servedError(const char* version) override {
        return isVersion(version, kRawImuVersion) ? scenario.rawImuError : kInitNone;
    }

    int32_t unservedError(const char* version) override {
        return isVersion(version, kRawImuVersion) ? scenario.rawImuError : kInitInterfaceNotFound;
    }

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

    int32_t openBuffer(const char* path, int32_t, uint32_t, uint64_t& handle) override {
        const TamberlaneRuntimeIoBufferScript* script = ioBufferScript(path);
        if (script == nullptr) {
            return kIoBufferPathDoesNotExist;
        }
        if (script->open_result == kIoBufferSuccess) {
            handle = script->handle;
        }
        return script->open_result;
    }

    bool readBuffer(uint64_t handle, ReadAnswer& answer) override {
        for (const TamberlaneRuntimeIoBufferScript& script : scenario.ioBuffers) {
            if (script.open_result == kIoBufferSuccess && script.handle == handle && handle != 0) {
                answer = {script.read_result, script.bytes_read, {script.x, script.y, script.z}};
                return true;
            }
        }
        return false;
    }
};

}  // namespace

std::unique_ptr<Headset> createScriptedHeadset() {
    return std::make_unique<ScriptedHeadset>();
}

}  // namespace runtime
