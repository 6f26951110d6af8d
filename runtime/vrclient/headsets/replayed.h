// The replayed headset: a recording played through every source, in real
// time or one sample per request.
#ifndef TAMBERLANE_RUNTIME_HEADSETS_REPLAYED_H
#define TAMBERLANE_RUNTIME_HEADSETS_REPLAYED_H

#include <memory>
#include <string>
#include <vector>

#include "headsets/headset.h"
#include "headsets/sources.h"
#include "recordings/recording.h"

namespace runtime {

struct ReplaySettings {
    bool stepwise;  // one row per sample instead of real time
    bool loop;
    Sources sources;  // what the replay serves
    // The recording's path, named on standard error when a replay that
    // does not loop ends; empty says nothing.
    std::string path;
};

// A headset playing `samples` (at least one) from each open on.
// `recordedTimes`, empty or one a sample, are the times its timestamps
// give back (a probe recording's, as written); empty: the samples' own,
// from the first row.
std::unique_ptr<Headset> createReplayedHeadset(std::vector<RecordedSample> samples,
                                               std::vector<double> recordedTimes,
                                               const ReplaySettings& settings);

}  // namespace runtime

#endif
