#include "output/output_target.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "text/shown_text.h"

namespace probe {

std::string temporaryNameFor(const std::string& target) {
    const std::filesystem::path path(target);
    // FNV-1a of the file's name: one temporary name a target, 16 digits.
    uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : path.filename().string()) {
        hash = (hash ^ c) * 0x100000001b3ull;
    }
    char name[40];
    std::snprintf(name, sizeof name, ".tamberlane-%016llx.tmp",
                  static_cast<unsigned long long>(hash));
    std::filesystem::path temporary = path;
    temporary.replace_filename(name);
    return temporary.string();
}

std::string leftBehindNote(const std::string& temporary) {
    return "removed " + shownPath(temporary) +
           ", the temporary file of an earlier run to the same target that did not finish";
}

}  // namespace probe
