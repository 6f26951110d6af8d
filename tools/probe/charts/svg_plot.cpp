/*
 * Draws a recorded run as one SVG string, in the order the shapes must stack, since later elements
 * cover earlier ones: panel frames, marks, series, then legends and labels. Panel turns time and
 * value into coordinates, and both panels share one time range, so marks that span both can take
 * their x from either. Runs of up to kEveryRowUpTo rows are drawn row by row; longer ones come
 * from the recorder's columns, merged once more to one per pixel. Everything writes to the one
 * stream that renderSvgPlot owns.
 */
#include "charts/svg_plot.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <tuple>

namespace probe {
namespace {

constexpr double kWidth = 960;
// The vertical layout is 60 + 230 + 70 + 230 = 590, which leaves 50 below the panels for the tick
// labels and the time label.
constexpr double kHeight = 640;
constexpr double kLeft = 90;
constexpr double kRight = 130;
constexpr double kTop = 60;
constexpr double kPanelHeight = 230;
constexpr double kPanelGap = 70;
constexpr double kGapFactor = 1.5;
constexpr double kBandMinimum_px = 3;
const char* const kAxisColours[3] = {"#d62728", "#2ca02c", "#1f77b4"};
const char* const kAxisNames[3] = {"x", "y", "z"};
const char* const kRepeatColour = "#f2b134";
const char* const kGapColour = "#6baed6";
// A series equal to an earlier one is drawn dashed over it, so that both
// colours show where the lines lie on each other.
const char* const kOverlapDash = "5 5";

double plotWidth() {
    // 960 - 90 - 130 = 740. The recorder's kColumns is twice this, so a change to the width here
    // needs one there too.
    return kWidth - kLeft - kRight;
}

// One plot area. It keeps a reference to the stream, which must outlive it, and both ranges must
// be wider than 0, as px and py divide by their widths.
class Panel {
public:
    Panel(std::ostringstream& svg, double top, Range x, Range y)
        : svg_(svg), top_(top), x_(x), y_(y) {}

    double px(double x) const { return kLeft + (x - x_.low) / (x_.high - x_.low) * plotWidth(); }
    // SVG's y grows downwards, so the offset is taken from the bottom edge: y_.low lands at top_ +
    // 230 and y_.high at top_.
    double py(double y) const {
        return top_ + kPanelHeight - (y - y_.low) / (y_.high - y_.low) * kPanelHeight;
    }
    double top() const { return top_; }

    void frame(const std::string& yLabel, bool timeLabels) const {
        svg_ << "<rect x=\"" << kLeft << "\" y=\"" << top_ << "\" width=\"" << plotWidth()
             << "\" height=\"" << kPanelHeight << "\" fill=\"#fbfbfb\" stroke=\"#444\"/>\n";
        // Ticks sit on multiples of the step, from the first one inside the range. For -1 to 1 the
        // step is 0.5, which gives -1, -0.5, 0, 0.5 and 1.
        const double yStep = niceStep(y_.high - y_.low, 5);
        for (double v = std::ceil(y_.low / yStep) * yStep; v <= y_.high; v += yStep) {
            svg_ << "<line x1=\"" << kLeft << "\" x2=\"" << kLeft + plotWidth() << "\" y1=\""
                 << py(v) << "\" y2=\"" << py(v) << "\" stroke=\"#ddd\"/>\n"
                 << "<text x=\"" << kLeft - 8 << "\" y=\"" << py(v) + 4 << "\" text-anchor=\"end\">"
                 << svgNumber(v) << "</text>\n";
        }
        const double xStep = niceStep(x_.high - x_.low, 8);
        for (double v = std::ceil(x_.low / xStep) * xStep; v <= x_.high; v += xStep) {
            svg_ << "<line x1=\"" << px(v) << "\" x2=\"" << px(v) << "\" y1=\"" << top_
                 << "\" y2=\"" << top_ + kPanelHeight << "\" stroke=\"#eee\"/>\n";
            if (timeLabels) {
                svg_ << "<text x=\"" << px(v) << "\" y=\"" << top_ + kPanelHeight + 18
                     << "\" text-anchor=\"middle\">" << svgNumber(v) << "</text>\n";
            }
        }
        svg_ << "<text transform=\"translate(" << kLeft - 62 << "," << top_ + kPanelHeight / 2
             << ") rotate(-90)\" text-anchor=\"middle\">" << escapeXml(yLabel) << "</text>\n";
    }

