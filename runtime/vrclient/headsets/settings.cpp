/*
 * Keeps the runtime's environment settings in one table and reads them through it. Each row joins
 * a setting to its variable's name, its default and the check its text must pass. A lookup finds
 * the row, takes the environment's text or the default, and runs the check on whichever it got; a
 * refusal is worded from the same row. Nothing is cached, so a changed variable takes effect at
 * the next read.
 */
#include "headsets/settings.h"

#include <charconv>
#include <cmath>
#include <iterator>

#include "base/message_text.h"
#include "base/process_io.h"
#include "headsets/steamvr/stream_events.h"
#include "headsets/variant_choice.h"
#include "recordings/axis_mapping.h"

namespace runtime {
namespace {

bool isZeroOrOne(const std::string& value) {
    return value == "0" || value == "1";
}

// Compares the text itself, so "+1" and "1.0" are refused although they equal 1.
bool isSign(const std::string& value) {
    return value == "1" || value == "-1";
}

// A plain decimal (digits, a point, an exponent), read the same in every
// locale, finite and not negative.
bool readDecimal(const std::string& value, double& number) {
    const char* end = value.data() + value.size();
    // `from_chars` stops at the first character it cannot use, so the end is compared as well:
    // "1.5x" parses as 1.5 but leaves the x and is refused. It also accepts "inf" and "nan", which
    // the finite check turns away, and it takes no leading space or plus sign.
    const std::from_chars_result parsed = std::from_chars(value.data(), end, number);
    return parsed.ec == std::errc() && parsed.ptr == end && std::isfinite(number) && number >= 0.0;
}

// Also the check for the quantization step and the rate ramp, which share the range 0 to 1, both
// ends included.
bool isDensity(const std::string& value) {
    double number = 0.0;
    return readDecimal(value, number) && number <= 1.0;
}

// 0 (the real clock), or steps of 1 us to 1 s: a slower step would move the
// headset's clock by hours a sample.
bool isStepRate(const std::string& value) {
    double number = 0.0;
    // Zero is let through on its own because it lies outside the range of rates: "0" and "1" pass,
    // "0.5" does not. The top rate, 1e6, gives the 1 us step.
    return readDecimal(value, number) && (number == 0.0 || (number >= 1.0 && number <= 1e6));
}

bool isLead(const std::string& value) {
    double number = 0.0;
    return readDecimal(value, number) && number <= 10.0;
}

// Parses the whole list only to learn whether it is well formed; the events themselves are
// dropped.
bool isStreamEvents(const std::string& value) {
    StreamEvents events;
    return StreamEvents::parse(value, 1000.0, "hmd", events);
}

bool isMotion(const std::string& value) {
    return value == "cycle" || value == "still";
}

bool isAxisMapping(const std::string& value) {
    AxisMapping mapping;
    return parseAxes(value, mapping);
}

// The expected text completes a sentence after the name and value, as in
// TAMBERLANE_REPLAY_LOOP="2" must be 0 or 1, so it has to start with a verb. Without a check any
// text is taken; with a check but no expected text, `openSession` leaves the row to other code.
// The closing true marks settings that matter to replays only, which `openSession` does not check
// either. Defaults go through the same check as given values, so a new default must pass its own
// row's check.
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
    {Setting::kSimulatedMotion, "TAMBERLANE_SIMULATED_MOTION", "cycle", isMotion,
     "must be cycle or still",
     "cycle turns and nods the simulated headset for 4 s, then rests it for 2 s; still rests it, "
     "level, throughout (for noise analysis)",
     false},
    {Setting::kSimulatedStep, "TAMBERLANE_SIMULATED_STEP_HZ", "0", isStepRate,
     "must be 0, or a decimal from 1 to 1000000",
     "0 runs the simulated headset on the real clock; a rate moves its clock by one step of 1/rate "
     "at each sample the library reads, and has its measured stream hand every read the samples "
     "that fit, so that a run takes no longer than its reading",
     false},
    {Setting::kGyroscopeNoiseDensity, "TAMBERLANE_SIMULATED_GYROSCOPE_NOISE_DENSITY", "0.00012",
     isDensity, "must be a decimal from 0 to 1",
     "the simulated gyroscope's white noise, rad/s/sqrt(Hz)", false},
    {Setting::kGyroscopeRandomWalk, "TAMBERLANE_SIMULATED_GYROSCOPE_RANDOM_WALK", "0.00002",
     isDensity, "must be a decimal from 0 to 1",
     "the rate at which the simulated gyroscope's bias walks, rad/s^2/sqrt(Hz)", false},
    {Setting::kAccelerometerNoiseDensity, "TAMBERLANE_SIMULATED_ACCELEROMETER_NOISE_DENSITY",
     "0.0008", isDensity, "must be a decimal from 0 to 1",
     "the simulated accelerometer's white noise, m/s^2/sqrt(Hz)", false},
    {Setting::kAccelerometerRandomWalk, "TAMBERLANE_SIMULATED_ACCELEROMETER_RANDOM_WALK", "0.0003",
     isDensity, "must be a decimal from 0 to 1",
     "the rate at which the simulated accelerometer's bias walks, m/s^3/sqrt(Hz)", false},
    {Setting::kQuantizationStep, "TAMBERLANE_SIMULATED_QUANTIZATION_STEP", "0", isDensity,
     "must be a decimal from 0 to 1",
     "the step both simulated sensors count their integral in (rad, m/s), each sample the "
     "difference of two counts; quantization noise Q = step / sqrt(12); 0 counts exactly",
     false},
    {Setting::kRateRamp, "TAMBERLANE_SIMULATED_RATE_RAMP", "0", isDensity,
     "must be a decimal from 0 to 1",
     "how fast both simulated sensors' biases grow, rad/s^2 and m/s^3 (the rate ramp R)", false},
    {Setting::kStreamLead, "TAMBERLANE_SIMULATED_STREAM_LEAD_S", "0.14", isLead,
     "must be a decimal from 0 to 10",
     "how far the steamvr stream's sample times run ahead of the host's monotonic clock, in "
     "seconds (users report 0.13-0.15 s)",
     false},
    {Setting::kStreamEvents, "TAMBERLANE_SIMULATED_STREAM_EVENTS", "", isStreamEvents,
     "is no list of events; give [DEVICE/]KIND@START:SIZE items, comma-separated, KIND one of "
     "stall, vanish, reconnect, new-serial, jump, DEVICE one of hmd, left, right, tracker, such "
     "as stall@2:1,jump@5:60,left/reconnect@3:2",
     "what happens to the steamvr streams, at START seconds of the session's clock: stall (the "
     "writer writes nothing for SIZE s), vanish (the path is gone for SIZE s), reconnect or "
     "new-serial (the device is away for SIZE s, then back with its serial or another), jump "
     "(the sample times move by SIZE s); to the headset, or with left/, right/ or tracker/ to "
     "that device (tracker/reconnect@0:3: a tracker that comes 3 s into the session); handles "
     "open before a vanish or reconnect read nothing after it",
     false},
    {Setting::kReplayDevice1, "TAMBERLANE_REPLAY_DEVICE_1", "", nullptr, nullptr,
     "a stream recording of another device, replayed beside TAMBERLANE_SIMULATED_HEADSET's stream "
     "replay at the index its header names (device_index)",
     true},
    {Setting::kReplayDevice2, "TAMBERLANE_REPLAY_DEVICE_2", "", nullptr, nullptr,
     "as TAMBERLANE_REPLAY_DEVICE_1, a further device", true},
    {Setting::kReplayDevice3, "TAMBERLANE_REPLAY_DEVICE_3", "", nullptr, nullptr,
     "as TAMBERLANE_REPLAY_DEVICE_1, a further device", true},
    {Setting::kReplayDevice4, "TAMBERLANE_REPLAY_DEVICE_4", "", nullptr, nullptr,
     "as TAMBERLANE_REPLAY_DEVICE_1, a further device", true},
};

}  // namespace

