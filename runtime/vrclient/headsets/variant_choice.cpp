#include "headsets/variant_choice.h"

namespace runtime {

bool parseVariantChoice(const std::string& text, VariantChoice& choice) {
    if (text.empty()) {
        return true;
    }
    const std::size_t colon = text.find(':');
    const std::string head = text.substr(0, colon);
    if (colon == std::string::npos) {
        choice.sources = findSources(head.c_str(), head.c_str() + head.size());
        return choice.sources != nullptr;
    }
    const std::size_t plus = head.find('+');
    const std::string mode = head.substr(0, plus);
    if (mode != "replay" && mode != "replay-step") {
        return false;
    }
    choice.replay = true;
    choice.stepwise = mode == "replay-step";
    choice.path = text.substr(colon + 1);
    if (plus != std::string::npos) {
        choice.sources = findSources(head.c_str() + plus + 1, head.c_str() + head.size());
    }
    return choice.sources != nullptr && !choice.path.empty();
}

bool isVariantChoice(const std::string& text) {
    VariantChoice choice;
    return parseVariantChoice(text, choice);
}

std::string knownVariants() {
    std::string names;
    for (const Sources* variant = variantsBegin(); variant != variantsEnd(); ++variant) {
        names += std::string(variant->name) + ", ";
    }
    return names + "replay:PATH, replay-step:PATH, replay+VARIANT:PATH, replay-step+VARIANT:PATH";
}

}  // namespace runtime
