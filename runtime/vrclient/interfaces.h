// The interfaces the runtime serves besides its client core.
#ifndef TAMBERLANE_RUNTIME_INTERFACES_H
#define TAMBERLANE_RUNTIME_INTERFACES_H

#include "base/openvr_types.h"

namespace runtime {

// The object served under `version`, or null for a version this runtime
// does not know.
void* interfaceFor(const char* version);

void* systemInterface();
void* ioBufferInterface();
void* rawImuInterface();

}  // namespace runtime

#endif
