// The number a recording holds most often, a float's nine digits around a
// point, read straight to its double: where its digits and its power of
// ten are both exact in a double, one correctly rounded multiplication or
// division gives what from_chars would (Clinger's fast path), at a fraction
// of its cost. Defined here to be inlined where rows are read.
#ifndef TAMBERLANE_RUNTIME_RECORDINGS_QUICK_NUMBER_H
#define TAMBERLANE_RUNTIME_RECORDINGS_QUICK_NUMBER_H

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace runtime {
namespace quick {

inline uint64_t eightBytes(const char* c) {
    uint64_t bytes = 0;
    std::memcpy(&bytes, c, sizeof bytes);
    return bytes;
}

// Whether each byte is '0' to '9': its high half 3, and still 3 once 6 is
// added (a byte that carries into the next fails itself).
inline bool eightDigits(uint64_t bytes) {
    constexpr uint64_t kHigh = 0xF0F0F0F0F0F0F0F0ull;
    return ((bytes & kHigh) | (((bytes + 0x0606060606060606ull) & kHigh) >> 4)) ==
           0x3333333333333333ull;
}

// The value of eight digits, the first in the lowest byte: neighbours
// joined into pairs, pairs into fours, fours into the eight.
inline uint64_t eightDigitValue(uint64_t bytes) {
    bytes -= 0x3030303030303030ull;
    bytes = (bytes * 10 + (bytes >> 8)) & 0x00FF00FF00FF00FFull;
    bytes = (bytes * 100 + (bytes >> 16)) & 0x0000FFFF0000FFFFull;
    return (bytes * 10000 + (bytes >> 32)) & 0xFFFFFFFFull;
}

inline bool isDigit(char c) {
    return static_cast<unsigned>(c - '0') < 10;
}

inline const char* digitsAt(const char* c, const char* end, uint64_t& digits) {
    for (; c != end && isDigit(*c); ++c) {
        digits = digits * 10 + static_cast<unsigned>(*c - '0');
    }
    return c;
}

}  // namespace quick

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "eight digits are read as one little-endian word");

// A decimal's shape, read in one pass: an optional sign ('+' only where
// `plusAllowed`), digits around an optional point, at most 19 of them with
// leading zeros counted (so they always fit in 64 bits), and an exponent
// of at most four digits. Where the shape ends before `end`, or null when
// the text there has not this shape.
struct DecimalShape {
    uint64_t digits = 0;
    std::ptrdiff_t exponent = 0;
    std::ptrdiff_t written = 0;  // digits written
    bool negative = false;
};

inline const char* decimalShapeAt(const char* c, const char* end, bool plusAllowed,
                                  DecimalShape& shape) {
    shape.negative = c != end && *c == '-';
    c += c != end && (shape.negative || (plusAllowed && *c == '+')) ? 1 : 0;
    uint64_t digits = 0;
    const char* const whole = c;
    c = quick::digitsAt(c, end, digits);
    std::ptrdiff_t written = c - whole;
    std::ptrdiff_t exponent = 0;
    if (c != end && *c == '.') {
        const char* const fraction = ++c;
        while (end - c >= 8 && quick::eightDigits(quick::eightBytes(c))) {
            digits = digits * 100000000 + quick::eightDigitValue(quick::eightBytes(c));
            c += 8;
        }
        c = quick::digitsAt(c, end, digits);
        written += c - fraction;
        exponent = -(c - fraction);
    }
    if (written == 0 || written > 19) {
        return nullptr;
    }
    if (c != end && (*c == 'e' || *c == 'E')) {
        ++c;
        const bool negativeExponent = c != end && *c == '-';
        c += c != end && (*c == '-' || *c == '+') ? 1 : 0;
        const char* const exponentDigits = c;
        std::ptrdiff_t magnitude = 0;
        for (; c != end && quick::isDigit(*c) && c - exponentDigits < 4; ++c) {
            magnitude = magnitude * 10 + (*c - '0');
        }
        if (c == exponentDigits || (c != end && quick::isDigit(*c))) {
            return nullptr;
        }
        exponent += negativeExponent ? -magnitude : magnitude;
    }
    shape.digits = digits;
    shape.exponent = exponent;
    shape.written = written;
    return c;
}

// The number at `c` when it has that shape (without '+') and converts
// exactly this way: where it ends, or null.
inline const char* quickNumber(const char* c, const char* end, double& value) {
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    DecimalShape shape;
    c = decimalShapeAt(c, end, false, shape);
    if (c == nullptr || (shape.digits >> 53) != 0 || shape.exponent < -22 || shape.exponent > 22) {
        return nullptr;
    }
    const auto exact = static_cast<double>(shape.digits);
    const double magnitude =
        shape.exponent < 0 ? exact / kPowers[-shape.exponent] : exact * kPowers[shape.exponent];
    value = shape.negative ? -magnitude : magnitude;
    return c;
}

}  // namespace runtime

#endif
