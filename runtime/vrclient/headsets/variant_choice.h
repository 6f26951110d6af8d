// The grammar of a variant choice, as TAMBERLANE_SIMULATED_HEADSET and
// TamberlaneRuntime_Simulate take it: "full", or "replay-step+io-buffers:
// PATH", a replay of PATH (everything after the first colon) offering a
// variant's sources.
#ifndef TAMBERLANE_RUNTIME_HEADSETS_VARIANT_CHOICE_H
#define TAMBERLANE_RUNTIME_HEADSETS_VARIANT_CHOICE_H

#include <string>

#include "headsets/sources.h"

namespace runtime {

struct VariantChoice {
    const Sources* sources = &fullSources();
    bool replay = false;
    bool stepwise = false;
    std::string path;
};

// False for text that names no variant; "" is the full one.
bool parseVariantChoice(const std::string& text, VariantChoice& choice);
bool isVariantChoice(const std::string& text);

// Every form a choice takes, for messages: "full, no-raw-imu, ...,
// replay:PATH, ...".
std::string knownVariants();

}  // namespace runtime

#endif
