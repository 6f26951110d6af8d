/*
 * Gathers output in a 64 KiB buffer and passes it to writeAll when the buffer is full, on a flush
 * and on destruction. A failed write is reported to the stream, and the buffered bytes are
 * dropped.
 */
#include "output/descriptor_stream.h"

#include "output/descriptors.h"

namespace probe {

DescriptorBuffer::DescriptorBuffer(int descriptor, bool* readerGone)
    : descriptor_(descriptor), readerGone_(readerGone), buffer_(1 << 16) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

DescriptorBuffer::~DescriptorBuffer() {
    sync();
}

int DescriptorBuffer::overflow(int c) {
    if (!drain()) {
        return traits_type::eof();
    }
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int DescriptorBuffer::sync() {
    return drain() ? 0 : -1;
}

bool DescriptorBuffer::drain() {
    const bool written = writeAll(descriptor_, pbase(), static_cast<std::size_t>(pptr() - pbase()));
    if (!written && readerGone_ != nullptr && writeFoundNoReader()) {
        *readerGone_ = true;
    }
    // Reset even after a failure, so the destructor does not send the same bytes again.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return written;
}

}  // namespace probe
