#include "data_output.h"

#include <cstdio>
#include <streambuf>
#include <vector>

#include "descriptors.h"

namespace probe {
namespace {

int claimed = kStdout;
bool readerGone = false;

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
        const bool written =
            writeAll(descriptor_, pbase(), static_cast<std::size_t>(pptr() - pbase()));
        // A pipe whose reader has closed it, not a full disk.
        readerGone = readerGone || (!written && writeFoundNoReader());
        setp(buffer_.data(), buffer_.data() + buffer_.size());
        return written;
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
    // Standard error keeps its own handle for modules that load later, and
    // everything else written to standard output follows it there.
    shareStandardHandle(kStderr);
    Redirection everythingElse(kStdout, kStderr, true);
    if (!everythingElse.active()) {
        return nullptr;
    }
    claimed = everythingElse.release();
    return std::make_unique<DataStream>(claimed);
}

int dataDescriptor() {
    return claimed;
}

bool dataReaderWentAway() {
    return readerGone;
}

}  // namespace probe
