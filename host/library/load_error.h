// Shared by the platform halves of the loader: the reason for the last
// failed load, saved at the failure.
#ifndef TAMBERLANE_HOST_LOAD_ERROR_H
#define TAMBERLANE_HOST_LOAD_ERROR_H

#include <string>

namespace tamberlane_host {

void saveLoadError(long code, std::string text);

}  // namespace tamberlane_host

#endif
