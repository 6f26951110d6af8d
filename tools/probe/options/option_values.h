// How the probe reads its options' values: plain digits and decimals, in
// every locale alike, and the names an output file may not take.
#ifndef TAMBERLANE_PROBE_OPTION_VALUES_H
#define TAMBERLANE_PROBE_OPTION_VALUES_H

#include <string>

namespace probe {

// Digits only, at most ten: no sign, no spaces, no hexadecimal, no
// exponent. In 64 bits, as ten digits overflow Windows' 32-bit long.
bool parseWholeNumber(const std::string& text, long long& value);
// Digits with at most one decimal point and a digit on at least one side:
// "50", "0.5", ".5", "2.".
bool parseDecimal(const std::string& text, double& value);
// The names under which standard output is a file.
bool namesStandardOutput(const std::string& path);
bool endsWithSvg(const std::string& path);

}  // namespace probe

#endif
