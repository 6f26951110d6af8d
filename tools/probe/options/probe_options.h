// tamberlane-probe's command line.
#ifndef TAMBERLANE_PROBE_OPTIONS_H
#define TAMBERLANE_PROBE_OPTIONS_H

#include <string>

#include "options/device_choice.h"

namespace probe {

enum class Format { Table, Csv, Json };

// Where the rows come from: the measured stream when the runtime publishes
// one (Auto), only the stream, or only the eleven exports' getters.
enum class Source { Auto, Stream, Exports };

struct Options {
    std::string library;  // empty: the library next to the probe, or in ../lib
    double rate_hz = 100.0;
    long count = 100;
    Format format = Format::Table;
    Source source = Source::Auto;
    std::string plotPath;    // empty: no plot
    std::string recordPath;  // empty: no recording
    bool countGiven = false;
    // The stream's values calibrated and turned into the head's frame.
    bool calibrate = false;
    // Whose stream (--device), and whether it was given; --list-devices.
    DeviceChoice device;
    bool deviceGiven = false;
    bool listDevices = false;
    bool live = false;
    bool help = false;
    bool version = false;
    std::string analyzePath;  // empty: a run against the library
    std::string kalibrPath;   // empty: no kalibr imu.yaml
    // --export-euroc: the folder to write and the recording it is written from.
    std::string eurocFolder;  // empty: no export
    std::string exportFrom;
    long long timeOffset_s = 0;  // whole seconds added to every exported time
    // The first option given that applies only to another kind of run
    // than an export (or reading one recording).
    std::string nonExportOption;
    // The first option given that only a run against the library takes.
    std::string sessionOption;
};

// False with a message in `error` when the command line is not usable.
bool parseOptions(int argc, const char* const* argv, Options& options, std::string& error);

const char* usage();
// "tamberlane-probe 0.1.0" and a newline.
const char* versionLine();

}  // namespace probe

#endif
