/*
 * Replaces the target with one rename call, and turns errno into the error text when that fails.
 */
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "replace_file.h"

namespace probe {

bool replaceFile(const std::string& from, const std::string& to, std::string& error) {
    if (std::rename(from.c_str(), to.c_str()) == 0) {
        return true;
    }
    error = std::strerror(errno);
    return false;
}

}  // namespace probe
