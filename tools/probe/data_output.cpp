#include "data_output.h"

#include <cstdio>
#include <streambuf>
#include <vector>

#include "descriptors.h"

namespace probe {
namespace {

constexpr int kStdout = 1;
constexpr int kStderr = 2;
int claimed = kStdout;

// A buffered stream over a descriptor; a write that fails (a full disk, a
// closed pipe) fails the stream, so lost output is noticed.
class DescriptorBuffer : public std::streambuf {
public:
    explicit DescriptorBuffer(int descriptor) : descriptor_(descriptor), buffer_(1 << 16) {
        setp(buffer_.data(), buffer_.data() + buffer_.size());
    }
    ~DescriptorBuffer() override { sync(); }

protected:
    int overflow(int c) override {
        if (!drain()) {
            return traits_type::eof();
        }
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

    int sync() override { return drain() ? 0 : -1; }

private:
    bool drain() {
        const char* next = pbase();
        while (next < pptr()) {
            const auto written = write(descriptor_, next, static_cast<unsigned>(pptr() - next));
            if (written <= 0) {
                return false;
            }
            next += written;
        }
        setp(buffer_.data(), buffer_.data() + buffer_.size());
        return true;
    }

    int descriptor_;
    std::vector<char> buffer_;
};

class DataStream : public std::ostream {
public:
    explicit DataStream(int descriptor) : std::ostream(nullptr), buffer_(descriptor) {
        rdbuf(&buffer_);
    }

private:
    DescriptorBuffer buffer_;
};

}  // namespace

std::unique_ptr<std::ostream> claimStandardOutput() {
    std::fflush(stdout);
    const int data = dup(kStdout);
    if (data < 0) {
        return nullptr;
    }
    if (dup2(kStderr, kStdout) < 0) {
        return nullptr;
    }
#if defined(_WIN32)
    // A module with a C runtime of its own writes to the process's handle,
    // not to this runtime's descriptor. The handle is descriptor 1's own
    // copy of standard error, so that it stays valid whatever later happens
    // to descriptor 2.
    SetStdHandle(STD_OUTPUT_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(kStdout)));
#endif
    claimed = data;
    return std::make_unique<DataStream>(data);
}

int dataDescriptor() {
    return claimed;
}

}  // namespace probe
