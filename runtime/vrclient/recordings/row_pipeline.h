// A recording's polled rows, read to their end from `lines` (row `firstRow`
// next) and appended to `samples`, or false with `error` about the first
// row that is wrong: in one thread, or with the rows' fields read on a
// second thread while this one judges the rows before them in order,
// which halves the time a long recording takes to load. Both give the same
// samples and the same error.
#ifndef TAMBERLANE_RUNTIME_RECORDINGS_ROW_PIPELINE_H
#define TAMBERLANE_RUNTIME_RECORDINGS_ROW_PIPELINE_H

#include <string>
#include <vector>

#include "recordings/polled_rows.h"
#include "recordings/recording_text.h"

namespace runtime {

bool readRows(LineReader& lines, long firstRow, PolledRows& rows,
              std::vector<RecordedSample>& samples, std::string& error);

bool readRowsInPipeline(LineReader& lines, long firstRow, PolledRows& rows,
                        std::vector<RecordedSample>& samples, std::string& error);

}  // namespace runtime

#endif
