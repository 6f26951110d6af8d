/*
 * Words the hints about the openvr_api file, whose name and SDK folder depend on the platform. One
 * function looks on disk beside the library to explain the runtime's code 103, the other searches
 * a load error for the file's name. Both only return text, and they share the advice on where the
 * file belongs.
 */
#include "openvr_api_hint.h"

#include <filesystem>

namespace probe {
namespace {

namespace fs = std::filesystem;

#if defined(_WIN32)
constexpr const char* kFileName = "openvr_api.dll";
constexpr const char* kSdkFolder = "bin\\win64";
#else
constexpr const char* kFileName = "libopenvr_api.so";
constexpr const char* kSdkFolder = "bin/linux64";
#endif

std::string folderOf(const std::string& libraryPath) {
    const fs::path folder = fs::path(libraryPath).parent_path();
    // A bare file name has no parent, so "a.so" gives "." while "/opt/a.so" gives "/opt".
    return folder.empty() ? std::string(".") : folder.string();
}

std::string whereToPut(const std::string& libraryPath) {
    return std::string("put ") + kFileName + " from the OpenVR SDK's " + kSdkFolder + " in " +
           folderOf(libraryPath) + ", beside " + fs::path(libraryPath).filename().string();
}

}  // namespace

std::string openVrApiBesideLibrary(const std::string& libraryPath) {
    std::error_code error;
    const fs::path besideLibrary = fs::path(folderOf(libraryPath)) / kFileName;
    // With `error` passed, a failed query does not throw; it counts as absent and leads to the
    // message below.
    if (fs::exists(besideLibrary, error)) {
        return std::string("tamberlane-probe: ") + besideLibrary.string() +
               " is there, so the runtime reported 103 itself: a file it needs is missing\n";
    }
    return std::string("tamberlane-probe: no ") + kFileName +
           " was found: the process had none loaded, none is beside the library and none is "
           "on the search path; " +
           whereToPut(libraryPath) + "\n";
}

std::string loadErrorHint(const std::string& libraryPath, const std::string& loadError) {
    // An error that does not name the file gets an empty hint, which a caller can print
    // unconditionally.
    if (loadError.find(kFileName) == std::string::npos) {
        return "";
    }
    return std::string("tamberlane-probe: the library needs ") + kFileName + "; " +
           whereToPut(libraryPath) + "\n";
}

}  // namespace probe
