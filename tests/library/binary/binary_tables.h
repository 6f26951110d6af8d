// The names a shared library file exports and the libraries it imports, read
// straight from the file: PE on Windows, ELF elsewhere.
#ifndef TAMBERLANE_TESTS_BINARY_TABLES_H
#define TAMBERLANE_TESTS_BINARY_TABLES_H

#include <set>
#include <string>

namespace testhost {

struct BinaryTables {
    bool readable = false;
    std::string problem;
    std::set<std::string> exports;
    std::set<std::string> imports;  // lower case
};

BinaryTables readBinaryTables(const std::string& path);

}  // namespace testhost

#endif
