/*
 * Cuts a stream into lines, lines into fields, and fields into numbers. Lines and fields are views
 * into the one buffer of LineReader, not copies. next() looks for a line end between begin_ and
 * end_ and calls fill() when there is none; fill() moves the unread bytes to the front, so views
 * from earlier calls must be done with by then. The byte counts kept on the way let expectedLines
 * extrapolate to the whole text.
 */
#include "recordings/recording_text.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

namespace runtime {
namespace {

constexpr std::size_t kChunkBytes = 64 * 1024;
// next() calls fill() with at most kMaxLineBytes unread, so there is room for a full chunk each
// time.
constexpr std::size_t kBufferBytes = kChunkBytes + kMaxLineBytes;

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

}  // namespace

// Left uninitialised: only what was read is ever looked at.
LineReader::LineReader(std::istream& in, uintmax_t fileBytes)
    : in_(in), fileBytes_(fileBytes), buffer_(new char[kBufferBytes]) {}

std::size_t LineReader::expectedLines(uintmax_t offset, std::size_t lines) const {
    // With 50,050 bytes consumed, offset 50 and 1000 lines, a line averages 50 bytes; a text of
    // 1,000,050 bytes then gives 1.05 * 1,000,000 / 50 + 1 = 21,001. An unknown size is 0 and ends
    // at the test below.
    const uintmax_t judged = consumed() - offset;
    if (fileBytes_ <= offset || judged == 0) {
        return 0;
    }
    // A twentieth more than the first lines' length promises: later rows
    // of a recording run a little longer as its times grow.
    const double perLine = static_cast<double>(judged) / static_cast<double>(lines);
    return static_cast<std::size_t>(1.05 * static_cast<double>(fileBytes_ - offset) / perLine) + 1;
}

bool LineReader::fill() {
    std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
    in_.read(buffer_.get() + end_, static_cast<std::streamsize>(kBufferBytes - end_));
    const std::size_t read = static_cast<std::size_t>(in_.gcount());
    end_ += read;
    read_ += read;
    return read > 0;
}

LineReader::Result LineReader::next(std::string_view& line) {
    if (atStart_) {
        atStart_ = false;
        fill();
        if (end_ >= 3 && std::memcmp(buffer_.get(), "\xEF\xBB\xBF", 3) == 0) {
            begin_ = 3;
        }
    }
    std::size_t searched = 0;  // bytes after begin_ known to hold no LF
    while (true) {
        const char* start = buffer_.get() + begin_;
        const std::size_t available = end_ - begin_;
        const void* lf = std::memchr(start + searched, '\n', available - searched);
        std::size_t length = available;
        if (lf != nullptr) {
            length = static_cast<std::size_t>(static_cast<const char*>(lf) - start);
        }
        // Tested before more is read, so the unread part cannot outgrow the buffer. begin_ stays
        // where it is, so another call returns kTooLong again.
        if (length > kMaxLineBytes) {
            return kTooLong;
        }
        if (lf == nullptr) {
            searched = available;
            if (fill()) {
                continue;
            }
            // A read that comes up short sets failbit at the plain end of the text too; badbit
            // tells a real failure apart.
            if (in_.bad()) {
                return kReadError;
            }
            if (available == 0) {
                return kEnd;
            }
        }
        line = std::string_view(start, length);
        begin_ += length + (lf != nullptr ? 1 : 0);
        // begin_ has already passed the CR, so consumed() counts it.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        return kLine;
    }
}

bool readFailure(LineReader::Result result, long row, std::string& error) {
    if (result == LineReader::kTooLong) {
        error = "row " + std::to_string(row) + ": longer than " + std::to_string(kMaxLineBytes) +
                " bytes; a recording's rows are short lines of numbers";
        return true;
    }
    // The reason comes from errno, so nothing that may change it should run between next() and
    // this call.
    if (result == LineReader::kReadError) {
        error = "row " + std::to_string(row) + ": cannot read it: " + std::strerror(errno);
        return true;
    }
    return false;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

void splitFields(std::string_view line, std::vector<std::string_view>& fields) {
    // There is at least one field, and empty ones are kept: "1,,3," yields "1", "", "3" and "".
    // Quotes do not protect a comma.
    fields.clear();
    while (true) {
        const std::size_t comma = line.find(',');
        fields.push_back(trimmed(line.substr(0, comma)));
        if (comma == std::string_view::npos) {
            return;
        }
        line.remove_prefix(comma + 1);
    }
}

NumberError parseNumber(std::string_view field, bool nanAllowed, double& value,
                        bool nonFiniteWritten) {
    if (field.empty()) {
        // The probe leaves a timestamp it never got empty.
        value = std::numeric_limits<double>::quiet_NaN();
        return nanAllowed ? NumberError::kNone : NumberError::kMalformed;
    }
    // std::from_chars takes no leading plus. It is dropped only where no second sign follows, so
    // "+-1" stays malformed.
    if (field.size() > 1 && field[0] == '+' && field[1] != '+' && field[1] != '-') {
        field.remove_prefix(1);
    }
    const char* end = field.data() + field.size();
    const std::from_chars_result parsed = std::from_chars(field.data(), end, value);
    // Tested before the range, so "1e999x" is malformed while "1e999" is out of range.
    if (parsed.ptr != end) {
        return NumberError::kMalformed;
    }
    if (parsed.ec == std::errc::result_out_of_range) {
        return NumberError::kOutOfRange;
    }
    if (parsed.ec != std::errc()) {
        return NumberError::kMalformed;
    }
    // std::from_chars accepts "inf" and "nan" as well, so a parse that succeeded may still not be
    // finite.
    if (std::isinf(value)) {
        return nonFiniteWritten ? NumberError::kNone : NumberError::kMalformed;
    }
    return !std::isnan(value) || nanAllowed || nonFiniteWritten ? NumberError::kNone
                                                                : NumberError::kMalformed;
}

std::string atRow(long row) {
    return "row " + std::to_string(row) + ": ";
}

}  // namespace runtime
