/*
 * Formats text and numbers for SVG and works out tick steps and axis ranges, without any shared
 * state. The head leaves the svg element open, so its caller has to write the end tag.
 */
#include "charts/svg_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace probe {

std::string escapeXml(const std::string& text) {
    std::string escaped;
    // Read as unsigned, so that UTF-8 bytes above 0x7F pass through instead of counting as below
    // 0x20.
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

std::string svgNumber(double value) {
    char text[32];
    // Rounding left over from summed tick steps would otherwise show as a label like 1e-17; -0.0
    // also becomes 0.
    std::snprintf(text, sizeof text, "%.6g", std::fabs(value) < 1e-12 ? 0.0 : value);
    return text;
}

double niceStep(double span, int count) {
    // Both arguments must be above 0 for the logarithm. A span of 12 over 8 ticks gives 1.5, which
    // is not below 1.5 and so becomes 2.
    const double raw = span / count;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    const double scaled = raw / power;
    return (scaled < 1.5 ? 1.0 : scaled < 3.5 ? 2.0 : scaled < 7.5 ? 5.0 : 10.0) * power;
}

Range padded(double low, double high) {
    // Equal ends of 50 give 45 to 55, and equal ends of 0 give -1 to 1.
    if (!(high > low)) {
        const double half = std::max(1.0, std::fabs(low) * 0.1);
        return {low - half, high + half};
    }
    const double pad = (high - low) * 0.08;
    return {low - pad, high + pad};
}

std::string svgHead(double width, double height, const std::string& title) {
    std::ostringstream svg;
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
        << "\" viewBox=\"0 0 " << width << ' ' << height
        << "\" font-family=\"sans-serif\" font-size=\"12\">\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
        << "<text x=\"" << width / 2 << "\" y=\"30\" text-anchor=\"middle\" font-size=\"16\">"
        << escapeXml(title) << "</text>\n";
    return svg.str();
}

}  // namespace probe
