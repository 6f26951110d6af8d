// Opening a file the runtime reads to its end, a recording: only a regular
// file, judged on the file once it is open, so that a named pipe or a
// device swapped in under the name can never make the host wait for ever.
// regular_file_posix.cpp and regular_file_windows.cpp hold the halves.
#ifndef TAMBERLANE_RUNTIME_BASE_REGULAR_FILE_H
#define TAMBERLANE_RUNTIME_BASE_REGULAR_FILE_H

#include <istream>
#include <memory>
#include <string>

namespace runtime {

// The file to read, or null with `why` ("it is a folder, not a file",
// "cannot open it: No such file or directory").
std::unique_ptr<std::istream> openRegularFile(const std::string& path, std::string& why);

}  // namespace runtime

#endif
