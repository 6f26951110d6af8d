#include "output/program_file.h"

#include <cstring>
#include <fstream>

namespace probe {

const char* const kProgramRefusal =
    "it is a program or a library, which an output never replaces; choose another file";

bool startsAsProgram(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    char head[4] = {};
    file.read(head, sizeof head);
    const std::streamsize got = file.gcount();
    return (got >= 4 && std::memcmp(head,
                                    "\x7f"
                                    "ELF",
                                    4) == 0) ||
           (got >= 2 && std::memcmp(head, "MZ", 2) == 0);
}

}  // namespace probe
