// Every setting the runtime reads from the environment, in one table: its
// name, its default, the check a value must pass and one line of help.
// The runtime reads settings only through here, when a session opens.
#ifndef TAMBERLANE_RUNTIME_SETTINGS_H
#define TAMBERLANE_RUNTIME_SETTINGS_H

#include <cstddef>
#include <string>

namespace runtime {

enum class Setting {
    kSimulatedHeadset,
    kReplayLoop,
    kReplayAxes,
    kReplayAccelerometerSign,
    kRuntimeChatter,
    kRuntimeAbortAtOpen,
    kSimulatedMotion,
    kSimulatedStep,
    kGyroscopeNoiseDensity,
    kGyroscopeRandomWalk,
    kAccelerometerNoiseDensity,
    kAccelerometerRandomWalk,
    kQuantizationStep,
    kRateRamp,
    kStreamLead,
    kStreamEvents,
    kReplayDevice1,
    kReplayDevice2,
    kReplayDevice3,
    kReplayDevice4,
};

// The settings of the recordings replayed beside a stream replay's.
constexpr Setting kReplayDevices[] = {Setting::kReplayDevice1, Setting::kReplayDevice2,
                                      Setting::kReplayDevice3, Setting::kReplayDevice4};

struct SettingEntry {
    Setting setting;
    const char* name;
    // What an unset or empty setting means.
    const char* defaultValue;
    // Whether a value is one the runtime takes; null takes any.
    bool (*accepts)(const std::string& value);
    // Ends the refusal `NAME="value" ...` of a value the check refuses;
    // null where the refusal is the reader's own.
    const char* expected;
    const char* help;
    // Whether only a replay reads it.
    bool replaysOnly;
};

const SettingEntry* settingsBegin();
const SettingEntry* settingsEnd();
const SettingEntry& settingEntry(Setting setting);

// Whether the setting is set to anything but "".
bool settingGiven(Setting setting);

// The setting's value, or its default when it is unset or empty.
std::string settingValue(Setting setting);

// The same, checked: false with `refusal` saying what is wrong with it.
bool checkedSettingValue(Setting setting, std::string& value, std::string& refusal);

// A decimal setting, checked, as a number.
bool checkedSettingNumber(Setting setting, double& value, std::string& refusal);

}  // namespace runtime

#endif
