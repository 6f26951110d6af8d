// How a recording's sensor axes become the head frame's.
#ifndef TAMBERLANE_RUNTIME_RECORDINGS_AXIS_MAPPING_H
#define TAMBERLANE_RUNTIME_RECORDINGS_AXIS_MAPPING_H

#include <string>

namespace runtime {

// Turns the sensor's frame into the head frame: head axis i is sensor axis
// `axis[i]` times `sign[i]`, for both sensors; the accelerometer is then
// multiplied by `accelerometerSign` (-1 turns a sensor that reads +1 g up
// at rest into one that reads gravity, as the simulator does).
struct AxisMapping {
    int axis[3] = {0, 1, 2};
    double sign[3] = {1.0, 1.0, 1.0};
    double accelerometerSign = 1.0;
};

// "x,z,-y": a permutation of x, y and z, each with an optional sign.
bool parseAxes(const std::string& text, AxisMapping& mapping);

}  // namespace runtime

#endif
