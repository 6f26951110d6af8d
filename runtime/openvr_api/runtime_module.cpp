/*
 * Appends the layout header's suffixes to the runtime folder as they stand, adding no separator,
 * so one must already be in the strings.
 */
#include "runtime_module.h"

#include <cstddef>
#include <cstdio>

#include "tamberlane_runtime_layout.h"

namespace openvr_api {

void binFolder(const char* runtime, char* path, std::size_t size) {
    std::snprintf(path, size, "%s%s", runtime, tamberlane_runtime_layout::kBinFolder);
}

void modulePath(const char* runtime, char* path, std::size_t size) {
    std::snprintf(path, size, "%s%s", runtime, tamberlane_runtime_layout::kModule);
}

}  // namespace openvr_api
