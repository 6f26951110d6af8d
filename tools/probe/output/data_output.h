// Keeps the probe's machine output clean: its data goes to a descriptor of
// its own, while everything else that writes to standard output (the
// runtime, openvr_api, through stdio or straight to the descriptor) is sent
// to standard error, where it is kept but cannot break a CSV or JSON reader.
#ifndef TAMBERLANE_PROBE_DATA_OUTPUT_H
#define TAMBERLANE_PROBE_DATA_OUTPUT_H

#include <memory>
#include <ostream>

namespace probe {

// Call once, before the library is loaded (a module with a C runtime of its
// own takes its standard output when it loads). Returns the stream that
// reaches the real standard output; null when the descriptors could not be
// rearranged, and then nothing was changed.
std::unique_ptr<std::ostream> claimStandardOutput();

// The descriptor the probe's data goes to: the claimed one, else 1.
int dataDescriptor();

// Whether a write failed because the reader of a pipe went away (`probe |
// head -2`), rather than for want of room.
bool dataReaderWentAway();

}  // namespace probe

#endif
