/*
 * Shows incoming samples as a screen that is redrawn in place. Each sample feeds the quality meter
 * and the six axis histories, while the redraw from that state waits until 100 ms have passed
 * since the last one, so fast polling does not cost a redraw per sample. The view occupies the
 * terminal's alternate screen from construction until leave(), which both summary() and the
 * destructor call. The closing report follows on the normal screen, with the text caught from
 * stdout and stderr.
 */
#include "terminal/live_view.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <string>

#include "report/quality.h"
#include "report/status_fields.h"
#include "terminal/console.h"
#include "terminal/terminal.h"

namespace probe {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kRedrawPeriod = std::chrono::milliseconds(100);
// Caps each axis's history, and with it the longest sparkline, at 512 values.
constexpr std::size_t kHistory = 512;
const char* const kAxisLabels[6] = {"gyro x", "gyro y", "gyro z", "accel x", "accel y", "accel z"};

// Counts bytes, not columns, and treats a negative width as zero.
std::string clipped(const std::string& text, int width) {
    return static_cast<int>(text.size()) <= width ? text : text.substr(0, std::max(0, width));
}

class LiveView : public SampleWriter {
public:
    LiveView(std::ostream& out, int descriptor, std::function<Status()> readStatus)
        : out_(out), terminal_(descriptor), readStatus_(std::move(readStatus)) {
        // Switches to the alternate screen, hides the cursor and clears. This has to follow the
        // construction of terminal_, which on Windows turns on the processing of these sequences.
        out_ << "\x1b[?1049h\x1b[?25l\x1b[2J" << std::flush;
    }
    ~LiveView() override { leave(); }

    void status(const Status& s) override {
        status_ = s;
        draw();
    }

    void sample(const Sample& s) override {
        meter_.add(s);
        ++samples_;
        last_ = s;
        for (int axis = 0; axis < 6; ++axis) {
            history_[axis].push_back(axis < 3 ? s.gyroscope_rad_s[axis]
                                              : s.accelerometer_m_s2[axis - 3]);
            if (history_[axis].size() > kHistory) {
                history_[axis].pop_front();
            }
        }
        // The meter and the histories have already taken the sample, so skipping a redraw loses
        // nothing. The status is read again only when it is about to be shown.
        if (Clock::now() - lastDraw_ >= kRedrawPeriod) {
            status_ = readStatus_();
            draw();
        }
    }

    bool quitRequested() override {
        // Empties the whole queue, so a q typed behind other keys counts at once. quit_ stays set
        // after that.
        for (int key = terminal_.key(); key != -1; key = terminal_.key()) {
            quit_ = quit_ || key == 'q' || key == 'Q';
        }
        return quit_;
    }

    void summary(const Summary& s) override {
        // Must come first: text written to the alternate screen would vanish with it, and printed_
        // is filled only here.
        leave();
        out_ << "Driver: " << status_.driver << "; tracking: " << status_.trackingState << " ("
             << describeTrackingState(status_.trackingState) << ")\n"
             << summaryText(s);
        if (!printed_.empty()) {
            out_ << "What the runtime and the library printed during the live view"
                 << lastLines(printed_) << std::flush;
        }
        out_ << std::flush;
    }

private:
    // The last lines of `text`, after a colon, with how many came before.
    static std::string lastLines(const std::string& text) {
        constexpr long kShown = 5;
        std::size_t start = text.size();
        long lines = 0;
        while (start > 0 && lines <= kShown) {
            start = text.rfind('\n', start - 1);
            if (start == std::string::npos) {
                start = 0;
                break;
            }
            ++lines;
        }
        const std::string shown = text.substr(start == 0 ? 0 : start + 1);
        const long before = static_cast<long>(std::count(
            text.begin(), text.begin() + static_cast<long>(text.size() - shown.size()), '\n'));
        return (before > 0 ? " (its last lines; " + std::to_string(before) + " before them)" : "") +
               std::string(":\n") + shown + (shown.empty() || shown.back() == '\n' ? "" : "\n");
    }

    void leave() {
        // Runs once. A second pass would overwrite printed_ with the empty string that a repeated
        // restore() returns.
        if (left_) {
            return;
        }
        left_ = true;
        // Shows the cursor and leaves the alternate screen before restore(), since on Windows that
        // can turn escape processing off again.
        out_ << "\x1b[?25h\x1b[?1049l" << std::flush;
        printed_ = terminal_.restore();
    }

    std::string sparkline(int axis, int width) const {
        const std::deque<double>& values = history_[axis];
        // Takes the newest values, one per column, and no more than fit.
        const std::size_t count = std::min<std::size_t>(values.size(), std::max(0, width));
        if (count == 0) {
            return "";
        }
        const auto first = values.end() - static_cast<long>(count);
        // The scale is that of the visible values alone, so the bars show the shape of the
        // movement and not its size; the number beside them gives that.
        const auto [low, high] = std::minmax_element(first, values.end());
        const double span = static_cast<double>(*high) - static_cast<double>(*low);
        std::string line;
        for (auto v = first; v != values.end(); ++v) {
            // A flat line has no span to divide by and gets the middle level, bar 4. Otherwise,
            // with low 0 and high 4, a value of 1 gives level 0.25 and bar 2; the maximum gives 8,
            // which is held to the last index, 7.
            const double level =
                span > 0.0 ? (static_cast<double>(*v) - static_cast<double>(*low)) / span : 0.5;
            line += consoleBarBlocks()[std::min(7, static_cast<int>(level * 8.0))];
        }
        return line;
    }

