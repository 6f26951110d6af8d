// Thousands of seeded random runs: a random runtime scenario and a random
// sequence of export calls (opens and closes among them, and changes to the
// runtime between calls). The model predicts each call's result, outputs,
// runtime calls and diagnostics; the real library must match all of them.
//
// TAMBERLANE_FAULT_RUNS sets the number of runs (default 10000; 1000 on
// Windows against the official openvr_api), and
// TAMBERLANE_FAULT_SEED replays one run; a failure prints its seed.
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "io_buffer_paths.h"
#include "library_model.h"
#include "openvr_api_in_use.h"
#include "plugin_test.h"
#include "random_scenario.h"
#include "scenario.h"

namespace testhost {
namespace {

using model::Op;
using model::Outputs;

constexpr uint64_t kDefaultRuns = 10000;
constexpr uint64_t kFirstSeed = 0x7A3B;
constexpr int kCallsPerRun = 40;

const char* const kOpNames[] = {"InitializePlugin",
                                "ShutdownPlugin",
                                "GetDriverName",
                                "GetRawGyroscopeData",
                                "GetRawAccelerometerData",
                                "IsRawIMUDataAvailable",
                                "GetIMUSampleTimestamp",
                                "GetCompleteIMUSampleData",
                                "IsHeadsetConnected",
                                "IsTrackingValid",
                                "GetTrackingState",
                                "(runtime: headset changes)",
                                "(runtime: IO buffers change)",
                                "(runtime: raw IMU rescripted)"};

// Each run opens sessions inside openvr_api. Where sessions are costly
// (the official DLL under Wine, about 40 ms a run) a tenth of the runs play,
// and the rarest draw of a run (one of the three init errors, 5% of runs)
// still comes about 50 times. Every run plays against the stand-in, and on
// Linux against both.
uint64_t defaultRuns() {
    return sessionsAreCostly() ? kDefaultRuns / 10 : kDefaultRuns;
}

uint64_t environmentNumber(const char* name, uint64_t fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::strtoull(value, nullptr, 0) : fallback;
}

void apply(const model::Scenario& s) {
    const RuntimeControl& r = runtime();
    r.Reset();
    r.SetInitError(s.initError);
    r.SetSystemVersionValid(s.systemVersionValid);
    r.SetSystemServed(s.systemServed);
    r.SetRawImuServed(s.rawImuServed, s.rawImuError);
    r.SetIoBufferServed(s.ioBufferServed);
    r.setName(s.name, s.namePropertyError);
    r.SetHeadset(s.connected, s.poseValid);
    r.SetAngularVelocity(s.angularVelocity[0], s.angularVelocity[1], s.angularVelocity[2]);
    for (int op = 0; op < 3; ++op) {
        scriptRawImu(op, s.rawImu[op]);
    }
    r.ScriptIoBuffer(kGyroscopeBufferPath, &s.gyroscopeBuffer);
    r.ScriptIoBuffer(kAccelerometerBufferPath, &s.accelerometerBuffer);
}

// Makes the call on the real library and returns what it did; `err`
// captures the whole run, of which this call wrote what lies past `seenErr`.
model::Prediction perform(const Plugin& plugin, Op op, const Outputs& before, int nullArgument,
                          const StderrCapture& err, size_t& seenErr) {
    model::Prediction seen;
    seen.outputs = before;
    Outputs& o = seen.outputs;
    auto f = [&](int i) { return nullArgument == i + 1 ? nullptr : &o.v[i]; };
    double* t = nullArgument == 0 ? nullptr : &o.t;
    switch (op) {
        case Op::Initialize:
            seen.result = plugin.InitializePlugin();
            break;
        case Op::Shutdown:
            plugin.ShutdownPlugin();
            break;
        case Op::Gyroscope:
            seen.result = plugin.GetRawGyroscopeData(f(0), f(1), f(2));
            break;
        case Op::Accelerometer:
            seen.result = plugin.GetRawAccelerometerData(f(3), f(4), f(5));
            break;
        case Op::Available:
            seen.result = plugin.IsRawIMUDataAvailable();
            break;
        case Op::Timestamp:
            seen.result = plugin.GetIMUSampleTimestamp(t);
            break;
        case Op::Complete:
            seen.result = plugin.GetCompleteIMUSampleData(t, f(0), f(1), f(2), f(3), f(4), f(5));
            break;
        case Op::Connected:
            seen.result = plugin.IsHeadsetConnected();
            break;
        case Op::TrackingValid:
            seen.result = plugin.IsTrackingValid();
            break;
        case Op::TrackingState:
            seen.result = plugin.GetTrackingState();
            break;
        case Op::DriverName:
        case Op::ToggleHeadset:
        case Op::ToggleIoBufferServed:
        case Op::RescriptRawImu:
            break;
    }
    const std::string written = err.text();
    seen.stderrText = written.substr(seenErr);
    seenErr = written.size();
    seen.calls = runtime().takeCalls();
    seen.driverName = plugin.GetDriverName();
    return seen;
}

bool sameBits(const Outputs& a, const Outputs& b) {
    return std::memcmp(&a.t, &b.t, sizeof a.t) == 0 &&
           std::memcmp(a.v.data(), b.v.data(), sizeof(float) * 6) == 0;
}

std::string describe(const Outputs& o) {
    std::ostringstream text;
    text.precision(9);
    text << "t=" << o.t << " v=";
    for (float v : o.v) {
        text << v << ' ';
    }
    return text.str();
}

std::string joined(const std::vector<std::string>& calls) {
    std::string text;
    for (const std::string& call : calls) {
        text += "\n    " + call;
    }
    return text;
}

// Returns "" when the whole run matched the model, else what differed.
std::string runOnce(uint64_t seed) {
    model::Random random(seed);
    model::Scenario scenario = model::randomScenario(random);
    apply(scenario);
    model::LibraryModel expected(scenario);
    Plugin plugin = loadPlugin(tamberlane_host::pluginBesideExecutable());
    if (plugin.library == nullptr) {
        return "cannot load the library";
    }
    std::string trace;
    std::string failure;
    const StderrCapture err;
    size_t seenErr = 0;
    Outputs outputs = {-1.0, {1, 2, 3, 4, 5, 6}};
    for (int i = 0; i < kCallsPerRun && failure.empty(); ++i) {
        // Opens are frequent enough that most runs spend time in a session.
        const Op op = random.chance(20) ? Op::Initialize : static_cast<Op>(random.below(14));
        const int nullArgument = random.chance(8) ? static_cast<int>(random.below(7)) : -1;
        trace += std::string("\n  ") + kOpNames[static_cast<int>(op)] +
                 (nullArgument >= 0 ? " null#" + std::to_string(nullArgument) : "");
        if (op == Op::ToggleHeadset) {
            scenario.connected = random.chance(50);
            scenario.poseValid = random.chance(50);
            runtime().SetHeadset(scenario.connected, scenario.poseValid);
        } else if (op == Op::ToggleIoBufferServed) {
            scenario.ioBufferServed = !scenario.ioBufferServed;
            runtime().SetIoBufferServed(scenario.ioBufferServed);
        } else if (op == Op::RescriptRawImu) {
            const int which = static_cast<int>(random.below(3));
            scenario.rawImu[which] = model::randomAnswers(random);
            scriptRawImu(which, scenario.rawImu[which]);
            expected.rescripted(which);
        }
        const model::Prediction want = expected.call(op, outputs, nullArgument);
        const model::Prediction got = perform(plugin, op, outputs, nullArgument, err, seenErr);
        std::ostringstream diff;
        if (got.result != want.result) {
            diff << "result " << got.result << ", model " << want.result << "\n";
        }
        if (!sameBits(got.outputs, want.outputs)) {
            diff << "outputs " << describe(got.outputs) << ", model " << describe(want.outputs)
                 << "\n";
        }
        if (got.calls != want.calls) {
            diff << "runtime calls:" << joined(got.calls) << "\nmodel:" << joined(want.calls)
                 << "\n";
        }
        if (got.stderrText != want.stderrText) {
            diff << "standard error '" << got.stderrText << "', model '" << want.stderrText
                 << "'\n";
        }
        if (got.driverName != want.driverName) {
            diff << "driver name '" << got.driverName << "', model '" << want.driverName << "'\n";
        }
        failure = diff.str();
        outputs = got.outputs;
    }
    plugin.ShutdownPlugin();
    unloadPlugin(plugin);
    return failure.empty() ? "" : "calls:" + trace + "\n" + failure;
}

TEST(FaultModel, TheLibraryBehavesAsTheModelPredictsWhateverTheRuntimeAnswers) {
    const uint64_t replay = environmentNumber("TAMBERLANE_FAULT_SEED", 0);
    const uint64_t runs =
        replay != 0 ? 1 : environmentNumber("TAMBERLANE_FAULT_RUNS", defaultRuns());
    for (uint64_t run = 0; run < runs; ++run) {
        const uint64_t seed = replay != 0 ? replay : kFirstSeed + run;
        const std::string failure = runOnce(seed);
        if (!failure.empty()) {
            FAIL() << "seed " << seed << " (replay with TAMBERLANE_FAULT_SEED=" << seed << ")\n"
                   << failure;
        }
    }
    runtime().Reset();
}

}  // namespace
}  // namespace testhost
