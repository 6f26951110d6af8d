#include "headsets/headset_setup.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/message_text.h"
#include "headsets/replayed.h"
#include "headsets/settings.h"
#include "headsets/simulated.h"
#include "headsets/stream_replay.h"
#include "recordings/recording.h"
#include "recordings/recording_checks.h"

namespace runtime {
namespace {

// A replay's settings, each refused on its own line when it is not one.
bool readReplaySettings(AxisMapping& mapping, bool& loop, std::string& refusal) {
    std::string axes, sign, looping;
    if (!checkedSettingValue(Setting::kReplayAxes, axes, refusal) ||
        !checkedSettingValue(Setting::kReplayAccelerometerSign, sign, refusal) ||
        !checkedSettingValue(Setting::kReplayLoop, looping, refusal)) {
        return false;
    }
    parseAxes(axes, mapping);
    mapping.accelerometerSign = sign == "-1" ? -1.0 : 1.0;
    loop = looping == "1";
    return true;
}

// A replay's setting with no replay to act on would be silently ignored.
void warnOfReplaySettings() {
    for (const SettingEntry* entry = settingsBegin(); entry != settingsEnd(); ++entry) {
        if (entry->replaysOnly && settingGiven(entry->setting)) {
            sayOnStandardError(std::string("Warning: tamberlane runtime: ") + entry->name +
                               " is set, but the chosen variant replays nothing; it has no "
                               "effect");
        }
    }
}

// The sources a recording that measured nothing whole came from: the pose
// alone when the accelerometer is the pose's nominal gravity throughout,
// else the IO buffers.
const Sources* unmeasuredSources(const std::vector<RecordedSample>& samples) {
    const float nominal[3] = {0.0f, -9.81f, 0.0f};
    bool poseOnly = true;
    for (const RecordedSample& sample : samples) {
        poseOnly = poseOnly && std::equal(nominal, nominal + 3, sample.accelerometer_m_s2);
    }
    const char* name = poseOnly ? "poses" : "io-buffers";
    return findSources(name, name + std::strlen(name));
}

}  // namespace

int32_t refuseSession(const std::string& why) {
    sayOnStandardError("tamberlane runtime: " + why);
    return kInitHmdNotFound;
}

int32_t createChosenHeadset(const VariantChoice& choice, std::unique_ptr<Headset>& headset) {
    if (!choice.replay) {
        warnOfReplaySettings();
        headset = createSimulatedHeadset(*choice.sources);
        return kInitNone;
    }
    AxisMapping mapping;
    bool loop = false;
    std::string refusal;
    if (!readReplaySettings(mapping, loop, refusal)) {
        return refuseSession(refusal);
    }
    Recording recording;
    std::string error;
    if (!readRecording(choice.path, mapping, recording, error)) {
        return refuseSession("cannot replay " + quotedPath(choice.path) + ": " + error);
    }
    for (const std::string& doubt : recordingDoubts(recording.samples, mapping.accelerometerSign)) {
        sayOnStandardError("Warning: tamberlane runtime: replaying " + quotedPath(choice.path) +
                           ": " + doubt);
    }
    if (!recording.stream.empty()) {
        // The stream as it was measured: what SteamVR serves, whatever the
        // variant, each row once, never looped.
        if (loop) {
            sayOnStandardError("Warning: tamberlane runtime: " + quotedPath(choice.path) +
                               " is a stream recording, which plays once: " +
                               settingEntry(Setting::kReplayLoop).name + " has no effect");
        }
        headset = createStreamReplay(std::move(recording.stream), choice.stepwise, choice.path);
        return kInitNone;
    }
    const Sources* sources = choice.sources;
    if (!recording.measured && sources->rawImu) {
        // Rows the library never measured whole replay through the sources
        // they came from: a pose's nominal gravity stays a pose's.
        sources = unmeasuredSources(recording.samples);
        sayOnStandardError("tamberlane runtime: " + quotedPath(choice.path) +
                           " measured no sample whole (complete is false in every row); it "
                           "replays as the " +
                           sources->name + " variant, with no raw IMU interface and no timestamps");
    }
    headset = createReplayedHeadset(std::move(recording.samples),
                                    {choice.stepwise, loop, sources, choice.path});
    return kInitNone;
}

}  // namespace runtime
