/*
 * Draws the analysis as an SVG with two log-log panels side by side, axes 0 to 2 in the first and
 * 3 to 5 in the second. For each panel, the curves and fitted values are scanned for their range
 * first, because LogPanel needs fixed limits before it can turn a value into a pixel. Its methods
 * then append elements to one shared stream, and later elements cover earlier ones, so the frame
 * and shading come before the curves, fitted lines and marks. Each axis must have a curve with at
 * least one point and a model fitted to that same curve.
 */
#include "analysis/allan_plot.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "charts/svg_text.h"

namespace probe {
namespace {

constexpr double kWidth = 960;
constexpr double kHeight = 560;
constexpr double kTop = 60;
constexpr double kPanelWidth = 360;
constexpr double kPanelHeight = 360;
// The panels span 90 to 450 and 550 to 910. The 100 pixels between them hold the second panel's
// tick labels and its rotated axis title.
constexpr double kLefts[2] = {90, 550};
const char* const kColours[3] = {"#d62728", "#2ca02c", "#1f77b4"};

struct LogRange {
    double low;  // powers of ten, whole
    double high;
};

LogRange decadesAround(double low, double high) {
    // The negated tests also catch NaN and the untouched limits (infinity and 0) that panel passes
    // when no deviation is positive. Such a chart gets a fixed range, 0.001 to 1.
    if (!(low > 0.0) || !(high >= low)) {
        return {-3.0, 0.0};
    }
    // A value a rounding away from a power of ten is on it: the median step
    // of sample times near 2^15 s reads 0.000999999..., which must not start
    // the chart a decade early.
    constexpr double kOnADecade = 1e-6;
    // For 0.002 to 45 the logarithms are -2.70 and 1.65, which gives the decades -3 to 2.
    const double from = std::floor(std::log10(low) + kOnADecade);
    const double to = std::ceil(std::log10(high) - kOnADecade);
    // At least one decade wide, because px and py divide by the width.
    return {from, std::max(to, from + 1.0)};
}

// Maps values to pixels within one panel and writes the panel's elements. It keeps a reference to
// the stream, which must outlive it; that is also why const methods can write.
class LogPanel {
public:
    LogPanel(std::ostringstream& svg, double left, LogRange tau, LogRange deviation)
        : svg_(svg), left_(left), tau_(tau), deviation_(deviation) {}

    // With left 90 and decades -3 to 2, a time of 0.1 s lies 2/5 of the way across, at 234. The
    // argument must be positive to have a logarithm.
    double px(double tau_s) const {
        return left_ + (std::log10(tau_s) - tau_.low) / (tau_.high - tau_.low) * kPanelWidth;
    }
    // SVG's y grows downwards, so the height is subtracted from the bottom edge at 420. With
    // decades -4 to -1, a deviation of 0.01 lies at 420 - 240 = 180.
    double py(double deviation) const {
        return kTop + kPanelHeight -
               (std::log10(deviation) - deviation_.low) / (deviation_.high - deviation_.low) *
                   kPanelHeight;
    }

    void frame(const std::string& title, const std::string& yLabel) const {
        svg_ << "<rect x=\"" << left_ << "\" y=\"" << kTop << "\" width=\"" << kPanelWidth
             << "\" height=\"" << kPanelHeight << "\" fill=\"#fbfbfb\" stroke=\"#444\"/>\n";
        for (double e = tau_.low; e <= tau_.high; ++e) {
            const double x = px(std::pow(10.0, e));
            svg_ << "<line x1=\"" << svgNumber(x) << "\" x2=\"" << svgNumber(x) << "\" y1=\""
                 << kTop << "\" y2=\"" << kTop + kPanelHeight << "\" stroke=\"#ddd\"/>\n"
                 << "<text x=\"" << svgNumber(x) << "\" y=\"" << kTop + kPanelHeight + 18
                 << "\" text-anchor=\"middle\">1e" << svgNumber(e) << "</text>\n";
        }
        for (double e = deviation_.low; e <= deviation_.high; ++e) {
            const double y = py(std::pow(10.0, e));
            svg_ << "<line x1=\"" << left_ << "\" x2=\"" << left_ + kPanelWidth << "\" y1=\""
                 << svgNumber(y) << "\" y2=\"" << svgNumber(y) << "\" stroke=\"#ddd\"/>\n"
                 << "<text x=\"" << left_ - 6 << "\" y=\"" << svgNumber(y + 4)
                 << "\" text-anchor=\"end\">1e" << svgNumber(e) << "</text>\n";
        }
        svg_ << "<text x=\"" << left_ + kPanelWidth / 2 << "\" y=\"" << kTop - 10
             << "\" text-anchor=\"middle\" font-size=\"14\">" << escapeXml(title) << "</text>\n"
             << "<text x=\"" << left_ + kPanelWidth / 2 << "\" y=\"" << kTop + kPanelHeight + 40
             << "\" text-anchor=\"middle\">cluster time \xCF\x84 (s)</text>\n"
             << "<text transform=\"translate(" << left_ - 58 << "," << kTop + kPanelHeight / 2
             << ") rotate(-90)\" text-anchor=\"middle\">" << escapeXml(yLabel) << "</text>\n";
    }

