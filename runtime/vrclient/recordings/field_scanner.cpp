/*
 * Reads a line's comma-separated fields left to right: each reader converts the text at a shared
 * cursor and hands the place it stopped to endsAt, which checks it and moves on. A refused read
 * leaves the cursor put, so another reader can try the same field.
 */
#include "recordings/field_scanner.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace runtime {

bool FieldScanner::endsAt(const char* stop) {
    if (stop == nullptr || (stop != end_ && *stop != ',')) {
        return false;
    }
    field_ = at_;
    fieldEnd_ = stop;
    done_ = stop == end_;
    // After "1," the cursor is at the end but done_ is still false: one empty field remains.
    at_ = done_ ? stop : stop + 1;
    return true;
}

bool FieldScanner::number(double& value) {
    if (done_) {
        return false;
    }
    const std::from_chars_result parsed = std::from_chars(at_, end_, value);
    // from_chars also accepts "inf" and "nan"; value may be overwritten even on false.
    return parsed.ec == std::errc() && std::isfinite(value) && endsAt(parsed.ptr);
}

bool FieldScanner::decimal(Decimal& value) {
    return !done_ && endsAt(plainDecimalAt(at_, end_, value));
}

bool FieldScanner::flag(bool& value) {
    if (done_) {
        return false;
    }
    const auto left = static_cast<std::size_t>(end_ - at_);
    if (left >= 4 && std::memcmp(at_, "true", 4) == 0) {
        value = true;
        return endsAt(at_ + 4);
    }
    value = false;
    return left >= 5 && std::memcmp(at_, "false", 5) == 0 && endsAt(at_ + 5);
}

bool FieldScanner::wholeNumber(uint32_t& value) {
    if (done_) {
        return false;
    }
    const std::from_chars_result parsed = std::from_chars(at_, end_, value);
    // A minus sign or 4294967296 fails in from_chars, "12x" in endsAt.
    return parsed.ec == std::errc() && endsAt(parsed.ptr);
}

bool FieldScanner::skip() {
    if (done_) {
        return false;
    }
    const void* comma = std::memchr(at_, ',', static_cast<std::size_t>(end_ - at_));
    return endsAt(comma != nullptr ? static_cast<const char*>(comma) : end_);
}

bool FieldScanner::empty() {
    return !done_ && endsAt(at_);
}

}  // namespace runtime
