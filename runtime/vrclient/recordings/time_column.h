// One clock's times, row by row: each exactly as written and relative to
// the first, so that a recording of epoch times keeps its steps to the
// last digit written.
#ifndef TAMBERLANE_RUNTIME_RECORDINGS_TIME_COLUMN_H
#define TAMBERLANE_RUNTIME_RECORDINGS_TIME_COLUMN_H

#include <string>
#include <string_view>

#include "recordings/recording_text.h"

namespace runtime {

class TimeColumn {
public:
    // The row's time `written` (as `field` holds it, in units of
    // 10^`unitExponent` s) in seconds since the first row; false with
    // `error` ("row 5: time goes backwards").
    bool next(const Decimal& written, std::string_view field, int unitExponent, long row,
              double& relative_s, std::string& error);

private:
    bool seen_ = false;
    Decimal first_;
    Decimal previous_;
    double previous_s_ = 0.0;      // relative to the first
    bool previousExactly_ = true;  // from an exact difference
};

}  // namespace runtime

#endif
