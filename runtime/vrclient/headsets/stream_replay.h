// A replay of a stream recording: the measured stream as SteamVR serves it,
// every row once, in order, with the times and values as recorded.
#ifndef TAMBERLANE_RUNTIME_HEADSETS_STREAM_REPLAY_H
#define TAMBERLANE_RUNTIME_HEADSETS_STREAM_REPLAY_H

#include <memory>
#include <string>
#include <vector>

#include "headsets/headset.h"
#include "recordings/stream_recording.h"

namespace runtime {

// `rows` (at least one) from each open on: in real time from the first
// row's sample time, or, `stepwise`, each Read the next rows it has room
// for. The calibration and transform in `metadata` are published again,
// unless the values were calibrated already. `path` is named on standard
// error when the replay ends.
std::unique_ptr<Headset> createStreamReplay(std::vector<StreamRow> rows,
                                            const StreamMetadata& metadata, bool stepwise,
                                            const std::string& path);

}  // namespace runtime

#endif
