// A buffered output stream over a descriptor. A write that fails (a full
// disk, a closed pipe) fails the stream, so lost output is noticed.
#ifndef TAMBERLANE_PROBE_DESCRIPTOR_STREAM_H
#define TAMBERLANE_PROBE_DESCRIPTOR_STREAM_H

#include <ostream>
#include <streambuf>
#include <vector>

namespace probe {

class DescriptorBuffer : public std::streambuf {
public:
    // `readerGone`, when given, is set once a write fails because the
    // reader of a pipe closed it, rather than for want of room.
    explicit DescriptorBuffer(int descriptor, bool* readerGone = nullptr);
    ~DescriptorBuffer() override;

protected:
    int overflow(int c) override;
    int sync() override;

private:
    bool drain();

    int descriptor_;
    bool* readerGone_;
    std::vector<char> buffer_;
};

class DescriptorStream : public std::ostream {
public:
    explicit DescriptorStream(int descriptor, bool* readerGone = nullptr)
        : std::ostream(nullptr), buffer_(descriptor, readerGone) {
        rdbuf(&buffer_);
    }

private:
    DescriptorBuffer buffer_;
};

}  // namespace probe

#endif
