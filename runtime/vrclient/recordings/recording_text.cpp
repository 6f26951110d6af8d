#include "recordings/recording_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>

namespace runtime {
namespace {

constexpr std::size_t kChunkBytes = 64 * 1024;
constexpr std::size_t kBufferBytes = kChunkBytes + kMaxLineBytes;
// Digits a time keeps exactly: far beyond what a double holds, and few
// enough that two aligned times still add up within 128 bits.
constexpr int kExactDigits = 36;
// An exponent this large only multiplies zero: "0e99999999" is 0.
constexpr int kExponentLimit = 100000;

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

__extension__ typedef unsigned __int128 Digits;

// Multiplies by ten `times` times; false once that would leave room for
// less than a sum of two.
bool shifted(Digits& digits, int times) {
    const Digits limit = static_cast<Digits>(1) << 125;
    for (int i = 0; i < times && digits != 0; ++i) {
        if (digits >= limit / 10) {
            return false;
        }
        digits *= 10;
    }
    return true;
}

}  // namespace

// Left uninitialised: only what was read is ever looked at.
LineReader::LineReader(std::istream& in) : in_(in), buffer_(new char[kBufferBytes]) {}

bool LineReader::fill() {
    std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
    in_.read(buffer_.get() + end_, static_cast<std::streamsize>(kBufferBytes - end_));
    const std::size_t read = static_cast<std::size_t>(in_.gcount());
    end_ += read;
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
        if (length > kMaxLineBytes) {
            return kTooLong;
        }
        if (lf == nullptr) {
            searched = available;
            if (fill()) {
                continue;
            }
            if (in_.bad()) {
                return kReadError;
            }
            if (available == 0) {
                return kEnd;
            }
        }
        line = std::string_view(start, length);
        begin_ += length + (lf != nullptr ? 1 : 0);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        return kLine;
    }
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

NumberError parseNumber(std::string_view field, bool nanAllowed, double& value) {
    if (field.empty()) {
        // The probe leaves a timestamp it never got empty.
        value = std::numeric_limits<double>::quiet_NaN();
        return nanAllowed ? NumberError::kNone : NumberError::kMalformed;
    }
    if (field.size() > 1 && field[0] == '+' && field[1] != '+' && field[1] != '-') {
        field.remove_prefix(1);
    }
    const char* end = field.data() + field.size();
    const std::from_chars_result parsed = std::from_chars(field.data(), end, value);
    if (parsed.ptr != end) {
        return NumberError::kMalformed;
    }
    if (parsed.ec == std::errc::result_out_of_range) {
        return NumberError::kOutOfRange;
    }
    if (parsed.ec != std::errc() || std::isinf(value)) {
        return NumberError::kMalformed;
    }
    return !std::isnan(value) || nanAllowed ? NumberError::kNone : NumberError::kMalformed;
}

Decimal exactDecimal(std::string_view field) {
    Decimal value;
    std::size_t i = 0;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
        value.negative = field[i] == '-';
        ++i;
    }
    int significant = 0;
    bool point = false;
    for (; i < field.size(); ++i) {
        const char c = field[i];
        if (c == '.') {
            point = true;
        } else if (c < '0' || c > '9') {
            break;
        } else if (significant < kExactDigits) {
            value.digits = value.digits * 10 + static_cast<unsigned>(c - '0');
            significant += value.digits != 0 ? 1 : 0;
            value.exponent -= point ? 1 : 0;
        } else {
            value.exponent += point ? 0 : 1;
        }
    }
    if (i < field.size()) {
        const bool negativeExponent = i + 1 < field.size() && field[i + 1] == '-';
        long exponent = 0;
        for (++i; i < field.size(); ++i) {
            if (field[i] >= '0' && field[i] <= '9' && exponent < kExponentLimit) {
                exponent = exponent * 10 + (field[i] - '0');
            }
        }
        value.exponent += static_cast<int>(negativeExponent ? -exponent : exponent);
    }
    if (value.digits == 0) {
        return Decimal{};
    }
    // In 64 bits where they fit: a 128-bit division is a call of its own.
    if ((value.digits >> 64) == 0) {
        auto digits = static_cast<uint64_t>(value.digits);
        while (digits % 10 == 0) {
            digits /= 10;
            ++value.exponent;
        }
        value.digits = digits;
        return value;
    }
    while (value.digits % 10 == 0) {
        value.digits /= 10;
        ++value.exponent;
    }
    return value;
}

bool exactDifference(const Decimal& a, const Decimal& b, Decimal& difference) {
    const int exponent = a.exponent < b.exponent ? a.exponent : b.exponent;
    Digits left = a.digits;
    Digits right = b.digits;
    if (!shifted(left, a.exponent - exponent) || !shifted(right, b.exponent - exponent)) {
        return false;
    }
    difference.exponent = exponent;
    const bool rightNegative = !b.negative;  // a - b is a + (-b)
    if (a.negative == rightNegative) {
        difference.digits = left + right;
        difference.negative = a.negative;
    } else if (left >= right) {
        difference.digits = left - right;
        difference.negative = a.negative;
    } else {
        difference.digits = right - left;
        difference.negative = rightNegative;
    }
    if (difference.digits == 0) {
        difference = Decimal{};
    }
    return true;
}

bool toDouble(const Decimal& value, int scaleExponent, double& result) {
    // Digits a double holds exactly, scaled by a power of ten it holds
    // exactly: one correctly rounded operation gives what parsing the
    // text would, without writing it out.
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const int exponent = value.exponent + scaleExponent;
    if ((value.digits >> 53) == 0 && exponent >= -22 && exponent <= 22) {
        const auto digits = static_cast<double>(static_cast<uint64_t>(value.digits));
        result = exponent < 0 ? digits / kPowers[-exponent] : digits * kPowers[exponent];
        result = value.negative ? -result : result;
        return true;
    }
    // Digits, then "e" and the exponent: 39 + 1 + 12 characters at most.
    // Written in two 64-bit halves of 19 digits: one 128-bit division, not
    // one a digit.
    constexpr uint64_t kHalf = 10000000000000000000ull;
    char text[64];
    char* end = text + 40;
    uint64_t high = static_cast<uint64_t>(value.digits / kHalf);
    uint64_t low = static_cast<uint64_t>(value.digits % kHalf);
    char* digit = end;
    for (int i = 0; i < 19 && (low != 0 || high != 0); ++i) {
        *--digit = static_cast<char>('0' + static_cast<int>(low % 10));
        low /= 10;
    }
    if (high != 0) {
        for (; high != 0; high /= 10) {
            *--digit = static_cast<char>('0' + static_cast<int>(high % 10));
        }
    } else if (digit == end) {
        *--digit = '0';
    }
    *end++ = 'e';
    end = std::to_chars(end, text + sizeof text, value.exponent + scaleExponent).ptr;
    const std::from_chars_result parsed = std::from_chars(digit, end, result);
    if (parsed.ec != std::errc()) {
        return false;
    }
    result = value.negative ? -result : result;
    return true;
}

std::string atRow(long row) {
    return "row " + std::to_string(row) + ": ";
}

}  // namespace runtime
