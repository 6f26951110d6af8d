/*
 * Duplicates handles so that a child can inherit them, and launches the running executable again
 * with three handles as its standard streams.
 */
#include "process/this_program_windows.h"

namespace probe {

HANDLE inheritableCopy(HANDLE handle) {
    HANDLE copy = nullptr;
    const HANDLE process = GetCurrentProcess();
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE ||
        !DuplicateHandle(process, handle, process, &copy, 0, TRUE, DUPLICATE_SAME_ACCESS)) {
        return nullptr;
    }
    return copy;
}

bool startThisProgram(const std::wstring& arguments, HANDLE input, HANDLE output, HANDLE error,
                      PROCESS_INFORMATION& started) {
    wchar_t program[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
    // A path that does not fit comes back cut short with the full buffer size as its length, so
    // that counts as failure too.
    if (length == 0 || length >= MAX_PATH) {
        return false;
    }
    std::wstring command = L"\"" + std::wstring(program, length) + L"\" " + arguments;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = error;
    started = PROCESS_INFORMATION{};
    // CreateProcessW may write into the command line, hence the mutable buffer.
    return CreateProcessW(program, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                          &startup, &started) != 0;
}

}  // namespace probe
