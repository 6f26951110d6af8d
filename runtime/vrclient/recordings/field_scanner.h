// A row's comma-separated fields read left to right in one pass, for rows
// in the shape the probe writes them: no spaces, no '+', finite numbers.
// Each call reads the next field and says whether it had that shape; at
// the first that has not, the caller reads the row the general way, field
// by field, which also says what is wrong with it.
#ifndef TAMBERLANE_RUNTIME_RECORDINGS_FIELD_SCANNER_H
#define TAMBERLANE_RUNTIME_RECORDINGS_FIELD_SCANNER_H

#include <cstdint>
#include <string_view>

#include "recordings/decimal.h"

namespace runtime {

class FieldScanner {
public:
    explicit FieldScanner(std::string_view line)
        : at_(line.data()), end_(line.data() + line.size()), field_(line.data()) {}

    // A finite number, read as the general way reads it.
    bool number(double& value);
    // A number in the plain shape, exactly as written.
    bool decimal(Decimal& value);
    // "true" or "false".
    bool flag(bool& value);
    bool wholeNumber(uint32_t& value);
    // A field nobody reads.
    bool skip();
    // An empty field.
    bool empty();

    // Whether the last field has been read.
    bool done() const { return done_; }
    // The field read last.
    std::string_view field() const { return std::string_view(field_, fieldEnd_ - field_); }

private:
    // Ends the field at `stop`, which must be a comma or the line's end.
    bool endsAt(const char* stop);

    const char* at_;
    const char* const end_;
    const char* field_;
    const char* fieldEnd_ = nullptr;
    bool done_ = false;
};

}  // namespace runtime

#endif
