// What the simulated and the replayed headset share: they offer a
// variant's sources, which decide the interfaces they hand out and the two
// IMU IO buffers they publish.
#ifndef TAMBERLANE_RUNTIME_HEADSETS_SOURCES_HEADSET_H
#define TAMBERLANE_RUNTIME_HEADSETS_SOURCES_HEADSET_H

#include <cstdint>

#include "headsets/headset.h"
#include "headsets/io_buffer_paths.h"
#include "headsets/sources.h"

namespace runtime {

class SourcesHeadset : public Headset {
public:
    explicit SourcesHeadset(const Sources& sources) : sources_(sources) {}

    bool serves(const char* version) override;
    int32_t openBuffer(const char* path, int32_t mode, uint32_t elementSize,
                       uint64_t& handle) override;

protected:
    const Sources& sources() const { return sources_; }

private:
    const Sources sources_;  // a copy: a replay may serve less than its variant
};

}  // namespace runtime

#endif
