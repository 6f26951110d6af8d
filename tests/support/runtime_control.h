// The runtime's control functions as the suites use them.
#ifndef TAMBERLANE_TESTS_RUNTIME_CONTROL_H
#define TAMBERLANE_TESTS_RUNTIME_CONTROL_H

#include <cstdint>
#include <string>
#include <vector>

#include "project_runtime.h"

namespace testhost {

struct RuntimeControl : tamberlane_host::RuntimeControl {
    // The log since the last call of takeCalls, which clears it.
    std::vector<std::string> takeCalls() const;
    void setName(const std::string& bytes, int32_t propertyError = 0) const;
};

// Taken once per process.
const RuntimeControl& runtime();

}  // namespace testhost

#endif
