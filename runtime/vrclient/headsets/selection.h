// Which headset answers: the scripted one while a test controls the
// module, otherwise the simulated or replayed one that the variant names.
// The selection owns it; a new choice replaces it whole.
#ifndef TAMBERLANE_RUNTIME_HEADSETS_SELECTION_H
#define TAMBERLANE_RUNTIME_HEADSETS_SELECTION_H

#include <cstdint>

#include "headsets/headset.h"

namespace runtime {

// The headset answering now; the full simulation until anything is chosen.
Headset& activeHeadset();

// A test takes control: a scripted headset answers from now on.
void takeScriptedControl();

// Hands control back to the simulation, as `variant` names it (null reads
// TAMBERLANE_SIMULATED_HEADSET again at every open). False, and nothing
// changes, for a name that is no variant.
bool chooseSimulation(const char* variant);

// A session opens: makes this session's headset and opens it. Returns the
// init error; a variant that cannot be played refuses the session.
int32_t openSession();

}  // namespace runtime

#endif
