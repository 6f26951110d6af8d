/*
 * Prints each event twice, through stdio's buffer and past it, if the last readChatterSetting
 * found exactly "1"; until then, chatter returns at once and prints nothing.
 */
#include "chatter.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/process_io.h"
#include "headsets/settings.h"

namespace runtime {
namespace {

bool chattering = false;

}  // namespace

void readChatterSetting() {
    chattering = settingValue(Setting::kRuntimeChatter) == "1";
}

void chatter(const char* event) {
    if (!chattering) {
        return;
    }
    std::printf("[runtime] %s (through stdio)\n", event);
    writeToStandardOutputHandle(std::string("[runtime] ") + event +
                                " (straight to the descriptor)\n");
}

}  // namespace runtime
