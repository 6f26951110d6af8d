// How healthy the sample stream is: repeated samples (polling faster than
// the runtime delivers), gaps and backward steps in the runtime's
// timestamps, and the runtime's own rate, measured from its timestamps so
// that a loaded machine that misses samples still measures the runtime.
#ifndef TAMBERLANE_PROBE_QUALITY_H
#define TAMBERLANE_PROBE_QUALITY_H

#include "report/sample.h"
#include "report/step_histogram.h"

namespace probe {

class QualityMeter {
public:
    void add(const Sample& sample);
    Quality result() const;
    // True when the sample repeats the previous one; valid after add().
    bool lastRepeated() const { return lastRepeated_; }

private:
    bool havePrevious_ = false;
    Sample previous_ = {};
    bool lastRepeated_ = false;
    long rows_ = 0;
    long repeated_ = 0;
    long empty_ = 0;
    long backwards_ = 0;
    bool timestamped_ = false;
    bool haveTimestamp_ = false;
    bool allNominal_ = true;
    bool sameValues_ = true;  // every row's six axes those of the first
    Sample first_ = {};
    double lastTimestamp_ = 0.0;
    bool haveFinite_ = false;
    double firstFinite_s_ = 0.0;
    double lastFinite_s_ = 0.0;
    // The forward steps between distinct timestamps, in fixed memory.
    StepHistogram steps_;
};

// "more than a tenth of the rows repeat while timestamped samples arrive":
// the probe polls faster than a source that does deliver new samples.
// Never for a source whose values never change, nor for one without
// timestamps, whose repeats may be a headset at rest.
bool pollingOutrunsRuntime(const Quality& quality, long rows);

// Whether the timestamps' rate is the runtime's own: the rows are every
// sample it published (`everySample`, the measured stream), or polling
// outran it. Otherwise the timestamps step as the probe polls.
bool runtimeRateMeasured(const Quality& quality, long rows, bool everySample);

}  // namespace probe

#endif
