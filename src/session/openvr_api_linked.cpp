// Linked: the loader found openvr_api before the library could load.
#include "session/openvr_api_module.h"

namespace tamberlane {

bool openVrApiFound() {
    return true;
}

}  // namespace tamberlane
