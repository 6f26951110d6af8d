#include "output/data_output.h"

#include <cstdio>

#include "output/descriptor_stream.h"
#include "output/descriptors.h"

namespace probe {
namespace {

int claimed = kStdout;
bool readerGone = false;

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
    return std::make_unique<DescriptorStream>(claimed, &readerGone);
}

int dataDescriptor() {
    return claimed;
}

bool dataReaderWentAway() {
    return readerGone;
}

}  // namespace probe
