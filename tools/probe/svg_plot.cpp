/*
 * Draws samples as one SVG document with two stacked panels, gyroscope above accelerometer, over
 * the same time axis. renderSvgPlot() fits the ranges first, then both panels append to one string
 * stream that they hold by reference. SVG paints in document order, so the frames are written
 * first, the quality marks next and the curves on top of them. The marks come from passing the
 * samples through a QualityMeter, and MarkRun joins neighbouring ones before they are drawn.
 */
#include "svg_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "quality.h"

namespace probe {
namespace {

// Layout in pixels: the plot is 960 - 90 - 130 = 740 wide. The second panel starts at 60 + 230 +
// 70 = 360 and ends at 590, which leaves 50 below it for the tick labels and the time label.
constexpr double kWidth = 960;
constexpr double kHeight = 640;
constexpr double kLeft = 90;
constexpr double kRight = 130;
constexpr double kTop = 60;
constexpr double kPanelHeight = 230;
constexpr double kPanelGap = 70;
const char* const kAxisColours[3] = {"#d62728", "#2ca02c", "#1f77b4"};
const char* const kAxisNames[3] = {"x", "y", "z"};
const char* const kRepeatColour = "#f2b134";
const char* const kGapColour = "#9ecae1";
// Up to this many samples every one is drawn; past it each series keeps
// the lowest and highest value of each pixel column, so that a long run
// stays small and its spikes survive.
constexpr std::size_t kThinningThreshold = 2000;

std::string escapeXml(const std::string& text) {
    std::string escaped;
    // Unsigned, so that the bytes of a UTF-8 character, 0x80 and up, don't compare as negative and
    // turn into '?'. Tabs and newlines do become '?'.
    for (unsigned char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                // Control characters are not allowed in XML 1.0.
                escaped.push_back(c < 0x20 ? '?' : static_cast<char>(c));
        }
    }
    return escaped;
}

std::string format(double value) {
    char text[32];
    // Adding up tick steps can leave a value such as 2e-17 where 0 is meant; this prints it as 0,
    // and a negative zero without its sign.
    std::snprintf(text, sizeof text, "%.6g", std::fabs(value) < 1e-12 ? 0.0 : value);
    return text;
}

// A step of 1, 2 or 5 times a power of ten giving about `count` ticks.
double niceStep(double span, int count) {
    // The span has to be above 0 for the logarithm. A span of 11.6 for 5 ticks gives raw 2.32,
    // power 1 and a step of 2; a span of 3.7 gives raw 0.74, power 0.1, scaled 7.4 and a step of
    // 0.5.
    const double raw = span / count;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    const double scaled = raw / power;
    return (scaled < 1.5 ? 1.0 : scaled < 3.5 ? 2.0 : scaled < 7.5 ? 5.0 : 10.0) * power;
}

// Bounds of an axis in data units. `high` has to be above `low`, because px() and py() divide by
// the difference.
struct Range {
    double low;
    double high;
};

Range padded(double low, double high) {
    // Equal bounds are widened to keep the span above 0: a constant 9.8 gets 8.8 to 10.8, a
    // constant 50 gets 45 to 55. Otherwise 8 % is added at each end, so 0 to 10 becomes -0.8 to
    // 10.8.
    if (!(high > low)) {
        const double half = std::max(1.0, std::fabs(low) * 0.1);
        return {low - half, high + half};
    }
    const double pad = (high - low) * 0.08;
    return {low - pad, high + pad};
}

// One plot area, which maps seconds and sensor values to pixels and writes its elements to the
// shared stream. The stream has to outlive the panel. The methods are const although they append,
// since only the stream behind the reference changes.
class Panel {
public:
    Panel(std::ostringstream& svg, double top, Range x, Range y)
        : svg_(svg), top_(top), x_(x), y_(y) {}

    double px(double x) const { return kLeft + (x - x_.low) / (x_.high - x_.low) * plotWidth(); }
    double py(double y) const {
        // SVG's y grows downwards, hence the subtraction: in the upper panel the lowest value
        // lands at 290 and the highest at 60.
        return top_ + kPanelHeight - (y - y_.low) / (y_.high - y_.low) * kPanelHeight;
    }

