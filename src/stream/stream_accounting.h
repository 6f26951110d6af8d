// What the library makes of the samples a stream hands it, sample by
// sample, in the pass that puts them in the host's order: the ones a
// reopened ring hands again are dropped, skipped ones counted as lost,
// steps the host's clock can't explain counted as jumps, the nominal
// period learnt, and the sample clock placed on the host's.
#ifndef TAMBERLANE_STREAM_STREAM_ACCOUNTING_H
#define TAMBERLANE_STREAM_STREAM_ACCOUNTING_H

#include <tamberlane.h>

#include <cstdint>

namespace tamberlane {

class StreamAccounting {
public:
    // A new session: everything starts again.
    void reset();
    // The stream opened again. For the same device the samples the ring
    // still holds from before are dropped; another device starts its
    // period and clock estimate again.
    void reopened(bool sameDevice, double now_s);

    // Takes the `count` samples of one drain, read in the runtime's layout
    // and made at `now_s` on the host's clock, in place: puts them in the
    // host's layout, keeps the new ones at the front and returns how many.
    uint32_t take(TamberlaneIMUStreamSample* samples, uint32_t count, double now_s);

    // Delivered, lost, jumps, period, newest sample and clock offset; the
    // other fields are the caller's.
    const TamberlaneIMUStreamStatus& counts() const { return counts_; }

private:
    // What one drain judges its steps by.
    struct Drain {
        double reference_s;  // where the sample clock may move on from
        double allowed_s;    // how far, by the host's clock
        bool haveReference;
    };
    uint32_t takeDropping(TamberlaneIMUStreamSample* samples, uint32_t count, Drain& drain);
    void unusualStep(double t, Drain& drain);
    bool gap(double step_s, bool explained);
    void learnPeriod(double step_s);
    void placeClock(double now_s);

    TamberlaneIMUStreamStatus counts_;
    bool haveNewest_;
    // 1.5 periods, above which a step skipped samples; 0 until the period
    // is known, which sends every step to the learning.
    double gapAbove_s_;

    // The first steps after an open, kept until the period is known.
    static constexpr int kPeriodWindow = 31;
    double windowSteps_[kPeriodWindow];
    int windowFilled_;

    // After a reopen of the same device: samples at or before this time were
    // returned already. Dropping ends at the first newer one, or a second
    // after the reopen, so a clock that went back cannot stop the stream.
    bool dropping_;
    double dropUpTo_s_;
    double dropUntilHost_s_;

    // The host's time of the last drain that returned samples.
    bool haveDrain_;
    double lastDrain_s_;
    // (host time - newest sample time), its minimum over two half-second
    // buckets of drains: the current one, from bucketStart_s_, and the one
    // before it.
    double bucketStart_s_;
    double currentMinimum_s_;
    double previousMinimum_s_;
};

}  // namespace tamberlane

#endif