    // Every row while there are few; else each pixel column's lowest and
    // highest value in the order they came, so that spikes survive.
    void series(const PlotRecorder& plot, int series, const std::string& id, bool dashed) const {
        const int axis = series % 3;
        svg_ << "<polyline class=\"series\" id=\"" << id << "\" fill=\"none\" stroke=\""
             << kAxisColours[axis] << "\" stroke-width=\"1.5\""
             << (dashed ? std::string(" stroke-dasharray=\"") + kOverlapDash + "\"" : "")
             << " points=\"";
        // A point that is not finite is left out, so the line runs straight from the point before
        // it to the one after.
        auto point = [&](double t, double v) {
            if (std::isfinite(t) && std::isfinite(v)) {
                svg_ << svgNumber(px(t)) << ',' << svgNumber(py(v)) << ' ';
            }
        };
        if (plot.count() <= kEveryRowUpTo) {
            for (const Sample& s : plot.everyRow()) {
                point(plot.chartTime(s), seriesValue(s, series));
            }
        } else {
            forEachPixel(plot.timeline(), [&](const PlotColumn& c) {
                // The two extremes are drawn in order of time; otherwise the line would run
                // backwards inside the pixel.
                const bool lowFirst = c.lowAt_s[series] <= c.highAt_s[series];
                point(lowFirst ? c.lowAt_s[series] : c.highAt_s[series],
                      lowFirst ? c.low[series] : c.high[series]);
                // Extremes that share a time, as in a column of one row, give one point only.
                if (c.lowAt_s[series] != c.highAt_s[series]) {
                    point(lowFirst ? c.highAt_s[series] : c.lowAt_s[series],
                          lowFirst ? c.high[series] : c.low[series]);
                }
            });
        }
        svg_ << "\"/>\n";
        // A line needs two points; a lone sample shows as a dot.
        if (plot.count() == 1) {
            const Sample& s = plot.everyRow().front();
            if (std::isfinite(seriesValue(s, series))) {
                svg_ << "<circle cx=\"" << svgNumber(px(plot.chartTime(s))) << "\" cy=\""
                     << svgNumber(py(seriesValue(s, series))) << "\" r=\"3\" fill=\""
                     << kAxisColours[axis] << "\"/>\n";
            }
        }
    }

    // The timeline's columns merged per pixel column, in time order.
    template <typename Draw>
    void forEachPixel(const ColumnTimeline& timeline, Draw draw) const {
        PlotColumn pixel;
        long pixelAt = -1;
        for (const PlotColumn& c : timeline.columns()) {
            if (c.count == 0) {
                continue;
            }
            // A column belongs wholly to the pixel its first time falls in, even if its last time
            // reaches into the next.
            const auto here = static_cast<long>(std::floor(px(c.first_s)));
            // The count is 0 only before the first filled column, so no empty pixel is drawn.
            if (here != pixelAt && pixel.count > 0) {
                draw(pixel);
                pixel = PlotColumn{};
            }
            pixelAt = here;
            pixel.merge(c);
        }
        // The loop draws a pixel when the next one begins, so the last one is still waiting here.
        if (pixel.count > 0) {
            draw(pixel);
        }
    }

