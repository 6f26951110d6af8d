// One clock's times, row by row: each exactly as written and relative to
// the first, so that a recording of epoch times keeps its steps to the
// last digit written.
#ifndef TAMBERLANE_RUNTIME_RECORDINGS_TIME_COLUMN_H
#define TAMBERLANE_RUNTIME_RECORDINGS_TIME_COLUMN_H

#include <string>
#include <string_view>

#include "recordings/decimal.h"

namespace runtime {

class TimeColumn {
public:
    enum Result { kInOrder, kOutOfRange, kBackwards, kTooFar };

    // The row's time `written` (in units of 10^`unitExponent` s) in seconds
    // since the first row, where the result is kInOrder.
    Result next(const Decimal& written, int unitExponent, double& relative_s);

    // What is wrong, for a result other than kInOrder, with the time as the
    // row holds it: "row 5: time goes backwards".
    static std::string problem(Result result, long row, std::string_view field);

private:
    bool seen_ = false;
    Decimal first_;
    Decimal previous_;
    double previous_s_ = 0.0;      // relative to the first
    bool previousExactly_ = true;  // from an exact difference
};

}  // namespace runtime

#endif
