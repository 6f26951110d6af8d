// The library file exports the export table's functions under their plain
// names and nothing else, and on Windows imports only system DLLs: it finds
// openvr_api.dll itself when a session opens.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "binary_tables.h"
#include "host_library.h"

namespace testhost {
namespace {

#define TAMBERLANE_NAME(ordinal, result, name, parameters) #name,
const std::set<std::string> kExports = {TAMBERLANE_EXPORTS(TAMBERLANE_NAME)};
#undef TAMBERLANE_NAME

TEST(LibraryFile, ExportsExactlyTheTablesPlainNames) {
    const BinaryTables tables = readBinaryTables(tamberlane_host::pluginBesideExecutable());
    ASSERT_TRUE(tables.readable) << tables.problem;
    EXPECT_EQ(tables.exports, kExports);
}

#if defined(_WIN32)
bool isSystemDll(const std::string& name) {
    static const std::set<std::string> kSystem = {"kernel32.dll", "msvcrt.dll", "ucrtbase.dll",
                                                  "ntdll.dll",    "user32.dll", "advapi32.dll"};
    return kSystem.count(name) != 0 || name.rfind("api-ms-win-", 0) == 0;
}

TEST(LibraryFile, ImportsOnlySystemDlls) {
    const BinaryTables tables = readBinaryTables(tamberlane_host::pluginBesideExecutable());
    ASSERT_TRUE(tables.readable) << tables.problem;
    EXPECT_FALSE(tables.imports.empty());
    for (const std::string& name : tables.imports) {
        EXPECT_TRUE(isSystemDll(name)) << "tamberlane.dll needs " << name << " beside it";
    }
}
#endif

}  // namespace
}  // namespace testhost
