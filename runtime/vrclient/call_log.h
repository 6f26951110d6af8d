// A bounded, allocation-free record of the operations the runtime was asked
// for, so that a host under test can be checked call by call.
#ifndef TAMBERLANE_RUNTIME_CALL_LOG_H
#define TAMBERLANE_RUNTIME_CALL_LOG_H

#include <cstdint>
#include <cstdio>
#include <type_traits>

namespace runtime {

// printf-style; one call is one line of the log.
void logCall(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// Clears the log and enables it.
void resetCallLog();
void enableCallLog(bool on);
void clearCallLog();
uint32_t loggedCallCount();
// The line at `index`, or "" past the last.
const char* loggedCall(uint32_t index);
uint32_t droppedCallCount();

// What an out-parameter held when the call came in, as the log shows it:
// the value, or "null" for a missing pointer.
struct PresetText {
    char text[24];
};

template <typename Integer>
PresetText presetOf(const Integer* value) {
    PresetText preset;
    if (value == nullptr) {
        std::snprintf(preset.text, sizeof preset.text, "null");
    } else if constexpr (std::is_signed_v<Integer>) {
        std::snprintf(preset.text, sizeof preset.text, "%lld", static_cast<long long>(*value));
    } else {
        std::snprintf(preset.text, sizeof preset.text, "%llu",
                      static_cast<unsigned long long>(*value));
    }
    return preset;
}

}  // namespace runtime

#endif
