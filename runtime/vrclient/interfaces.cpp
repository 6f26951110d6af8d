#include "interfaces.h"

#include <cstring>

namespace runtime {

bool isVersion(const char* version, const char* name) {
    return version != nullptr && std::strcmp(version, name) == 0;
}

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
