/*
 * Converts seconds to whole nanoseconds by splitting the double into an integer and a power of
 * two, multiplying in 128-bit integers and rounding once on the way back down. The result is
 * written only on success.
 */
#include "export/nanoseconds.h"

#include <cmath>
#include <limits>

namespace probe {

bool nanosecondsOf(double seconds, int64_t& nanoseconds) {
    if (!(seconds >= 0.0) || !std::isfinite(seconds)) {
        return false;
    }
    if (seconds == 0.0) {
        nanoseconds = 0;
        return true;
    }
    // seconds = mantissa * 2^exponent exactly, with a 53-bit whole mantissa.
    int exponent = 0;
    const double fraction = std::frexp(seconds, &exponent);
    const auto mantissa = static_cast<uint64_t>(std::ldexp(fraction, 53));
    exponent -= 53;
    __extension__ typedef unsigned __int128 Wide;
    constexpr Wide kLargest = static_cast<Wide>(std::numeric_limits<int64_t>::max());
    // Under 2^83: the product is exact.
    const Wide scaled = static_cast<Wide>(mantissa) * 1000000000u;
    Wide whole = 0;
    if (exponent >= 0) {
        // A product under 2^83 shifted by at most 40 still fits in 128 bits; a larger exponent
        // means a value far beyond int64_t.
        if (exponent > 40) {
            return false;
        }
        whole = scaled << exponent;
    } else if (-exponent < 128) {
        const int shift = -exponent;
        whole = scaled >> shift;
        const Wide rest = scaled - (whole << shift);
        const Wide half = static_cast<Wide>(1) << (shift - 1);
        // 2^-10 s is 976562.5 ns and stays at the even 976562; 3 * 2^-10 s is 2929687.5 ns and
        // goes up to 2929688.
        if (rest > half || (rest == half && (whole & 1u) != 0)) {
            ++whole;
        }
    }
    if (whole > kLargest) {
        return false;
    }
    nanoseconds = static_cast<int64_t>(whole);
    return true;
}

}  // namespace probe
