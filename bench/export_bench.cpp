// What an export costs beside the runtime calls it makes. Each export is
// timed in its main source chains against the project's runtime (call log
// off), interleaved with the same runtime calls made directly on the same
// runtime objects: batch after batch, in turn, the fastest batch of each
// kept, so that drift of the machine between two separately timed cases
// cannot pass for a cost. The table gives both, their difference and
// ratio, and the allocations per call.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <openvr.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include <raw_imu_data.h>
#include "allocation_counter.h"
#include "analysis_speed.h"
#include "host_library.h"
#include "project_runtime.h"
#include "reader_speed.h"
#include "recording_load.h"

namespace {

using tamberlane_host::PluginApi;
using tamberlane_host::RuntimeControl;

RuntimeControl runtime;
PluginApi plugin;

// The runtime objects the library itself talks to, fetched through the
// same openvr_api the library loaded.
struct Direct {
    decltype(&vr::VR_GetGenericInterface) getInterface;
    decltype(&vr::VR_GetInitToken) getInitToken;
    decltype(&vr::VR_InitInternal2) initInternal;
    decltype(&vr::VR_IsInterfaceVersionValid) isVersionValid;
    decltype(&vr::VR_ShutdownInternal) shutdownInternal;
    vr::IVRSystem* system;
    tamberlane::IVRRawIMUData* rawImu;
    vr::IVRIOBuffer* ioBuffer;
} direct;

void fetchDirectInterfaces() {
    vr::EVRInitError error;
    direct.system = static_cast<vr::IVRSystem*>(direct.getInterface(vr::IVRSystem_Version, &error));
    direct.rawImu = static_cast<tamberlane::IVRRawIMUData*>(
        direct.getInterface(tamberlane::kRawImuDataVersion, &error));
    direct.ioBuffer =
        static_cast<vr::IVRIOBuffer*>(direct.getInterface(vr::IVRIOBuffer_Version, &error));
}

// The measured stream's case: ten samples a call, read into the host's
// array or, directly, into the runtime's own.
constexpr vr::IOBufferHandle_t kStreamHandle = 9;
constexpr uint32_t kStreamSamples = 10;
TamberlaneIMUStreamSample streamSamples[kStreamSamples];
uint32_t streamCount;
vr::ImuSample_t runtimeSamples[kStreamSamples];
TamberlaneIMUStreamStatus streamStatus;
TamberlaneIMUStreamStatus statusSource;
TamberlaneIMUDevice listed[4];
TamberlaneIMUDevice listedSource[4];

// The scenario each case runs in, named after the source that delivers.
enum class Chain { RawImu, Pose, IoBuffers, ConnectedWithIoBuffers, Status, Stream, Devices, None };

const char* chainName(Chain chain) {
    switch (chain) {
        case Chain::RawImu:
            return "raw IMU";
        case Chain::Pose:
            return "pose";
        case Chain::IoBuffers:
        case Chain::ConnectedWithIoBuffers:
            return "IO buffer";
        case Chain::Status:
            return "-";
        case Chain::Stream:
            return "measured stream, 10 samples";
        case Chain::Devices:
            return "four devices, between refreshes";
        case Chain::None:
            return "";
    }
    return "";
}

void setUpScenario(Chain chain) {
    runtime.Reset();
    runtime.SetCallLogEnabled(false);
    const TamberlaneRuntimeImuAnswer answer = {true, 0.5f, -9.5f, 0.25f, 1.0};
    if (chain == Chain::RawImu) {
        runtime.SetRawImuServed(true, 0);
        for (int32_t op = 0; op < 3; ++op) {
            runtime.ScriptRawImu(op, &answer, 1);
        }
    }
    // Without a connected headset the gyroscope and accelerometer chains
    // reach the IO buffers; IsRawIMUDataAvailable needs it connected.
    runtime.SetHeadset(chain != Chain::IoBuffers, true);
    const TamberlaneRuntimeIoBufferScript gyro = {0, 7, 0, 12, 0.1f, 0.2f, 0.3f};
    const TamberlaneRuntimeIoBufferScript accel = {0, 8, 0, 12, 0.0f, -9.8f, 0.0f};
    runtime.ScriptIoBuffer("/dev/imu/hmd", &gyro);
    runtime.ScriptIoBuffer("/dev/imu/hmd/accel", &accel);
    if (chain == Chain::Stream) {
        // An endless stream of ten queued samples, one read's worth.
        const char serial[] = "LHR-BENCH001";
        runtime.SetSerialNumber(serial, sizeof serial, 0);
        const TamberlaneRuntimeStreamScript script = {0, kStreamHandle, 0, 0, 0, 1};
        runtime.ScriptImuStream("/devices/lighthouse/LHR-BENCH001/imu", &script);
        std::vector<TamberlaneRuntimeStreamSample> samples(kStreamSamples);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            samples[i] = {
                static_cast<double>(i) * 0.001, {0.1, -9.8, 0.2}, {0.01, 0.02, 0.03}, 0, 0};
        }
        runtime.PushImuStreamSamples(samples.data(), kStreamSamples);
    }
    if (chain == Chain::Devices) {
        const char serial[] = "LHR-BENCH001";
        runtime.SetSerialNumber(serial, sizeof serial, 0);
        runtime.SetDevice(2, vr::TrackedDeviceClass_Controller, 1, true, "LHR-BENCH002");
        runtime.SetDevice(3, vr::TrackedDeviceClass_Controller, 2, true, "LHR-BENCH003");
        runtime.SetDevice(4, vr::TrackedDeviceClass_GenericTracker, 0, true, "LHR-BENCH004");
    }
    if (!plugin.InitializePlugin() || (chain == Chain::Stream && !plugin.IsIMUStreamAvailable()) ||
        (chain == Chain::Devices && plugin.ListIMUDevices(listed, 4) != 4)) {
        std::fprintf(stderr, "InitializePlugin or the stream's opening failed\n");
        std::abort();
    }
    fetchDirectInterfaces();
}

