#include "interfaces.h"

#include <cstring>

namespace runtime {

void* interfaceFor(const char* version) {
    if (std::strcmp(version, kSystemVersion) == 0) {
        return systemInterface();
    }
    if (std::strcmp(version, kIoBufferVersion) == 0) {
        return ioBufferInterface();
    }
    if (std::strcmp(version, kRawImuVersion) == 0) {
        return rawImuInterface();
    }
    return nullptr;
}

}  // namespace runtime
