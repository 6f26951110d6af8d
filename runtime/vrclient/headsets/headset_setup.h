// Making the headset a variant choice names, with the settings a replay
// reads; a replay whose settings or recording cannot be played is refused
// with a line on standard error that says why.
#ifndef TAMBERLANE_RUNTIME_HEADSETS_HEADSET_SETUP_H
#define TAMBERLANE_RUNTIME_HEADSETS_HEADSET_SETUP_H

#include <cstdint>
#include <memory>
#include <string>

#include "headsets/headset.h"
#include "headsets/variant_choice.h"

namespace runtime {

// Says why on standard error and returns the init error of a refused
// session.
int32_t refuseSession(const std::string& why);

// The headset `choice` names in `headset`, and kInitNone; or the init
// error of a refused session, and `headset` untouched.
int32_t createChosenHeadset(const VariantChoice& choice, std::unique_ptr<Headset>& headset);

}  // namespace runtime

#endif
