// The noise analysis of an hour at 1 kHz (3.6 million samples, six axes):
// its recording's load, and the Allan deviation with the model fit, each
// timed on its own in one run.
#ifndef TAMBERLANE_BENCH_ANALYSIS_SPEED_H
#define TAMBERLANE_BENCH_ANALYSIS_SPEED_H

namespace bench {

void registerAnalysisSpeed();

}  // namespace bench

#endif
