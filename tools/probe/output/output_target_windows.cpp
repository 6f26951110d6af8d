// Output targets on Windows: an existing target is held open, shared for
// reading and for the final replacement only, so a second run cannot write
// it (a new one, its lock file); a regular file is replaced by a temporary
// file beside it, a device (NUL, CON) is written directly.
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "output/data_output.h"
#include "output/descriptors.h"
#include "output/output_target.h"
#include "output/program_file.h"
#include "text/shown_text.h"

namespace probe {
namespace {

namespace fs = std::filesystem;

// Said as the C runtime says it where it has words for it, as on every
// other platform; the system's code and text otherwise.
std::string openFailure(DWORD code) {
    switch (code) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return std::strerror(ENOENT);
        case ERROR_ACCESS_DENIED:
            return std::strerror(EACCES);
        default:
            break;
    }
    return "(" + std::to_string(code) + ") " +
           std::error_code(static_cast<int>(code), std::system_category()).message();
}

std::string systemMessage(DWORD code) {
    return "(" + std::to_string(code) + ") " +
           std::error_code(static_cast<int>(code), std::system_category()).message();
}

// What the C runtime says of its own failure, as the recording's writer
// says it ("No space left on device").
std::string cRuntimeFailure() {
    return std::strerror(errno != 0 ? errno : EIO);
}

bool sameFile(HANDLE a, HANDLE b) {
    BY_HANDLE_FILE_INFORMATION first = {}, second = {};
    return GetFileInformationByHandle(a, &first) && GetFileInformationByHandle(b, &second) &&
           first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh &&
           first.nFileIndexLow == second.nFileIndexLow;
}

}  // namespace

struct OutputTarget::State {
    std::string target;
    std::string temporary;  // "" when written directly
    HANDLE held = INVALID_HANDLE_VALUE;
    std::ofstream file;
};

OutputTarget::OutputTarget() : state_(std::make_unique<State>()) {}

OutputTarget::~OutputTarget() {
    State& s = *state_;
    s.file.close();
    if (!s.temporary.empty()) {
        std::remove(s.temporary.c_str());
    }
    if (s.held != INVALID_HANDLE_VALUE) {
        CloseHandle(s.held);
    }
}

bool OutputTarget::open(const std::string& target, std::string& reason, std::string& note) {
    State& s = *state_;
    s.target = target;
    std::error_code error;
    const fs::file_status status = fs::status(target, error);
    const bool regular = status.type() == fs::file_type::regular;
    if (status.type() == fs::file_type::directory) {
        reason = "it is a folder, not a file";
        return false;
    }
    if (regular || status.type() == fs::file_type::not_found) {
        if (regular && (status.permissions() & fs::perms::owner_write) == fs::perms::none) {
            reason = "it is read-only";
            return false;
        }
        if (regular && startsAsProgram(target)) {
            reason = kProgramRefusal;
            return false;
        }
        const std::uintmax_t links = regular ? fs::hard_link_count(target, error) : 1;
        if (links > 1 && !error) {
            reason =
                "it has " + std::to_string(links) + " hard links, which replacing it would break";
            return false;
        }
        if (!regular) {
            return openNew(reason, note);
        }
        s.held = CreateFileA(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (s.held == INVALID_HANDLE_VALUE) {
            const DWORD code = GetLastError();
            reason = code == ERROR_SHARING_VIOLATION
                         ? "another run is writing it; wait for it, or choose another file"
                         : openFailure(code);
            return false;
        }
        for (int standard : {dataDescriptor(), realStandardError()}) {
            const HANDLE stream = reinterpret_cast<HANDLE>(_get_osfhandle(standard));
            if (stream != INVALID_HANDLE_VALUE && sameFile(stream, s.held)) {
                reason = std::string("it is also the probe's standard ") +
                         (standard == realStandardError() ? "error" : "output") +
                         ", where the other lines go; choose another file";
                return false;
            }
        }
        s.temporary = temporaryNameFor(target);
        if (std::remove(s.temporary.c_str()) == 0) {
            note = leftBehindNote(s.temporary);
        }
    }
    errno = 0;
    s.file.open(s.temporary.empty() ? target : s.temporary, std::ios::binary | std::ios::trunc);
    if (!s.file) {
        reason = cRuntimeFailure();
        s.temporary.clear();
        return false;
    }
    return true;
}

// A target that does not exist stays absent until the output is complete:
// a lock file beside it, shared with no one and deleted when its handle
// closes (by the system too, when the run is killed), is what another run
// to the same target finds held. A killed run leaves only its temporary
// file, which the next removes.
bool OutputTarget::openNew(std::string& reason, std::string& note) {
    State& s = *state_;
    s.temporary = temporaryNameFor(s.target);
    const std::string lock = s.temporary + ".lock";
    s.held = CreateFileA(lock.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (s.held == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        s.temporary.clear();
        reason = code == ERROR_SHARING_VIOLATION
                     ? "another run is writing it; wait for it, or choose another file"
                     : openFailure(code);
        return false;
    }
    if (std::remove(s.temporary.c_str()) == 0) {
        note = leftBehindNote(s.temporary);
    }
    errno = 0;
    s.file.open(s.temporary, std::ios::binary | std::ios::trunc);
    if (!s.file) {
        reason = cRuntimeFailure();
        s.temporary.clear();
        return false;
    }
    return true;
}

std::ostream& OutputTarget::stream() {
    return state_->file;
}

bool OutputTarget::complete(std::string& reason) {
    State& s = *state_;
    s.file.close();
    if (!s.file) {
        reason = cRuntimeFailure();
        return false;
    }
    if (s.temporary.empty()) {
        return true;
    }
    // Windows replaces no file that is open, even one shared for deletion:
    // the hold ends just before the move.
    CloseHandle(s.held);
    s.held = INVALID_HANDLE_VALUE;
    if (!MoveFileExA(s.temporary.c_str(), s.target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        reason = systemMessage(GetLastError());
        return false;
    }
    s.temporary.clear();
    return true;
}

}  // namespace probe
