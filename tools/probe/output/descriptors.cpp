/*
 * Adds the platform-neutral part on top of the platform calls: writing whole blocks, and swapping
 * a standard descriptor while a copy of the old one is kept. That copy, saved_, also decides
 * whether anything is left to restore.
 */
#include "output/descriptors.h"

namespace probe {

bool writeAll(int descriptor, const char* data, std::size_t size) {
    for (std::size_t done = 0; done < size;) {
        const long written = writeSome(descriptor, data + done, size - done);
        // Zero counts as a refusal too, since retrying could loop for ever.
        if (written <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

Redirection::Redirection(int target, int source, bool handleFollows)
    : target_(target), previousHandle_(standardHandle(target)) {
    // Copied before the target is repointed, which would otherwise lose the old destination.
    const int saved = duplicateDescriptor(target);
    if (saved < 0 || !pointDescriptorAt(target, source)) {
        if (saved >= 0) {
            closeDescriptor(saved);
        }
        return;
    }
    saved_ = saved;
    // The C runtime may have moved the process's handle along with the
    // descriptor; it follows as an unowned copy, or goes back.
    if (handleFollows) {
        shareStandardHandle(target);
    } else {
        setStandardHandle(target, previousHandle_);
    }
}

void Redirection::restore() {
    if (saved_ < 0) {
        return;
    }
    pointDescriptorAt(target_, saved_);
    closeDescriptor(saved_);
    saved_ = -1;
    setStandardHandle(target_, previousHandle_);
}

int Redirection::release() {
    const int saved = saved_;
    // With -1 here the destructor restores nothing, and the caller owns the returned descriptor.
    saved_ = -1;
    return saved;
}

namespace {

int realError = kStderr;

}  // namespace

int realStandardError() {
    return realError;
}

void setRealStandardError(int descriptor) {
    realError = descriptor;
}

}  // namespace probe
