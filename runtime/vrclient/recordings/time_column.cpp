#include "recordings/time_column.h"

#include <cmath>

#include "base/message_text.h"
#include "recordings/recording_text.h"

namespace runtime {
namespace {

// Compared exactly where the two can be aligned, else in doubles.
bool later(const Decimal& a, const Decimal& b) {
    Decimal step;
    if (exactDifference(a, b, step)) {
        return step.digits != 0 && !step.negative;
    }
    return nearestDouble(a) > nearestDouble(b);
}

}  // namespace

TimeColumn::Result TimeColumn::next(const Decimal& written, int unitExponent, double& relative_s) {
    Decimal exact = written;
    exact.exponent += unitExponent;
    // A time in seconds rounds to nearest once; in another unit, once more.
    exact.rounded =
        unitExponent == 0 ? written.rounded : written.rounded * std::pow(10.0, unitExponent);
    double seconds = 0.0;
    if (exact.truncated ? !std::isfinite(exact.rounded)
                        : !wellInsideDoubleRange(exact) && !toDouble(exact, 0, seconds)) {
        return kOutOfRange;
    }
    if (!seen_) {
        seen_ = true;
        first_ = exact;
        previous_ = exact;
        relative_s = 0.0;
        return kInOrder;
    }
    Decimal difference;
    const bool exactly = exactDifference(exact, first_, difference);
    const bool inRange =
        exactly ? toDouble(difference, 0, relative_s)
                : std::isfinite(relative_s = nearestDouble(exact) - nearestDouble(first_));
    // Rounding keeps the order of exact differences to the same first
    // time, so a later rounded time is a later time; only where two round
    // alike (or one was not exact) are the times compared exactly.
    const bool surelyLater = exactly && previousExactly_ && inRange && relative_s > previous_s_;
    if (!surelyLater && later(previous_, exact)) {
        return kBackwards;
    }
    if (!inRange) {
        return kTooFar;
    }
    previous_ = exact;
    previous_s_ = relative_s;
    previousExactly_ = exactly;
    return kInOrder;
}

std::string TimeColumn::problem(Result result, long row, std::string_view field) {
    switch (result) {
        case kOutOfRange:
            return atRow(row) + "time " + quoted(field) + " out of range";
        case kBackwards:
            return atRow(row) + "time goes backwards";
        case kTooFar:
        case kInOrder:
            break;
    }
    return atRow(row) + "time out of range: too far from the first row's";
}

}  // namespace runtime
