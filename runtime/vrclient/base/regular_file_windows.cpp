// Regular files on Windows, which has no named pipes in the file system a
// recording could be swapped for: the type is read, then the file opened.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "base/regular_file.h"

namespace runtime {

std::unique_ptr<std::istream> openRegularFile(const std::string& path, std::string& why) {
    namespace fs = std::filesystem;
    std::error_code error;
    switch (fs::status(path, error).type()) {
        case fs::file_type::regular:
        case fs::file_type::not_found:  // opening it says so
        case fs::file_type::none:
            break;
        case fs::file_type::directory:
            why = "it is a folder, not a file";
            return nullptr;
        default:
            why = "it is not a regular file";
            return nullptr;
    }
    auto file = std::make_unique<std::ifstream>(path, std::ios::binary);
    if (!*file) {
        why = std::string("cannot open it: ") + std::strerror(errno);
        return nullptr;
    }
    return file;
}

}  // namespace runtime
