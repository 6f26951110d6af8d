// Which openvr_api the suites run against. A tree built with the SDK runs
// them once with the official library beside the tested programs and once
// with the project's stand-in there; the few cases that only one of the two
// can pass ask which one it is.
#ifndef TAMBERLANE_TESTS_OPENVR_API_IN_USE_H
#define TAMBERLANE_TESTS_OPENVR_API_IN_USE_H

namespace testhost {

// Whether the openvr_api beside the executable is the official one: the
// same bytes as the tree's copy of the SDK's (never, in a tree built
// without the SDK).
bool officialOpenVrApiBeside();

// Whether a session costs four to ten times the stand-in's: the official
// openvr_api.dll, which under Wine pays for each session it opens. The
// long runs play fewer rounds then.
bool sessionsAreCostly();

}  // namespace testhost

#endif
