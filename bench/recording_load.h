// What a replay's recording costs to load: rows per second and the heap it
// holds per row, for a large recording in the probe's own format.
#ifndef TAMBERLANE_BENCH_RECORDING_LOAD_H
#define TAMBERLANE_BENCH_RECORDING_LOAD_H

#include "host_library.h"
#include "project_runtime.h"

namespace bench {

// Registers "load/..." cases; the recording is written once, beside the
// benchmark.
void registerRecordingLoad(const tamberlane_host::RuntimeControl& runtime,
                           const tamberlane_host::PluginApi& plugin);

}  // namespace bench

#endif
