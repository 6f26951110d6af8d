/*
 * Owns the headset that answers and decides, as each session opens, whether to keep or replace it.
 * Under scripted control the same headset stays across sessions; otherwise each open reads the
 * variant afresh and makes a headset from it. References from `activeHeadset` last only until the
 * next replacement.
 */
#include "headsets/selection.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "base/message_text.h"
#include "headsets/headset_setup.h"
#include "headsets/scripted.h"
#include "headsets/settings.h"
#include "headsets/simulated.h"
#include "headsets/variant_choice.h"

namespace runtime {
namespace {

std::unique_ptr<Headset> active;
bool scripted = false;
// The variant a control function chose; without one, the setting is read
// at every open.
bool variantChosen = false;
std::string chosenVariant;

}  // namespace

Headset& activeHeadset() {
    if (active == nullptr) {
        active = createSimulatedHeadset(fullSources());
    }
    return *active;
}

void takeScriptedControl() {
    active = createScriptedHeadset();
    scripted = true;
}

bool chooseSimulation(const char* variant) {
    VariantChoice choice;
    // Parsed before anything is assigned, so an unknown name leaves the current headset and choice
    // as they were.
    if (variant != nullptr && !parseVariantChoice(variant, choice)) {
        return false;
    }
    variantChosen = variant != nullptr;
    chosenVariant = variant != nullptr ? variant : "";
    // Answers until the next open, when `openSession` parses the variant again and makes the
    // session's headset.
    active = createSimulatedHeadset(*choice.sources);
    scripted = false;
    return true;
}

int32_t openSession() {
    // Every setting a session reads is checked by one rule, its table's:
    // a switch takes 0 or 1, nothing else read silently as off.
    for (const SettingEntry* entry = settingsBegin(); entry != settingsEnd(); ++entry) {
        std::string value, refusal;
        // Skips rows for replays only, and rows without an expected text such as the variant,
        // which is refused below with the list of known names.
        if (!entry->replaysOnly && entry->expected != nullptr &&
            !checkedSettingValue(entry->setting, value, refusal)) {
            return refuseSession(refusal);
        }
    }
    if (settingValue(Setting::kRuntimeAbortAtOpen) == "1") {
        sayOnStandardError(
            "tamberlane runtime: aborting the host, as "
            "TAMBERLANE_RUNTIME_ABORT_AT_OPEN=1 asks");
        std::abort();
    }
    if (!scripted) {
        const std::string variant =
            variantChosen ? chosenVariant : settingValue(Setting::kSimulatedHeadset);
        VariantChoice choice;
        if (!parseVariantChoice(variant, choice)) {
            return refuseSession("unknown " +
                                 std::string(settingEntry(Setting::kSimulatedHeadset).name) + " " +
                                 quoted(variant) + "; known: " + knownVariants());
        }
        // A variant that cannot be played ends the session here, before any headset is opened.
        if (const int32_t error = createChosenHeadset(choice, active); error != kInitNone) {
            return error;
        }
    }
    return activeHeadset().open();
}

}  // namespace runtime
