/*
 * Predicts one export call at a time: call() starts from the caller's outputs, decides whether the
 * call is refused, and hands the rest to helpers that append runtime calls in the order the log
 * must show them. Session flags, the cached IO buffer, the raw answer counters and the driver name
 * carry over between calls, so predictions hold only when the model sees the same sequence as the
 * library. The scenario is held by reference, so changes made between calls count at once, but
 * replacing a raw IMU script also needs rescripted() to restart its counter.
 */
#include "library_model.h"
#include "io_buffer_paths.h"

#include <cstring>

namespace model {
namespace {

// Compared as whole strings with the runtime's log, so the arguments written here are part of the
// prediction.
const char kImuPoses[] = "System.GetDeviceToAbsoluteTrackingPose(2, 0, 64)";
const char kStandingPose[] = "System.GetDeviceToAbsoluteTrackingPose(1, 0, 1)";
const char kConnected[] = "System.IsTrackedDeviceConnected(0)";
const char* const kRawCalls[] = {"RawImu.GetGyroscopeData()", "RawImu.GetAccelerometerData()",
                                 "RawImu.GetSampleTimestamp()"};

// The bits are the float nearest to -9.81. Outputs are compared bit by bit, so the value is fixed
// exactly.
float gravityY() {
    const uint32_t bits = 0xC11CF5C3;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// True when the null argument is one this operation receives: 5 refuses Accelerometer and
// Complete, but leaves Gyroscope unaffected.
bool needsPointers(Op op, int nullArgument) {
    switch (op) {
        case Op::Gyroscope:
            return nullArgument >= 1 && nullArgument <= 3;
        case Op::Accelerometer:
            return nullArgument >= 4 && nullArgument <= 6;
        case Op::Timestamp:
            return nullArgument == 0;
        case Op::Complete:
            return nullArgument >= 0;
        default:
            return false;
    }
}

}  // namespace

void LibraryModel::initialize(Prediction& p) {
    p.result = 1;
    if (initialized_) {
        return;
    }
    // A new session must fetch the IO buffer interface again; a second open returns above and
    // keeps the cached one.
    ioBufferCached_ = false;
    p.calls.push_back("Init(3, null)");
    // The version is checked only after a successful Init. An invalid one closes the runtime again
    // and is reported as 105.
    int32_t error = s_.initError;
    if (error == 0) {
        p.calls.push_back("IsInterfaceVersionValid(\"IVRSystem_022\")");
        if (!s_.systemVersionValid) {
            p.calls.push_back("Cleanup()");
            error = 105;
        }
    }
    // Returning before `initialized_` is set makes the next open repeat the whole sequence and
    // gives a shutdown nothing to close.
    if (error != 0) {
        p.stderrText = "Failed to initialize OpenVR: " + std::to_string(error) + "\n";
        p.result = 0;
        return;
    }
    p.calls.push_back("GetGenericInterface(\"IVRSystem_022\")");
    // A missing system interface does not fail the open: the session counts as open and needs a
    // Cleanup, but usable() stays false and data calls are refused.
    hasSystem_ = s_.systemServed;
    p.calls.push_back("GetGenericInterface(\"IVRRawIMUData_001\")");
    // A non-zero error means not served, even when a pointer comes with it.
    hasRaw_ = s_.rawImuServed && s_.rawImuError == 0;
    if (s_.rawImuError != 0) {
        p.stderrText =
            "Failed to get interface IVRRawIMUData_001: " + std::to_string(s_.rawImuError) + "\n";
    }
    if (hasSystem_) {
        p.calls.push_back("System.GetStringTrackedDeviceProperty(0, 1000, 256, error=0)");
        // On a property error the name from an earlier session stays.
        if (s_.namePropertyError == 0) {
            // The runtime writes at most 256 bytes into a zeroed buffer; the
            // name ends at the first NUL, and after 255 characters at most.
            std::string buffer = s_.name.substr(0, 256);
            buffer.resize(256, '\0');
            // For 300 characters without a NUL, the buffer holds 256, find() returns npos and 255
            // are kept.
            const size_t end = buffer.find('\0');
            driverName_ = buffer.substr(0, end == std::string::npos ? 255 : end);
        }
    }
    initialized_ = true;
}

void LibraryModel::shutdown(Prediction& p) {
    if (!initialized_) {
        return;
    }
    p.calls.push_back("Cleanup()");
    // The driver name and the raw answer counters survive the close, so a reopened session
    // continues each script where it stopped.
    initialized_ = hasSystem_ = hasRaw_ = false;
}

// Exactly one of `xyz` and `t` is used, chosen by whether `t` is null. Without a delivery neither
// is written.
bool LibraryModel::raw(int operation, Prediction& p, float* xyz, double* t) {
    p.calls.push_back(kRawCalls[operation]);
    const auto& answers = s_.rawImu[operation];
    if (answers.empty()) {
        return false;
    }
    // The last answer repeats: with two answers, successive calls take indexes 0, 1, 1. An answer
    // that does not deliver is used up as well.
    uint32_t& calls = rawCalls_[operation];
    const TamberlaneRuntimeImuAnswer& answer =
        answers[calls < answers.size() ? calls : answers.size() - 1];
    ++calls;
    if (!answer.delivers) {
        return false;
    }
    if (t != nullptr) {
        *t = answer.timestamp_s;
    } else {
        xyz[0] = answer.x;
        xyz[1] = answer.y;
        xyz[2] = answer.z;
    }
    return true;
}

bool LibraryModel::readRecord(bool gyroscope, Prediction& p, float* xyz) {
    if (!ioBufferCached_) {
        p.calls.push_back("GetGenericInterface(\"IVRIOBuffer_002\")");
        // Only success is cached. Once fetched, the interface stays in use until the next open,
        // even if the runtime stops serving it.
        ioBufferCached_ = s_.ioBufferServed;
        if (!ioBufferCached_) {
            return false;
        }
    }
    const std::string path =
        gyroscope ? testhost::kGyroscopeBufferPath : testhost::kAccelerometerBufferPath;
    const TamberlaneRuntimeIoBufferScript& b =
        gyroscope ? s_.gyroscopeBuffer : s_.accelerometerBuffer;
    p.calls.push_back("IOBuffer.Open(\"" + path + "\", 1, 12, 1, handle=0)");
    // A failed open or a zero handle leads to neither Read nor Close.
    if (b.open_result != 0 || b.handle == 0) {
        return false;
    }
    const std::string handle = std::to_string(b.handle);
    p.calls.push_back("IOBuffer.Read(" + handle + ", 12, read=0)");
    // Close follows the read whatever it returned, so it is logged before the read is judged.
    p.calls.push_back("IOBuffer.Close(" + handle + ")");
    // Only a full record of three floats counts; 8, 11 or 16 bytes are refused and `xyz` stays as
    // it was.
    if (b.read_result != 0 || b.bytes_read != 12) {
        return false;
    }
    xyz[0] = b.x;
    xyz[1] = b.y;
    xyz[2] = b.z;
    return true;
}

// Tries the raw interface, then the pose's angular velocity, then a last source, then zeros. An
// invalid pose does not matter here, unlike for the accelerometer.
void LibraryModel::gyroscope(Prediction& p, float* xyz) {
    if (hasRaw_ && raw(0, p, xyz, nullptr)) {
        return;
    }
    p.calls.push_back(kImuPoses);
    if (s_.connected) {
        std::memcpy(xyz, s_.angularVelocity.data(), 3 * sizeof(float));
        return;
    }
    // With the raw interface present the IO buffer is not asked. This second raw call takes the
    // next scripted answer, so it can deliver where the first did not.
    if (hasRaw_ ? raw(0, p, xyz, nullptr) : readRecord(true, p, xyz)) {
        return;
    }
    xyz[0] = xyz[1] = xyz[2] = 0.0f;
}

void LibraryModel::accelerometer(Prediction& p, float* xyz) {
    if (hasRaw_ && raw(1, p, xyz, nullptr)) {
        return;
    }
    p.calls.push_back(kImuPoses);
    // Gravity stands in only when the pose is valid too; a connected headset alone falls through
    // to the last source.
    if (s_.connected && s_.poseValid) {
        xyz[0] = 0.0f;
        xyz[1] = gravityY();
        xyz[2] = 0.0f;
        return;
    }
    if (hasRaw_ ? raw(1, p, xyz, nullptr) : readRecord(false, p, xyz)) {
        return;
    }
    xyz[0] = xyz[1] = xyz[2] = 0.0f;
}

Prediction LibraryModel::call(Op op, const Outputs& before, int nullArgument) {
    Prediction p;
    // Outputs that the call does not write must keep the caller's values.
    p.outputs = before;
    float* gyro = p.outputs.v.data();
    float* accel = p.outputs.v.data() + 3;
    const bool refused = !usable() || needsPointers(op, nullArgument);
    switch (op) {
        case Op::Initialize:
            initialize(p);
            break;
        case Op::Shutdown:
            shutdown(p);
            break;
        case Op::Gyroscope:
            if (!refused) {
                gyroscope(p, gyro);
                p.result = 1;
            }
            break;
        case Op::Accelerometer:
            if (!refused) {
                accelerometer(p, accel);
                p.result = 1;
            }
            break;
        case Op::Available:
            if (!refused) {
                p.calls.push_back(kConnected);
                float scratch[3];
                // A disconnected headset ends the check before any read. Otherwise the values are
                // dropped, but the read still uses up a gyroscope answer.
                p.result = s_.connected &&
                           (hasRaw_ ? raw(0, p, scratch, nullptr) : readRecord(true, p, scratch));
            }
            break;
        case Op::Timestamp:
            if (!refused && hasRaw_) {
                p.result = raw(2, p, nullptr, &p.outputs.t);
            }
            break;
        case Op::Complete:
            if (refused) {
                break;
            }
            if (hasRaw_) {
                // All three calls are made before the results are combined, because chaining them
                // with && would skip the later ones. Values that were delivered stay written even
                // when the result is 0.
                const bool g = raw(0, p, gyro, nullptr);
                const bool a = raw(1, p, accel, nullptr);
                const bool t = raw(2, p, nullptr, &p.outputs.t);
                p.result = g && a && t;
            } else {
                // Without the raw interface the floats are filled in, but there is no timestamp,
                // so `t` is untouched and the result stays 0.
                gyroscope(p, gyro);
                accelerometer(p, accel);
            }
            break;
        case Op::Connected:
            if (!refused) {
                p.calls.push_back(kConnected);
                p.result = s_.connected;
            }
            break;
        case Op::TrackingValid:
            if (!refused) {
                p.calls.push_back(kStandingPose);
                p.result = s_.poseValid;
            }
            break;
        case Op::TrackingState:
            if (!refused) {
                p.calls.push_back(kStandingPose);
                // Disconnected gives 1 whatever the pose says; connected gives 3 with a valid pose
                // and 2 without.
                p.result = !s_.connected ? 1 : s_.poseValid ? 3 : 2;
            }
            break;
        case Op::DriverName:
        case Op::ToggleHeadset:
        case Op::ToggleIoBufferServed:
        case Op::RescriptRawImu:
            break;
    }
    p.driverName = driverName_;
    return p;
}

}  // namespace model
