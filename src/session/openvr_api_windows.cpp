// openvr_api.dll found when a session opens, in this order:
//   1. the one the process has already loaded (a host, or another VR
//      plug-in that ships its own), so that one process never holds two
//      OpenVR clients;
//   2. the one in this DLL's own folder, by full path, whichever loader the
//      host used for the plug-in;
//   3. the system's standard search order.
// It is never freed: the official library keeps a start-up pool per load,
// so a load per session would leak at every session. The entry points the
// header's inline helpers call are forwarded to it.
#include <windows.h>

#include <openvr.h>

#include "session/openvr_api_module.h"

namespace {

struct EntryPoints {
    decltype(&vr::VR_InitInternal2) initInternal2;
    decltype(&vr::VR_ShutdownInternal) shutdownInternal;
    decltype(&vr::VR_IsInterfaceVersionValid) isInterfaceVersionValid;
    decltype(&vr::VR_GetGenericInterface) getGenericInterface;
    decltype(&vr::VR_GetInitToken) getInitToken;
};

EntryPoints entries = {};

HMODULE besideThisLibrary() {
    HMODULE self = nullptr;
    if (!GetModuleHandleExW(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            reinterpret_cast<LPCWSTR>(&besideThisLibrary), &self)) {
        return nullptr;
    }
    wchar_t path[MAX_PATH + 32];
    const DWORD length = GetModuleFileNameW(self, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return nullptr;
    }
    DWORD folder = length;
    while (folder > 0 && path[folder - 1] != L'\\' && path[folder - 1] != L'/') {
        --folder;
    }
    const wchar_t name[] = L"openvr_api.dll";
    for (DWORD i = 0; i < sizeof name / sizeof name[0]; ++i) {
        path[folder + i] = name[i];
    }
    return LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

HMODULE findModule() {
    HMODULE module = GetModuleHandleW(L"openvr_api.dll");
    if (module == nullptr) {
        module = besideThisLibrary();
    }
    if (module == nullptr) {
        module = LoadLibraryW(L"openvr_api.dll");
    }
    return module;
}

template <typename Function>
bool resolve(HMODULE module, const char* name, Function& function) {
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    return function != nullptr;
}

}  // namespace

namespace tamberlane {

bool openVrApiFound() {
    if (entries.initInternal2 != nullptr) {
        return true;
    }
    const HMODULE module = findModule();
    if (module == nullptr) {
        return false;
    }
    EntryPoints found = {};
    if (!resolve(module, "VR_InitInternal2", found.initInternal2) ||
        !resolve(module, "VR_ShutdownInternal", found.shutdownInternal) ||
        !resolve(module, "VR_IsInterfaceVersionValid", found.isInterfaceVersionValid) ||
        !resolve(module, "VR_GetGenericInterface", found.getGenericInterface) ||
        !resolve(module, "VR_GetInitToken", found.getInitToken)) {
        return false;
    }
    entries = found;
    return true;
}

}  // namespace tamberlane

namespace vr {

uint32_t VR_InitInternal2(EVRInitError* peError, EVRApplicationType eApplicationType,
                          const char* pStartupInfo) {
    return entries.initInternal2(peError, eApplicationType, pStartupInfo);
}

void VR_ShutdownInternal() {
    entries.shutdownInternal();
}

bool VR_IsInterfaceVersionValid(const char* pchInterfaceVersion) {
    return entries.isInterfaceVersionValid(pchInterfaceVersion);
}

void* VR_GetGenericInterface(const char* pchInterfaceVersion, EVRInitError* peError) {
    return entries.getGenericInterface(pchInterfaceVersion, peError);
}

uint32_t VR_GetInitToken() {
    return entries.getInitToken();
}

}  // namespace vr
