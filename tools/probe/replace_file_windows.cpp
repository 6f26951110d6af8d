#include <windows.h>

#include <system_error>

#include "replace_file.h"

namespace probe {

// The C runtime's rename refuses an existing target on Windows.
bool replaceFile(const std::string& from, const std::string& to, std::string& error) {
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return true;
    }
    const DWORD code = GetLastError();
    error = "(" + std::to_string(code) + ") " +
            std::error_code(static_cast<int>(code), std::system_category()).message();
    return false;
}

}  // namespace probe
