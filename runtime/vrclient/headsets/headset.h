// What the runtime module's interface slots ask of the headset behind them.
// The scripted, simulated and replayed headsets each implement it; the
// slots never know which one answers.
#ifndef TAMBERLANE_RUNTIME_HEADSETS_HEADSET_H
#define TAMBERLANE_RUNTIME_HEADSETS_HEADSET_H

#include <tamberlane_runtime.h>

#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/openvr_types.h"

namespace runtime {

constexpr int32_t kInitNone = 0;
constexpr int32_t kInitFileNotFound = 103;
constexpr int32_t kInitInterfaceNotFound = 105;
constexpr int32_t kInitHmdNotFound = 108;
constexpr int32_t kInitNotInitialized = 109;

// Pose records: tracking results, and the universe IMU queries ask in.
constexpr int32_t kTrackingUninitialized = 1;
constexpr int32_t kTrackingRunningOk = 200;
constexpr int32_t kRawUniverse = 2;

constexpr int32_t kIoBufferSuccess = 0;
constexpr int32_t kIoBufferOperationFailed = 100;
constexpr int32_t kIoBufferInvalidHandle = 101;
constexpr int32_t kIoBufferInvalidArgument = 102;
constexpr int32_t kIoBufferPathDoesNotExist = 104;

// The tracking-system name property as the runtime answers it: the bytes it
// writes (NUL included when terminated) and the property error.
struct NameAnswer {
    const char* bytes;
    uint32_t length;
    int32_t error;
};

constexpr int32_t kPropSuccess = 0;
constexpr int32_t kPropValueNotProvided = 7;

constexpr int32_t kSerialNumberProperty = 1002;

// Tracked-device classes, and how many indices there are (0 the headset).
constexpr int32_t kClassInvalid = 0;
constexpr int32_t kClassHmd = 1;
constexpr int32_t kClassController = 2;
constexpr int32_t kClassTracker = 3;
constexpr int32_t kClassTrackingReference = 4;
constexpr uint32_t kDeviceCount = 64;
constexpr int32_t kImuToHeadProperty = 2063;
constexpr int32_t kFirstCalibrationProperty = 2064;  // gyro bias, gyro scale, accel bias, scale
constexpr uint32_t kMatrix34Tag = 20;
constexpr uint32_t kVector3Tag = 22;
constexpr uint32_t kStreamSampleSize = 64;

// Whether `path` is the IMU stream of the device whose serial is `serial`:
// "/devices/lighthouse/<serial>/imu".
inline bool isStreamPath(const char* path, const char* serial) {
    constexpr std::string_view kStart = "/devices/lighthouse/";
    constexpr std::string_view kEnd = "/imu";
    const std::string_view text = path;
    const std::string_view device = serial;
    return text.size() == kStart.size() + device.size() + kEnd.size() &&
           text.substr(0, kStart.size()) == kStart &&
           text.substr(kStart.size(), device.size()) == device &&
           text.substr(kStart.size() + device.size()) == kEnd;
}

// A stream Read's destination, filled sample after sample and never past
// the bytes it asked for.
class StreamOutput {
public:
    StreamOutput(void* destination, uint32_t bytes)
        : out_(static_cast<unsigned char*>(destination)), bytes_(bytes) {}

    bool room() const { return written_ + kStreamSampleSize <= bytes_; }
    // The first `size` bytes of `sample` (all of it by default), when they fit.
    void put(const TamberlaneRuntimeStreamSample& sample, uint32_t size = kStreamSampleSize) {
        if (written_ + size <= bytes_) {
            std::memcpy(out_ + written_, &sample, size);
            written_ += size;
        }
    }
    uint32_t written() const { return written_; }

private:
    unsigned char* out_;
    uint32_t bytes_;
    uint32_t written_ = 0;
};

// An array property (three floats, or a 3x4 matrix's twelve): its error,
// the size it reports, its values.
struct ArrayAnswer {
    int32_t error;
    uint32_t size;
    float values[12];
};

// What one IO-buffer Read answers: its result, the bytes it reports, and
// the record those bytes come from.
struct ReadAnswer {
    int32_t result;
    uint32_t bytes;
    float record[3];
};

class Headset {
public:
    virtual ~Headset() = default;

    // A session opens: the init error the runtime reports (0 opens it).
    virtual int32_t open() = 0;

    // Whether `version` is handed out, and what IsInterfaceVersionValid and
    // an unserved GetGenericInterface report for it.
    virtual bool serves(const char* version) = 0;
    virtual int32_t versionError(const char* version) {
        return serves(version) ? kInitNone : kInitInterfaceNotFound;
    }
    virtual int32_t unservedError(const char*) { return kInitInterfaceNotFound; }
    // The error reported with an interface that is handed out: 0, unless
    // the headset breaks the contract.
    virtual int32_t servedError(const char*) { return kInitNone; }

    // Entry 0 of a pose query; `origin` is the tracking universe. False
    // when the query writes no pose at all (a contract breach).
    virtual bool pose(int32_t origin, PoseRecord& pose) = 0;
    virtual bool connected() = 0;
    virtual NameAnswer trackingSystemName() = 0;

    // The raw IMU interface: `operation` is TAMBERLANE_RUNTIME_GYROSCOPE or
    // _ACCELEROMETER; false delivers nothing.
    virtual bool rawVector(int32_t operation, float values[3]) = 0;
    virtual bool rawTimestamp(double& timestamp_s) = 0;

    // The IO buffers: Open's result (setting `handle` on success), and
    // false from readBuffer for a handle that was never opened.
    virtual int32_t openBuffer(const char* path, int32_t mode, uint32_t elementSize,
                               uint64_t& handle) = 0;
    virtual bool readBuffer(uint64_t handle, ReadAnswer& answer) = 0;

    // The IMU stream and what goes with it. Device 0's serial number, and an
    // array property of it asked with `tag` (the factory calibration, the
    // IMU's transform).
    virtual NameAnswer serialNumber() { return {"", 0, kPropValueNotProvided}; }
    virtual ArrayAnswer arrayProperty(int32_t, uint32_t) { return {kPropValueNotProvided, 0, {}}; }
    // A Read of the stream: false for a handle that is not the stream's;
    // otherwise its result and the bytes it reports, having written at most
    // `bytes` into `destination`.
    virtual bool readStream(uint64_t, void*, uint32_t, int32_t&, uint32_t&) { return false; }
    virtual void closeBuffer(uint64_t) {}

    // The devices by tracked-device index, 0 the headset: by default the
    // headset alone.
    virtual bool deviceConnected(uint32_t device) { return device == 0 && connected(); }
    virtual int32_t deviceClass(uint32_t device) { return device == 0 ? kClassHmd : kClassInvalid; }
    virtual int32_t deviceRole(uint32_t) { return 0; }
    virtual NameAnswer deviceSerial(uint32_t device) {
        return device == 0 ? serialNumber() : NameAnswer{"", 0, kPropValueNotProvided};
    }
    virtual ArrayAnswer deviceArrayProperty(uint32_t device, int32_t property, uint32_t tag) {
        return device == 0 ? arrayProperty(property, tag)
                           : ArrayAnswer{kPropValueNotProvided, 0, {}};
    }
};

}  // namespace runtime

#endif
