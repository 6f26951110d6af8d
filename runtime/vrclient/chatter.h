// A runtime that writes its log to standard output, as some real ones do
// (OpenComposite prints "[OC] ..." lines with printf). Switched on with
// TAMBERLANE_RUNTIME_CHATTER=1, read at every open, so that a host's
// machine output can be shown to stay clean.
#ifndef TAMBERLANE_RUNTIME_CHATTER_H
#define TAMBERLANE_RUNTIME_CHATTER_H

namespace runtime {

// Reads the setting; called when a session opens.
void readChatterSetting();

// One line through stdio and one straight to descriptor 1, when switched on.
void chatter(const char* event);

}  // namespace runtime

#endif
