// What makes a recording implausible for an IMU, although it can be
// played: an accelerometer far from 1 g at its median, a median step
// between rows no IMU takes, gravity away from the head's -y. Each is a
// warning that names the unit or the setting to look at; the replay still
// plays.
#ifndef TAMBERLANE_RUNTIME_RECORDINGS_RECORDING_CHECKS_H
#define TAMBERLANE_RUNTIME_RECORDINGS_RECORDING_CHECKS_H

#include <string>
#include <vector>

#include "recordings/recording.h"

namespace runtime {

// One sentence per doubt, without the end of line; none for a plausible
// recording.
// `accelerometerSign` is the TAMBERLANE_REPLAY_ACCEL_SIGN already applied.
std::vector<std::string> recordingDoubts(const std::vector<RecordedSample>& samples,
                                         double accelerometerSign);

}  // namespace runtime

#endif
