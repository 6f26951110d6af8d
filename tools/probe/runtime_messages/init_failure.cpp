/*
 * Reads the text written while the session opened and turns a numeric init error into one line a
 * person can act on. initErrorIn() extracts the code and runtimeSaidWhy() tells whether another
 * party also wrote something; both results feed explainInitError(). rawImuInterfaceRefused() is a
 * separate check on the same text. Nothing is stored between calls.
 */
#include "runtime_messages/init_failure.h"

#include <cstdlib>

namespace probe {
namespace {

// These must match the library's output to the letter, the trailing space included. They are
// arrays, not pointers, so that sizeof gives their length; the 1 taken off below is the
// terminator.
constexpr const char kInitLine[] = "Failed to initialize OpenVR: ";
constexpr const char kInterfaceLine[] = "Failed to get interface ";
constexpr const char kRawImuInterfaceLine[] = "Failed to get interface IVRRawIMUData_001";

struct Explanation {
    long code;
    const char* name;
    const char* meaning;
};

// Searched from the top by code, so the order of the rows is free but a code should appear once: a
// second row for it would never be reached.
const Explanation kExplanations[] = {
    {100, "VRInitError_Init_InstallationNotFound",
     "the runtime folder does not exist; check VR_OVERRIDE or reinstall SteamVR"},
    {101, "VRInitError_Init_InstallationCorrupt",
     "the runtime folder has no bin folder; check VR_OVERRIDE or reinstall SteamVR"},
    {102, "VRInitError_Init_VRClientDLLNotFound",
     "the runtime module (vrclient) is missing or cannot be loaded; check VR_OVERRIDE or "
     "reinstall SteamVR"},
    {103, "VRInitError_Init_FileNotFound",
     "openvr_api was not found, or a file the runtime needs is missing"},
    {104, "VRInitError_Init_FactoryNotFound",
     "the runtime module has no VRClientCoreFactory export; it is not an OpenVR runtime"},
    {105, "VRInitError_Init_InterfaceNotFound",
     "the runtime does not serve the interfaces this library speaks (IVRSystem_022)"},
    {108, "VRInitError_Init_HmdNotFound", "no headset was found; connect it and start SteamVR"},
    {109, "VRInitError_Init_NotInitialized", "the runtime was not initialised"},
    {110, "VRInitError_Init_PathRegistryNotFound",
     "no OpenVR runtime is installed or registered; start SteamVR, or set VR_OVERRIDE, "
     "VR_CONFIG_PATH and VR_LOG_PATH to use another runtime"},
    {121, "VRInitError_Init_NoServerForBackgroundApp",
     "the runtime is not running, and a background application does not start it; start "
     "SteamVR first"},
};

}  // namespace

// Finds the first such line and parses the number right after it, so "Failed to initialize OpenVR:
// 108" gives 108. Without the line, code is left untouched. With the line but no number, strtol
// leaves end at digits, the result is false and code has been set to 0.
bool initErrorIn(const std::string& text, long& code) {
    const std::size_t at = text.find(kInitLine);
    if (at == std::string::npos) {
        return false;
    }
    const char* digits = text.c_str() + at + sizeof kInitLine - 1;
    char* end = nullptr;
    code = std::strtol(digits, &end, 10);
    return end != digits;
}

bool rawImuInterfaceRefused(const std::string& text) {
    return text.find(kRawImuInterfaceLine) != std::string::npos;
}

// Splits the text at newlines and stops at the first line that is neither empty nor starts with
// one of the library's two prefixes. The shorter interface prefix also covers the raw IMU line, so
// that refusal does not count as the runtime's reason.
bool runtimeSaidWhy(const std::string& text) {
    // Any line but the library's own is the runtime's (or openvr_api's).
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        // A last line without a newline runs to the end of the text; start then moves past the
        // size, which ends the loop.
        end = end == std::string::npos ? text.size() : end;
        const std::string line = text.substr(start, end - start);
        if (!line.empty() && line.compare(0, sizeof kInitLine - 1, kInitLine) != 0 &&
            line.compare(0, sizeof kInterfaceLine - 1, kInterfaceLine) != 0) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

// Code 108 has two wordings: the table's advice to connect a headset, or, when the runtime wrote a
// line itself, a pointer to that line, which must already be on screen above. Other known codes
// keep the table's meaning whatever saidWhy holds, and an unknown code still shows its number.
std::string explainInitError(long code, bool saidWhy) {
    constexpr long kHmdNotFound = 108;
    for (const Explanation& known : kExplanations) {
        if (known.code == code) {
            const std::string meaning = code == kHmdNotFound && saidWhy
                                            ? "the runtime refused the session; its line above "
                                              "says why"
                                            : known.meaning;
            return std::string("runtime error ") + std::to_string(code) + " (" + known.name +
                   "): " + meaning;
        }
    }
    return "runtime error " + std::to_string(code) +
           "; see the EVRInitError codes of the OpenVR SDK";
}

}  // namespace probe
