// The tee on Windows: CreateProcessW with the two pipes as its standard
// input and output and the real standard error as its own, and the
// parent's death seen on its process handle.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <string>

#include "process/this_program_windows.h"
#include "runtime_messages/tee_process.h"

namespace probe {

bool startTee(TeeProcess& tee) {
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    HANDLE toTeeRead = nullptr, toTeeWrite = nullptr, fromTeeRead = nullptr, fromTeeWrite = nullptr;
    if (!CreatePipe(&toTeeRead, &toTeeWrite, &inherited, 0)) {
        return false;
    }
    if (!CreatePipe(&fromTeeRead, &fromTeeWrite, &inherited, 0)) {
        CloseHandle(toTeeRead);
        CloseHandle(toTeeWrite);
        return false;
    }
    // Only the tee's own ends go to the tee.
    SetHandleInformation(toTeeWrite, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(fromTeeRead, HANDLE_FLAG_INHERIT, 0);
    const HANDLE errorCopy = inheritableCopy(GetStdHandle(STD_ERROR_HANDLE));
    PROCESS_INFORMATION started = {};
    const bool ok = errorCopy != nullptr &&
                    startThisProgram(L"--stderr-tee " + std::to_wstring(GetCurrentProcessId()),
                                     toTeeRead, fromTeeWrite, errorCopy, started);
    CloseHandle(toTeeRead);
    CloseHandle(fromTeeWrite);
    if (errorCopy != nullptr) {
        CloseHandle(errorCopy);
    }
    if (!ok) {
        CloseHandle(toTeeWrite);
        CloseHandle(fromTeeRead);
        return false;
    }
    CloseHandle(started.hThread);
    tee.toTee = _open_osfhandle(reinterpret_cast<intptr_t>(toTeeWrite), _O_BINARY);
    tee.fromTee = _open_osfhandle(reinterpret_cast<intptr_t>(fromTeeRead), _O_BINARY | _O_RDONLY);
    tee.process = started.hProcess;
    tee.processId = static_cast<long>(started.dwProcessId);
    return true;
}

void finishTee(TeeProcess& tee) {
    constexpr DWORD kPatience_ms = 5000;
    WaitForSingleObject(static_cast<HANDLE>(tee.process), kPatience_ms);
    CloseHandle(static_cast<HANDLE>(tee.process));
    tee.process = nullptr;
}

long readFromProbe(char* buffer, std::size_t size, long probeId) {
    constexpr DWORD kWatch_ms = 100;
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    static const HANDLE probe = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(probeId));
    for (;;) {
        DWORD waiting = 0;
        const bool peeked = PeekNamedPipe(input, nullptr, 0, nullptr, &waiting, nullptr) != 0;
        // Without a handle on the probe, a read that waits is all there is.
        if (!peeked || waiting > 0 || probe == nullptr) {
            DWORD read = 0;
            return peeked && ReadFile(input, buffer, static_cast<DWORD>(size), &read, nullptr)
                       ? static_cast<long>(read)
                       : 0;
        }
        // Wine's helpers may hold the pipe open after the probe died: its
        // death, not the end of the pipe, ends the tee then.
        if (WaitForSingleObject(probe, kWatch_ms) == WAIT_OBJECT_0 &&
            (!PeekNamedPipe(input, nullptr, 0, nullptr, &waiting, nullptr) || waiting == 0)) {
            return 0;
        }
    }
}

void prepareTee() {
    // Ctrl-C reaches every process of the console: the tee outlives it to
    // pass on what the probe still has to say, and ends with the probe.
    SetConsoleCtrlHandler(nullptr, TRUE);
}

}  // namespace probe
