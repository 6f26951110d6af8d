// Where the library finds openvr_api. On Linux it is linked, and found
// beside the library through the run path. On Windows the library imports
// only system DLLs and looks for openvr_api.dll when a session opens, so
// that a host may load the plug-in from any folder with any loader.
#ifndef TAMBERLANE_SESSION_OPENVR_API_MODULE_H
#define TAMBERLANE_SESSION_OPENVR_API_MODULE_H

namespace tamberlane {

// True once openvr_api's entry points can be called. Until it has been
// found, every call looks again; once found, it stays loaded for the life
// of the process.
bool openVrApiFound();

}  // namespace tamberlane

#endif
