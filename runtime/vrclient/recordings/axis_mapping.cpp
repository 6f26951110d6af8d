#include "recordings/axis_mapping.h"

#include <string_view>
#include <vector>

#include "recordings/recording_text.h"

namespace runtime {

bool parseAxes(const std::string& text, AxisMapping& mapping) {
    std::vector<std::string_view> fields;
    splitFields(text, fields);
    if (fields.size() != 3) {
        return false;
    }
    bool used[3] = {false, false, false};
    for (int i = 0; i < 3; ++i) {
        std::string_view axis = fields[i];
        mapping.sign[i] = 1.0;
        if (!axis.empty() && (axis[0] == '-' || axis[0] == '+')) {
            mapping.sign[i] = axis[0] == '-' ? -1.0 : 1.0;
            axis.remove_prefix(1);
        }
        const char name = axis.size() == 1 ? static_cast<char>(axis[0] | 0x20) : '\0';
        if (name < 'x' || name > 'z' || used[name - 'x']) {
            return false;
        }
        mapping.axis[i] = name - 'x';
        used[mapping.axis[i]] = true;
    }
    return true;
}

}  // namespace runtime
