#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "host_library.h"
#include "runtime_control.h"

namespace {

// The suites load and unload the library for every case, and openvr_api
// with it. The official openvr_api carries its own C++ runtime, which
// allocates a pool at each load and never frees it at unload; loaded once
// for the whole process, that pool stays reachable and the leak checkers
// see only what the library and the runtime module allocate.
void keepOpenVrApiLoaded() {
    const std::string path =
        tamberlane_host::executableFolder() + tamberlane_host::openVrApiFileName();
    if (tamberlane_host::openLibrary(path) == nullptr) {
        std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(),
                     tamberlane_host::lastLoadError().c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    testhost::runtime();
    keepOpenVrApiLoaded();
    return RUN_ALL_TESTS();
}