// The calls the pose step makes.
void poses(vr::ETrackingUniverseOrigin origin, uint32_t count) {
    vr::TrackedDevicePose_t array[vr::k_unMaxTrackedDeviceCount];
    direct.system->GetDeviceToAbsoluteTrackingPose(origin, 0.0f, array, count);
    benchmark::DoNotOptimize(array[0].bDeviceIsConnected);
}

// The calls one IO-buffer read makes, the accessor's token check included.
void ioRead(const char* path) {
    benchmark::DoNotOptimize(direct.getInitToken());
    vr::IOBufferHandle_t handle = 0;
    direct.ioBuffer->Open(path, vr::IOBufferMode_Read, 12, 1, &handle);
    float record[3];
    uint32_t read = 0;
    direct.ioBuffer->Read(handle, record, 12, &read);
    direct.ioBuffer->Close(handle);
    benchmark::DoNotOptimize(record[0]);
}

float x, y, z, ax, ay, az;
double t;

void readHostClock() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    benchmark::DoNotOptimize(now.tv_nsec);
}

struct Case {
    std::string exportName;
    Chain chain;
    std::function<void()> viaExport;
    std::function<void()> viaRuntime;  // empty: the export asks the runtime nothing
};

std::vector<Case> cases() {
    using vr::TrackingUniverseRawAndUncalibrated;
    using vr::TrackingUniverseStanding;
    return {
        {"GetRawGyroscopeData", Chain::RawImu, [] { plugin.GetRawGyroscopeData(&x, &y, &z); },
         [] { direct.rawImu->GetGyroscopeData(&x, &y, &z); }},
        {"GetRawGyroscopeData", Chain::Pose, [] { plugin.GetRawGyroscopeData(&x, &y, &z); },
         [] { poses(TrackingUniverseRawAndUncalibrated, 64); }},
        {"GetRawGyroscopeData", Chain::IoBuffers, [] { plugin.GetRawGyroscopeData(&x, &y, &z); },
         [] {
             poses(TrackingUniverseRawAndUncalibrated, 64);
             ioRead("/dev/imu/hmd");
         }},
        {"GetRawAccelerometerData", Chain::RawImu,
         [] { plugin.GetRawAccelerometerData(&x, &y, &z); },
         [] { direct.rawImu->GetAccelerometerData(&x, &y, &z); }},
        {"GetRawAccelerometerData", Chain::Pose, [] { plugin.GetRawAccelerometerData(&x, &y, &z); },
         [] { poses(TrackingUniverseRawAndUncalibrated, 64); }},
        {"GetRawAccelerometerData", Chain::IoBuffers,
         [] { plugin.GetRawAccelerometerData(&x, &y, &z); },
         [] {
             poses(TrackingUniverseRawAndUncalibrated, 64);
             ioRead("/dev/imu/hmd/accel");
         }},
        {"IsRawIMUDataAvailable", Chain::RawImu, [] { plugin.IsRawIMUDataAvailable(); },
         [] {
             direct.system->IsTrackedDeviceConnected(0);
             direct.rawImu->GetGyroscopeData(&x, &y, &z);
         }},
        {"IsRawIMUDataAvailable", Chain::ConnectedWithIoBuffers,
         [] { plugin.IsRawIMUDataAvailable(); },
         [] {
             direct.system->IsTrackedDeviceConnected(0);
             ioRead("/dev/imu/hmd");
         }},
        {"GetIMUSampleTimestamp", Chain::RawImu, [] { plugin.GetIMUSampleTimestamp(&t); },
         [] { direct.rawImu->GetSampleTimestamp(&t); }},
        {"GetCompleteIMUSampleData", Chain::RawImu,
         [] { plugin.GetCompleteIMUSampleData(&t, &x, &y, &z, &ax, &ay, &az); },
         [] {
             direct.rawImu->GetGyroscopeData(&x, &y, &z);
             direct.rawImu->GetAccelerometerData(&ax, &ay, &az);
             direct.rawImu->GetSampleTimestamp(&t);
         }},
        {"GetCompleteIMUSampleData", Chain::Pose,
         [] { plugin.GetCompleteIMUSampleData(&t, &x, &y, &z, &ax, &ay, &az); },
         [] {
             poses(TrackingUniverseRawAndUncalibrated, 64);
             poses(TrackingUniverseRawAndUncalibrated, 64);
         }},
        {"IsHeadsetConnected", Chain::Status, [] { plugin.IsHeadsetConnected(); },
         [] { direct.system->IsTrackedDeviceConnected(0); }},
        {"IsTrackingValid", Chain::Status, [] { plugin.IsTrackingValid(); },
         [] { poses(TrackingUniverseStanding, 1); }},
        {"GetTrackingState", Chain::Status, [] { plugin.GetTrackingState(); },
         [] { poses(TrackingUniverseStanding, 1); }},
        {"GetIMUStreamSamples", Chain::Stream,
         [] {
             plugin.GetIMUStreamSamples(streamSamples, kStreamSamples, &streamCount);
             benchmark::DoNotOptimize(streamSamples[0].timestamp_s);
         },
         [] {
             // What the export must do at least: the Read, and one read of
             // the host's clock for the status's times.
             direct.ioBuffer->Read(kStreamHandle, runtimeSamples, sizeof runtimeSamples,
                                   &streamCount);
             benchmark::DoNotOptimize(runtimeSamples[0].fSampleTime);
             readHostClock();
         }},
        {"GetIMUStreamStatus", Chain::Stream,
         [] {
             plugin.GetIMUStreamStatus(&streamStatus);
             benchmark::DoNotOptimize(streamStatus.delivered);
         },
         [] {
             // What the export must do at least: fill the host's struct.
             std::memcpy(&streamStatus, &statusSource, sizeof streamStatus);
             benchmark::DoNotOptimize(streamStatus.delivered);
             benchmark::ClobberMemory();
         }},
        // Against the headset's own export: what the device index costs.
        {"GetDeviceIMUStreamSamples(0) vs GetIMUStreamSamples", Chain::Stream,
         [] {
             plugin.GetDeviceIMUStreamSamples(0, streamSamples, kStreamSamples, &streamCount);
             benchmark::DoNotOptimize(streamSamples[0].timestamp_s);
         },
         [] {
             plugin.GetIMUStreamSamples(streamSamples, kStreamSamples, &streamCount);
             benchmark::DoNotOptimize(streamSamples[0].timestamp_s);
         }},
        {"ListIMUDevices", Chain::Devices,
         [] { benchmark::DoNotOptimize(plugin.ListIMUDevices(listed, 4)); },
         [] {
             // What the export must do at least: copy the four entries, and
             // read the host's clock to know whether to read them again.
             std::memcpy(listed, listedSource, sizeof listed);
             benchmark::ClobberMemory();
             readHostClock();
         }},
        {"GetDriverName",
         Chain::Status,
         [] { benchmark::DoNotOptimize(plugin.GetDriverName()); },
         {}},
    };
}