    void frame(const std::string& yLabel, bool timeLabels) const {
        svg_ << "<rect x=\"" << kLeft << "\" y=\"" << top_ << "\" width=\"" << plotWidth()
             << "\" height=\"" << kPanelHeight << "\" fill=\"#fbfbfb\" stroke=\"#444\"/>\n";
        const double yStep = niceStep(y_.high - y_.low, 5);
        // Starts at the first multiple of the step inside the range: for -0.8 to 10.8 with a step
        // of 2 the ticks are 0, 2, 4, 6, 8 and 10.
        for (double v = std::ceil(y_.low / yStep) * yStep; v <= y_.high; v += yStep) {
            svg_ << "<line x1=\"" << kLeft << "\" x2=\"" << kLeft + plotWidth() << "\" y1=\""
                 << py(v) << "\" y2=\"" << py(v) << "\" stroke=\"#ddd\"/>\n"
                 << "<text x=\"" << kLeft - 8 << "\" y=\"" << py(v) + 4 << "\" text-anchor=\"end\">"
                 << format(v) << "</text>\n";
        }
        const double xStep = niceStep(x_.high - x_.low, 8);
        for (double v = std::ceil(x_.low / xStep) * xStep; v <= x_.high; v += xStep) {
            svg_ << "<line x1=\"" << px(v) << "\" x2=\"" << px(v) << "\" y1=\"" << top_
                 << "\" y2=\"" << top_ + kPanelHeight << "\" stroke=\"#eee\"/>\n";
            if (timeLabels) {
                svg_ << "<text x=\"" << px(v) << "\" y=\"" << top_ + kPanelHeight + 18
                     << "\" text-anchor=\"middle\">" << format(v) << "</text>\n";
            }
        }
        svg_ << "<text transform=\"translate(" << kLeft - 62 << "," << top_ + kPanelHeight / 2
             << ") rotate(-90)\" text-anchor=\"middle\">" << escapeXml(yLabel) << "</text>\n";
    }

    void series(const std::vector<Sample>& samples, int axis, bool gyroscope,
                const std::string& id) const {
        // The points attribute stays open until the closing quote below, so nothing but point()
        // may write to the stream in between.
        svg_ << "<polyline class=\"series\" id=\"" << id << "\" fill=\"none\" stroke=\""
             << kAxisColours[axis] << "\" stroke-width=\"1.5\" points=\"";
        auto valueOf = [&](const Sample& s) {
            return gyroscope ? s.gyroscope_rad_s[axis] : s.accelerometer_m_s2[axis];
        };
        auto point = [&](double t, double v) {
            svg_ << format(px(t)) << ',' << format(py(v)) << ' ';
        };
        if (samples.size() <= kThinningThreshold) {
            for (const Sample& s : samples) {
                // A NaN or infinity would make the point list invalid. Leaving the sample out
                // joins its neighbours with a straight line.
                if (std::isfinite(valueOf(s)) && std::isfinite(s.elapsed_s)) {
                    point(s.elapsed_s, valueOf(s));
                }
            }
        } else {
            thinned(samples, valueOf, point);
        }
        svg_ << "\"/>\n";
        // A line needs two points; a lone sample shows as a dot.
        if (samples.size() == 1 && std::isfinite(valueOf(samples.front()))) {
            svg_ << "<circle cx=\"" << format(px(samples.front().elapsed_s)) << "\" cy=\""
                 << format(py(valueOf(samples.front()))) << "\" r=\"3\" fill=\""
                 << kAxisColours[axis] << "\"/>\n";
        }
    }

    // A light band over both panels from `from_s` to `to_s`.
    void band(double from_s, double to_s, double top, double height, const char* colour) const {
        const double left = px(from_s);
        svg_ << "<rect class=\"mark\" x=\"" << format(left) << "\" y=\"" << top << "\" width=\""
             << format(std::max(1.0, px(to_s) - left)) << "\" height=\"" << height << "\" fill=\""
             << colour << "\" fill-opacity=\"0.35\"/>\n";
    }

    void legend(const std::string& prefix) const {
        for (int axis = 0; axis < 3; ++axis) {
            const double y = top_ + 20 + axis * 22;
            // Legend entries sit in the right margin, from 18 pixels past the plot's edge.
            const double x = kLeft + plotWidth() + 18;
            svg_ << "<line x1=\"" << x << "\" x2=\"" << x + 26 << "\" y1=\"" << y << "\" y2=\"" << y
                 << "\" stroke=\"" << kAxisColours[axis] << "\" stroke-width=\"3\"/>\n"
                 << "<text x=\"" << x + 32 << "\" y=\"" << y + 4 << "\">" << prefix
                 << kAxisNames[axis] << "</text>\n";
        }
    }

