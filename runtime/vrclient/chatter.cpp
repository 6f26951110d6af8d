#include "chatter.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "headsets/selection.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace runtime {
namespace {

bool chattering = false;

void writeStraightToStandardOutput(const std::string& line) {
#if defined(_WIN32)
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line.data(), static_cast<DWORD>(line.size()),
              &written, nullptr);
#else
    const ssize_t written = write(1, line.data(), line.size());
    static_cast<void>(written);
#endif
}

}  // namespace

void readChatterSetting() {
    chattering = setting("TAMBERLANE_RUNTIME_CHATTER") == "1";
}

void chatter(const char* event) {
    if (!chattering) {
        return;
    }
    std::printf("[runtime] %s (through stdio)\n", event);
    writeStraightToStandardOutput(std::string("[runtime] ") + event +
                                  " (straight to the descriptor)\n");
}

}  // namespace runtime
