#include "headsets/sources.h"

#include <cstring>

namespace runtime {
namespace {

const Sources kVariants[] = {
    {"full", true, true, true, true, true},
    {"no-raw-imu", true, true, true, false, true},
    {"io-buffers", true, true, false, false, true},
    {"disconnected", false, false, true, false, false},
    {"pose-invalid", true, false, true, false, true},
};

}  // namespace

const Sources* findSources(const char* name, const char* end) {
    const std::size_t length = static_cast<std::size_t>(end - name);
    for (const Sources& candidate : kVariants) {
        if (std::strlen(candidate.name) == length &&
            std::strncmp(candidate.name, name, length) == 0) {
            return &candidate;
        }
    }
    return nullptr;
}

const Sources& fullSources() {
    return kVariants[0];
}

const char* variantNames() {
    return "full, no-raw-imu, io-buffers, disconnected, pose-invalid, replay:PATH, "
           "replay-step:PATH, replay+VARIANT:PATH, replay-step+VARIANT:PATH";
}

}  // namespace runtime
