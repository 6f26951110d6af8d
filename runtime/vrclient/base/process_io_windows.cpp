// The process on Windows.
#include <windows.h>

#include "base/process_io.h"

namespace runtime {

std::string environmentValue(const char* name) {
    // Asked for its size first: a value is never dropped for its length.
    std::string value(GetEnvironmentVariableA(name, nullptr, 0), '\0');
    if (value.empty()) {
        return value;
    }
    const DWORD length =
        GetEnvironmentVariableA(name, value.data(), static_cast<DWORD>(value.size()));
    value.resize(length < value.size() ? length : 0);
    return value;
}

void writeToStandardOutputHandle(const std::string& text) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()),
              &written, nullptr);
}

}  // namespace runtime
