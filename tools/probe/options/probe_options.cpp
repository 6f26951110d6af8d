/*
 * Reads the command line against one table of options, whose entries hold both the help text and
 * the setter that checks a value and stores it in Options. parseOptions finds each entry, settles
 * its value, runs its setter and notes the first option that an export or an analysis would
 * refuse. Only when all arguments are read do three checks judge the combination, so it may be
 * given in any order. The first failure ends the parsing with a message, and Options may then be
 * partly filled. The usage text is built from the same table.
 */
#include "options/probe_options.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <filesystem>
#include <system_error>
#include <vector>

#include "options/option_values.h"
#include "text/shown_text.h"

namespace probe {
namespace {

constexpr double kMaxRate_hz = 10000.0;
// One sample every 1000 s: slower than that, the probe's pacing in short
// sleeps stops being the point of a probe, and a typo such as 1e-12
// would wait for ever.
constexpr double kMinRate_hz = 0.001;
// Fits a 32-bit long, so the narrowing in setCount loses nothing once the range is checked.
constexpr long kMaxCount = 1000000000;

bool setLibrary(const std::string& value, Options& options, std::string&) {
    options.library = value;
    return true;
}

bool setRate(const std::string& value, Options& options, std::string& error) {
    double rate = 0.0;
    // The parser takes neither a sign nor an exponent, so "-5" and "1e3" fail before the range is
    // looked at, while "0.0005" parses and then fails the lower bound.
    if (!parseDecimal(value, rate) || rate < kMinRate_hz || rate > kMaxRate_hz) {
        error = "--rate wants samples per second as a decimal from 0.001 to 10000, got " +
                shownValue(value);
        return false;
    }
    options.rate_hz = rate;
    return true;
}

bool setCount(const std::string& value, Options& options, std::string& error) {
    // Parsed in 64 bits because the parser lets through ten digits: 9999999999 has to arrive whole
    // to be refused by the range rather than wrap into it.
    long long count = 0;
    if (!parseWholeNumber(value, count) || count < 1 || count > kMaxCount) {
        error = "--count wants a whole number of samples from 1 to 1000000000, got " +
                shownValue(value);
        return false;
    }
    options.count = static_cast<long>(count);
    // Tells an explicit "--count 100" from the default, which holds the same number; checkDevices
    // needs the difference.
    options.countGiven = true;
    return true;
}

bool setSource(const std::string& value, Options& options, std::string& error) {
    if (value == "auto") {
        options.source = Source::Auto;
    } else if (value == "stream") {
        options.source = Source::Stream;
    } else if (value == "exports") {
        options.source = Source::Exports;
    } else {
        error = "--source wants auto, stream or exports, got " + shownValue(value);
        return false;
    }
    return true;
}

bool setFormat(const std::string& value, Options& options, std::string& error) {
    if (value == "table") {
        options.format = Format::Table;
    } else if (value == "csv") {
        options.format = Format::Csv;
    } else if (value == "json") {
        options.format = Format::Json;
    } else {
        error = "--format wants table, csv or json, got " + shownValue(value);
        return false;
    }
    return true;
}

bool setPlot(const std::string& value, Options& options, std::string& error) {
    // Standard output carries the samples; a chart in it would break them.
    if (namesStandardOutput(value)) {
        error = "--plot " + value +
                " is standard output, which carries the samples; give the chart a file of its "
                "own (FILE.svg)";
        return false;
    }
    // The chart is SVG whatever the name says; a device such as /dev/null
    // takes it as it is.
    std::error_code ignored;
    // The overload with an error code keeps a failed lookup from throwing; the type it returns is
    // all that is used. Links are followed, so a link to a device counts as the device.
    const std::filesystem::file_type type = std::filesystem::status(value, ignored).type();
    // A path that is missing, cannot be looked up, or is a regular file or a folder must pass the
    // .svg rule. Anything else that exists counts as a device: /dev/null is a character device and
    // is taken, while a "chart.png" that does not exist yet is refused.
    const bool device = type != std::filesystem::file_type::regular &&
                        type != std::filesystem::file_type::not_found &&
                        type != std::filesystem::file_type::none &&
                        type != std::filesystem::file_type::directory;
    if (!endsWithSvg(value) && !device) {
        error = "--plot writes an SVG chart; give a file name that ends in .svg, got " +
                shownPath(value);
        return false;
    }
    options.plotPath = value;
    return true;
}

bool setRecord(const std::string& value, Options& options, std::string& error) {
    if (namesStandardOutput(value)) {
        error = "--record " + value +
                " is standard output, which carries the samples already; use --format csv "
                "to have them there";
        return false;
    }
    options.recordPath = value;
    return true;
}

bool setLive(const std::string&, Options& options, std::string&) {
    options.live = true;
    return true;
}

bool setHelp(const std::string&, Options& options, std::string&) {
    options.help = true;
    return true;
}

bool setAnalyze(const std::string& value, Options& options, std::string&) {
    // A non-empty path is what makes the run an analysis: checkAnalysis tests for nothing else,
    // and parseOptions refuses empty values, so a given option cannot look absent.
    options.analyzePath = value;
    return true;
}

bool setKalibr(const std::string& value, Options& options, std::string& error) {
    if (namesStandardOutput(value)) {
        error = "--kalibr " + value +
                " is standard output, which carries the table; give the model a file of its own";
        return false;
    }
    options.kalibrPath = value;
    return true;
}

bool setEuroc(const std::string& value, Options& options, std::string&) {
    // As with --analyze, the non-empty folder itself marks the run as an export for checkExport.
    options.eurocFolder = value;
    return true;
}

bool setFrom(const std::string& value, Options& options, std::string&) {
    options.exportFrom = value;
    return true;
}

// Up to 2096 as Unix time: enough to put a recording's times on the epoch
// of the user's choice, with room for nine billion seconds of
// nanoseconds in 64 bits.
constexpr long long kMostOffset_s = 4000000000;

bool setTimeOffset(const std::string& value, Options& options, std::string& error) {
    long long seconds = 0;
    // No lower bound is tested because the parser takes no minus sign, so the smallest result is
    // 0. The limit has ten digits itself, the most the parser accepts.
    if (!parseWholeNumber(value, seconds) || seconds > kMostOffset_s) {
        error = "--time-offset wants whole seconds from 0 to 4000000000, got " + shownValue(value);
        return false;
    }
    options.timeOffset_s = seconds;
    return true;
}

bool setDevice(const std::string& value, Options& options, std::string& error) {
    options.deviceGiven = true;
    // The message comes from parseDeviceChoice. Whether such a device is present is not asked
    // here, only whether the text is a usable choice.
    return parseDeviceChoice(value, options.device, error);
}

bool setListDevices(const std::string&, Options& options, std::string&) {
    options.listDevices = true;
    return true;
}

bool setCalibrate(const std::string&, Options& options, std::string&) {
    options.calibrate = true;
    return true;
}

bool setVersion(const std::string&, Options& options, std::string&) {
    options.version = true;
    return true;
}

// Every option once: what parsing takes and what --help says. An option
// with no value name is a switch.
struct OptionEntry {
    // Written with its dashes, since findOption compares it with the whole argument up to any
    // equals sign.
    const char* name;
    const char* alias;      // another spelling, or null
    const char* valueName;  // null for a switch
    const char* help;       // lines after the first are indented under it
    // Stores the value in Options, or returns false with the message set. A switch's setter is
    // handed an empty string and ignores it.
    bool (*apply)(const std::string& value, Options& options, std::string& error);
    // The first such option's name goes to Options::sessionOption, which checkAnalysis refuses
    // beside --analyze.
    bool session = false;    // only a run against the library takes it
    // An option without this mark lands in Options::nonExportOption, which checkExport refuses.
    // --version and --help carry the mark so that they do not clash with --export-euroc.
    bool exporting = false;  // an export takes it (no other option does)
};

// The values after the setter are session and exporting, in that order; an entry that leaves them
// out gets false. --format, --plot, --analyze and --kalibr have neither, so an analysis accepts
// them and an export does not. An entry's help must not end in a newline, as optionLines adds the
// last one. The entry's address serves as the option's identity while parsing.
const OptionEntry kOptions[] = {
    {"--library", nullptr, "PATH",
     "the library to load (default: the one next to the probe,\n"
     "or in ../lib as installed);\n"
     "a name without a folder is a file in the current folder",
     setLibrary, true},
    {"--rate", nullptr, "HZ",
     "samples per second, a decimal from 0.001 to 10000\n"
     "(default: 100)",
     setRate, true},
    {"--count", nullptr, "N",
     "how many samples, a whole number from 1 (default: 100);\n"
     "Ctrl-C stops early and still prints the summary",
     setCount, true},
    {"--format", nullptr, "FORMAT",
     "table (default, for people), csv or json (one JSON object\n"
     "per line: status, samples, summary). With csv, the status\n"
     "and summary go to standard error",
     setFormat},
    {"--source", nullptr, "SOURCE",
     "auto (default: the headset's measured IMU stream when the\n"
     "runtime publishes one, else the sample getters), stream\n"
     "(every sample of the stream, drained at each poll; --count\n"
     "counts them) or exports (the sample getters only)",
     setSource, true},
    {"--device", nullptr, "DEVICE",
     "whose measured stream: hmd (default), left or right (the\n"
     "controller in that hand, followed when it changes hands),\n"
     "tracker or tracker:N (the N-th in index order), an index\n"
     "or a serial",
     setDevice, true},
    {"--list-devices", nullptr, nullptr,
     "list the headsets, controllers and trackers with an IMU\n"
     "stream (--format table or json) and end",
     setListDevices, true},
    {"--calibrate", nullptr, nullptr,
     "the stream's values with the headset's factory calibration\n"
     "applied, (raw - bias) * scale, and turned into the head's\n"
     "frame by its published transform, shown and recorded so\n"
     "(default: raw, in the IMU's frame, as the runtime gave them)",
     setCalibrate, true},
    {"--plot", nullptr, "FILE.svg",
     "also write a chart of the six axes over the samples (with\n"
     "--analyze, the Allan deviation's)",
     setPlot},
    {"--record", nullptr, "FILE",
     "also write the samples to FILE in the CSV format, which\n"
     "the simulated runtime can replay",
     setRecord, true},
    {"--live", nullptr, nullptr,
     "a view for a terminal that redraws in place: the status,\n"
     "each axis with a sparkline, the stream's quality; q or\n"
     "Ctrl-C quits (runs until then unless --count is given;\n"
     "--format does not apply, --plot and --record do)",
     setLive, true},
    {"--analyze", nullptr, "FILE",
     "read a recording made at rest instead of opening a session, and\n"
     "print each axis's noise (IEEE Std 952's quantization, white\n"
     "noise, bias instability, random walk and rate ramp) from the\n"
     "overlapping Allan deviation (--format table or json, --plot\n"
     "and --kalibr apply)",
     setAnalyze},
    {"--kalibr", nullptr, "FILE", "with --analyze, also write the noise model as kalibr's imu.yaml",
     setKalibr},
    {"--export-euroc", nullptr, "DIR",
     "write the recording --from names as a EuRoC folder for sensor\n"
     "fusion tools: DIR/mav0/imu0/data.csv (times in integer\n"
     "nanoseconds, the accelerometer as the specific force, +g up\n"
     "at rest) with its sensor.yaml, and DIR/imu0.csv, the same\n"
     "rows for kalibr_bagcreater; opens no session",
     setEuroc, false, true},
    {"--from", nullptr, "FILE", "the recording --export-euroc writes out", setFrom, false, true},
    {"--time-offset", nullptr, "S",
     "with --export-euroc, whole seconds added to every time\n"
     "(kalibr_bagcreater takes no time under 1 s; default: 0)",
     setTimeOffset, false, true},
    {"--version", nullptr, nullptr, "show the probe's version", setVersion, false, true},
    {"--help", "-h", nullptr, "show this text", setHelp, false, true},
};

// The width of the left part, its two leading spaces included; help text starts right after it.
constexpr std::size_t kHelpColumn = 19;

// Matches whole names only and minds the case, so "--rat" and "--Rate" find nothing. The alias is
// tested for null first because a std::string must not be compared with a null pointer. The result
// points into kOptions and stays valid.
const OptionEntry* findOption(const std::string& name) {
    for (const OptionEntry& entry : kOptions) {
        if (name == entry.name || (entry.alias != nullptr && name == entry.alias)) {
            return &entry;
        }
    }
    return nullptr;
}

std::string optionLines() {
    std::string lines;
    for (const OptionEntry& entry : kOptions) {
        std::string left = std::string("  ") + entry.name;
        if (entry.valueName != nullptr) {
            left += std::string(" ") + entry.valueName;
        }
        // Pads to the help column, or by a single space when the left part already fills it. "
        // --rate HZ" has 11 characters and grows to 19; "  --export-euroc DIR" has 20 and grows to
        // 21, so its first help line starts two columns further right.
        left.resize(std::max(left.size() + 1, kHelpColumn), ' ');
        lines += left;
        for (const char* c = entry.help; *c != '\0'; ++c) {
            lines += *c;
            // A line break inside the help text is followed at once by the indent, which keeps the
            // next line in the help column.
            if (*c == '\n') {
                lines += std::string(kHelpColumn, ' ');
            }
        }
        lines += '\n';
    }
    return lines;
}

// An export reads one recording and writes one folder: any other option is
// a mistake, and its own options mean nothing without it.
bool checkExport(const Options& options, std::string& error) {
    if (options.eurocFolder.empty()) {
        // Without a folder there is no export, so a recording or an offset has nothing to apply
        // to. An offset of 0 is the default and passes. When both are set, the message names
        // --from.
        if (!options.exportFrom.empty() || options.timeOffset_s != 0) {
            error = std::string(options.exportFrom.empty() ? "--time-offset" : "--from") +
                    " applies to --export-euroc DIR, which is not given";
            return false;
        }
        return true;
    }
    if (options.exportFrom.empty()) {
        error = "--export-euroc needs the recording to write: give --from FILE too";
        return false;
    }
    // Holds only the first option that does not fit, so "--rate 50 --live" beside an export is
    // answered with --rate alone.
    if (!options.nonExportOption.empty()) {
        error = "--export-euroc writes a folder from a recording; " + options.nonExportOption +
                " does not apply";
        return false;
    }
    return true;
}

// Another device than the headset has only its stream, and a list is all
// a listing run does.
bool checkDevices(const Options& options, std::string& error) {
    // Judged by the kind of choice, not by the device behind it: "--device hmd" goes with --source
    // exports, while an index or a serial is refused whichever device it would pick.
    if (options.deviceGiven && options.device.kind != DeviceChoice::Kind::Headset &&
        options.source == Source::Exports) {
        error = "--device asks for " + describeChoice(options.device) +
                "'s measured stream; --source exports reads only the headset's sample getters";
        return false;
    }
    if (options.listDevices && options.format == Format::Csv) {
        error = "--list-devices writes a table or JSON; --format csv does not apply";
        return false;
    }
    // The count is judged by its flag because the field holds 100 even when nobody gave it; the
    // paths can be judged by being empty.
    if (options.listDevices &&
        (options.deviceGiven || options.live || !options.recordPath.empty() ||
         !options.plotPath.empty() || options.countGiven)) {
        error =
            "--list-devices lists the devices and ends; it takes no --device, --live, "
            "--record, --plot or --count";
        return false;
    }
    return true;
}

// --analyze opens no session: what only a session takes is a mistake.
bool checkAnalysis(const Options& options, std::string& error) {
    if (options.analyzePath.empty()) {
        if (!options.kalibrPath.empty()) {
            error = "--kalibr writes the noise model that --analyze finds; give --analyze FILE too";
            return false;
        }
        return true;
    }
    // "--analyze run.csv --plot a.svg" passes, as --plot is not marked as a session option; adding
    // "--rate 50" fails and names --rate.
    if (!options.sessionOption.empty()) {
        error = "--analyze reads a recording and opens no session; " + options.sessionOption +
                " does not apply";
        return false;
    }
    if (options.format == Format::Csv) {
        error = "--analyze writes a table or JSON; --format csv does not apply";
        return false;
    }
    return true;
}

}  // namespace

const char* versionLine() {
    // The version macro has to be a string literal, because it is joined to its neighbours at
    // compile time.
    return "tamberlane-probe " TAMBERLANE_VERSION "\n";
}

const char* usage() {
    // Built on the first call and kept until the program ends, so the returned pointer stays valid
    // and the caller frees nothing.
    static const std::string text =
        "Usage: tamberlane-probe [options]\n"
        "\n"
        "Loads the Tamberlane library the way a host does, opens a session, prints\n"
        "the headset's status and then a stream of IMU samples.\n"
        "\n"
        "Options (also as --option=value):\n" +
        optionLines() +
        "\n"
        "Exit codes: 0 success (Ctrl-C included), 2 bad command line, 3 library not\n"
        "loadable, 4 an export missing, 5 no usable session (InitializePlugin failed,\n"
        "or the runtime gave no system interface), 6 plot or recording not writable,\n"
        "7 standard output lost (a full disk); a reader that goes away, as with\n"
        "| head, ends the run with 0.\n";
    return text.c_str();
}

// Fields whose options are not given keep what the caller put there, so Options should arrive with
// its defaults. Each turn of the loop takes one option and, unless its value is inline, the
// argument after it.
bool parseOptions(int argc, const char* const* argv, Options& options, std::string& error) {
    std::vector<const OptionEntry*> given;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        std::string value;
        const std::size_t equals = option.find('=');
        // Only a name with two dashes can carry its value inline, so "-h=x" stays whole and is
        // unknown. The split is at the first equals sign: "--record=a=b.csv" gives the value
        // "a=b.csv".
        const bool inlineValue = option.compare(0, 2, "--") == 0 && equals != std::string::npos;
        if (inlineValue) {
            value = option.substr(equals + 1);
            // Shortened only after the value is copied out; findOption needs the bare name.
            option.erase(equals);
        }
        const OptionEntry* entry = findOption(option);
        // A switch given a value is no option the probe knows.
        if (entry == nullptr || (entry->valueName == nullptr && inlineValue)) {
            error = "unknown option " + shownValue(option);
            return false;
        }
        // Which of two values was meant is the user's to say, not the probe's guess.
        if (std::find(given.begin(), given.end(), entry) != given.end()) {
            error = std::string(entry->name) + " is given twice; give it once";
            return false;
        }
        // Entries are kept rather than spellings, so "-h" after "--help" counts as the same option
        // given twice.
        given.push_back(entry);
        if (entry->valueName != nullptr) {
            if (!inlineValue) {
                if (i + 1 >= argc) {
                    error = shownValue(option) + " needs a value";
                    return false;
                }
                // Moves past the value too, so that the loop does not take it for the next option.
                value = argv[++i];
                // "--analyze --count 5" forgot the file: the next option is no value.
                if (findOption(value.substr(0, value.find('='))) != nullptr) {
                    // The comparison stops at an equals sign, so "--analyze --count=5" is caught
                    // as well. An inline value never gets here, which is why the message can offer
                    // that form for a file really named like an option.
                    error = shownValue(option) + " needs a value, got the option " +
                            shownValue(value) + " (for a file of that name, write ./" + value +
                            " or " + option + "=" + value + ")";
                    return false;
                }
            }
            // Catches both "--record=" and an empty argument. Empty text in Options means not
            // given, so storing it would silently drop the option.
            if (value.empty()) {
                error = shownValue(option) + " needs a value, got an empty one";
                return false;
            }
        }
        if (!entry->apply(value, options, error)) {
            return false;
        }
        // An option can be noted in both fields: --rate is, whereas --format is noted only as
        // foreign to an export. Later ones do not replace the first.
        if (entry->session && options.sessionOption.empty()) {
            options.sessionOption = entry->name;
        }
        if (!entry->exporting && options.nonExportOption.empty()) {
            options.nonExportOption = entry->name;
        }
    }
    // These wait until the loop is done because "--from" may come before "--export-euroc". The
    // first check to fail stops the others, so its message is the one kept; --analyze beside an
    // export is thus answered by checkExport.
    return checkExport(options, error) && checkDevices(options, error) &&
           checkAnalysis(options, error);
}

}  // namespace probe
