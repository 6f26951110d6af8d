// What tamberlane-probe's exit code says, for every way the probe runs.
#ifndef TAMBERLANE_PROBE_EXIT_CODE_H
#define TAMBERLANE_PROBE_EXIT_CODE_H

namespace probe {

enum ExitCode {
    kSuccess = 0,
    kUsage = 2,
    kLibraryNotLoadable = 3,
    kExportMissing = 4,
    kInitializeFailed = 5,  // or no system interface: no usable session
    kOutputNotWritable = 6,
    kOutputLost = 7,
};

}  // namespace probe

#endif
