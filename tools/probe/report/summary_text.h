// The probe's words about what it read: the tracking state, the IMU
// source, and the summary of a run with the stream's quality and its
// warnings, shared by the table, the CSV format and the live view.
#ifndef TAMBERLANE_PROBE_SUMMARY_TEXT_H
#define TAMBERLANE_PROBE_SUMMARY_TEXT_H

#include <string>

#include "report/sample.h"

namespace probe {

// The summary in words: counts, rate, the stream's quality and warnings.
std::string summaryText(const Summary& summary);

// What most likely held a constant source still, for the JSON summary's
// `values_constant_cause`: "stalled_stream", "stalled_raw_imu_interface",
// "frozen_pose" or "stuck_io_buffer".
const char* constantCause(const Summary& summary);

}  // namespace probe

#endif
