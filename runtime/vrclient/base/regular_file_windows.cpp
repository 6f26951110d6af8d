// Regular files on Windows, which has no named pipes in the file system a
// recording could be swapped for: the type is read, then the file opened.
// A device's name with any extension ("nul.csv", "con.txt") names the
// device in every folder; the file system calls it no device.
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "base/regular_file.h"

namespace runtime {
namespace {

bool isDevice(const std::string& path) {
    const HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    const bool device = GetFileType(file) != FILE_TYPE_DISK;
    CloseHandle(file);
    return device;
}

}  // namespace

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
    if (isDevice(path)) {
        why = "it is a device (such as NUL or CON), not a file";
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
