/*
 * Builds the lines the probe prints to help a user whose session or library load failed. Each
 * public function works alone and keeps no state: it looks at its arguments, the disk or the
 * loaded modules and returns text for its caller to print. That text is a whole line with its
 * newline; three of the four return an empty string when they have nothing to add. The two that
 * say where the file belongs share whereToPut, so their advice reads the same.
 */
#include "runtime_messages/openvr_api_hint.h"

#include <filesystem>

#include "host_library.h"
#include "text/shown_text.h"

namespace probe {
namespace {

namespace fs = std::filesystem;

// A bare file name has no parent path, so "libtamberlane.so" gives "." and the hint still names a
// folder.
std::string folderOf(const std::string& libraryPath) {
    const fs::path folder = fs::path(libraryPath).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

// Has no newline of its own: both callers place it last in their line and add the newline after
// it.
std::string whereToPut(const std::string& libraryPath) {
    return std::string("put ") + tamberlane_host::openVrApiFileName() + " from the OpenVR SDK's " +
           tamberlane_host::openVrApiSdkFolder() + " in " + shownPath(folderOf(libraryPath)) +
           ", beside " + shownPath(fs::path(libraryPath).filename().string());
}

}  // namespace

std::string openVrApiBesideLibrary(const std::string& libraryPath) {
    std::error_code error;
    const fs::path besideLibrary =
        fs::path(folderOf(libraryPath)) / tamberlane_host::openVrApiFileName();
    // The overload with an error code does not throw, so a path that cannot be checked counts as
    // one without the file.
    if (fs::exists(besideLibrary, error)) {
        return std::string("tamberlane-probe: ") + shownPath(besideLibrary.string()) +
               " is there, so the runtime reported 103 itself: a file it needs is missing\n";
    }
    return std::string("tamberlane-probe: no ") + tamberlane_host::openVrApiFileName() +
           " was found: the process had none loaded, none is beside the library and none is "
           "on the search path; " +
           whereToPut(libraryPath) + "\n";
}

std::string loadErrorHint(const std::string& libraryPath, const std::string& loadError,
                          long loadErrorCode) {
    // Windows' ERROR_MOD_NOT_FOUND; codes elsewhere are 0.
    constexpr long kModuleNotFound = 126;
    // Tested before the text search, so this case depends on the code alone and not on how
    // loadError is worded.
    if (loadErrorCode == kModuleNotFound) {
        return "tamberlane-probe: the file is missing, or a system DLL it needs is; "
               "tamberlane.dll needs no other DLL to load (it looks for openvr_api.dll when a "
               "session opens)\n";
    }
    if (loadError.find(tamberlane_host::openVrApiFileName()) == std::string::npos) {
        return "";
    }
    return std::string("tamberlane-probe: the library needs ") +
           tamberlane_host::openVrApiFileName() + "; " + whereToPut(libraryPath) + "\n";
}

std::string standInOpenVrApiHint() {
    if (!tamberlane_host::loadedModuleExports(tamberlane_host::openVrApiFileName(),
                                              "TamberlaneOpenVrApiStandIn")) {
        return "";
    }
    return std::string("tamberlane-probe: this build's ") + tamberlane_host::openVrApiFileName() +
           " is the project's stand-in, which reads no path registry and reaches only the "
           "runtime VR_OVERRIDE names, such as the simulated one; to reach SteamVR, build "
           "against the OpenVR SDK (TAMBERLANE_OPENVR_SDK_DIR, docs/building.md) or put the "
           "SDK's " +
           tamberlane_host::openVrApiFileName() + " from " + tamberlane_host::openVrApiSdkFolder() +
           " beside the library\n";
}

std::string simulatedRuntimeHint() {
    // Joined as plain strings, so executableFolder() has to end in a separator.
    const std::string folder = tamberlane_host::executableFolder() + "runtime";
    std::error_code error;
    if (fs::is_directory(folder, error)) {
        return "tamberlane-probe: the simulated runtime of this build is in " + shownPath(folder) +
               "; to use it, set VR_OVERRIDE=" + shownPath(folder) +
               ", and VR_CONFIG_PATH and VR_LOG_PATH to two folders that exist\n";
    }
    // A release archive's probe is in bin/, beside the archive's test set-up.
#if defined(_WIN32)
    const char* script = "run-simulated-probe.cmd";
#else
    const char* script = "run-simulated-probe.sh";
#endif
    // With that trailing separator the first parent_path only strips it and the second leaves bin:
    // "/opt/probe/bin/" becomes "/opt/probe/bin", then "/opt/probe", and the result is
    // "/opt/probe/simulator".
    const fs::path simulator =
        fs::path(tamberlane_host::executableFolder()).parent_path().parent_path() / "simulator";
    if (!fs::exists(simulator / script, error)) {
        return "";
    }
    return "tamberlane-probe: to try it without a headset, run " +
           shownPath((simulator / script).lexically_normal().string()) +
           ", which starts the probe against the archive's simulated headset\n";
}

}  // namespace probe
