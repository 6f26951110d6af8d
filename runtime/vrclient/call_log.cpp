#include "call_log.h"

#include <tamberlane_runtime.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>

namespace runtime {
namespace {

constexpr uint32_t kCapacity = 8192;
constexpr uint32_t kLineSize = 160;

char lines[kCapacity][kLineSize];
uint32_t count = 0;
uint32_t dropped = 0;
bool enabled = false;

}  // namespace

void logCall(const char* format, ...) {
    if (!enabled) {
        return;
    }
    if (count == kCapacity) {
        ++dropped;
        return;
    }
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(lines[count], kLineSize, format, arguments);
    va_end(arguments);
    ++count;
}

void resetCallLog() {
    count = 0;
    dropped = 0;
    enabled = true;
}

}  // namespace runtime

extern "C" TAMBERLANE_RUNTIME_API void TamberlaneRuntime_SetCallLogEnabled(bool enabled) {
    runtime::enabled = enabled;
}

extern "C" TAMBERLANE_RUNTIME_API void TamberlaneRuntime_ClearCallLog(void) {
    runtime::count = 0;
    runtime::dropped = 0;
}

extern "C" TAMBERLANE_RUNTIME_API uint32_t TamberlaneRuntime_CallCount(void) {
    return runtime::count;
}

extern "C" TAMBERLANE_RUNTIME_API const char* TamberlaneRuntime_Call(uint32_t index) {
    return index < runtime::count ? runtime::lines[index] : "";
}

extern "C" TAMBERLANE_RUNTIME_API uint32_t TamberlaneRuntime_DroppedCalls(void) {
    return runtime::dropped;
}
