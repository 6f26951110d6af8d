// The status the probe shows before its samples, as one table: each field
// with its label in the table, in the CSV comment line and in the live
// view (null where it is left out), its value in words, and its JSON keys.
// Every writer reads the status through this table, so a field is added in
// one row.
#ifndef TAMBERLANE_PROBE_STATUS_FIELDS_H
#define TAMBERLANE_PROBE_STATUS_FIELDS_H

#include <string>

#include "report/sample.h"

namespace probe {

struct StatusField {
    const char* tableLabel;
    const char* csvLabel;
    const char* liveLabel;
    std::string (*words)(const Status& status);
    // The field's `"key":value` pairs, comma separated.
    std::string (*json)(const Status& status);
    // The live view's shorter words, where they differ.
    std::string (*liveWords)(const Status& status) = nullptr;
};

const StatusField* statusFieldsBegin();
const StatusField* statusFieldsEnd();

// Text from the runtime or the user, kept off the terminal's controls.
std::string printable(const std::string& text);
std::string jsonString(const std::string& text);

}  // namespace probe

#endif
