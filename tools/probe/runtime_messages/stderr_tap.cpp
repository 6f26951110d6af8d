#include "runtime_messages/stderr_tap.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "output/descriptors.h"

namespace probe {
namespace {

// Ends what the probe sends the tee, and comes back once the tee has passed
// everything before it on. No runtime writes it.
constexpr char kEndMark[] =
    "\x1f"
    "tamberlane-probe: end of the tee\x1f\n";
constexpr std::size_t kEndMarkLength = sizeof kEndMark - 1;

bool teeEnabled = false;

// How many of `text`'s last bytes may still be the start of the end mark:
// the only bytes the tee holds back.
std::size_t possibleMarkStart(const std::string& text) {
    for (std::size_t length = std::min(text.size(), kEndMarkLength - 1); length > 0; --length) {
        if (text.compare(text.size() - length, length, kEndMark, length) == 0) {
            return length;
        }
    }
    return 0;
}

// The copy the probe reads keeps this much of the start and of the end of
// what was written (the runtime's reasons and the library's line are
// there); it is handed over only once the probe has sent the end mark and
// reads, so however much a runtime writes, neither side waits on the other.
constexpr std::size_t kCopyHead = 64 * 1024;
constexpr std::size_t kCopyTail = 64 * 1024;

class BoundedCopy {
public:
    void append(const char* bytes, std::size_t count) {
        const std::size_t toHead = std::min(count, kCopyHead - std::min(kCopyHead, head_.size()));
        head_.append(bytes, toHead);
        tail_.append(bytes + toHead, count - toHead);
        if (tail_.size() > kCopyTail) {
            dropped_ += tail_.size() - kCopyTail;
            tail_.erase(0, tail_.size() - kCopyTail);
        }
    }
    std::string text() const {
        return dropped_ == 0 ? head_ + tail_
                             : head_ + "\n[" + std::to_string(dropped_) + " bytes]\n" + tail_;
    }

private:
    std::string head_;
    std::string tail_;
    std::size_t dropped_ = 0;
};

}  // namespace

void enableStderrTee() {
    teeEnabled = true;
}

int runStderrTee(long probeId) {
    prepareTee();
    std::string pending;
    BoundedCopy copy;
    char chunk[4096];
    for (;;) {
        const long got = readFromProbe(chunk, sizeof chunk, probeId);
        if (got > 0) {
            pending.append(chunk, static_cast<std::size_t>(got));
        }
        const std::size_t end = pending.find(kEndMark);
        std::size_t ready = pending.size();
        if (end != std::string::npos) {
            ready = end;
        } else if (got > 0) {
            // Held back until more comes: only what may begin the mark.
            ready -= possibleMarkStart(pending);
        }
        writeAll(kStderr, pending.data(), ready);
        copy.append(pending.data(), ready);
        pending.erase(0, ready);
        if (end != std::string::npos) {
            const std::string text = copy.text();
            writeAll(kStdout, text.data(), text.size());
            writeAll(kStdout, kEndMark, kEndMarkLength);
            return 0;
        }
        if (got <= 0) {
            return 0;  // the probe is gone, and nobody reads the copy
        }
    }
}

StderrTap::StderrTap() {
    std::fflush(stderr);
    if (teeEnabled && startTeeing()) {
        return;
    }
    std::FILE* file = anonymousTemporaryFile();
    if (file == nullptr) {
        return;
    }
    redirection_ = std::make_unique<Redirection>(kStderr, descriptorOfFile(file), false);
    if (!redirection_->active()) {
        redirection_.reset();
        std::fclose(file);
        return;
    }
    file_ = file;
}

StderrTap::~StderrTap() {
    take();
}

bool StderrTap::startTeeing() {
    if (!startTee(tee_)) {
        return false;
    }
    redirection_ = std::make_unique<Redirection>(kStderr, tee_.toTee, false);
    if (!redirection_->active()) {
        redirection_.reset();
        closeDescriptor(tee_.toTee);
        closeDescriptor(tee_.fromTee);
        finishTee(tee_);
        return false;
    }
    teeing_ = true;
    return true;
}

std::string StderrTap::take() {
    if (teeing_) {
        teeing_ = false;
        return takeFromTee();
    }
    return file_ != nullptr ? takeFromFile() : "";
}

std::string StderrTap::takeFromTee() {
    std::fflush(stderr);
    writeAll(kStderr, kEndMark, kEndMarkLength);
    redirection_.reset();
    closeDescriptor(tee_.toTee);
    // Up to the end mark, never to the end of the pipe: Wine's helper
    // processes may hold it open.
    std::string text;
    char chunk[4096];
    std::size_t end = std::string::npos;
    for (long got;
         end == std::string::npos && (got = readSome(tee_.fromTee, chunk, sizeof chunk)) > 0;) {
        text.append(chunk, static_cast<std::size_t>(got));
        end = text.find(kEndMark);
    }
    closeDescriptor(tee_.fromTee);
    finishTee(tee_);
    lost_ = end == std::string::npos;
    return lost_ ? text : text.substr(0, end);
}

std::string StderrTap::takeFromFile() {
    std::FILE* file = static_cast<std::FILE*>(file_);
    file_ = nullptr;
    std::fflush(stderr);
    redirection_.reset();
    std::string text;
    std::rewind(file);
    char chunk[4096];
    for (std::size_t read; (read = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
        text.append(chunk, read);
    }
    std::fclose(file);
    writeAll(kStderr, text.data(), text.size());
    return text;
}

}  // namespace probe
