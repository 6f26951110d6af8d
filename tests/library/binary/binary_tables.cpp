/*
 * Loads a whole library file into memory and walks its tables by file offset, as PE in a Windows
 * build and as ELF in others. The format walkers take their numbers and names through Reader,
 * which answers an out-of-range read with zero or the text so far and lowers its ok flag. Nothing
 * raises that flag again, so the walkers can read on and the loops that follow file data test it
 * to stop. readBinaryTables runs the walker and turns a lowered flag into a problem, and names
 * already collected then stay in the result, so callers must look at readable first.
 */
#include "binary_tables.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace testhost {
namespace {

using Bytes = std::vector<uint8_t>;

// Every read is bounds-checked: a damaged file yields a problem, not a crash.
struct Reader {
    const Bytes& bytes;
    bool ok = true;

    template <typename T>
    T at(uint64_t offset) {
        T value{};
        // Subtracting instead of adding keeps a huge offset taken from the file from wrapping
        // round. With 10 bytes, a four-byte read at 7 fails because 10 - 7 = 3 is less than 4.
        if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) {
            ok = false;
            return value;
        }
        // Table entries may lie at odd offsets, so the value is copied out rather than read
        // through a cast pointer.
        std::memcpy(&value, bytes.data() + offset, sizeof(T));
        return value;
    }

    std::string stringAt(uint64_t offset) {
        std::string text;
        for (; offset < bytes.size() && bytes[offset] != 0; ++offset) {
            text.push_back(static_cast<char>(bytes[offset]));
        }
        // Text that reaches the end of the file without its zero byte counts as damage.
        if (offset >= bytes.size()) {
            ok = false;
        }
        return text;
    }
};

#if defined(_WIN32)

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

struct Section {
    uint32_t virtualAddress;
    uint32_t virtualSize;
    uint32_t rawOffset;
};

void readPe(Reader& in, BinaryTables& tables) {
    const uint32_t pe = in.at<uint32_t>(0x3C);
    if (in.at<uint32_t>(pe) != 0x00004550) {
        tables.problem = "no PE signature";
        return;
    }
    const uint64_t coff = pe + 4;
    const uint16_t sectionCount = in.at<uint16_t>(coff + 2);
    const uint16_t optionalSize = in.at<uint16_t>(coff + 16);
    const uint64_t optional = coff + 20;
    if (in.at<uint16_t>(optional) != 0x20B) {
        tables.problem = "not a PE32+ (x64) image";
        return;
    }
    std::vector<Section> sections;
    for (uint16_t i = 0; i < sectionCount; ++i) {
        const uint64_t header = optional + optionalSize + 40u * i;
        sections.push_back({in.at<uint32_t>(header + 12), in.at<uint32_t>(header + 8),
                            in.at<uint32_t>(header + 20)});
    }
    // Tables refer to each other by address in the loaded image, while Reader needs file offsets.
    // For a section at 0x1000 with raw offset 0x400, address 0x1010 becomes 0x400 + 0x10 = 0x410.
    auto offsetOf = [&](uint32_t rva) -> uint64_t {
        for (const Section& s : sections) {
            if (rva >= s.virtualAddress && rva < s.virtualAddress + s.virtualSize) {
                return uint64_t{s.rawOffset} + (rva - s.virtualAddress);
            }
        }
        in.ok = false;
        return 0;
    };

    // In a PE32+ optional header the data directories start at 112 with eight bytes each: exports
    // first, imports at 120. A zero address means the table is absent, which is no error.
    const uint32_t exportRva = in.at<uint32_t>(optional + 112);
    if (exportRva != 0) {
        const uint64_t directory = offsetOf(exportRva);
        const uint32_t nameCount = in.at<uint32_t>(directory + 24);
        const uint64_t names = offsetOf(in.at<uint32_t>(directory + 32));
        for (uint32_t i = 0; i < nameCount && in.ok; ++i) {
            tables.exports.insert(in.stringAt(offsetOf(in.at<uint32_t>(names + 4u * i))));
        }
    }
    const uint32_t importRva = in.at<uint32_t>(optional + 120);
    if (importRva != 0) {
        // The descriptor array has no count; an entry without a name ends it, and the flag ends it
        // when that entry is missing.
        for (uint64_t d = offsetOf(importRva); in.ok; d += 20) {
            const uint32_t nameRva = in.at<uint32_t>(d + 12);
            if (nameRva == 0) {
                break;
            }
            tables.imports.insert(lowerCase(in.stringAt(offsetOf(nameRva))));
        }
    }
}

#else

void readElf(Reader& in, BinaryTables& tables) {
    if (in.at<uint32_t>(0) != 0x464C457F || in.at<uint8_t>(4) != 2) {
        tables.problem = "not a 64-bit ELF file";
        return;
    }
    const uint64_t sectionTable = in.at<uint64_t>(0x28);
    const uint16_t sectionSize = in.at<uint16_t>(0x3A);
    const uint16_t sectionCount = in.at<uint16_t>(0x3C);
    constexpr uint32_t kDynamicSymbols = 11;  // SHT_DYNSYM
    for (uint16_t i = 0; i < sectionCount && in.ok; ++i) {
        const uint64_t header = sectionTable + uint64_t{sectionSize} * i;
        if (in.at<uint32_t>(header + 4) != kDynamicSymbols) {
            continue;
        }
        const uint64_t symbols = in.at<uint64_t>(header + 0x18);
        const uint64_t size = in.at<uint64_t>(header + 0x20);
        const uint32_t link = in.at<uint32_t>(header + 0x28);
        // The symbol section's link field is the index of the section holding its names.
        const uint64_t strings =
            in.at<uint64_t>(sectionTable + uint64_t{sectionSize} * link + 0x18);
        for (uint64_t s = symbols; s + 24 <= symbols + size && in.ok; s += 24) {
            const uint8_t info = in.at<uint8_t>(s + 4);
            const uint16_t sectionIndex = in.at<uint16_t>(s + 6);
            const int binding = info >> 4;
            // Section index 0 marks a symbol the library needs but does not define. The binding is
            // the high half of info: 0x12 gives 1, a global.
            if (sectionIndex != 0 && (binding == 1 || binding == 2)) {  // global, weak
                tables.exports.insert(in.stringAt(strings + in.at<uint32_t>(s)));
            }
        }
    }
}

#endif

}  // namespace

BinaryTables readBinaryTables(const std::string& path) {
    BinaryTables tables;
    std::ifstream file(path, std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.empty()) {
        tables.problem = "cannot read " + path;
        return tables;
    }
    Reader in{bytes};
#if defined(_WIN32)
    readPe(in, tables);
#else
    readElf(in, tables);
#endif
    // A more specific problem is kept: a two-byte file fails the signature check first and is
    // reported as that.
    if (!in.ok && tables.problem.empty()) {
        tables.problem = "truncated or damaged file";
    }
    tables.readable = tables.problem.empty();
    return tables;
}

}  // namespace testhost
