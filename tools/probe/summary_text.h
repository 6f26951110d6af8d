// The probe's words about what it read: the tracking state, the IMU
// source, and the summary of a run with the stream's quality and its
// warnings, shared by the table, the CSV format and the live view.
#ifndef TAMBERLANE_PROBE_SUMMARY_TEXT_H
#define TAMBERLANE_PROBE_SUMMARY_TEXT_H

#include <string>

#include "sample.h"

namespace probe {

// The summary in words: counts, rate, the stream's quality and warnings.
std::string summaryText(const Summary& summary);

}  // namespace probe

#endif
