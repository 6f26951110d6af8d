// The measured stream as the probe's rows: every sample the library hands
// out, drained at each poll, with the runtime's numbers unchanged.
#ifndef TAMBERLANE_PROBE_STREAM_STREAM_ROWS_H
#define TAMBERLANE_PROBE_STREAM_STREAM_ROWS_H

#include <tamberlane.h>

#include <vector>

#include "host_library.h"
#include "report/sample.h"

namespace probe {

class StreamRows {
public:
    explicit StreamRows(const tamberlane_host::PluginApi& api);

    // The samples not read before, at most `most`, as rows polled at
    // `elapsed_s`, into `rows` (emptied first); false when the stream is
    // no longer open.
    bool drain(double elapsed_s, long most, std::vector<Sample>& rows);

private:
    const tamberlane_host::PluginApi& api_;
    std::vector<TamberlaneIMUStreamSample> buffer_;
};

}  // namespace probe

#endif
