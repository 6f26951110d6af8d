#include "headsets/selection.h"

#include <tamberlane_runtime.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "headsets/recording.h"
#include "headsets/replayed.h"
#include "headsets/simulated.h"
#include "headsets/sources.h"
#include "message_text.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <cstdlib>
#endif

namespace runtime {
namespace {

constexpr const char* kVariantSetting = "TAMBERLANE_SIMULATED_HEADSET";
constexpr const char* kLoopSetting = "TAMBERLANE_REPLAY_LOOP";
constexpr const char* kAxesSetting = "TAMBERLANE_REPLAY_AXES";
constexpr const char* kAccelerometerSignSetting = "TAMBERLANE_REPLAY_ACCEL_SIGN";

Headset* active = nullptr;
// The variant a control function chose; without one, the setting is read
// at every open.
bool variantChosen = false;
std::string chosenVariant;

}  // namespace

// The process's environment as the system holds it: on Windows the C
// runtime's copy would miss what the host set after it started.
std::string setting(const char* name) {
#if defined(_WIN32)
    // Asked for its size first: a setting is never dropped for its length.
    std::string value(GetEnvironmentVariableA(name, nullptr, 0), '\0');
    if (value.empty()) {
        return value;
    }
    const DWORD length =
        GetEnvironmentVariableA(name, value.data(), static_cast<DWORD>(value.size()));
    value.resize(length < value.size() ? length : 0);
    return value;
#else
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
#endif
}

namespace {

// "full", or "replay-step+io-buffers:PATH": a variant, or a replay of PATH
// (everything after the first colon) offering a variant's sources.
struct Choice {
    const Sources* sources = &fullSources();
    bool replay = false;
    bool stepwise = false;
    std::string path;
};

bool parseChoice(const std::string& text, Choice& choice) {
    if (text.empty()) {
        return true;
    }
    const std::size_t colon = text.find(':');
    const std::string head = text.substr(0, colon);
    if (colon == std::string::npos) {
        choice.sources = findSources(head.c_str(), head.c_str() + head.size());
        return choice.sources != nullptr;
    }
    const std::size_t plus = head.find('+');
    const std::string mode = head.substr(0, plus);
    if (mode != "replay" && mode != "replay-step") {
        return false;
    }
    choice.replay = true;
    choice.stepwise = mode == "replay-step";
    choice.path = text.substr(colon + 1);
    if (plus != std::string::npos) {
        choice.sources = findSources(head.c_str() + plus + 1, head.c_str() + head.size());
    }
    return choice.sources != nullptr && !choice.path.empty();
}

int32_t refuse(const std::string& why) {
    sayOnStandardError("tamberlane runtime: " + why);
    return kInitHmdNotFound;
}

int32_t chooseReplay(const Choice& choice) {
    AxisMapping mapping;
    const std::string axes = setting(kAxesSetting);
    if (!axes.empty() && !parseAxes(axes, mapping)) {
        return refuse(std::string(kAxesSetting) + "=" + quoted(axes) +
                      " is no axis mapping; give one of x, y, z for each head axis, with an "
                      "optional sign, such as x,z,-y");
    }
    const std::string sign = setting(kAccelerometerSignSetting);
    if (sign == "-1") {
        mapping.accelerometerSign = -1.0;
    } else if (!sign.empty() && sign != "1") {
        return refuse(std::string(kAccelerometerSignSetting) + "=" + quoted(sign) +
                      " must be 1 or -1");
    }
    const std::string loop = setting(kLoopSetting);
    if (!loop.empty() && loop != "0" && loop != "1") {
        return refuse(std::string(kLoopSetting) + "=" + quoted(loop) + " must be 0 or 1");
    }
    std::vector<RecordedSample> samples;
    std::string error;
    if (!readRecording(choice.path, mapping, samples, error)) {
        return refuse("cannot replay " + quotedPath(choice.path) + ": " + error);
    }
    const ReplaySettings settings = {choice.stepwise, loop == "1", choice.sources};
    useHeadset(replayedHeadset(std::move(samples), settings));
    return kInitNone;
}

}  // namespace

Headset& activeHeadset() {
    if (active == nullptr) {
        active = &simulatedHeadset(fullSources());
    }
    return *active;
}

void useHeadset(Headset& headset) {
    active = &headset;
}

void takeScriptedControl() {
    useHeadset(scriptedHeadset());
}

bool chooseSimulation(const char* variant) {
    Choice choice;
    if (variant != nullptr && !parseChoice(variant, choice)) {
        return false;
    }
    variantChosen = variant != nullptr;
    chosenVariant = variant != nullptr ? variant : "";
    useHeadset(simulatedHeadset(*choice.sources));
    return true;
}

int32_t openSession() {
    if (&activeHeadset() != &scriptedHeadset()) {
        const std::string variant = variantChosen ? chosenVariant : setting(kVariantSetting);
        Choice choice;
        if (!parseChoice(variant, choice)) {
            return refuse("unknown " + std::string(kVariantSetting) + " " + quoted(variant) +
                          "; known: " + variantNames());
        }
        if (!choice.replay) {
            useHeadset(simulatedHeadset(*choice.sources));
        } else if (const int32_t error = chooseReplay(choice); error != kInitNone) {
            return error;
        }
    }
    return activeHeadset().open();
}

}  // namespace runtime

extern "C" TAMBERLANE_RUNTIME_API bool TamberlaneRuntime_Simulate(const char* variant) {
    return runtime::chooseSimulation(variant);
}
