// The simulated headset in motion.
#ifndef TAMBERLANE_RUNTIME_HEADSETS_SIMULATED_H
#define TAMBERLANE_RUNTIME_HEADSETS_SIMULATED_H

#include <memory>

#include "headsets/headset.h"
#include "headsets/sources.h"

namespace runtime {

// A synthetic motion offering `sources`; its clock starts at each open.
std::unique_ptr<Headset> createSimulatedHeadset(const Sources& sources);

}  // namespace runtime

#endif
