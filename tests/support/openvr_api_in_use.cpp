/*
 * Tells which openvr_api lies beside the executable by comparing its bytes with a copy whose path
 * is set at build time; without that path the answer is false.
 */
#include "openvr_api_in_use.h"

#include <fstream>
#include <iterator>
#include <string>

#include "host_library.h"

namespace testhost {

#if defined(TAMBERLANE_OFFICIAL_OPENVR_API_COPY)
namespace {

std::string contents(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace
#endif

bool officialOpenVrApiBeside() {
#if defined(TAMBERLANE_OFFICIAL_OPENVR_API_COPY)
    // Both files are read once per process, at the first call.
    static const bool official = [] {
        const std::string beside =
            contents(tamberlane_host::executableFolder() + tamberlane_host::openVrApiFileName());
        // An unreadable file yields an empty string, so two missing files would otherwise compare
        // equal.
        return !beside.empty() && beside == contents(TAMBERLANE_OFFICIAL_OPENVR_API_COPY);
    }();
    return official;
#else
    return false;
#endif
}

bool sessionsAreCostly() {
#if defined(_WIN32)
    return officialOpenVrApiBeside();
#else
    return false;
#endif
}

}  // namespace testhost
