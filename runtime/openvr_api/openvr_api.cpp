// A stand-in for the OpenVR SDK's openvr_api library: the same five exports,
// the same way of finding and loading the runtime module, the same error
// codes. It does not read the per-user path registry file: without
// VR_OVERRIDE it reports that no registry was found.
#include <cstdint>
#include <cstring>

#include "runtime_module.h"

#if defined(_WIN32)
#define OPENVR_API_EXPORT extern "C" __declspec(dllexport)
#define OPENVR_API_CALL __cdecl
#else
#define OPENVR_API_EXPORT extern "C" __attribute__((visibility("default")))
#define OPENVR_API_CALL
#endif

namespace openvr_api {
namespace {

constexpr int32_t kNone = 0;
constexpr int32_t kInstallationNotFound = 100;
constexpr int32_t kInstallationCorrupt = 101;
constexpr int32_t kClientDllNotFound = 102;
constexpr int32_t kFactoryNotFound = 104;
constexpr int32_t kInterfaceNotFound = 105;
constexpr int32_t kNotInitialized = 109;
constexpr int32_t kPathRegistryNotFound = 110;

constexpr const char* kClientCoreVersion = "IVRClientCore_003";
constexpr std::size_t kPathSize = 4096;

// "IVRClientCore_003", called by slot number.
struct ClientCore {
    struct Table {
        int32_t (*init)(ClientCore*, int32_t, const char*);
        void (*cleanup)(ClientCore*);
        int32_t (*isInterfaceVersionValid)(ClientCore*, const char*);
        void* (*getGenericInterface)(ClientCore*, const char*, int32_t*);
    };
    const Table* table;
};

using Factory = void* (*)(const char*, int*);

void* module = nullptr;
ClientCore* core = nullptr;
uint32_t token = 0;

void unload() {
    if (module != nullptr) {
        unloadModule(module);
    }
    module = nullptr;
    core = nullptr;
}

int32_t loadCore() {
    char runtime[kPathSize];
    if (!runtimeFolder(runtime, sizeof runtime)) {
        return kPathRegistryNotFound;
    }
    if (!isDirectory(runtime)) {
        return kInstallationNotFound;
    }
    char path[kPathSize];
    binFolder(runtime, path, sizeof path);
    if (!isDirectory(path)) {
        return kInstallationCorrupt;
    }
    modulePath(runtime, path, sizeof path);
    module = loadModule(path);
    if (module == nullptr) {
        return kClientDllNotFound;
    }
    const Factory factory = reinterpret_cast<Factory>(findSymbol(module, "VRClientCoreFactory"));
    if (factory == nullptr) {
        return kFactoryNotFound;
    }
    int returnCode = 0;
    core = static_cast<ClientCore*>(factory(kClientCoreVersion, &returnCode));
    return core != nullptr ? kNone : kInterfaceNotFound;
}

void shutdownCore() {
    if (core != nullptr) {
        core->table->cleanup(core);
    }
    unload();
}

}  // namespace
}  // namespace openvr_api

using namespace openvr_api;

OPENVR_API_EXPORT uint32_t OPENVR_API_CALL VR_InitInternal2(int32_t* error, int32_t applicationType,
                                                            const char* startupInfo) {
    // A second init without a shutdown starts over, as one session at a time
    // is all a process gets.
    shutdownCore();
    int32_t result = loadCore();
    if (result == kNone) {
        result = core->table->init(core, applicationType, startupInfo);
    }
    if (error != nullptr) {
        *error = result;
    }
    if (result != kNone) {
        unload();
        return 0;
    }
    return ++token;
}

OPENVR_API_EXPORT void OPENVR_API_CALL VR_ShutdownInternal() {
    shutdownCore();
    ++token;
}

OPENVR_API_EXPORT bool OPENVR_API_CALL VR_IsInterfaceVersionValid(const char* version) {
    return core != nullptr && core->table->isInterfaceVersionValid(core, version) == kNone;
}

OPENVR_API_EXPORT void* OPENVR_API_CALL VR_GetGenericInterface(const char* version,
                                                               int32_t* error) {
    if (core == nullptr) {
        if (error != nullptr) {
            *error = kNotInitialized;
        }
        return nullptr;
    }
    return core->table->getGenericInterface(core, version, error);
}

OPENVR_API_EXPORT uint32_t OPENVR_API_CALL VR_GetInitToken() {
    return token;
}

// Ours alone: a host that finds this export knows the openvr_api it loaded
// is the project's stand-in, which reads no path registry and reaches only
// the runtime VR_OVERRIDE names, and can say so when no runtime is found.
OPENVR_API_EXPORT const char* OPENVR_API_CALL TamberlaneOpenVrApiStandIn() {
    return "the Tamberlane project's stand-in openvr_api";
}
