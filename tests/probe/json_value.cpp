/*
 * Turns JSON text into a tree of JsonValue nodes by recursive descent, and looks members up in
 * that tree. parseJson clears the caller's value and hands it to a Parser, whose parseValue picks
 * a branch by the next character and calls itself for nested members and items. The parsing
 * methods share one cursor into the text and report failure by returning false, which ends the
 * whole parse. After a failure the caller's value may hold whatever was read up to that point.
 */
#include "json_value.h"

#include <cctype>
#include <cstdlib>

namespace testhost {
namespace {

// Holds the text by reference, so the string must outlive the parser. The cursor at_ isn't put
// back on failure, so a parser is good for one document call.
class Parser {
public:
    explicit Parser(const std::string& text) : text_(text) {}

    bool document(JsonValue& value) {
        skipSpace();
        if (!parseValue(value)) {
            return false;
        }
        // Trailing white space may follow the value, but anything else leaves at_ short of the
        // end: "1 2" is rejected.
        skipSpace();
        return at_ == text_.size();
    }

private:
    void skipSpace() {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) {
            ++at_;
        }
    }

    // Moves the cursor only on a full match, so parseValue can try one word after another from the
    // same place. Text that ends too soon compares unequal.
    bool literal(const char* word) {
        const std::string w(word);
        if (text_.compare(at_, w.size(), w) != 0) {
            return false;
        }
        at_ += w.size();
        return true;
    }

    // Expects the cursor on the opening quote and leaves it just past the closing one. Characters
    // are appended to out as they are read, so a string that never closes returns false with out
    // partly filled.
    bool parseString(std::string& out) {
        if (at_ >= text_.size() || text_[at_] != '"') {
            return false;
        }
        for (++at_; at_ < text_.size(); ++at_) {
            const char c = text_[at_];
            if (c == '"') {
                ++at_;
                return true;
            }
            // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 text, would
            // otherwise be negative and be refused as control characters.
            if (static_cast<unsigned char>(c) < 0x20) {
                return false;
            }
            if (c == '\\') {
                if (++at_ >= text_.size()) {
                    return false;
                }
                const char e = text_[at_];
                if (e == 'u') {
                    if (at_ + 4 >= text_.size()) {
                        return false;
                    }
                    out.push_back(static_cast<char>(
                        std::strtol(text_.substr(at_ + 1, 4).c_str(), nullptr, 16)));
                    at_ += 4;
                } else if (e == '"' || e == '\\' || e == '/') {
                    out.push_back(e);
                } else if (e == 'n') {
                    out.push_back('\n');
                } else if (e == 't') {
                    out.push_back('\t');
                } else {
                    return false;
                }
            } else {
                out.push_back(c);
            }
        }
        return false;
    }

    bool parseNumber(JsonValue& value) {
        const size_t start = at_;
        if (at_ < text_.size() && text_[at_] == '-') {
            ++at_;
        }
        // Gathers characters loosely and leaves the judgement to strtod, which must use up the
        // whole run: "1-2" is gathered whole, but strtod stops after the 1, so it fails.
        while (at_ < text_.size() &&
               (std::isdigit(static_cast<unsigned char>(text_[at_])) || text_[at_] == '.' ||
                text_[at_] == 'e' || text_[at_] == 'E' || text_[at_] == '+' || text_[at_] == '-')) {
            ++at_;
        }
        value.text = text_.substr(start, at_ - start);
        char* end = nullptr;
        value.number = std::strtod(value.text.c_str(), &end);
        value.kind = JsonValue::Kind::Number;
        // The empty check also turns away a value that starts with an unexpected character,
        // because parseValue sends here whatever no other branch took.
        return !value.text.empty() && end == value.text.c_str() + value.text.size();
    }

    bool parseValue(JsonValue& value) {
        if (at_ >= text_.size()) {
            return false;
        }
        const char c = text_[at_];
        if (c == '{') {
            value.kind = JsonValue::Kind::Object;
            ++at_;
            skipSpace();
            if (at_ < text_.size() && text_[at_] == '}') {
                ++at_;
                return true;
            }
            // After a comma the loop demands another key, so {"a":1,} fails at the brace.
            while (true) {
                std::string key;
                skipSpace();
                if (!parseString(key)) {
                    return false;
                }
                skipSpace();
                if (at_ >= text_.size() || text_[at_++] != ':') {
                    return false;
                }
                skipSpace();
                if (!parseValue(value.members[key])) {
                    return false;
                }
                skipSpace();
                if (at_ < text_.size() && text_[at_] == ',') {
                    ++at_;
                    continue;
                }
                return at_ < text_.size() && text_[at_++] == '}';
            }
        }
        if (c == '[') {
            value.kind = JsonValue::Kind::Array;
            ++at_;
            skipSpace();
            if (at_ < text_.size() && text_[at_] == ']') {
                ++at_;
                return true;
            }
            while (true) {
                // The item is added first and parsed in place. The reference from back() stays
                // valid because nested calls grow the item's own vectors, not this one. In [1,]
                // the second item meets the bracket, and parseNumber refuses it.
                value.items.emplace_back();
                skipSpace();
                if (!parseValue(value.items.back())) {
                    return false;
                }
                skipSpace();
                if (at_ < text_.size() && text_[at_] == ',') {
                    ++at_;
                    continue;
                }
                return at_ < text_.size() && text_[at_++] == ']';
            }
        }
        if (c == '"') {
            value.kind = JsonValue::Kind::String;
            return parseString(value.text);
        }
        if (literal("true") || literal("false")) {
            value.kind = JsonValue::Kind::Bool;
            // Tells the words apart by their last two letters, just passed by the cursor: "true"
            // ends in "ue", "false" in "se".
            value.boolean = text_[at_ - 1] == 'e' && text_[at_ - 2] == 'u';
            return true;
        }
        if (literal("null")) {
            value.kind = JsonValue::Kind::Null;
            return true;
        }
        return parseNumber(value);
    }

    const std::string& text_;
    size_t at_ = 0;
};

}  // namespace

// An absent key, or a value that isn't an object, gives a shared Null value instead of inserting
// one, so lookups can be chained through missing levels. An absent member therefore looks the same
// as an explicit null.
const JsonValue& JsonValue::operator[](const std::string& key) const {
    static const JsonValue missing;
    const auto found = members.find(key);
    return found != members.end() ? found->second : missing;
}

bool parseJson(const std::string& text, JsonValue& value) {
    // The parser adds to items and members without clearing them, so a reused value would
    // otherwise keep entries from an earlier parse.
    value = JsonValue{};
    return Parser(text).document(value);
}

}  // namespace testhost
