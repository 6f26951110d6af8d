// A row's comma-separated fields read left to right in one pass, for rows
// in the shape the probe writes them: no spaces, no '+', finite numbers.
// Each call reads the next field and says whether it had that shape; at
// the first that has not, the caller reads the row the general way, field
// by field, which also says what is wrong with it. Defined here, since a
// row's fields are read millions of times over.
#ifndef TAMBERLANE_RUNTIME_RECORDINGS_FIELD_SCANNER_H
#define TAMBERLANE_RUNTIME_RECORDINGS_FIELD_SCANNER_H

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <system_error>

#include "recordings/decimal.h"
#include "recordings/quick_number.h"

namespace runtime {

class FieldScanner {
public:
    explicit FieldScanner(std::string_view line)
        : at_(line.data()), end_(line.data() + line.size()) {}

    // A finite number, read as the general way reads it.
    bool number(double& value) {
        if (done_) {
            return false;
        }
        const char* const quick = quickNumber(at_, end_, value);
        if (quick != nullptr) {
            return endsAt(quick);
        }
        const std::from_chars_result parsed = std::from_chars(at_, end_, value);
        return parsed.ec == std::errc() && std::isfinite(value) && endsAt(parsed.ptr);
    }

    // A number in the plain shape, exactly as written.
    bool decimal(Decimal& value) { return !done_ && endsAt(plainDecimalAt(at_, end_, value)); }

    // "true" or "false".
    bool flag(bool& value) {
        if (done_) {
            return false;
        }
        const auto left = static_cast<std::size_t>(end_ - at_);
        value = left >= 4 && std::memcmp(at_, "true", 4) == 0;
        if (value) {
            return endsAt(at_ + 4);
        }
        return left >= 5 && std::memcmp(at_, "false", 5) == 0 && endsAt(at_ + 5);
    }

    bool wholeNumber(uint32_t& value) {
        if (done_) {
            return false;
        }
        const std::from_chars_result parsed = std::from_chars(at_, end_, value);
        return parsed.ec == std::errc() && endsAt(parsed.ptr);
    }

    // A field nobody reads.
    bool skip() {
        if (done_) {
            return false;
        }
        const void* comma = std::memchr(at_, ',', static_cast<std::size_t>(end_ - at_));
        return endsAt(comma != nullptr ? static_cast<const char*>(comma) : end_);
    }

    // An empty field.
    bool empty() { return !done_ && endsAt(at_); }

    // Whether the last field has been read.
    bool done() const { return done_; }

private:
    // Ends the field at `stop`, which must be a comma or the line's end.
    bool endsAt(const char* stop) {
        if (stop == nullptr || (stop != end_ && *stop != ',')) {
            return false;
        }
        done_ = stop == end_;
        at_ = done_ ? stop : stop + 1;
        return true;
    }

    const char* at_;
    const char* const end_;
    bool done_ = false;
};

}  // namespace runtime

#endif
