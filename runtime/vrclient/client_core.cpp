// "IVRClientCore_003", what openvr_api asks the runtime module for, and the
// module's one factory export.
#include <cstdint>
#include <cstring>

#include "call_log.h"
#include "interface_table.h"
#include "interfaces.h"
#include "scenario.h"
#include "simulation.h"

#if defined(_WIN32)
#define RUNTIME_EXPORT extern "C" __declspec(dllexport)
#else
#define RUNTIME_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace runtime {
namespace {

constexpr int32_t kNone = 0;
constexpr int32_t kInterfaceNotFound = 105;
constexpr int32_t kNotInitialized = 109;

bool initialized = false;

int32_t Init(InterfaceObject*, int32_t applicationType, const char* startupInfo) {
    logCall("Init(%d, %s)", applicationType, startupInfo != nullptr ? startupInfo : "null");
    const int32_t error = controlled ? scenario.initError : kNone;
    initialized = error == kNone;
    if (initialized && !controlled) {
        startSimulation();
    }
    return error;
}

void Cleanup(InterfaceObject*) {
    logCall("Cleanup()");
    initialized = false;
}

bool served(const char* version) {
    if (version == nullptr) {
        return false;
    }
    if (std::strcmp(version, kSystemVersion) == 0) {
        return !controlled || scenario.systemServed;
    }
    if (std::strcmp(version, kIoBufferVersion) == 0) {
        return !controlled || scenario.ioBufferServed;
    }
    if (std::strcmp(version, kRawImuVersion) == 0) {
        return controlled ? scenario.rawImuServed : simulationServesRawImu();
    }
    return false;
}

int32_t IsInterfaceVersionValid(InterfaceObject*, const char* version) {
    logCall("IsInterfaceVersionValid(\"%s\")", version != nullptr ? version : "(null)");
    if (controlled && version != nullptr && std::strcmp(version, kSystemVersion) == 0) {
        return scenario.systemVersionValid ? kNone : kInterfaceNotFound;
    }
    return served(version) ? kNone : kInterfaceNotFound;
}

void* GetGenericInterface(InterfaceObject*, const char* version, int32_t* error) {
    logCall("GetGenericInterface(\"%s\")", version != nullptr ? version : "(null)");
    void* found = nullptr;
    int32_t result = kInterfaceNotFound;
    if (!initialized) {
        result = kNotInitialized;
    } else if (served(version)) {
        found = interfaceFor(version);
        result = kNone;
    } else if (controlled && version != nullptr && std::strcmp(version, kRawImuVersion) == 0) {
        result = scenario.rawImuError;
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

RUNTIME_EXPORT void* VRClientCoreFactory(const char* interfaceName, int* returnCode) {
    if (interfaceName != nullptr && std::strcmp(interfaceName, runtime::kClientCoreVersion) == 0) {
        if (returnCode != nullptr) {
            *returnCode = runtime::kNone;
        }
        return &runtime::clientCore;
    }
    if (returnCode != nullptr) {
        *returnCode = runtime::kInterfaceNotFound;
    }
    return nullptr;
}
