// A strict little JSON reader for checking what the probe writes: one value
// per call, objects as maps, arrays as vectors, numbers as doubles.
#ifndef TAMBERLANE_TESTS_JSON_VALUE_H
#define TAMBERLANE_TESTS_JSON_VALUE_H

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testhost {

struct JsonValue {
    enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
    bool boolean = false;
    double number = 0.0;
    std::string text;  // a string's content, or a number's spelling
    std::vector<JsonValue> items;
    std::map<std::string, JsonValue> members;

    const JsonValue& operator[](const std::string& key) const;
};

// False when `text` is not exactly one JSON value (surrounding white space
// allowed).
bool parseJson(const std::string& text, JsonValue& value);

}  // namespace testhost

#endif
