#include "recordings/time_column.h"

#include <cmath>

#include "base/message_text.h"

namespace runtime {
namespace {

// Compared exactly where the two can be aligned.
bool later(const Decimal& a, double a_s, const Decimal& b, double b_s) {
    Decimal step;
    if (exactDifference(a, b, step)) {
        return step.digits != 0 && !step.negative;
    }
    return a_s > b_s;
}

}  // namespace

bool TimeColumn::next(std::string_view field, int unitExponent, long row, double& relative_s,
                      std::string& error) {
    Decimal exact = exactDecimal(field);
    exact.exponent += unitExponent;
    double seconds = 0.0;
    if (!toDouble(exact, 0, seconds)) {
        error = atRow(row) + "time " + quoted(field) + " out of range";
        return false;
    }
    if (!seen_) {
        seen_ = true;
        first_ = exact;
        first_s_ = seconds;
    } else if (later(previous_, previous_s_, exact, seconds)) {
        error = atRow(row) + "time goes backwards";
        return false;
    }
    previous_ = exact;
    previous_s_ = seconds;
    Decimal difference;
    const bool exactly = exactDifference(exact, first_, difference);
    if (exactly ? !toDouble(difference, 0, relative_s)
                : !std::isfinite(relative_s = seconds - first_s_)) {
        error = atRow(row) + "time out of range: too far from the first row's";
        return false;
    }
    return true;
}

}  // namespace runtime
