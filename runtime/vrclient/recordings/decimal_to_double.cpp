#include "recordings/decimal.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <system_error>

namespace runtime {
namespace {

__extension__ typedef unsigned __int128 Digits;

// 10^e is 5^e * 2^e, and 5^27 is the last power of five in 64 bits.
constexpr int kLargestFivePower = 27;

__extension__ typedef unsigned __int128 Digits;

struct FivePowers {
    uint64_t of[kLargestFivePower + 1];
    constexpr FivePowers() : of() {
        of[0] = 1;
        for (int i = 1; i <= kLargestFivePower; ++i) {
            of[i] = of[i - 1] * 5;
        }
    }
};
constexpr FivePowers kFivePowers;

int bitLength(Digits value) {
    const auto high = static_cast<uint64_t>(value >> 64);
    return high != 0 ? 128 - __builtin_clzll(high)
                     : 64 - __builtin_clzll(static_cast<uint64_t>(value));
}

// Digits a double holds exactly, scaled by a power of ten it holds
// exactly: one correctly rounded operation (Clinger's fast path).
bool exactlyRepresented(const Decimal& value, int exponent, double& result) {
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if ((value.digits >> 53) != 0 || exponent < -22 || exponent > 22) {
        return false;
    }
    const auto digits = static_cast<double>(static_cast<uint64_t>(value.digits));
    result = exponent < 0 ? digits / kPowers[-exponent] : digits * kPowers[exponent];
    result = value.negative ? -result : result;
    return true;
}

// scaled * 2^binary rounded to a double's 53 bits, half to even (`above`:
// the value is a little more than scaled); `binary` moves to match.
uint64_t rounded53(Digits scaled, bool above, int& binary) {
    const int bits = bitLength(scaled);
    if (bits <= 53) {
        binary -= 53 - bits;
        return static_cast<uint64_t>(scaled) << (53 - bits);
    }
    const int dropped = bits - 53;
    uint64_t mantissa = static_cast<uint64_t>(scaled >> dropped);
    const Digits rest = scaled & ((static_cast<Digits>(1) << dropped) - 1);
    const Digits half = static_cast<Digits>(1) << (dropped - 1);
    if (rest > half || (rest == half && (above || (mantissa & 1) != 0))) {
        ++mantissa;
    }
    binary += dropped;
    if (mantissa >> 53 != 0) {
        mantissa >>= 1;
        ++binary;
    }
    return mantissa;
}

// Whether every value a little above `scaled` and below scaled + spread
// rounds to the same 53 bits: the dropped bits stay on one side of half
// and carry nothing into the kept ones.
bool roundsAlike(Digits scaled, Digits spread) {
    const int bits = bitLength(scaled);
    if (bits <= 53 || bitLength(scaled + spread) != bits) {
        return false;
    }
    const int dropped = bits - 53;
    const Digits mask = (static_cast<Digits>(1) << dropped) - 1;
    const Digits half = static_cast<Digits>(1) << (dropped - 1);
    const Digits rest = scaled & mask;
    const Digits top = rest + spread - 1;
    return top <= mask && (rest < half) == (top < half);
}

// The nearest double to digits * 10^exponent, |exponent| at most 27,
// worked out in integers: 10^e is 5^e * 2^e, so the digits times 5^e, or
// over 5^e as a quotient of 62 bits or more with whether a remainder is
// left. Digits past 64 bits are cut to their top 64: the value then lies
// between two bounds, and only where all between round alike is that the
// answer.
bool roundedInIntegers(const Decimal& value, int exponent, double& result) {
    if (value.digits == 0 || exponent < -kLargestFivePower || exponent > kLargestFivePower) {
        return false;
    }
    const int cut = bitLength(value.digits) > 64 ? bitLength(value.digits) - 64 : 0;
    const auto digits = static_cast<uint64_t>(value.digits >> cut);
    const bool cutAway = cut > 0 && (value.digits & ((static_cast<Digits>(1) << cut) - 1)) != 0;
    Digits scaled = 0;  // the value is about scaled * 2^binary
    Digits spread = 0;  // and less than (scaled + spread) * 2^binary
    bool remainder = false;
    int binary = exponent + cut;
    if (exponent >= 0) {
        scaled = static_cast<Digits>(digits) * kFivePowers.of[exponent];
        spread = kFivePowers.of[exponent];
    } else {
        const uint64_t five = kFivePowers.of[-exponent];
        const int leading = __builtin_clzll(digits);
        const int spare = 63 - __builtin_clzll(five);  // five's bits less one
        const Digits numerator = static_cast<Digits>(digits << leading) << spare;
        scaled = numerator / five;
        remainder = numerator != scaled * five;
        spread = 2;
        binary -= leading + spare;
    }
    if (cutAway && !roundsAlike(scaled, spread)) {
        return false;
    }
    const uint64_t mantissa = rounded53(scaled, remainder || cutAway, binary);
    // mantissa * 2^binary with the mantissa's top bit at 52: a normal
    // double, as every value this takes is (1e-27 to 1e66).
    const uint64_t bitsOfDouble = (static_cast<uint64_t>(value.negative) << 63) |
                                  (static_cast<uint64_t>(binary + 52 + 1023) << 52) |
                                  (mantissa & ((uint64_t{1} << 52) - 1));
    std::memcpy(&result, &bitsOfDouble, sizeof result);
    return true;
}

}  // namespace

bool toDouble(const Decimal& value, int scaleExponent, double& result) {
    const int exponent = value.exponent + scaleExponent;
    if (exactlyRepresented(value, exponent, result) || roundedInIntegers(value, exponent, result)) {
        return true;
    }
    // Digits, then "e" and the exponent: 39 + 1 + 12 characters at most.
    // Written in two 64-bit halves of 19 digits: one 128-bit division, not
    // one a digit.
    constexpr uint64_t kHalf = 10000000000000000000ull;
    char text[64];
    char* end = text + 40;
    uint64_t high = static_cast<uint64_t>(value.digits / kHalf);
    uint64_t low = static_cast<uint64_t>(value.digits % kHalf);
    char* digit = end;
    for (int i = 0; i < 19 && (low != 0 || high != 0); ++i) {
        *--digit = static_cast<char>('0' + static_cast<int>(low % 10));
        low /= 10;
    }
    if (high != 0) {
        for (; high != 0; high /= 10) {
            *--digit = static_cast<char>('0' + static_cast<int>(high % 10));
        }
    } else if (digit == end) {
        *--digit = '0';
    }
    *end++ = 'e';
    end = std::to_chars(end, text + sizeof text, value.exponent + scaleExponent).ptr;
    const std::from_chars_result parsed = std::from_chars(digit, end, result);
    if (parsed.ec != std::errc()) {
        return false;
    }
    result = value.negative ? -result : result;
    return true;
}

double nearestDouble(const Decimal& value) {
    if (value.truncated) {
        return value.rounded;
    }
    double result = 0.0;
    toDouble(value, 0, result);
    return result;
}

}  // namespace runtime