    void legend(const PlotRecorder& plot, int firstSeries, const std::string& prefix) const {
        for (int axis = 0; axis < 3; ++axis) {
            const double y = top_ + 20 + axis * 22;
            const double x = kLeft + plotWidth() + 18;
            // The answer is a series number from 0 to 5, reduced to an axis for the name: if
            // series 4 equals series 3, the label reads "accel y (= x)".
            const int same = plot.sameAs(firstSeries + axis);
            svg_ << "<line x1=\"" << x << "\" x2=\"" << x + 26 << "\" y1=\"" << y << "\" y2=\"" << y
                 << "\" stroke=\"" << kAxisColours[axis] << "\" stroke-width=\"3\""
                 << (same >= 0 ? std::string(" stroke-dasharray=\"") + kOverlapDash + "\"" : "")
                 << "/>\n<text x=\"" << x + 32 << "\" y=\"" << y + 4 << "\">" << prefix
                 << kAxisNames[axis]
                 << (same >= 0 ? std::string(" (= ") + kAxisNames[same % 3] + ")" : "")
                 << "</text>\n";
        }
    }

private:
    std::ostringstream& svg_;
    double top_;
    Range x_;
    Range y_;
};

// Marks over time ranges, neighbouring ones merged into one, so that a long
// run with thousands of repeats still draws a few rectangles.
class MarkRun {
public:
    // The stream and the panel are kept by reference and must outlive this object, since its
    // destructor still writes.
    MarkRun(std::ostringstream& svg, const Panel& panel, double top, double height,
            const char* colour, double minimum_px)
        : svg_(svg),
          panel_(panel),
          top_(top),
          height_(height),
          colour_(colour),
          minimum_px_(minimum_px) {}
    // The last mark is still open when the adding ends; without this it would not be written.
    ~MarkRun() { flush(); }

    // Ranges must come in order of their start, as only the latest mark is open for merging.
    void add(double from_s, double to_s) {
        // This counts ranges, not rectangles: one that is merged into the open mark counts as
        // well.
        ++count_;
        // Ranges up to one unit apart join. At 10 units per second, a mark ending at 5.1 s takes
        // in a range from 5.15 s, half a unit on, but not one from 5.25 s.
        if (open_ && panel_.px(from_s) <= panel_.px(to_s_) + 1.0) {
            // A range that ends inside the open mark must not shorten it.
            to_s_ = std::max(to_s_, to_s);
            return;
        }
        flush();
        open_ = true;
        from_s_ = from_s;
        to_s_ = to_s;
    }
    long count() const { return count_; }

private:
    void flush() {
        if (!open_) {
            return;
        }
        // A narrow mark is widened about its middle: from 200 to 201 with a minimum of 3, it
        // covers 199 to 202. A wider one keeps its own ends.
        const double width = std::max(minimum_px_, panel_.px(to_s_) - panel_.px(from_s_));
        const double left = (panel_.px(from_s_) + panel_.px(to_s_) - width) / 2;
        svg_ << "<rect class=\"mark\" x=\"" << svgNumber(left) << "\" y=\"" << top_ << "\" width=\""
             << svgNumber(width) << "\" height=\"" << height_ << "\" fill=\"" << colour_
             << "\" fill-opacity=\"0.5\"/>\n";
        open_ = false;
    }

