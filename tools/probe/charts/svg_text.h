// What every chart of the probe writes the same way: text made safe for
// XML, numbers in their shortest plain form, tick steps and padded ranges.
#ifndef TAMBERLANE_PROBE_SVG_TEXT_H
#define TAMBERLANE_PROBE_SVG_TEXT_H

#include <string>

namespace probe {

std::string escapeXml(const std::string& text);
// Up to six significant digits; a value within 1e-12 of 0 is "0".
std::string svgNumber(double value);
// A step of 1, 2 or 5 times a power of ten giving about `count` ticks.
double niceStep(double span, int count);

struct Range {
    double low;
    double high;
};

// The range with 8% of room at each end; an empty one gets a unit around it.
Range padded(double low, double high);

// The XML declaration and the <svg> element of a chart, white, with its title.
std::string svgHead(double width, double height, const std::string& title);

}  // namespace probe

#endif
