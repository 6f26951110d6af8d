// The measured stream as the probe's rows: every sample the library hands
// out, drained at each poll, with the runtime's numbers unchanged.
#ifndef TAMBERLANE_PROBE_STREAM_STREAM_ROWS_H
#define TAMBERLANE_PROBE_STREAM_STREAM_ROWS_H

#include <tamberlane.h>

#include <vector>

#include "report/sample.h"
#include "stream/device_stream.h"

namespace probe {

class StreamRows {
public:
    explicit StreamRows(const DeviceStream& stream);

    // The samples not read before, at most `most`, as rows polled at
    // `elapsed_s`, into `rows` (emptied first); false when the stream is
    // no longer open.
    bool drain(double elapsed_s, long most, std::vector<Sample>& rows);

private:
    const DeviceStream& stream_;
    std::vector<TamberlaneIMUStreamSample> buffer_;
};

}  // namespace probe

#endif
