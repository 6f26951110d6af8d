// The session's parent on Windows: CreateProcessW of this program with a
// pipe as the child's standard error and an inheritable copy of the real
// one named on its command line; Ctrl-C left to the child, which the
// console tells as it tells this process.
#include <windows.h>

#include <cstdint>
#include <string>

#include "process/session_parent.h"
#include "process/this_program_windows.h"

namespace probe {
namespace {

// As on POSIX: how long the pipe may stay silent once the child has ended.
constexpr DWORD kQuietAfterExit_ms = 200;
constexpr DWORD kQuietAfterDeath_ms = 2000;
constexpr DWORD kWatch_ms = 50;

BOOL WINAPI leaveToChild(DWORD) {
    return TRUE;
}

// The command line after the program's own name, as the shell gave it.
std::wstring argumentsAfterProgram() {
    const wchar_t* line = GetCommandLineW();
    if (*line == L'"') {
        for (++line; *line != L'\0' && *line != L'"'; ++line) {
        }
        if (*line == L'"') {
            ++line;
        }
    } else {
        for (; *line != L'\0' && *line != L' ' && *line != L'\t'; ++line) {
        }
    }
    return line;
}

// Passes on what waits in the pipe: how many bytes, or -1 once every
// writer is gone.
long forwardWaiting(HANDLE from, HANDLE to) {
    long moved = 0;
    for (;;) {
        DWORD waiting = 0;
        if (!PeekNamedPipe(from, nullptr, 0, nullptr, &waiting, nullptr)) {
            return moved > 0 ? moved : -1;
        }
        if (waiting == 0) {
            return moved;
        }
        char chunk[4096];
        DWORD read = 0;
        if (!ReadFile(from, chunk, waiting < sizeof chunk ? waiting : sizeof chunk, &read,
                      nullptr) ||
            read == 0) {
            return moved > 0 ? moved : -1;
        }
        moved += static_cast<long>(read);
        for (DWORD done = 0, written = 0; done < read; done += written) {
            if (!WriteFile(to, chunk + done, read - done, &written, nullptr) || written == 0) {
                break;  // nobody reads the real one: the bytes go nowhere
            }
        }
    }
}

}  // namespace

int runSessionParent(int, char**) {
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    SECURITY_ATTRIBUTES attributes = {sizeof attributes, nullptr, TRUE};
    if (!CreatePipe(&readEnd, &writeEnd, &attributes, 0)) {
        return -1;
    }
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    const HANDLE realError = GetStdHandle(STD_ERROR_HANDLE);
    const HANDLE errorCopy = inheritableCopy(realError);
    const HANDLE input = inheritableCopy(GetStdHandle(STD_INPUT_HANDLE));
    const HANDLE output = inheritableCopy(GetStdHandle(STD_OUTPUT_HANDLE));
    const std::wstring arguments =
        std::wstring(kSessionChildMarker,
                     kSessionChildMarker + std::char_traits<char>::length(kSessionChildMarker)) +
        L" " +
        std::to_wstring(
            reinterpret_cast<uintptr_t>(errorCopy != nullptr ? errorCopy : INVALID_HANDLE_VALUE)) +
        argumentsAfterProgram();
    PROCESS_INFORMATION started = {};
    const bool ok = startThisProgram(arguments, input, output, writeEnd, started);
    CloseHandle(writeEnd);
    for (HANDLE copy : {errorCopy, input, output}) {
        if (copy != nullptr) {
            CloseHandle(copy);
        }
    }
    if (!ok) {
        CloseHandle(readEnd);
        return -1;
    }
    // Killed outright, this process takes the child with it: the job's
    // last handle closes with it.
    const HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (job != nullptr) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
        AssignProcessToJobObject(job, started.hProcess);
    }
    CloseHandle(started.hThread);
    SetConsoleCtrlHandler(leaveToChild, TRUE);

    bool ended = false;
    DWORD quietLimit_ms = 0;
    DWORD quiet_ms = 0;
    for (;;) {
        const long moved = forwardWaiting(readEnd, realError);
        if (moved < 0) {
            break;
        }
        if (moved > 0) {
            quiet_ms = 0;
            continue;
        }
        if (!ended) {
            if (WaitForSingleObject(started.hProcess, kWatch_ms) == WAIT_OBJECT_0) {
                ended = true;
                DWORD code = 0;
                GetExitCodeProcess(started.hProcess, &code);
                // A run that went well has no tee left; after any other end
                // one may still be passing on the last words.
                quietLimit_ms = code == 0 ? kQuietAfterExit_ms : kQuietAfterDeath_ms;
            }
            continue;
        }
        Sleep(kWatch_ms);
        if ((quiet_ms += kWatch_ms) >= quietLimit_ms) {
            break;
        }
    }
    CloseHandle(readEnd);
    WaitForSingleObject(started.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(started.hProcess, &code);
    CloseHandle(started.hProcess);
    if (job != nullptr) {
        CloseHandle(job);
    }
    return static_cast<int>(code);
}

}  // namespace probe
