// A run that opens a session happens in a child process of the probe: the
// process the shell waits for only passes the child's standard error on as
// it comes (its standard input and output are the child's own), waits for
// the child and for every byte written for it, then exits with the child's
// status. A runtime that kills the process mid-call (or a tee still
// forwarding its last words) so never has its reason land after the
// prompt. session_parent_posix.cpp and session_parent_windows.cpp hold the
// platform halves.
#ifndef TAMBERLANE_PROBE_PROCESS_SESSION_PARENT_H
#define TAMBERLANE_PROBE_PROCESS_SESSION_PARENT_H

namespace probe {

// What the child is started with before the user's arguments; no user
// types it.
constexpr const char* kSessionChildMarker = "--session-child";

// Starts this program as the session's child with the same arguments and
// passes its standard error on until it is done: the child's exit code,
// or 128 + the signal that ended it. -1, with nothing started, when no
// child could be started (the run then happens in this process).
int runSessionParent(int argc, char** argv);

// Where the child finds the parent's real standard error on POSIX (on
// Windows the marker's value names its handle; on POSIX, the parent).
constexpr int kRealErrorInChild = 3;

// In the child, from the marker's value: takes the parent's real standard
// error, which the rules about the probe's standard error look at (see
// realStandardError in output/descriptors.h), and ends with the parent if
// the parent is killed.
void becomeSessionChild(const char* value);

}  // namespace probe

#endif
