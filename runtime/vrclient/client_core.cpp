// "IVRClientCore_003", what openvr_api asks the runtime module for, and the
// module's one factory export.
#include <cstdint>
#include <cstring>

#include "call_log.h"
#include "chatter.h"
#include "headsets/headset.h"
#include "headsets/selection.h"
#include "interface_table.h"
#include "interfaces.h"

#if defined(_WIN32)
#define RUNTIME_EXPORT extern "C" __declspec(dllexport)
#else
#define RUNTIME_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace runtime {
namespace {

// True only after an Init whose openSession returned kInitNone, and until Cleanup. While it is
// false, GetGenericInterface hands out nothing and reports kInitNotInitialized.
bool initialized = false;

int32_t Init(InterfaceObject*, int32_t applicationType, const char* startupInfo) {
    logCall("Init(%d, %s)", applicationType, startupInfo != nullptr ? startupInfo : "null");
    // Read before the first chatter call, so that this session's opening line already follows the
    // current setting.
    readChatterSetting();
    chatter("a session opens");
    const int32_t error = openSession();
    initialized = error == kInitNone;
    return error;
}

void Cleanup(InterfaceObject*) {
    logCall("Cleanup()");
    chatter("the session closes");
    initialized = false;
}

// Asks the headset without looking at initialized, so a version can be checked before Init.
int32_t IsInterfaceVersionValid(InterfaceObject*, const char* version) {
    logCall("IsInterfaceVersionValid(\"%s\")", version != nullptr ? version : "(null)");
    return activeHeadset().versionError(version);
}

void* GetGenericInterface(InterfaceObject*, const char* version, int32_t* error) {
    logCall("GetGenericInterface(\"%s\")", version != nullptr ? version : "(null)");
    void* found = nullptr;
    int32_t result = kInitNotInitialized;
    if (initialized) {
        Headset& headset = activeHeadset();
        // Two things must hold: the headset agrees to serve the version, and interfaceFor has an
        // object for it. If either fails, the caller gets null with the headset's unservedError. A
        // found interface can still come with an error, since servedError may be overridden.
        found = headset.serves(version) ? interfaceFor(version) : nullptr;
        result = found != nullptr ? headset.servedError(version) : headset.unservedError(version);
    }
    if (error != nullptr) {
        *error = result;
    }
    return found;
}

bool BIsHmdPresent(InterfaceObject*) {
    logCall("BIsHmdPresent()");
    return true;
}

const char* GetEnglishStringForHmdError(InterfaceObject*, int32_t) {
    return "error reported by the Tamberlane stand-in runtime";
}

const char* GetIDForVRInitError(InterfaceObject*, int32_t) {
    return "VRInitError";
}

// Callers reach these functions by position, not by name, so the order is part of the interface:
// GetGenericInterface must stay fourth.
const Slot kClientCoreTable[] = {
    slot(&Init),
    slot(&Cleanup),
    slot(&IsInterfaceVersionValid),
    slot(&GetGenericInterface),
    slot(&BIsHmdPresent),
    slot(&GetEnglishStringForHmdError),
    slot(&GetIDForVRInitError),
};
InterfaceObject clientCore = {kClientCoreTable};

const char kClientCoreVersion[] = "IVRClientCore_003";

}  // namespace
}  // namespace runtime

// Only an exact match of the whole version string succeeds. The result points to a static object,
// which the caller must not free; returnCode may be null.
RUNTIME_EXPORT void* VRClientCoreFactory(const char* interfaceName, int* returnCode) {
    if (interfaceName != nullptr && std::strcmp(interfaceName, runtime::kClientCoreVersion) == 0) {
        if (returnCode != nullptr) {
            *returnCode = runtime::kInitNone;
        }
        return &runtime::clientCore;
    }
    if (returnCode != nullptr) {
        *returnCode = runtime::kInitInterfaceNotFound;
    }
    return nullptr;
}
