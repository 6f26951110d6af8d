// What the probe needs around it, for its hints: openvr_api beside the
// library (the OpenVR SDK's bin/linux64/libopenvr_api.so or
// bin\win64\openvr_api.dll), and a runtime.
#ifndef TAMBERLANE_PROBE_OPENVR_API_HINT_H
#define TAMBERLANE_PROBE_OPENVR_API_HINT_H

#include <string>

namespace probe {

// Whether the library's folder holds openvr_api, said in one line that
// ends in a newline: what is missing and where to put it, or, when it is
// there, that the code came from the runtime itself.
std::string openVrApiBesideLibrary(const std::string& libraryPath);

// For a load error that names openvr_api: one line, with its newline,
// saying where to put it. For Windows' 126 (a module not found), that
// tamberlane.dll needs no DLL but the system's. "" for any other error.
std::string loadErrorHint(const std::string& libraryPath, const std::string& loadError,
                          long loadErrorCode);

// For a session without a runtime, when the openvr_api this process loaded
// is the project's stand-in (it exports TamberlaneOpenVrApiStandIn): that
// it reaches only the simulated runtime, and how to reach SteamVR. One
// line with its newline, or "".
std::string standInOpenVrApiHint();

// For a session without a runtime: where the simulated runtime of the
// probe's own build or test set-up is, when there is one beside it, and
// how to use it; "" otherwise. One line with its newline.
std::string simulatedRuntimeHint();

}  // namespace probe

#endif
