// The text layer of a CSV recording: bounded lines, fields, and numbers
// read the same way whatever locale the host process has set.
#ifndef TAMBERLANE_RUNTIME_RECORDINGS_RECORDING_TEXT_H
#define TAMBERLANE_RUNTIME_RECORDINGS_RECORDING_TEXT_H

#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace runtime {

// No recording row comes near this; a longer line is refused instead of
// growing memory without bound.
constexpr std::size_t kMaxLineBytes = 64 * 1024;

// Reads lines ending in LF or CRLF, skipping a UTF-8 byte-order mark at
// the very start (as spreadsheets write it).
class LineReader {
public:
    enum Result { kLine, kEnd, kTooLong, kReadError };

    explicit LineReader(std::istream& in);
    // On kLine, `line` stays valid until the next call.
    Result next(std::string_view& line);

private:
    bool fill();

    std::istream& in_;
    std::unique_ptr<char[]> buffer_;  // room for a chunk after a partial line
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool atStart_ = true;
};

std::string_view trimmed(std::string_view text);

// The comma-separated fields of `line`, trimmed, into `fields`.
void splitFields(std::string_view line, std::vector<std::string_view>& fields);

enum class NumberError { kNone, kMalformed, kOutOfRange };

// A finite decimal filling the whole field, with an optional leading sign
// ("+1.5" as other tools write it); "nan" is `nan` only where `nanAllowed`.
// Values beyond double range are out of range; values too small for it
// are malformed only if they are not numbers at all.
NumberError parseNumber(std::string_view field, bool nanAllowed, double& value);

// A decimal as written, exactly: sign * digits * 10^exponent. Times are
// kept this way so that differences to the first row lose no digit.
struct Decimal {
    bool negative = false;
    __extension__ unsigned __int128 digits = 0;
    int exponent = 0;
};

// `field` must already be a finite number by parseNumber.
Decimal exactDecimal(std::string_view field);

// a - b exactly; false when the two are too far apart in scale to align
// (then the caller works in doubles).
bool exactDifference(const Decimal& a, const Decimal& b, Decimal& difference);

// The nearest double to `value` * 10^`scaleExponent`; false when it is
// beyond double range.
bool toDouble(const Decimal& value, int scaleExponent, double& result);

// "row 5: ", the start of every message about a row.
std::string atRow(long row);

}  // namespace runtime

#endif
