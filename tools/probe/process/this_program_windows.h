// Windows: starting this same program again with standard handles of the
// caller's choosing, as the tee and the session's child both are.
#ifndef TAMBERLANE_PROBE_PROCESS_THIS_PROGRAM_WINDOWS_H
#define TAMBERLANE_PROBE_PROCESS_THIS_PROGRAM_WINDOWS_H

#include <windows.h>

#include <string>

namespace probe {

// An inheritable copy of `handle`, or nullptr (also for no handle at all).
HANDLE inheritableCopy(HANDLE handle);

// Starts this program as `"program" arguments` with the three handles
// (inheritable) as its standard ones and inheritance on; false, with
// nothing started, when it cannot.
bool startThisProgram(const std::wstring& arguments, HANDLE input, HANDLE output, HANDLE error,
                      PROCESS_INFORMATION& started);

}  // namespace probe

#endif
