// A replay of stream recordings: the measured streams as SteamVR serves
// them, every row once, in order, with the times and values as recorded,
// each device at the index its recording's header names (the headset's,
// index 0, for a recording that names none).
#ifndef TAMBERLANE_RUNTIME_HEADSETS_STREAM_REPLAY_H
#define TAMBERLANE_RUNTIME_HEADSETS_STREAM_REPLAY_H

#include <memory>
#include <string>
#include <vector>

#include "headsets/headset.h"
#include "recordings/stream_recording.h"

namespace runtime {

// One recording to replay: its rows (at least one), what its header said,
// and its path, named on standard error when it ends.
struct ReplayedStream {
    std::vector<StreamRow> rows;
    StreamMetadata metadata;
    std::string path;
};

// The streams from each open on: in real time from the first row's sample
// time, or, `stepwise`, each Read the next rows it has room for. Each
// one's calibration and transform are published again, unless its values
// were calibrated already. A session always has its headset at index 0:
// the recorded one, or one without a stream. False with `refusal` when two
// recordings name one index.
bool createStreamReplay(std::vector<ReplayedStream> streams, bool stepwise,
                        std::unique_ptr<Headset>& headset, std::string& refusal);

}  // namespace runtime

#endif
