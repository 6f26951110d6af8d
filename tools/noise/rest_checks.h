// What a noise analysis must know of its input before it trusts it: the
// sampling step from the timestamps, the gaps and how much the rate
// varies, and whether the headset stayed at rest.
#ifndef TAMBERLANE_NOISE_REST_CHECKS_H
#define TAMBERLANE_NOISE_REST_CHECKS_H

#include <array>
#include <string>
#include <vector>

namespace noise {

// Six axes sampled at `times_s`: gyroscope x, y, z, accelerometer x, y, z.
struct ImuSeries {
    std::vector<double> times_s;
    std::array<std::vector<double>, 6> axes;
};

struct Sampling {
    double tau0_s;          // the median step between timestamps
    double duration_s;      // from the first timestamp to the last
    long gaps;              // steps over 1.5 times tau0
    long missingSamples;    // about how many samples the gaps lost
    long backwardSteps;     // timestamps earlier than the one before
    double unevenFraction;  // steps (gaps apart) more than 10% off tau0
};

Sampling judgeSampling(const std::vector<double>& times_s);

struct Movement {
    long windows;         // one-second stretches looked at
    long movedWindows;    // in which the headset moved
    double firstMoved_s;  // from the first sample
    bool rate;            // the mean rate left what noise explains
    bool gravity;         // the accelerometer's magnitude did
};

// Compares each one-second stretch's mean rate and accelerometer magnitude
// with the stretch's before, against what the noise of the samples (and a
// bias's slow walk) explains.
Movement judgeRest(const ImuSeries& series, double tau0_s);

// Lines of warning for a person, one a problem; empty when all is well.
std::vector<std::string> restWarnings(const Sampling& sampling, const Movement& movement);

}  // namespace noise

#endif
