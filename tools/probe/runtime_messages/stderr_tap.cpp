#include "runtime_messages/stderr_tap.h"

#include <algorithm>
#include <cstdio>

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

}  // namespace

void enableStderrTee() {
    teeEnabled = true;
}

int runStderrTee(long probeId) {
    prepareTee();
    std::string pending;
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
        writeAll(kStdout, pending.data(), ready);
        pending.erase(0, ready);
        if (end != std::string::npos) {
            writeAll(kStdout, kEndMark, kEndMarkLength);
            return 0;
        }
        if (got <= 0) {
            return 0;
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
