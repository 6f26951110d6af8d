// The text layer of a CSV recording: bounded lines, fields, and numbers
// read the same way whatever locale the host process has set.
#ifndef TAMBERLANE_RUNTIME_RECORDINGS_RECORDING_TEXT_H
#define TAMBERLANE_RUNTIME_RECORDINGS_RECORDING_TEXT_H

#include <cstdint>
#include <exception>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "recordings/decimal.h"

namespace runtime {

// No recording row comes near this; a longer line is refused instead of
// growing memory without bound.
constexpr std::size_t kMaxLineBytes = 64 * 1024;

// Reads lines ending in LF or CRLF, skipping a UTF-8 byte-order mark at
// the very start (as spreadsheets write it).
class LineReader {
public:
    enum Result { kLine, kEnd, kTooLong, kReadError };

    // `fileBytes`: the whole text's size where it is known, else 0.
    explicit LineReader(std::istream& in, uintmax_t fileBytes = 0);
    // On kLine, `line` stays valid until the next call.
    Result next(std::string_view& line);

    // The bytes handed out so far, line ends included.
    uintmax_t consumed() const { return read_ - (end_ - begin_); }
    // How many lines the whole text holds, judged by the `lines` read
    // since `offset` (a consumed() before them), with some room for longer
    // ones; 0 where the size is unknown.
    std::size_t expectedLines(uintmax_t offset, std::size_t lines) const;

private:
    bool fill();

    std::istream& in_;
    const uintmax_t fileBytes_;
    std::unique_ptr<char[]> buffer_;  // room for a chunk after a partial line
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    uintmax_t read_ = 0;
    bool atStart_ = true;
};

// For a result other than kLine and kEnd, what went wrong at `row`, in
// `error`; false for those two.
bool readFailure(LineReader::Result result, long row, std::string& error);

// Rows read before their length is judged, to size a vector for the
// whole text once instead of letting it double as it grows (holding up to
// three times the rows at the moment it moves them).
constexpr std::size_t kJudgedRows = 1000;

// A guess too large for memory is no reason to fail: the rows then grow
// as they come.
template <typename Row>
void reserveRows(std::vector<Row>& rows, std::size_t count) {
    try {
        rows.reserve(count);
    } catch (const std::exception&) {
    }
}

// After the last row: gives back the room of a guess that was far too large.
template <typename Row>
void trimCapacity(std::vector<Row>& rows) {
    if (rows.capacity() > rows.size() + rows.size() / 4) {
        rows.shrink_to_fit();
    }
}

std::string_view trimmed(std::string_view text);

// Whether a line holds nothing but spaces; quick for a row of numbers.
inline bool isBlank(std::string_view line) {
    const char first = line.empty() ? ' ' : line.front();
    return (first == ' ' || (first >= '\t' && first <= '\r')) && trimmed(line).empty();
}

// The comma-separated fields of `line`, trimmed, into `fields`.
void splitFields(std::string_view line, std::vector<std::string_view>& fields);

enum class NumberError { kNone, kMalformed, kOutOfRange };

// A finite decimal filling the whole field, with an optional leading sign
// ("+1.5" as other tools write it); "nan" (and an empty field) is `nan`
// only where `nanAllowed`. Where `nonFiniteWritten`, "nan", "inf" and
// "-inf" are taken as the values the probe writes them for (an empty
// field still only where `nanAllowed`). Values beyond double range are out
// of range; values too small for it are malformed only if they are not
// numbers at all.
NumberError parseNumber(std::string_view field, bool nanAllowed, double& value,
                        bool nonFiniteWritten = false);

// "row 5: ", the start of every message about a row.
std::string atRow(long row);

}  // namespace runtime

#endif
