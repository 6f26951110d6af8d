#include "recordings/decimal.h"

#include <cstdint>

namespace runtime {
namespace {

// Digits a time keeps exactly: far beyond what a double holds, and few
// enough that two aligned times still add up within 128 bits.
constexpr int kExactDigits = 36;
// An exponent this large only multiplies zero: "0e99999999" is 0.
constexpr int kExponentLimit = 100000;

__extension__ typedef unsigned __int128 Digits;

// Ten's powers in 128 bits, for aligning two decimals in one step, and
// the largest digits each may multiply while leaving room for a sum of
// two: below 2^125 before the last factor of ten.
constexpr int kLargestTenPower = 38;
struct TenPowers {
    Digits of[kLargestTenPower + 1];
    Digits largestShifted[kLargestTenPower + 1];
    constexpr TenPowers() : of(), largestShifted() {
        constexpr Digits kLastStart = ((static_cast<Digits>(1) << 125) / 10) - 1;
        of[0] = 1;
        largestShifted[0] = ~static_cast<Digits>(0);
        for (int i = 1; i <= kLargestTenPower; ++i) {
            of[i] = of[i - 1] * 10;
            largestShifted[i] = kLastStart / of[i - 1];
        }
    }
};
constexpr TenPowers kTenPowers;

// Multiplies by ten `times` times; false once that would leave room for
// less than a sum of two.
bool shifted(Digits& digits, int times) {
    if (times == 0 || digits == 0) {
        return true;
    }
    if (times > kLargestTenPower || digits > kTenPowers.largestShifted[times]) {
        return false;
    }
    digits *= kTenPowers.of[times];
    return true;
}

}  // namespace

Decimal exactDecimal(std::string_view field) {
    Decimal value;
    std::size_t i = 0;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
        value.negative = field[i] == '-';
        ++i;
    }
    int significant = 0;
    bool point = false;
    for (; i < field.size(); ++i) {
        const char c = field[i];
        if (c == '.') {
            point = true;
        } else if (c < '0' || c > '9') {
            break;
        } else if (significant < kExactDigits) {
            value.digits = value.digits * 10 + static_cast<unsigned>(c - '0');
            significant += value.digits != 0 ? 1 : 0;
            value.exponent -= point ? 1 : 0;
        } else {
            value.exponent += point ? 0 : 1;
            value.truncated = value.truncated || c != '0';
        }
    }
    if (i < field.size()) {
        const bool negativeExponent = i + 1 < field.size() && field[i + 1] == '-';
        long exponent = 0;
        for (++i; i < field.size(); ++i) {
            if (field[i] >= '0' && field[i] <= '9' && exponent < kExponentLimit) {
                exponent = exponent * 10 + (field[i] - '0');
            }
        }
        value.exponent += static_cast<int>(negativeExponent ? -exponent : exponent);
    }
    if (value.digits == 0) {
        return Decimal{};
    }
    // In 64 bits where they fit: a 128-bit division is a call of its own.
    if ((value.digits >> 64) == 0) {
        auto digits = static_cast<uint64_t>(value.digits);
        while (digits % 10 == 0) {
            digits /= 10;
            ++value.exponent;
        }
        value.digits = digits;
        return value;
    }
    while (value.digits % 10 == 0) {
        value.digits /= 10;
        ++value.exponent;
    }
    return value;
}

bool plainDecimal(std::string_view field, Decimal& value) {
    const char* const end = field.data() + field.size();
    return plainDecimalAt(field.data(), end, value) == end;
}

bool exactDifference(const Decimal& a, const Decimal& b, Decimal& difference) {
    if (a.truncated || b.truncated) {
        return false;
    }
    const int exponent = a.exponent < b.exponent ? a.exponent : b.exponent;
    Digits left = a.digits;
    Digits right = b.digits;
    if (!shifted(left, a.exponent - exponent) || !shifted(right, b.exponent - exponent)) {
        return false;
    }
    difference.exponent = exponent;
    const bool rightNegative = !b.negative;  // a - b is a + (-b)
    if (a.negative == rightNegative) {
        difference.digits = left + right;
        difference.negative = a.negative;
    } else if (left >= right) {
        difference.digits = left - right;
        difference.negative = a.negative;
    } else {
        difference.digits = right - left;
        difference.negative = rightNegative;
    }
    if (difference.digits == 0) {
        difference = Decimal{};
    }
    return true;
}

}  // namespace runtime
