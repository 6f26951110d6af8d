/*
 * Turns the leading bytes of a file into a sentence saying why this program cannot load it.
 * foreignBinaryReason picks the ELF or PE branch by magic number, and that branch tests the system
 * before the processor, as the other system's library is refused whatever its machine. An empty
 * string also covers truncated headers and unknown formats, so openLibrary then keeps the loader's
 * own message.
 */
#include "binary_kind.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace tamberlane_host {
namespace {

#if defined(_WIN32)
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

// Works from the highest byte down, so the bytes 3E 00 give 0, then 0x3E, which is 62. The caller
// must have checked that at + size lies within the bytes; size may not exceed 4.
std::uint32_t littleEndian(const std::vector<unsigned char>& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
    }
    return value;
}

// ELF's e_machine and PE's Machine, for the processors a user may meet.
const char* elfMachineName(std::uint32_t machine) {
    switch (machine) {
        case 3:
            return "x86 (32-bit)";
        case 40:
            return "ARM (32-bit)";
        case 62:
            return "x86-64";
        case 183:
            return "AArch64 (ARM64)";
        case 243:
            return "RISC-V";
        default:
            return nullptr;
    }
}

const char* peMachineName(std::uint32_t machine) {
    switch (machine) {
        case 0x014C:
            return "x86 (32-bit)";
        case 0x01C4:
            return "ARM (32-bit)";
        case 0x8664:
            return "x86-64";
        case 0xAA64:
            return "ARM64";
        default:
            return nullptr;
    }
}

std::string forMachine(const char* system, const char* name, std::uint32_t machine) {
    // A machine without a name is shown by number: 8 gives "machine type 8".
    const std::string which = name != nullptr ? name : "machine type " + std::to_string(machine);
    return std::string("it is a ") + system + " library for " + which +
           ", and this program runs on x86-64";
}

std::string elfReason(const std::vector<unsigned char>& header) {
    // The machine field takes bytes 18 and 19, hence 20.
    if (header.size() < 20) {
        return "";
    }
    if (kWindows) {
        return "it is a Linux library (ELF); on Windows load tamberlane.dll";
    }
    const std::uint32_t machine = littleEndian(header, 18, 2);
    return machine == 62 ? "" : forMachine("Linux", elfMachineName(machine), machine);
}

std::string peReason(const std::vector<unsigned char>& header) {
    if (header.size() < 0x40) {
        return "";
    }
    const std::size_t at = littleEndian(header, 0x3C, 4);
    // The offset comes from the file, so it is checked before use: with 0x80, signature and
    // machine field end at 0x86, and that many bytes must have been read.
    if (at + 6 > header.size() || header[at] != 'P' || header[at + 1] != 'E' ||
        header[at + 2] != 0 || header[at + 3] != 0) {
        return "";
    }
    if (!kWindows) {
        return "it is a Windows DLL; on Linux load libtamberlane.so";
    }
    const std::uint32_t machine = littleEndian(header, at + 4, 2);
    return machine == 0x8664 ? "" : forMachine("Windows", peMachineName(machine), machine);
}

}  // namespace

std::string foreignBinaryReason(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<unsigned char> header(4096);
    file.read(reinterpret_cast<char*>(header.data()), static_cast<std::streamsize>(header.size()));
    // An unopened file leaves no bytes, so it matches neither magic number.
    header.resize(static_cast<std::size_t>(file.gcount()));
    if (header.size() >= 4 && header[0] == 0x7F && header[1] == 'E' && header[2] == 'L' &&
        header[3] == 'F') {
        return elfReason(header);
    }
    if (header.size() >= 2 && header[0] == 'M' && header[1] == 'Z') {
        return peReason(header);
    }
    return "";
}

}  // namespace tamberlane_host
