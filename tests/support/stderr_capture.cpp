/*
 * Points the standard error descriptor at a file for the lifetime of an object, then puts the
 * saved descriptor back and deletes the file. Readers open that file by path, so reading does not
 * move the position where writing continues.
 */
#include "stderr_capture.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <process.h>
#define getpid _getpid
#include <sys/stat.h>
#define dup _dup
#define dup2 _dup2
#define close _close
#define open _open
#define fileno _fileno
#define OPEN_FLAGS (_O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY)
#define OPEN_MODE (_S_IREAD | _S_IWRITE)
#else
#include <fcntl.h>
#include <unistd.h>
#define OPEN_FLAGS (O_WRONLY | O_CREAT | O_TRUNC)
#define OPEN_MODE 0600
#endif

#include "host_library.h"

namespace testhost {

// One file per process, as suites run side by side from the same folder.
StderrCapture::StderrCapture()
    : path_(tamberlane_host::executableFolder() + "captured-stderr-" + std::to_string(getpid()) +
            ".txt") {
    // Text buffered before the capture must leave for the old target, or it would end up in the
    // file.
    std::fflush(stderr);
    saved_ = dup(fileno(stderr));
    const int file = open(path_.c_str(), OPEN_FLAGS, OPEN_MODE);
    dup2(file, fileno(stderr));
    // The descriptor made by dup2 keeps the file open.
    close(file);
}

StderrCapture::~StderrCapture() {
    // Flushed while the descriptor still leads to the file; later, captured text would spill onto
    // the restored standard error.
    std::fflush(stderr);
    dup2(saved_, fileno(stderr));
    close(saved_);
    std::remove(path_.c_str());
}

std::string StderrCapture::text() const {
    std::fflush(stderr);
    return onDescriptor();
}

std::string StderrCapture::onDescriptor() const {
    std::ifstream file(path_, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

}  // namespace testhost