    static double plotWidth() { return kWidth - kLeft - kRight; }

private:
    // Per pixel column, the column's lowest and highest value in the order
    // they came.
    template <typename ValueOf, typename Point>
    void thinned(const std::vector<Sample>& samples, ValueOf valueOf, Point point) const {
        // No column yet. Times from 0 up map to kLeft or beyond, so none falls in column -1 and
        // the first sample starts a new one.
        long column = -1;
        const Sample* low = nullptr;
        const Sample* high = nullptr;
        auto flush = [&] {
            if (low == nullptr) {
                return;
            }
            // The two points go out in time order, so that the line doesn't run backwards. Values
            // 3, 9 and -2 in one column give 9, then -2; a sample that is both lowest and highest
            // is written once. That makes at most two points a column, about 1480 over the plot's
            // width.
            const Sample* first = low->elapsed_s <= high->elapsed_s ? low : high;
            const Sample* second = first == low ? high : low;
            point(first->elapsed_s, valueOf(*first));
            if (second != first) {
                point(second->elapsed_s, valueOf(*second));
            }
        };
        for (const Sample& s : samples) {
            const double v = valueOf(s);
            if (!std::isfinite(v) || !std::isfinite(s.elapsed_s)) {
                continue;
            }
            const long here = static_cast<long>(std::floor(px(s.elapsed_s)));
            // Relies on samples in time order: a column is written as soon as a sample falls in
            // another one.
            if (here != column) {
                flush();
                column = here;
                low = high = &s;
            } else {
                // Strict comparisons keep the earliest of equal values.
                low = v < valueOf(*low) ? &s : low;
                high = v > valueOf(*high) ? &s : high;
            }
        }
        // No later sample closes the last column, so it is written here.
        flush();
    }

    std::ostringstream& svg_;
    double top_;
    Range x_;
    Range y_;
};

// One range for all three axes of a sensor, so that their curves can be compared in the panel.
// Non-finite values are left out; if none is finite, `low` is still infinite and the panel gets -1
// to 1.
Range valueRange(const std::vector<Sample>& samples, bool gyroscope) {
    double low = INFINITY;
    double high = -INFINITY;
    for (const Sample& s : samples) {
        for (int axis = 0; axis < 3; ++axis) {
            const double v = gyroscope ? s.gyroscope_rad_s[axis] : s.accelerometer_m_s2[axis];
            if (std::isfinite(v)) {
                low = std::min(low, v);
                high = std::max(high, v);
            }
        }
    }
    return std::isfinite(low) ? padded(low, high) : Range{-1.0, 1.0};
}

// Marks over pixel ranges, neighbouring ones merged into one, so that a long
// run with thousands of repeats still draws a few rectangles.
class MarkRun {
public:
    MarkRun(const Panel& panel, double top, double height, const char* colour)
        : panel_(panel), top_(top), height_(height), colour_(colour) {}
    // The last run has no later mark to push it out, so it is drawn when the object goes out of
    // scope. The panel must still exist then.
    ~MarkRun() { flush(); }

    void add(double from_s, double to_s) {
        // The distance is measured in pixels, and calls have to come in time order. On a 740 s
        // axis, marks at 10 to 10.01 s and 10.9 to 10.91 s are less than a pixel apart and become
        // one from 10 to 10.91 s.
        if (open_ && panel_.px(from_s) <= panel_.px(to_s_) + 1.0) {
            to_s_ = std::max(to_s_, to_s);
            return;
        }
        flush();
        open_ = true;
        from_s_ = from_s;
        to_s_ = to_s;
    }

private:
    void flush() {
        if (open_) {
            panel_.band(from_s_, to_s_, top_, height_, colour_);
        }
        open_ = false;
    }