    // Cluster times past a tenth of the recording: too few clusters to use.
    void unused(double from_s) const {
        // Clamped to the panel: a start past the right edge leaves a rectangle of zero width, and
        // one before the left edge shades it all. With decades -3 to 2 and left 90, 60 s falls at
        // about 434.
        const double x = std::max(left_, std::min(px(from_s), left_ + kPanelWidth));
        svg_ << "<rect class=\"unused\" x=\"" << svgNumber(x) << "\" y=\"" << kTop << "\" width=\""
             << svgNumber(left_ + kPanelWidth - x) << "\" height=\"" << kPanelHeight
             << "\" fill=\"#000\" fill-opacity=\"0.06\"/>\n";
    }

    void curve(const std::vector<noise::AllanPoint>& points, const char* colour,
               const std::string& id) const {
        svg_ << "<polyline class=\"allan\" id=\"" << id << "\" fill=\"none\" stroke=\"" << colour
             << "\" stroke-width=\"1.5\" points=\"";
        for (const noise::AllanPoint& p : points) {
            // Zero has no place on a log axis; the polyline then joins the neighbouring points
            // directly.
            if (p.deviation > 0.0) {
                svg_ << svgNumber(px(p.tau_s)) << ',' << svgNumber(py(p.deviation)) << ' ';
            }
        }
        svg_ << "\"/>\n";
    }

    // Each point's 68% interval, a vertical bar.
    void intervals(const std::vector<noise::AllanPoint>& points, const char* colour) const {
        svg_ << "<path class=\"interval\" stroke=\"" << colour
             << "\" stroke-opacity=\"0.45\" stroke-width=\"1\" d=\"";
        for (const noise::AllanPoint& p : points) {
            const double error = noise::relativeError(p);
            // A single cluster has an error of 1, which would put the bar's lower end at 0. With
            // 51 clusters the error is 0.1 and the bar runs from 0.9 to 1.1 times the deviation.
            if (p.deviation > 0.0 && error < 1.0) {
                svg_ << 'M' << svgNumber(px(p.tau_s)) << ','
                     << svgNumber(py(p.deviation * (1.0 - error))) << 'V'
                     << svgNumber(py(p.deviation * (1.0 + error)));
            }
        }
        svg_ << "\"/>\n";
    }

    // A line of `slope` through (tau_s, deviation), from `from_s` to `to_s`.
    void line(double slope, double tau_s, double deviation, double from_s, double to_s,
              const char* colour) const {
        // A power law is straight on log-log axes, so two ends are enough. With slope -0.5 through
        // 0.02 at 1 s, the line is at 0.01 at 4 s.
        auto at = [&](double t) { return deviation * std::pow(t / tau_s, slope); };
        svg_ << "<line class=\"fit\" x1=\"" << svgNumber(px(from_s)) << "\" y1=\""
             << svgNumber(py(at(from_s))) << "\" x2=\"" << svgNumber(px(to_s)) << "\" y2=\""
             << svgNumber(py(at(to_s))) << "\" stroke=\"" << colour
             << "\" stroke-width=\"1\" stroke-dasharray=\"5 4\"/>\n";
    }