    void draw() {
        lastDraw_ = Clock::now();
        // Never into the last column: some consoles wrap as soon as it is
        // written, which would double every line.
        const int width = std::max(20, terminal_.columns() - 1);
        // Goes to the top left without clearing. Each line erases its own remainder, and the frame
        // goes out in one write, which keeps flicker down.
        std::string frame = "\x1b[H";
        auto line = [&](const std::string& text) { frame += clipped(text, width) + "\x1b[K\r\n"; };
        line("tamberlane-probe --live: move the headset and watch; q or Ctrl-C quits");
        line("");
        std::string fields;
        for (const StatusField* f = statusFieldsBegin(); f != statusFieldsEnd(); ++f) {
            if (f->liveLabel != nullptr) {
                // liveWords, where a field has it, replaces the usual wording; fields without a
                // liveLabel are left out.
                fields += (fields.empty() ? "" : "  ") + std::string(f->liveLabel) + ": " +
                          (f->liveWords != nullptr ? f->liveWords(status_) : f->words(status_));
            }
        }
        line(fields);
        char text[256];
        line("");
        // The devices with a stream, the one read marked.
        for (const std::string& device : status_.deviceLines) {
            line(device);
        }
        if (!status_.deviceLines.empty()) {
            line("");
        }
        for (int axis = 0; axis < 6; ++axis) {
            const double value =
                axis < 3 ? last_.gyroscope_rad_s[axis] : last_.accelerometer_m_s2[axis - 3];
            std::snprintf(text, sizeof text, "%-8s %+10.4f %-6s ", kAxisLabels[axis], value,
                          axis < 3 ? "rad/s" : "m/s^2");
            const std::string label = text;
            // Only the label is clipped. A bar can take three bytes for one column, so clipping
            // the joined line by bytes would cut the sparkline short. With 79 columns and a
            // 27-character label, 52 bars fit.
            frame += clipped(label, width) +
                     sparkline(axis, width - static_cast<int>(label.size())) + "\x1b[K\r\n";
        }
        line("");
        const Quality q = meter_.result();
        char rate[64] = "runtime rate not measurable";
        // Gaps are missed samples only against the source's own rate: at a
        // poll slower than the source, the steps are the probe's, and their
        // jitter no gap.
        const bool measured = runtimeRateMeasured(q, samples_, status_.rowsFromStream);
        if (measured) {
            std::snprintf(rate, sizeof rate, "runtime %.1f Hz", q.runtimeRate_hz);
        } else if (std::isfinite(q.runtimeRate_hz)) {
            std::snprintf(rate, sizeof rate, "new at every poll (%.1f Hz)", q.runtimeRate_hz);
        }
        char gaps[32] = "-";
        if (measured) {
            std::snprintf(gaps, sizeof gaps, "%ld", q.gaps);
        }
        std::snprintf(text, sizeof text,
                      "Samples %ld   distinct %ld   repeated %ld   gaps %s   backward %ld   %s",
                      samples_, q.distinct, q.repeated, gaps, q.backwards, rate);
        line(text);
        // Just the first matching message is shown, from the most serious down. The last branch
        // writes an empty line, so the frame keeps its height when a warning goes away.
        if (!q.delivered && samples_ > 0) {
            line("No source delivers anything: every row is zeros without a timestamp");
        } else if (q.constant) {
            line("Warning: the values have not changed since the first sample");
        } else if (pollingOutrunsRuntime(q, samples_)) {
            line("Warning: polling is faster than the runtime delivers");
        } else if (!measured && std::isfinite(q.runtimeRate_hz)) {
            line(
                "The probe may poll slower than the source: each poll finds a new sample, so "
                "gaps are not counted");
        } else {
            line("");
        }
        // Erases what a taller earlier frame left below, for instance when the device list has
        // shrunk.
        frame += "\x1b[J";
        out_ << frame << std::flush;
    }

    std::ostream& out_;
    Terminal terminal_;
    std::function<Status()> readStatus_;
    Status status_ = {};
    QualityMeter meter_;
    long samples_ = 0;
    Sample last_ = {};
    std::deque<double> history_[6];
    Clock::time_point lastDraw_ = {};
    bool quit_ = false;
    bool left_ = false;
    std::string printed_;
};

}  // namespace

std::unique_ptr<SampleWriter> makeLiveView(std::ostream& out, int descriptor,
                                           std::function<Status()> readStatus) {
    return std::make_unique<LiveView>(out, descriptor, std::move(readStatus));
}

}  // namespace probe