// One full session, through the exports or through the openvr_api and
// runtime calls they make.
void sessionViaExports() {
    plugin.InitializePlugin();
    plugin.ShutdownPlugin();
}

void sessionDirect() {
    vr::EVRInitError error;
    direct.initInternal(&error, vr::VRApplication_Background, nullptr);
    direct.isVersionValid(vr::IVRSystem_Version);
    auto* system = static_cast<vr::IVRSystem*>(direct.getInterface(vr::IVRSystem_Version, &error));
    direct.getInterface(tamberlane::kRawImuDataVersion, &error);
    char name[256];
    vr::ETrackedPropertyError property = vr::TrackedProp_Success;
    system->GetStringTrackedDeviceProperty(0, vr::Prop_TrackingSystemName_String, name, 256,
                                           &property);
    direct.shutdownInternal();
}

using Clock = std::chrono::steady_clock;

double batchNs(const std::function<void()>& call, long calls) {
    const Clock::time_point start = Clock::now();
    for (long i = 0; i < calls; ++i) {
        call();
    }
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
           static_cast<double>(calls);
}

struct Pair {
    double exportNs;
    double directNs;  // negative: nothing to compare with
    double allocsPerCall;
};

// The two in turn, kRounds batches of about 1 ms each, the fastest batch
// of each kept.
Pair timePair(const std::function<void()>& viaExport, const std::function<void()>& viaRuntime) {
    constexpr int kRounds = 101;
    constexpr double kBatchNs = 1e6;
    const long calls =
        std::max(1L, static_cast<long>(kBatchNs / std::max(1.0, batchNs(viaExport, 1000))));
    Pair pair = {1e300, viaRuntime ? 1e300 : -1.0, 0.0};
    uint64_t allocated = 0;
    for (int round = 0; round < kRounds; ++round) {
        allocations::startCounting();
        pair.exportNs = std::min(pair.exportNs, batchNs(viaExport, calls));
        allocated += allocations::stopCounting();
        if (viaRuntime) {
            pair.directNs = std::min(pair.directNs, batchNs(viaRuntime, calls));
        }
    }
    pair.allocsPerCall = static_cast<double>(allocated) / (static_cast<double>(calls) * kRounds);
    return pair;
}

