// Numbers as the probe's machine outputs write them.
#ifndef TAMBERLANE_PROBE_NUMBER_TEXT_H
#define TAMBERLANE_PROBE_NUMBER_TEXT_H

#include <string>

namespace probe {

// The shortest text that reads back as exactly this double: 0.04, not
// 0.040000000000000001.
std::string exactNumber(double value);
// `count` of them, comma-separated.
std::string exactNumbers(const double* values, int count);

}  // namespace probe

#endif
