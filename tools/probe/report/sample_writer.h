// The probe's output formats: the table, CSV, JSON and the live view.
#ifndef TAMBERLANE_PROBE_SAMPLE_WRITER_H
#define TAMBERLANE_PROBE_SAMPLE_WRITER_H

#include <memory>
#include <ostream>
#include <string>

#include "options/probe_options.h"
#include "report/sample.h"
#include "report/summary_text.h"

namespace probe {

class SampleWriter {
public:
    virtual ~SampleWriter() = default;
    virtual void status(const Status& status) = 0;
    virtual void sample(const Sample& sample) = 0;
    // The headset's state changed during the run.
    virtual void stateChange(const StateChange&) {}
    virtual void summary(const Summary& summary) = 0;
    // A person asked to stop (the live view's q key).
    virtual bool quitRequested() { return false; }
};

// `out` gets the data; `err` what a format has no room for (CSV's status
// and summary).
std::unique_ptr<SampleWriter> makeWriter(Format format, std::ostream& out, std::ostream& err);

}  // namespace probe

#endif
