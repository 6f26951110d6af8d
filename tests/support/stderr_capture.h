// Everything written to the process's standard error while an instance
// lives, at the file-descriptor level, so that output from any module of
// the process is caught.
#ifndef TAMBERLANE_TESTS_STDERR_CAPTURE_H
#define TAMBERLANE_TESTS_STDERR_CAPTURE_H

#include <string>

namespace testhost {

class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // What was written so far.
    std::string text() const;
    // What has reached the descriptor, without flushing the stream first:
    // a line still sitting in a stdio buffer is not in it.
    std::string onDescriptor() const;

private:
    std::string path_;
    int saved_;
};

}  // namespace testhost

#endif
