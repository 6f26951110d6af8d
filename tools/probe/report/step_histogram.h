// The steps between a stream's timestamps, kept in fixed memory however
// long the run: counted in bins spaced evenly in log, 500 a decade from
// 1 ns to 1e6 s, each with its steps' least and largest value and their
// sum. The median is exact where its bin holds one value (a source that
// steps evenly), else its bin's mean, within 0.5% of it.
#ifndef TAMBERLANE_PROBE_REPORT_STEP_HISTOGRAM_H
#define TAMBERLANE_PROBE_REPORT_STEP_HISTOGRAM_H

#include <cstdint>
#include <vector>

namespace probe {

class StepHistogram {
public:
    StepHistogram();
    void add(double step_s);
    long count() const { return count_; }
    // The lower median, as the recordings' typical step is taken; NaN
    // with no step.
    double median() const;
    // Steps over `limit_s`; a bin that straddles it counts by its mean.
    long countAbove(double limit_s) const;

private:
    struct Bin {
        long count;
        double least;
        double largest;
        double sum;
    };

    std::vector<Bin> bins_;
    long count_ = 0;
};

}  // namespace probe

#endif
