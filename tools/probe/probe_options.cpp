/*
 * Turns the command line into an Options in one pass from left to right, so a repeated option
 * keeps its last value. The first bad argument ends the pass with false and a message in `error`;
 * what was read before it has already been stored in `options`. Number parsing is strict and
 * shared, while the range checks sit with the option they belong to.
 */
#include "probe_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace probe {
namespace {

// The help text and its "at most 10000" repeat this limit by hand, so both change together.
constexpr double kMaxRate_hz = 10000.0;

// Accepts text only when strtod used all of it: "12x" stops at the x, "" converts nothing, "1e400"
// sets errno and "inf" fails the finite test. errno is cleared first because strtod does not reset
// it on success.
bool parseNumber(const char* text, double& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text, &end);
    return errno == 0 && end != text && *end == '\0' && std::isfinite(value);
}

}  // namespace

const char* usage() {
    return "Usage: tamberlane-probe [options]\n"
           "\n"
           "Loads the Tamberlane library the way a host does, opens a session, prints\n"
           "the headset's status and then a stream of IMU samples.\n"
           "\n"
           "Options:\n"
           "  --library PATH   the library to load (default: the one next to the probe)\n"
           "  --rate HZ        samples per second, more than 0 and at most 10000\n"
           "                   (default: 100)\n"
           "  --count N        how many samples, at least 1 (default: 100); Ctrl-C stops\n"
           "                   early and still prints the summary\n"
           "  --format FORMAT  table (default, for people), csv or json (one JSON object\n"
           "                   per line: status, samples, summary). With csv, the status\n"
           "                   and summary go to standard error\n"
           "  --plot FILE.svg  also write a chart of the six axes over the samples\n"
           "  --record FILE    also write the samples to FILE in the CSV format, which\n"
           "                   the simulated runtime can replay\n"
           "  --help           show this text\n"
           "\n"
           "Exit codes: 0 success, 2 bad command line, 3 library not loadable,\n"
           "4 an export missing, 5 InitializePlugin failed, 6 plot or recording not\n"
           "writable.\n";
}

bool parseOptions(int argc, const char* const* argv, Options& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const char* option = argv[i];
        if (std::strcmp(option, "--help") == 0 || std::strcmp(option, "-h") == 0) {
            options.help = true;
            // Parsing goes on after a help request, so a later unknown option still makes the
            // whole call fail.
            continue;
        }
        const bool takesValue =
            std::strcmp(option, "--library") == 0 || std::strcmp(option, "--rate") == 0 ||
            std::strcmp(option, "--count") == 0 || std::strcmp(option, "--format") == 0 ||
            std::strcmp(option, "--plot") == 0 || std::strcmp(option, "--record") == 0;
        if (!takesValue) {
            error = std::string("unknown option ") + option;
            return false;
        }
        if (i + 1 >= argc) {
            error = std::string(option) + " needs a value";
            return false;
        }
        // The next argument is the value whatever it looks like, and the increment keeps the loop
        // from reading it as an option.
        const char* value = argv[++i];
        double number = 0.0;
        if (std::strcmp(option, "--library") == 0) {
            options.library = value;
        } else if (std::strcmp(option, "--plot") == 0) {
            options.plotPath = value;
        } else if (std::strcmp(option, "--record") == 0) {
            if (*value == '\0') {
                error = "--record wants a file name";
                return false;
            }
            options.recordPath = value;
        } else if (std::strcmp(option, "--rate") == 0) {
            if (!parseNumber(value, number) || number <= 0.0 || number > kMaxRate_hz) {
                error = std::string("--rate wants a number of samples per second, got ") + value;
                return false;
            }
            options.rate_hz = number;
        } else if (std::strcmp(option, "--count") == 0) {
            // Exponents are fine as long as the result is whole: "1e3" gives 1000, "2.5" is
            // refused. The upper bound keeps the cast below within a 32-bit long.
            if (!parseNumber(value, number) || number < 1.0 || number != std::floor(number) ||
                number > 1e9) {
                error = std::string("--count wants a whole number of samples, got ") + value;
                return false;
            }
            options.count = static_cast<long>(number);
        } else if (std::strcmp(value, "table") == 0) {
            // Only --format gets this far, so the chain now compares the value. An option added to
            // takesValue needs its own branch above, or its value would be read as a format.
            options.format = Format::Table;
        } else if (std::strcmp(value, "csv") == 0) {
            options.format = Format::Csv;
        } else if (std::strcmp(value, "json") == 0) {
            options.format = Format::Json;
        } else {
            error = std::string("--format wants table, csv or json, got ") + value;
            return false;
        }
    }
    return true;
}

}  // namespace probe