const SettingEntry* settingsBegin() {
    return std::begin(kSettings);
}

// One past the last row, for loops that stop before it; it must not be read.
const SettingEntry* settingsEnd() {
    return std::end(kSettings);
}

const SettingEntry& settingEntry(Setting setting) {
    for (const SettingEntry& entry : kSettings) {
        if (entry.setting == setting) {
            return entry;
        }
    }
    // A setting without a row falls back to the first one, the simulated headset's, so a new
    // setting needs its row before anything looks it up.
    return kSettings[0];
}

// A variable set to empty text counts as not given, in step with `settingValue`, which then falls
// back to the default.
bool settingGiven(Setting setting) {
    return !environmentValue(settingEntry(setting).name).empty();
}

std::string settingValue(Setting setting) {
    const SettingEntry& entry = settingEntry(setting);
    const std::string value = environmentValue(entry.name);
    return value.empty() ? entry.defaultValue : value;
}

// Fills `value` even when it returns false, and writes `refusal` only then, so a caller may reuse
// one string for several checks and read it after a failure.
bool checkedSettingValue(Setting setting, std::string& value, std::string& refusal) {
    const SettingEntry& entry = settingEntry(setting);
    value = settingValue(setting);
    if (entry.accepts == nullptr || entry.accepts(value)) {
        return true;
    }
    // Names the variable and quotes the text it held, so the user can see which setting to change.
    // The fallback wording serves rows that have a check but no expected text.
    refusal = std::string(entry.name) + "=" + quoted(value) + " " +
              (entry.expected != nullptr ? entry.expected : "is not taken");
    return false;
}

// For settings whose check reads a decimal, such as the densities, the step rate and the stream
// lead. Text that passes another kind of check but is no decimal, or a negative one like "-1",
// returns false with `refusal` untouched. The check runs first, so `value` is left alone when the
// text is refused.
bool checkedSettingNumber(Setting setting, double& value, std::string& refusal) {
    std::string text;
    return checkedSettingValue(setting, text, refusal) && readDecimal(text, value);
}

}  // namespace runtime
