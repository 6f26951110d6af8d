#include "recordings/time_column.h"

#include <cmath>

#include "base/message_text.h"

namespace runtime {
namespace {

// Only times already found in range come here.
double secondsOf(const Decimal& time) {
    double seconds = 0.0;
    toDouble(time, 0, seconds);
    return seconds;
}

// Compared exactly where the two can be aligned, else in doubles.
bool later(const Decimal& a, const Decimal& b) {
    Decimal step;
    if (exactDifference(a, b, step)) {
        return step.digits != 0 && !step.negative;
    }
    return secondsOf(a) > secondsOf(b);
}

}  // namespace

bool TimeColumn::next(const Decimal& written, std::string_view field, int unitExponent, long row,
                      double& relative_s, std::string& error) {
    Decimal exact = written;
    exact.exponent += unitExponent;
    double seconds = 0.0;
    if (!wellInsideDoubleRange(exact) && !toDouble(exact, 0, seconds)) {
        error = atRow(row) + "time " + quoted(field) + " out of range";
        return false;
    }
    if (!seen_) {
        seen_ = true;
        first_ = exact;
        previous_ = exact;
        relative_s = 0.0;
        return true;
    }
    Decimal difference;
    const bool exactly = exactDifference(exact, first_, difference);
    const bool inRange = exactly ? toDouble(difference, 0, relative_s)
                                 : std::isfinite(relative_s = secondsOf(exact) - secondsOf(first_));
    // Rounding keeps the order of exact differences to the same first
    // time, so a later rounded time is a later time; only where two round
    // alike (or one was not exact) are the times compared exactly.
    const bool surelyLater = exactly && previousExactly_ && inRange && relative_s > previous_s_;
    if (!surelyLater && later(previous_, exact)) {
        error = atRow(row) + "time goes backwards";
        return false;
    }
    if (!inRange) {
        error = atRow(row) + "time out of range: too far from the first row's";
        return false;
    }
    previous_ = exact;
    previous_s_ = relative_s;
    previousExactly_ = exactly;
    return true;
}

}  // namespace runtime
