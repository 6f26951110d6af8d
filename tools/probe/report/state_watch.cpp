/*
 * Reports the headset's connection and tracking state when a reading differs from the last one
 * kept, which starts as the status given at construction. Unforced readings are at least a quarter
 * second apart.
 */
#include "report/state_watch.h"

namespace probe {
namespace {

constexpr double kWatchPeriod_s = 0.25;

}  // namespace

StateWatch::StateWatch(const tamberlane_host::PluginApi& api, const Status& initial)
    : api_(api), last_{0.0, initial.trackingState, initial.connected} {}

bool StateWatch::poll(double elapsed_s, StateChange& change, bool now) {
    if (!now && elapsed_s - lastRead_s_ < kWatchPeriod_s) {
        return false;
    }
    // Moved on even when nothing changed, so the period runs from the last reading, not from the
    // last change.
    lastRead_s_ = elapsed_s;
    const StateChange read = {elapsed_s, api_.GetTrackingState(), api_.IsHeadsetConnected()};
    if (read.trackingState == last_.trackingState && read.connected == last_.connected) {
        return false;
    }
    last_ = read;
    ++changes_;
    change = read;
    return true;
}

}  // namespace probe
