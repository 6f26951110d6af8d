// The scripted headset: answers exactly as a test's scenario says.
#ifndef TAMBERLANE_RUNTIME_HEADSETS_SCRIPTED_H
#define TAMBERLANE_RUNTIME_HEADSETS_SCRIPTED_H

#include <memory>

#include "headsets/headset.h"

namespace runtime {

std::unique_ptr<Headset> createScriptedHeadset();

}  // namespace runtime

#endif
