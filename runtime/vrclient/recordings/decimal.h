// Decimals as a recording writes them, read exactly: times keep every digit
// written, so that differences to the first row lose none, and values
// convert to the nearest double without a detour through text.
#ifndef TAMBERLANE_RUNTIME_RECORDINGS_DECIMAL_H
#define TAMBERLANE_RUNTIME_RECORDINGS_DECIMAL_H

#include <cstddef>
#include <string_view>

#include "recordings/quick_number.h"

namespace runtime {

// sign * digits * 10^exponent.
struct Decimal {
    bool negative = false;
    __extension__ unsigned __int128 digits = 0;
    int exponent = 0;
    // More significant digits were written than `digits` keeps, not all
    // zero: the value lies above what `digits` says, and `rounded`, the
    // nearest double to the whole text (set by the reader that has it), is
    // the one to take.
    bool truncated = false;
    double rounded = 0.0;
};

// `field` must already be a finite number by parseNumber.
Decimal exactDecimal(std::string_view field);

// The shape nearly every recorded number has, read in one pass: an
// optional sign, at most 19 digits around an optional point, an exponent
// of at most four digits, a magnitude between 1e-300 and 1e300. False for anything else (more
// digits, "nan", an empty or malformed field), which parseNumber and exactDecimal then judge.
bool plainDecimal(std::string_view field, Decimal& value);

// The same for a number starting at `c` and ending where its shape ends,
// before `end`: where it stopped, or null when it is not plain. Defined
// here to be inlined where rows are read.
inline const char* plainDecimalAt(const char* c, const char* end, Decimal& value) {
    // Every digit written counts toward the magnitude: leading zeros only
    // make the bound stricter.
    constexpr std::ptrdiff_t kMagnitude = 300;
    DecimalShape shape;
    c = decimalShapeAt(c, end, true, shape);
    if (c == nullptr || (shape.digits != 0 && (shape.exponent < -kMagnitude ||
                                               shape.exponent + shape.written > kMagnitude))) {
        return nullptr;
    }
    value.negative = shape.negative;
    value.digits = shape.digits;
    value.exponent = static_cast<int>(shape.exponent);
    return c;
}

// Whether `value` lies in a double's normal range with room to spare, so
// that converting it cannot fail: 36 digits at most, so 10^250 leaves them
// far below a double's limit.
inline bool wellInsideDoubleRange(const Decimal& value) {
    return value.digits == 0 || (value.exponent >= -300 && value.exponent <= 250);
}

// a - b exactly; false when the two are too far apart in scale to align,
// or one of them is truncated (then the caller works in doubles).
bool exactDifference(const Decimal& a, const Decimal& b, Decimal& difference);

// The nearest double to `value` * 10^`scaleExponent`; false when it is
// beyond double range.
bool toDouble(const Decimal& value, int scaleExponent, double& result);

// The nearest double to a value already found in range: of its digits, or,
// where digits were dropped, of the whole text (`rounded`).
double nearestDouble(const Decimal& value);

}  // namespace runtime

#endif
