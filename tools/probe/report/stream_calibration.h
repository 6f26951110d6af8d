// --calibrate: the stream's raw values, in the IMU's frame, as a person
// reads them: the factory calibration applied as OpenVR documents it,
// (raw - bias) * scale, then turned into the head's frame by the published
// IMU-to-head transform. Only its rotation: a vector has no position.
#ifndef TAMBERLANE_PROBE_REPORT_STREAM_CALIBRATION_H
#define TAMBERLANE_PROBE_REPORT_STREAM_CALIBRATION_H

#include <string>

#include "report/sample.h"

namespace probe {

// What --calibrate can apply from what the headset published; "" when it
// has nothing to apply (then the reason is in `refusal`).
std::string calibrationApplied(const Status& status, std::string& refusal);

// `sample` calibrated and turned, with what `status` holds.
void calibrate(const Status& status, Sample& sample);

}  // namespace probe

#endif
