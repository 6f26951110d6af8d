#include "headsets/settings.h"

#include <iterator>

#include "base/message_text.h"
#include "base/process_io.h"
#include "headsets/axis_mapping.h"
#include "headsets/variant_choice.h"

namespace runtime {
namespace {

bool isZeroOrOne(const std::string& value) {
    return value == "0" || value == "1";
}

bool isSign(const std::string& value) {
    return value == "1" || value == "-1";
}

bool isAxisMapping(const std::string& value) {
    AxisMapping mapping;
    return parseAxes(value, mapping);
}

const SettingEntry kSettings[] = {
    // Refused with the list of known variants instead.
    {Setting::kSimulatedHeadset, "TAMBERLANE_SIMULATED_HEADSET", "full", isVariantChoice, nullptr,
     "what the simulated runtime offers: a variant or a replay of a recording", false},
    {Setting::kReplayLoop, "TAMBERLANE_REPLAY_LOOP", "0", isZeroOrOne, "must be 0 or 1",
     "1 starts a replay again from its first row when it ends", true},
    {Setting::kReplayAxes, "TAMBERLANE_REPLAY_AXES", "x,y,z", isAxisMapping,
     "is no axis mapping; give one of x, y, z for each head axis, with an optional sign, such "
     "as x,z,-y",
     "the recording's axis for each head axis (x right, y up, z back), such as x,z,-y", true},
    {Setting::kReplayAccelerometerSign, "TAMBERLANE_REPLAY_ACCEL_SIGN", "1", isSign,
     "must be 1 or -1", "-1 for a recording whose accelerometer reads +1 g upwards at rest", true},
    {Setting::kRuntimeChatter, "TAMBERLANE_RUNTIME_CHATTER", "0", isZeroOrOne, "must be 0 or 1",
     "1 makes the runtime write lines of its own to standard output, as some runtimes do", false},
    {Setting::kRuntimeAbortAtOpen, "TAMBERLANE_RUNTIME_ABORT_AT_OPEN", "0", isZeroOrOne,
     "must be 0 or 1",
     "1 makes the runtime write its reason to standard error and abort the host when a session "
     "opens, as OpenComposite does for an interface it does not know",
     false},
};

}  // namespace

const SettingEntry* settingsBegin() {
    return std::begin(kSettings);
}

const SettingEntry* settingsEnd() {
    return std::end(kSettings);
}

const SettingEntry& settingEntry(Setting setting) {
    for (const SettingEntry& entry : kSettings) {
        if (entry.setting == setting) {
            return entry;
        }
    }
    return kSettings[0];
}

bool settingGiven(Setting setting) {
    return !environmentValue(settingEntry(setting).name).empty();
}

std::string settingValue(Setting setting) {
    const SettingEntry& entry = settingEntry(setting);
    const std::string value = environmentValue(entry.name);
    return value.empty() ? entry.defaultValue : value;
}

bool checkedSettingValue(Setting setting, std::string& value, std::string& refusal) {
    const SettingEntry& entry = settingEntry(setting);
    value = settingValue(setting);
    if (entry.accepts == nullptr || entry.accepts(value)) {
        return true;
    }
    refusal = std::string(entry.name) + "=" + quoted(value) + " " +
              (entry.expected != nullptr ? entry.expected : "is not taken");
    return false;
}

}  // namespace runtime
