// Regular files on Linux and other POSIX systems: opened with O_NONBLOCK,
// judged by fstat on the descriptor, then read through it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ios>
#include <streambuf>
#include <vector>

#include "base/regular_file.h"

namespace runtime {
namespace {

const char* notRegular(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "it is a folder, not a file";
    }
    if (S_ISFIFO(mode)) {
        return "it is a named pipe, not a regular file";
    }
    if (S_ISCHR(mode)) {
        return "it is a character device, not a regular file";
    }
    if (S_ISBLK(mode)) {
        return "it is a block device, not a regular file";
    }
    if (S_ISSOCK(mode)) {
        return "it is a socket, not a regular file";
    }
    return S_ISREG(mode) ? nullptr : "it is not a regular file";
}

class DescriptorInput : public std::streambuf {
public:
    explicit DescriptorInput(int descriptor) : descriptor_(descriptor), buffer_(1 << 16) {}
    ~DescriptorInput() override { close(descriptor_); }

protected:
    int_type underflow() override {
        const ssize_t got = readInto(buffer_.data(), buffer_.size());
        if (got == 0) {
            return traits_type::eof();
        }
        setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
        return traits_type::to_int_type(buffer_[0]);
    }

    // A large read goes straight into the caller's memory, not through
    // the buffer: a recording is read in large chunks.
    std::streamsize xsgetn(char* into, std::streamsize count) override {
        const std::streamsize buffered = std::min<std::streamsize>(count, egptr() - gptr());
        std::copy(gptr(), gptr() + buffered, into);
        gbump(static_cast<int>(buffered));
        std::streamsize total = buffered;
        while (total < count) {
            const ssize_t got = readInto(into + total, static_cast<std::size_t>(count - total));
            if (got == 0) {
                break;
            }
            total += got;
        }
        return total;
    }

private:
    // A failed read is no end of the file: thrown, it sets the stream's
    // badbit, and errno still says why.
    ssize_t readInto(char* into, std::size_t count) {
        ssize_t got;
        do {
            got = read(descriptor_, into, count);
        } while (got < 0 && errno == EINTR);
        if (got < 0) {
            const int why = errno;
            std::ios_base::failure failure("read failed");
            errno = why;
            throw failure;
        }
        return got;
    }

    int descriptor_;
    std::vector<char> buffer_;
};

class DescriptorStream : public std::istream {
public:
    explicit DescriptorStream(int descriptor) : std::istream(nullptr), buffer_(descriptor) {
        rdbuf(&buffer_);
    }

private:
    DescriptorInput buffer_;
};

}  // namespace

std::unique_ptr<std::istream> openRegularFile(const std::string& path, std::string& why) {
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        why = std::string("cannot open it: ") + std::strerror(errno);
        return nullptr;
    }
    struct stat file = {};
    const char* problem = fstat(descriptor, &file) == 0 ? notRegular(file.st_mode) : nullptr;
    if (problem != nullptr) {
        close(descriptor);
        why = problem;
        return nullptr;
    }
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    return std::make_unique<DescriptorStream>(descriptor);
}

}  // namespace runtime