    void mark(const char* shape, double tau_s, double deviation, const char* colour) const {
        const double x = px(tau_s);
        const double y = py(deviation);
        // Made a std::string so that the text is compared and not the pointers. A name that
        // matches none of the four gets the triangle.
        if (std::string(shape) == "circle") {
            svg_ << "<circle class=\"read\" cx=\"" << svgNumber(x) << "\" cy=\"" << svgNumber(y)
                 << "\" r=\"4\" fill=\"white\" stroke=\"" << colour << "\" stroke-width=\"2\"/>\n";
        } else if (std::string(shape) == "cross") {
            svg_ << "<path class=\"crossing\" d=\"M" << svgNumber(x - 5) << ',' << svgNumber(y - 5)
                 << "L" << svgNumber(x + 5) << ',' << svgNumber(y + 5) << "M" << svgNumber(x - 5)
                 << ',' << svgNumber(y + 5) << "L" << svgNumber(x + 5) << ',' << svgNumber(y - 5)
                 << "\" stroke=\"" << colour << "\" stroke-width=\"2\"/>\n";
        } else if (std::string(shape) == "square") {
            svg_ << "<rect class=\"read\" x=\"" << svgNumber(x - 4) << "\" y=\"" << svgNumber(y - 4)
                 << "\" width=\"8\" height=\"8\" fill=\"white\" stroke=\"" << colour
                 << "\" stroke-width=\"2\"/>\n";
        } else if (std::string(shape) == "diamond") {
            svg_ << "<polygon class=\"read\" points=\"" << svgNumber(x) << ',' << svgNumber(y - 5)
                 << ' ' << svgNumber(x - 5) << ',' << svgNumber(y) << ' ' << svgNumber(x) << ','
                 << svgNumber(y + 5) << ' ' << svgNumber(x + 5) << ',' << svgNumber(y)
                 << "\" fill=\"white\" stroke=\"" << colour << "\" stroke-width=\"2\"/>\n";
        } else {
            svg_ << "<polygon class=\"read\" points=\"" << svgNumber(x) << ',' << svgNumber(y - 5)
                 << ' ' << svgNumber(x - 5) << ',' << svgNumber(y + 4) << ' ' << svgNumber(x + 5)
                 << ',' << svgNumber(y + 4) << "\" fill=\"white\" stroke=\"" << colour
                 << "\" stroke-width=\"2\"/>\n";
        }
    }

private:
    std::ostringstream& svg_;
    double left_;
    LogRange tau_;
    LogRange deviation_;
};

void panel(std::ostringstream& svg, const Analysis& a, int sensor) {
    double tauLow = INFINITY, tauHigh = 0.0, low = INFINITY, high = 0.0;
    for (int axis = 3 * sensor; axis < 3 * sensor + 3; ++axis) {
        for (const noise::AllanPoint& p : a.axes[axis].curve) {
            tauLow = std::min(tauLow, p.tau_s);
            tauHigh = std::max(tauHigh, p.tau_s);
            if (p.deviation > 0.0) {
                // An error of 1 would bring the lower limit to 0 and lose the range, so at most
                // half the deviation is taken off.
                low = std::min(low, p.deviation * (1.0 - std::min(0.5, noise::relativeError(p))));
                high = std::max(high, p.deviation * (1.0 + noise::relativeError(p)));
            }
        }
        const noise::NoiseModel& m = a.axes[axis].model;
        // The read-off marks sit at these heights and may lie above the curves, so the chart must
        // reach them. Terms without a value are NaN and are passed over.
        for (double value : {m.noiseDensity, m.randomWalk, m.quantization, m.rateRamp}) {
            if (std::isfinite(value)) {
                high = std::max(high, value);
            }
        }
    }
    // The random walk is read off at 3 s, the longest of the read-off times, so the chart extends
    // that far even for a short recording.
    const LogRange tau = decadesAround(tauLow, std::max(tauHigh, 3.0));
    const LogPanel p(svg, kLefts[sensor], tau, decadesAround(low, high));
    const std::string unit = valueUnit(3 * sensor);
    p.frame(std::string(sensorOf(3 * sensor)), "Allan deviation \xCF\x83(\xCF\x84) (" + unit + ")");
    p.unused(noise::kLongestUsableFraction * a.sampling.duration_s);
    for (int axis = 3 * sensor; axis < 3 * sensor + 3; ++axis) {
        const char* colour = kColours[axis % 3];
        const AxisAnalysis& x = a.axes[axis];
        p.intervals(x.curve, colour);
        p.curve(x.curve, colour, std::string(sensorOf(axis)) + "_" + axisName(axis));
        const noise::NoiseModel& m = x.model;
        const double first = x.curve.front().tau_s;
        // usablePoints is a count, so the last fitted point is one below it.
        const double last = x.curve[static_cast<std::size_t>(m.usablePoints - 1)].tau_s;
        // Each term's line over the cluster times it rules, and through its
        // read-off point.
        auto term = [&](noise::Term t, double slope, const char* shape) {
            // At its read-off time a term's variance factor is 1 (for the walk, 3 / 3), so the
            // height equals the square root of the coefficient, the reported value itself.
            const double at = noise::readOffTau(t);
            const double value = std::sqrt(m.coefficient[t] * noise::termVariance(t, at));
            const std::vector<int>& on = m.dominant[t];
            // The indices were stored in ascending order, so the first and last give the shortest
            // and longest time. White noise can be fitted without ruling anywhere; its line then
            // covers all the fitted points.
            const double from =
                on.empty() ? first : x.curve[static_cast<std::size_t>(on.front())].tau_s;
            const double to =
                on.empty() ? last : x.curve[static_cast<std::size_t>(on.back())].tau_s;
            // Stretched to include the read-off time, so that the mark lies on its line: a term
            // that rules from 0.01 to 0.2 s and is read at 1 s is drawn from 0.01 to 1 s.
            p.line(slope, at, value, std::min(from, at), std::max(to, at), colour);
            p.mark(shape, at, value, colour);
        };
        if (m.coefficient[noise::kWhite] > 0.0) {
            term(noise::kWhite, -0.5, "circle");
        }
        if (m.seen[noise::kQuantization]) {
            term(noise::kQuantization, -1.0, "diamond");
        }
        if (m.seen[noise::kWalk]) {
            term(noise::kWalk, 0.5, "triangle");
            // Both lines have the same height here, so the white-noise one is enough. For N = 0.03
            // and K = 0.01 they meet at 5.2 s, where each variance is 0.000173 and the deviation
            // 0.0132.
            p.mark("cross", m.crossingTau_s,
                   std::sqrt(m.coefficient[noise::kWhite] / m.crossingTau_s), colour);
        }
        if (m.seen[noise::kRamp]) {
            term(noise::kRamp, 1.0, "diamond");
        }
        // Multiplying by 0.664 undoes the division in fitNoiseModel and puts the square on the
        // curve's lowest point. The two factors must stay equal.
        p.mark("square", m.biasInstabilityTau_s, m.biasInstability * 0.664, colour);
        const double y = kTop + 16 + (axis % 3) * 18;
        const double legendX = kLefts[sensor] + kPanelWidth - 60;
        svg << "<line x1=\"" << legendX << "\" x2=\"" << legendX + 22 << "\" y1=\"" << y
            << "\" y2=\"" << y << "\" stroke=\"" << colour << "\" stroke-width=\"3\"/>\n"
            << "<text x=\"" << legendX + 28 << "\" y=\"" << y + 4 << "\">" << axisName(axis)
            << "</text>\n";
    }
}

}  // namespace

std::string renderAllanPlot(const Analysis& a) {
    std::ostringstream svg;
    svg << svgHead(kWidth, kHeight, "Allan deviation of " + a.path);
    panel(svg, a, 0);
    panel(svg, a, 1);
    // The times named in this caption repeat those in readOffTau and must change with them. The
    // literals are split after \x9A because a hex escape takes in all the hex digits that follow,
    // and the next character is a digit.
    svg << "<text x=\"" << kWidth / 2 << "\" y=\"" << kHeight - 20
        << "\" text-anchor=\"middle\" fill=\"#444\">dashed: the fitted lines; bars: 68% "
           "intervals; \xE2\x97\x8B N at \xCF\x84 = 1 s, \xE2\x96\xB3 K at 3 s, \xE2\x97\x87 Q at "
           "\xE2\x88\x9A"
           "3 s and R at \xE2\x88\x9A"
           "2 s, where seen; \xC3\x97 the N and K lines "
           "cross</text>\n"
        << "<text x=\"" << kWidth / 2 << "\" y=\"" << kHeight - 4
        << "\" text-anchor=\"middle\" fill=\"#444\">\xE2\x96\xA1 the minimum (B \xC3\x97 0.664); "
           "shaded: past a tenth of the recording, not used</text>\n"
        << "</svg>\n";
    return svg.str();
}

}  // namespace probe