    std::ostringstream& svg_;
    const Panel& panel_;
    double top_;
    double height_;
    const char* colour_;
    double minimum_px_;
    bool open_ = false;
    long count_ = 0;
    double from_s_ = 0.0;
    double to_s_ = 0.0;
};

struct MarkCounts {
    long gaps;
    long repeats;
};

// A band over both panels where the runtime's timestamps jump, and a strip
// along the top where rows repeat the one before.
MarkCounts drawMarks(std::ostringstream& svg, const PlotRecorder& plot, const Panel& panel,
                     const Quality& quality) {
    // At 200 Hz the typical step is 5 ms, so a step above 7.5 ms is a gap. Without a finite rate
    // the step is infinite and nothing exceeds it.
    const double typicalStep_s =
        std::isfinite(quality.runtimeRate_hz) ? 1.0 / quality.runtimeRate_hz : INFINITY;
    MarkCounts counts = {};
    {
        // The block ends the bands' life before the strip begins, so their last rectangle is
        // written first and the strip lies on top.
        MarkRun bands(svg, panel, kTop, 2 * kPanelHeight + kPanelGap, kGapColour, kBandMinimum_px);
        // A column offers only its widest step, so several gaps that end within one column give
        // one band.
        for (const PlotColumn& c : plot.timeline().columns()) {
            if (c.widestStep_s > kGapFactor * typicalStep_s) {
                bands.add(c.widestFrom_s, c.widestTo_s);
            }
        }
        counts.gaps = bands.count();
    }
    constexpr double kStrip = 6;
    MarkRun strip(svg, panel, kTop, kStrip, kRepeatColour, 1.0);
    for (const PlotColumn& c : plot.timeline().columns()) {
        if (c.repeated) {
            // The column's whole stretch of time is marked, even if just one of its rows repeated.
            strip.add(c.first_s, c.last_s);
        }
    }
    // Taken before the strip's destructor writes its last rectangle, which does not change the
    // count.
    counts.repeats = strip.count();
    return counts;
}

void markLegend(std::ostringstream& svg, const MarkCounts& counts) {
    const double x = kLeft + plotWidth() + 18;
    // This is 60 + 230 + 35 - 14 = 311, beside the gap between the panels and clear of both their
    // legends.
    double y = kTop + kPanelHeight + kPanelGap / 2 - 14;
    // make_tuple turns the names into plain pointers, which gives both entries the same type, as
    // the braced list requires.
    for (const auto& [count, colour, name] :
         {std::make_tuple(counts.repeats, kRepeatColour, "repeat"),
          std::make_tuple(counts.gaps, kGapColour, "gap")}) {
        if (count == 0) {
            continue;
        }
        svg << "<rect x=\"" << x << "\" y=\"" << y - 8 << "\" width=\"26\" height=\"10\" fill=\""
            << colour << "\" fill-opacity=\"0.5\"/>\n"
            << "<text x=\"" << x + 32 << "\" y=\"" << y + 1 << "\">" << name << "</text>\n";
        // Only a drawn entry moves down, so a lone "gap" takes the first place.
        y += 18;
    }
}

// The pose fallback's accelerometer is a constant, not a measurement: said
// inside its panel and under its legend.
void nominalGravityNote(std::ostringstream& svg, const Panel& accelerometer) {
    // The offset of 94 for the second text lies below the last legend row, which is at 20 + 2 * 22
    // = 64.
    svg << "<text class=\"nominal\" x=\"" << kLeft + 10 << "\" y=\""
        << accelerometer.top() + kPanelHeight / 2
        << "\" fill=\"#555\" font-style=\"italic\">nominal gravity (0, -9.81, 0) of the pose "
           "fallback: not measured</text>\n"
        << "<text x=\"" << kLeft + plotWidth() + 18 << "\" y=\"" << accelerometer.top() + 94
        << "\" fill=\"#555\" font-style=\"italic\">not measured</text>\n";
}

}  // namespace

std::string renderSvgPlot(const PlotRecorder& plot, const std::string& title,
                          const Quality& quality) {
    // The clock starts at the first sample, so the axis starts at 0 there;
    // one sample (or none) still gets a second of axis to sit on.
    const double last = plot.last_s();
    // Several rows that all share one time also get the 1 s axis, since a width of 0 would make px
    // divide by zero.
    const Range time = {0.0, plot.count() > 1 && last > 0.0 ? last : 1.0};

    std::ostringstream svg;
    svg << svgHead(kWidth, kHeight, title);
    const Panel gyroscope(svg, kTop, time, plot.valueRange(true));
    gyroscope.frame("gyroscope (rad/s)", false);
    const Panel accelerometer(svg, kTop + kPanelHeight + kPanelGap, time, plot.valueRange(false));
    accelerometer.frame("accelerometer (m/s\xC2\xB2)", true);
    // Drawn before the series, so that the lines stay visible over the coloured areas.
    const MarkCounts marks = drawMarks(svg, plot, gyroscope, quality);
    // Axes go in ascending order because a dashed series has to come after the earlier one it
    // equals; a solid line on top would hide it.
    for (int axis = 0; axis < 3; ++axis) {
        gyroscope.series(plot, axis, std::string("gyro_") + kAxisNames[axis],
                         plot.sameAs(axis) >= 0);
        accelerometer.series(plot, 3 + axis, std::string("accel_") + kAxisNames[axis],
                             plot.sameAs(3 + axis) >= 0);
    }
    gyroscope.legend(plot, 0, "gyro ");
    accelerometer.legend(plot, 3, "accel ");
    markLegend(svg, marks);
    if (quality.nominalAccelerometer) {
        nominalGravityNote(svg, accelerometer);
    }
    svg << "<text x=\"" << kLeft + plotWidth() / 2 << "\" y=\"" << kHeight - 12
        << "\" text-anchor=\"middle\">" << escapeXml(plot.timeLabel()) << "</text>\n"
        << "</svg>\n";
    return svg.str();
}

}  // namespace probe
