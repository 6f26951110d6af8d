// Where an OpenVR runtime keeps its client module, below the runtime's own
// folder (VR_OVERRIDE, or the path registry's entry): the layout openvr_api
// expects. The stand-in openvr_api and the hosts that load the project's
// runtime directly both build paths from it; CMake's side is
// tamberlane_runtime_module_location().
#ifndef TAMBERLANE_RUNTIME_LAYOUT_H
#define TAMBERLANE_RUNTIME_LAYOUT_H

namespace tamberlane_runtime_layout {

#if defined(_WIN32)
constexpr const char* kBinFolder = "\\bin";
constexpr const char* kModule = "\\bin\\vrclient_x64.dll";
#else
constexpr const char* kBinFolder = "/bin";
constexpr const char* kModule = "/bin/linux64/vrclient.so";
#endif

}  // namespace tamberlane_runtime_layout

#endif
