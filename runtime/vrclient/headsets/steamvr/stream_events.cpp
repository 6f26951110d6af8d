/*
 * Turns a text schedule into spans of sample indices and answers what they mean for a given index.
 * The queries scan the stored list without changing it, so an answer depends on the index asked
 * about and not on earlier calls. Until parse() fills the object it holds no events. A stall hides
 * samples, a vanish removes the path, a reconnect or new serial removes both path and connection,
 * and a jump moves sample times.
 */
#include "headsets/steamvr/stream_events.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace runtime {
namespace {

struct KindName {
    const char* name;
    StreamEventKind kind;
};

const KindName kKinds[] = {{"stall", StreamEventKind::kStall},
                           {"vanish", StreamEventKind::kVanish},
                           {"reconnect", StreamEventKind::kReconnect},
                           {"new-serial", StreamEventKind::kNewSerial},
                           {"jump", StreamEventKind::kJump}};

// Events are hours at most: a longer one is a typing error.
constexpr double kLongest_s = 86400.0;

// The whole text must be one number: for "2s" from_chars stops at the "s", so parsed.ptr falls
// short of end. It also accepts "inf" and "nan", hence the isfinite test.
bool readNumber(const std::string& text, double& number) {
    const char* end = text.data() + text.size();
    const std::from_chars_result parsed = std::from_chars(text.data(), end, number);
    return !text.empty() && parsed.ec == std::errc() && parsed.ptr == end &&
           std::isfinite(number) && std::fabs(number) <= kLongest_s;
}

bool parseOne(const std::string& item, double rate_hz, StreamEvent& event) {
    const std::size_t at = item.find('@');
    const std::size_t colon = item.find(':', at == std::string::npos ? 0 : at);
    if (at == std::string::npos || colon == std::string::npos) {
        return false;
    }
    const std::string name = item.substr(0, at);
    bool known = false;
    for (const KindName& kind : kKinds) {
        if (name == kind.name) {
            event.kind = kind.kind;
            known = true;
        }
    }
    double start_s = 0.0;
    double size = 0.0;
    if (!known || !readNumber(item.substr(at + 1, colon - at - 1), start_s) ||
        !readNumber(item.substr(colon + 1), size) || start_s < 0.0) {
        return false;
    }
    const bool jump = event.kind == StreamEventKind::kJump;
    // A jump may be zero or negative; the other kinds need a positive duration.
    if (!jump && size <= 0.0) {
        return false;
    }
    // Rounded, not truncated: 0.29 s at 100 Hz comes out just under 29 in floating point and must
    // give 29. "stall@2:0.5" at 1000 Hz covers 2000 to 2499.
    event.start = static_cast<uint64_t>(std::llround(start_s * rate_hz));
    event.end =
        jump ? event.start : event.start + static_cast<uint64_t>(std::llround(size * rate_hz));
    event.jump_s = jump ? size : 0.0;
    return true;
}

bool within(const StreamEvent& event, uint64_t index) {
    return index >= event.start && index < event.end;
}

bool away(StreamEventKind kind) {
    return kind == StreamEventKind::kReconnect || kind == StreamEventKind::kNewSerial;
}

}  // namespace

// Splits "DEVICE/EVENT" into its device ("hmd" without one) and event.
bool deviceOf(const std::string& item, std::string& device, std::string& event) {
    const std::size_t slash = item.find('/');
    device = slash == std::string::npos ? "hmd" : item.substr(0, slash);
    event = slash == std::string::npos ? item : item.substr(slash + 1);
    for (const char* known : kStreamEventDevices) {
        if (device == known) {
            return true;
        }
    }
    return false;
}

bool StreamEvents::parse(const std::string& text, double rate_hz, const std::string& device,
                         StreamEvents& events) {
    events = StreamEvents{};
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t comma = text.find(',', from);
        if (comma == std::string::npos) {
            comma = text.size();
        }
        std::string named;
        std::string item;
        StreamEvent event = {};
        // Items for other devices are checked in full too, so a mistake in one fails the parse for
        // every device. An empty item has no '@' and fails, but one trailing comma just ends the
        // loop.
        if (!deviceOf(text.substr(from, comma - from), named, item) ||
            !parseOne(item, rate_hz, event)) {
            return false;
        }
        if (named == device) {
            if (events.count_ == kMostStreamEvents) {
                return false;
            }
            events.events_[events.count_++] = event;
        }
        from = comma + 1;
    }
    return true;
}

bool StreamEvents::written(uint64_t index, uint64_t& resumesAt) const {
    for (int i = 0; i < count_; ++i) {
        if (events_[i].kind == StreamEventKind::kStall && within(events_[i], index)) {
            // Where stalls overlap, this index may lie inside another one, so the caller has to
            // ask again from there.
            resumesAt = events_[i].end;
            return false;
        }
    }
    return true;
}

bool StreamEvents::pathPresent(uint64_t now) const {
    for (int i = 0; i < count_; ++i) {
        if ((events_[i].kind == StreamEventKind::kVanish || away(events_[i].kind)) &&
            within(events_[i], now)) {
            return false;
        }
    }
    return true;
}

bool StreamEvents::connected(uint64_t now) const {
    for (int i = 0; i < count_; ++i) {
        if (away(events_[i].kind) && within(events_[i], now)) {
            return false;
        }
    }
    return true;
}

int StreamEvents::serialChanges(uint64_t now) const {
    int changes = 0;
    for (int i = 0; i < count_; ++i) {
        // Counted from the end of the absence: a new serial over 2000 to 2499 adds 1 from 2500 on.
        changes += events_[i].kind == StreamEventKind::kNewSerial && now >= events_[i].end;
    }
    return changes;
}

// Tests the start alone, so a handle stays stale after the path returns. With a vanish over 200 to
// 299, a handle opened at 100 is stale from 200 on; one opened at 300 is not.
bool StreamEvents::stale(uint64_t openedAt, uint64_t now) const {
    for (int i = 0; i < count_; ++i) {
        const StreamEvent& event = events_[i];
        if ((event.kind == StreamEventKind::kVanish || away(event.kind)) &&
            openedAt < event.start && event.start <= now) {
            return true;
        }
    }
    return false;
}

double StreamEvents::shift_s(uint64_t index) const {
    double shift = 0.0;
    for (int i = 0; i < count_; ++i) {
        // A jump is permanent: +0.5 s and later -0.2 s leave a shift of 0.3 s from the second one
        // on.
        if (events_[i].kind == StreamEventKind::kJump && index >= events_[i].start) {
            shift += events_[i].jump_s;
        }
    }
    return shift;
}

}  // namespace runtime
