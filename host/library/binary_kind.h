// Why a file the loader refused cannot be loaded by this program at all:
// it is built for another processor or another system. The loaders say
// "No such file or directory" or "Bad EXE format" for such a file, which
// sends the user looking for a file that is there.
#ifndef TAMBERLANE_HOST_BINARY_KIND_H
#define TAMBERLANE_HOST_BINARY_KIND_H

#include <string>

namespace tamberlane_host {

// "" when the file is an x86-64 library of this program's system, cannot
// be read, or is of no kind known here; else a sentence such as "it is a
// library for AArch64 (ARM64), and this program runs on x86-64".
std::string foreignBinaryReason(const std::string& path);

}  // namespace tamberlane_host

#endif
