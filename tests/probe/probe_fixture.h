// What the in-process probe cases share: the probe run against the scripted
// runtime, with its two output streams kept.
#ifndef TAMBERLANE_TESTS_PROBE_FIXTURE_H
#define TAMBERLANE_TESTS_PROBE_FIXTURE_H

#include <csignal>
#include <sstream>
#include <string>

#include "options/probe_options.h"
#include "plugin_test.h"
#include "probe.h"

namespace testhost {

class Probe : public PluginTest {
protected:
    int run(probe::Format format, long count, const std::string& plot = "") {
        probe::Options options;
        options.format = format;
        options.count = count;
        options.rate_hz = 1000.0;
        options.plotPath = plot;
        return probe::runProbe(options, "the library", plugin, out, err, stop);
    }

    std::ostringstream out;
    std::ostringstream err;
    volatile std::sig_atomic_t stop = 0;
};

}  // namespace testhost

#endif