    const Panel& panel_;
    double top_;
    double height_;
    const char* colour_;
    bool open_ = false;
    double from_s_ = 0.0;
    double to_s_ = 0.0;
};

// Where the stream was unhealthy: a light band over both panels where the
// runtime's timestamps jump, and a strip along the top where samples
// repeat the one before.
void drawMarks(const std::vector<Sample>& samples, const Panel& panel) {
    QualityMeter meter;
    std::vector<bool> repeated;
    repeated.reserve(samples.size());
    for (const Sample& s : samples) {
        // lastRepeated() is read right after each add(), and gapsAfter() once all samples are in,
        // so the meter has to see them in order.
        meter.add(s);
        // Without a timestamp a repeat may be a headset at rest: unmarked.
        repeated.push_back(meter.lastRepeated() && !std::isnan(s.timestamp_s));
    }
    const std::vector<bool> gaps = meter.gapsAfter();
    {
        // This block ends the object, and so writes its last band, before the strip is begun; in
        // one scope the strip, destroyed first, could end up beneath that band. The height, 2 *
        // 230 + 70 = 530, spans both panels and the space between them, and one panel's px()
        // serves both because they share the time range.
        MarkRun bands(panel, kTop, 2 * kPanelHeight + kPanelGap, kGapColour);
        for (std::size_t i = 1; i < samples.size(); ++i) {
            if (gaps[i]) {
                bands.add(samples[i - 1].elapsed_s, samples[i].elapsed_s);
            }
        }
    }
    constexpr double kStrip = 6;
    MarkRun strip(panel, kTop, kStrip, kRepeatColour);
    // Entry i stands for the stretch from sample i - 1 to sample i, so the first sample has no
    // mark.
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (repeated[i]) {
            strip.add(samples[i - 1].elapsed_s, samples[i].elapsed_s);
        }
    }
}

void markLegend(std::ostringstream& svg) {
    const double x = kLeft + Panel::plotWidth() + 18;
    // Comes to 60 + 230 + 35 - 14 = 311, which puts both entries beside the space between the
    // panels, below the upper legend and above the lower one.
    const double y = kTop + kPanelHeight + kPanelGap / 2 - 14;
    svg << "<rect x=\"" << x << "\" y=\"" << y - 8 << "\" width=\"26\" height=\"10\" fill=\""
        << kRepeatColour << "\" fill-opacity=\"0.35\"/>\n"
        << "<text x=\"" << x + 32 << "\" y=\"" << y + 1 << "\">repeat</text>\n"
        << "<rect x=\"" << x << "\" y=\"" << y + 10 << "\" width=\"26\" height=\"10\" fill=\""
        << kGapColour << "\" fill-opacity=\"0.35\"/>\n"
        << "<text x=\"" << x + 32 << "\" y=\"" << y + 19 << "\">gap</text>\n";
}

}  // namespace

std::string renderSvgPlot(const std::vector<Sample>& samples, const std::string& title,
                          const std::string& timeLabel) {
    // The clock starts at the first sample, so the axis starts at 0 there;
    // one sample (or none) still gets a second of axis to sit on.
    const double last = samples.empty() ? 0.0 : samples.back().elapsed_s;
    // The last sample's time is the axis end, so the samples have to be in time order. The
    // fallback to 1 also covers several samples all at 0 s, where px() would divide by 0.
    const Range time = {0.0, samples.size() > 1 && last > 0.0 ? last : 1.0};

    std::ostringstream svg;
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth << "\" height=\""
        << kHeight << "\" viewBox=\"0 0 " << kWidth << ' ' << kHeight
        << "\" font-family=\"sans-serif\" font-size=\"12\">\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
        << "<text x=\"" << kWidth / 2 << "\" y=\"30\" text-anchor=\"middle\" font-size=\"16\">"
        << escapeXml(title) << "</text>\n";

    const Panel gyroscope(svg, kTop, time, valueRange(samples, true));
    gyroscope.frame("gyroscope (rad/s)", false);
    const Panel accelerometer(svg, kTop + kPanelHeight + kPanelGap, time,
                              valueRange(samples, false));
    // The two escaped bytes are a superscript two in UTF-8, the encoding the XML header declares;
    // escapeXml() lets them through.
    accelerometer.frame("accelerometer (m/s\xC2\xB2)", true);
    // After both frames, whose filled rectangles would hide the marks, and before the curves,
    // which stay readable on top.
    drawMarks(samples, gyroscope);
    for (int axis = 0; axis < 3; ++axis) {
        gyroscope.series(samples, axis, true, std::string("gyro_") + kAxisNames[axis]);
        accelerometer.series(samples, axis, false, std::string("accel_") + kAxisNames[axis]);
    }
    gyroscope.legend("gyro ");
    accelerometer.legend("accel ");
    markLegend(svg);
    svg << "<text x=\"" << kLeft + (kWidth - kLeft - kRight) / 2 << "\" y=\"" << kHeight - 12
        << "\" text-anchor=\"middle\">" << escapeXml(timeLabel) << "</text>\n"
        << "</svg>\n";
    return svg.str();
}

}  // namespace probe
