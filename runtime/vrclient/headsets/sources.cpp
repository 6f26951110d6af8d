/*
 * Keeps the variants in one constant table and hands out pointers and references into it, which
 * stay valid while the program runs and are not the caller's to free.
 */
#include "headsets/sources.h"

#include <cstring>
#include <iterator>

namespace runtime {
namespace {

// The full variant must stay first, since fullSources() returns row 0.
const Sources kVariants[] = {
    {"full", true, true, true, true, true, false, true},
    {"no-raw-imu", true, true, true, false, true, false, true},
    {"io-buffers", true, true, false, false, true, false, true},
    // What SteamVR serves for a Lighthouse headset: poses, and the stream.
    {"steamvr", true, true, true, false, false, true, true},
    // Poses alone, as OpenComposite serves them: no IO-buffer interface.
    {"poses", true, true, true, false, false, false, false},
    {"disconnected", false, false, true, false, false, false, true},
    {"pose-invalid", true, false, true, false, true, false, true},
};

}  // namespace

// The name ends at `end` and needs no closing zero. Comparing lengths first keeps "pose" from
// matching "poses"; an empty name matches nothing.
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

const Sources* variantsBegin() {
    return std::begin(kVariants);
}

const Sources* variantsEnd() {
    return std::end(kVariants);
}

}  // namespace runtime
