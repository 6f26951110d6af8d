// The words and numbers of a noise analysis: the table for a person, one
// JSON object per axis, kalibr's imu.yaml.
#ifndef TAMBERLANE_PROBE_ANALYSIS_REPORT_H
#define TAMBERLANE_PROBE_ANALYSIS_REPORT_H

#include <array>
#include <string>
#include <vector>

#include "allan.h"
#include "noise_model.h"
#include "rest_checks.h"

namespace probe {

struct AxisAnalysis {
    std::vector<noise::AllanPoint> curve;
    noise::NoiseModel model;
};

struct Analysis {
    std::string path;
    long samples;
    long repeatedRows;  // rows that read the sample before again, left out
    noise::Sampling sampling;
    std::array<AxisAnalysis, 6> axes;  // gyroscope x, y, z, accelerometer x, y, z
};

const char* sensorOf(int axis);
const char* axisName(int axis);
// The unit of the signal, of N, of B and of K.
const char* valueUnit(int axis);

std::string analysisTable(const Analysis& analysis);
std::string analysisJson(const Analysis& analysis);
// The four figures sensor fusion takes, each its sensor's largest axis:
// continuous-time noise densities and random walks.
struct NoiseFigures {
    int gyroDensityAxis, gyroWalkAxis, accelDensityAxis, accelWalkAxis;
    double gyroDensity, gyroWalk, accelDensity, accelWalk;
};

// False with `refusal` saying which value was not measured and how long to
// record: a tool that takes them must not get a guess.
bool noiseFigures(const Analysis& analysis, NoiseFigures& figures, std::string& refusal);

// The four figures as YAML lines, with a comment naming their axes.
std::string noiseFigureLines(const NoiseFigures& figures);

// kalibr's imu.yaml; "" with `refusal` saying which value was not
// measured and how long to record, as kalibr must not get a guess.
std::string kalibrYaml(const Analysis& analysis, std::string& refusal);

}  // namespace probe

#endif
