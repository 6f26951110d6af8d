/*
 * Wraps the runtime's control functions for the suites, turning its call log into strings and
 * sharing one control table across the process.
 */
#include "runtime_control.h"

#include <gtest/gtest.h>

namespace testhost {

std::vector<std::string> RuntimeControl::takeCalls() const {
    EXPECT_EQ(DroppedCalls(), 0u) << "the runtime's call log overflowed";
    std::vector<std::string> calls;
    for (uint32_t i = 0; i < CallCount(); ++i) {
        calls.emplace_back(Call(i));
    }
    // Cleared only after each entry has been copied into a string.
    ClearCallLog();
    return calls;
}

void RuntimeControl::setName(const std::string& bytes, int32_t propertyError) const {
    // The length travels separately, so the bytes may contain NULs.
    SetTrackingSystemName(bytes.data(), static_cast<uint32_t>(bytes.size()), propertyError);
}

const RuntimeControl& runtime() {
    static const RuntimeControl control = {tamberlane_host::takeRuntime()};
    return control;
}

}  // namespace testhost
