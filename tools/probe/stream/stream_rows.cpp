/*
 * Copies samples from the stream into rows, one buffer at a time, until a read comes back short or
 * the caller's limit is reached. The buffer is allocated once and reused by each drain.
 */
#include "stream/stream_rows.h"

#include <algorithm>

namespace probe {
namespace {

// Two seconds of a 1000 Hz stream: more than a slow poll lets gather.
constexpr long kBufferSamples = 2048;

}  // namespace

StreamRows::StreamRows(const DeviceStream& stream) : stream_(stream), buffer_(kBufferSamples) {}

bool StreamRows::drain(double elapsed_s, long most, std::vector<Sample>& rows) {
    rows.clear();
    while (static_cast<long>(rows.size()) < most) {
        // With `most` at 3000 and plenty waiting, the reads ask for 2048 and then 952.
        const long wanted = std::min(most - static_cast<long>(rows.size()), kBufferSamples);
        uint32_t count = 0;
        if (!stream_.samples(buffer_.data(), static_cast<uint32_t>(wanted), count)) {
            // Rows from earlier reads of this drain stay in `rows`.
            return false;
        }
        for (uint32_t i = 0; i < count; ++i) {
            const TamberlaneIMUStreamSample& got = buffer_[i];
            Sample row = {};
            // All rows of one drain share the poll's time; timestamp_s tells them apart.
            row.elapsed_s = elapsed_s;
            row.timestamp_s = got.timestamp_s;
            std::copy(got.gyroscope, got.gyroscope + 3, row.gyroscope_rad_s);
            std::copy(got.accelerometer, got.accelerometer + 3, row.accelerometer_m_s2);
            row.complete = true;
            row.offScale = got.off_scale;
            rows.push_back(row);
        }
        if (static_cast<long>(count) < wanted) {
            break;
        }
    }
    return true;
}

}  // namespace probe
