/*
 * Keeps up to 8192 formatted lines in one static array, filled in order by logCall while logging
 * is on, which it is not at start. Text past 159 characters is cut, and calls that find the array
 * full are only counted.
 */
#include "call_log.h"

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
    clearCallLog();
    enabled = true;
}

void enableCallLog(bool on) {
    enabled = on;
}

// The old text stays in the array; loggedCall hides it by checking the index against count.
void clearCallLog() {
    count = 0;
    dropped = 0;
}

uint32_t loggedCallCount() {
    return count;
}

const char* loggedCall(uint32_t index) {
    return index < count ? lines[index] : "";
}

uint32_t droppedCallCount() {
    return dropped;
}

}  // namespace runtime
