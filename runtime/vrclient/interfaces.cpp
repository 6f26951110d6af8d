#include "interfaces.h"

namespace runtime {

void* interfaceFor(const char* version) {
    if (isVersion(version, kSystemVersion)) {
        return systemInterface();
    }
    if (isVersion(version, kIoBufferVersion)) {
        return ioBufferInterface();
    }
    if (isVersion(version, kRawImuVersion)) {
        return rawImuInterface();
    }
    return nullptr;
}

}  // namespace runtime
