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

// The stream recordings of the devices replayed beside a stream replay's,
// each of which must name its device.
bool readReplayedDevices(const AxisMapping& mapping, std::vector<ReplayedStream>& streams,
                         std::string& refusal) {
    for (Setting setting : kReplayDevices) {
        if (!settingGiven(setting)) {
            continue;
        }
        const std::string path = settingValue(setting);
        const std::string name = settingEntry(setting).name;
        Recording recording;
        std::string error;
        if (!readRecording(path, mapping, recording, error)) {
            refusal = "cannot replay " + name + "=" + quotedPath(path) + ": " + error;
            return false;
        }
        if (recording.stream.empty() || !recording.streamMetadata.haveDevice) {
            refusal = name + "=" + quotedPath(path) +
                      " is no stream recording that names its device (device_index, "
                      "device_class, device_role, device_serial in its header), which a device "
                      "beside the replay's needs";
            return false;
        }
        streams.push_back({std::move(recording.stream), recording.streamMetadata, path});
    }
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

// What a recording that measured nothing whole replays through, whatever
// the variant named: the sources its rows came from and no more (no raw
// IMU interface, no timestamps, and no IO buffers when every accelerometer
// row is the pose's nominal gravity), as the variant's state allows them.
Sources unmeasuredSources(const std::vector<RecordedSample>& samples, const Sources& named) {
    const float nominal[3] = {0.0f, -9.81f, 0.0f};
    bool poseOnly = true;
    for (const RecordedSample& sample : samples) {
        poseOnly = poseOnly && std::equal(nominal, nominal + 3, sample.accelerometer_m_s2);
    }
    Sources served = named;
    served.rawImu = false;
    served.imuStream = false;
    // Rows from the pose play from the pose; rows from the IO buffers from
    // the buffers, never from a pose whose nominal gravity would replace
    // the accelerometer they measured.
    served.rawUniversePoses = poseOnly;
    served.ioBuffers = named.ioBuffers && !poseOnly;
    return served;
}

std::string servedText(const Sources& s) {
    std::string text = s.rawUniversePoses && s.ioBuffers
                           ? "the raw-universe pose and the IO buffers"
                       : s.rawUniversePoses ? "the raw-universe pose"
                       : s.ioBuffers        ? "the IO buffers"
                                            : "nothing";
    text += !s.connected  ? " (the headset disconnected)"
            : s.poseValid ? " (the pose valid)"
                          : " (the pose not valid)";
    return text;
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
        std::vector<ReplayedStream> streams;
        streams.push_back({std::move(recording.stream), recording.streamMetadata, choice.path});
        if (!readReplayedDevices(mapping, streams, refusal) ||
            !createStreamReplay(std::move(streams), choice.stepwise, headset, refusal)) {
            return refuseSession(refusal);
        }
        return kInitNone;
    }
    for (Setting setting : kReplayDevices) {
        if (settingGiven(setting)) {
            sayOnStandardError(std::string("Warning: tamberlane runtime: ") +
                               settingEntry(setting).name + " is set, but " +
                               quotedPath(choice.path) +
                               " is no stream recording, beside which devices replay; it has no "
                               "effect");
        }
    }
    Sources sources = *choice.sources;
    if (!recording.measured) {
        // Rows the library never measured whole replay through the sources
        // they came from: a pose's nominal gravity stays a pose's.
        sources = unmeasuredSources(recording.samples, *choice.sources);
        sayOnStandardError("tamberlane runtime: " + quotedPath(choice.path) +
                           " measured no sample whole (complete is false in every row): the " +
                           choice.sources->name +
                           " variant was asked for; it serves only what its rows came from, " +
                           servedText(sources) + ", with no raw IMU interface and no timestamps");
    }
    headset =
        createReplayedHeadset(std::move(recording.samples), std::move(recording.recordedTimes),
                              {choice.stepwise, loop, sources, choice.path});
    return kInitNone;
}

}  // namespace runtime