// The clock read the stream's drain adds to the runtime's calls, timed
// alone: in a loop of nothing else it costs less than beside a Read.
double clockReadNs() {
    return batchNs(readHostClock, 1000000);
}

}  // namespace

int main(int argc, char** argv) {
    runtime = tamberlane_host::takeRuntime();
    void* library = tamberlane_host::openLibrary(tamberlane_host::pluginBesideExecutable());
    void* openvrApi =
        tamberlane_host::openLibrary(tamberlane_host::executableFolder() + "libopenvr_api.so");
    if (library == nullptr || openvrApi == nullptr ||
        !tamberlane_host::resolvePluginApi(library, plugin).empty()) {
        std::fprintf(stderr, "cannot load the library: %s\n",
                     tamberlane_host::lastLoadError().c_str());
        return 1;
    }
#define TAMBERLANE_RESOLVE(field, name) \
    direct.field =                      \
        reinterpret_cast<decltype(direct.field)>(tamberlane_host::findSymbol(openvrApi, name))
    TAMBERLANE_RESOLVE(getInterface, "VR_GetGenericInterface");
    TAMBERLANE_RESOLVE(getInitToken, "VR_GetInitToken");
    TAMBERLANE_RESOLVE(initInternal, "VR_InitInternal2");
    TAMBERLANE_RESOLVE(isVersionValid, "VR_IsInterfaceVersionValid");
    TAMBERLANE_RESOLVE(shutdownInternal, "VR_ShutdownInternal");
#undef TAMBERLANE_RESOLVE

    bench::registerRecordingLoad(runtime, plugin);
    bench::registerReaderSpeed();
    bench::registerAnalysisSpeed();

    // Colour only for a terminal, and never when asked not to: the
    // reporter's own default colours every output.
    bool colour = isatty(fileno(stdout)) != 0;
    for (int i = 1; i < argc; ++i) {
        colour = colour && std::string(argv[i]) != "--benchmark_color=false";
    }
    benchmark::Initialize(&argc, argv);
    benchmark::ConsoleReporter reporter(colour ? benchmark::ConsoleReporter::OO_ColorTabular
                                               : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf(
        "\n| Export (source chain) | export ns/call | direct runtime calls ns | difference ns | "
        "ratio | allocations/call |\n|---|---:|---:|---:|---:|---:|\n");
    std::vector<Case> all = cases();
    all.push_back(
        {"InitializePlugin + ShutdownPlugin", Chain::None, sessionViaExports, sessionDirect});
    for (const Case& c : all) {
        Pair pair = {};
        if (c.chain == Chain::None) {
            setUpScenario(Chain::RawImu);
            plugin.ShutdownPlugin();
            pair = timePair(c.viaExport, c.viaRuntime);
        } else {
            setUpScenario(c.chain);
            pair = timePair(c.viaExport, c.viaRuntime);
            plugin.ShutdownPlugin();
        }
        const std::string label =
            c.chain == Chain::None ? c.exportName : c.exportName + " (" + chainName(c.chain) + ")";
        char directNs[32] = "-", difference[32] = "-", ratio[32] = "-";
        if (pair.directNs >= 0) {
            std::snprintf(directNs, sizeof directNs, "%.1f", pair.directNs);
            std::snprintf(difference, sizeof difference, "%+.1f", pair.exportNs - pair.directNs);
            std::snprintf(ratio, sizeof ratio, "%.2f", pair.exportNs / pair.directNs);
        }
        std::printf("| %s | %.1f | %s | %s | %s | %.0f |\n", label.c_str(), pair.exportNs, directNs,
                    difference, ratio, pair.allocsPerCall);
    }
    std::printf("\nOne read of the host's monotonic clock: %.1f ns\n", clockReadNs());
    benchmark::Shutdown();
    return 0;
}
