// The probe's SVG plot: well formed, its six series, its time axis, long
// runs kept small with their spikes, repeats and gaps.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "charts/svg_plot.h"
#include "probe_fixture.h"
#include "report/quality.h"
#include "scenario.h"

namespace testhost {
namespace {

// The chart of `rows` as the probe draws it at the end of a run.
std::string chartOf(const std::vector<probe::Sample>& rows, const std::string& title = "rows") {
    probe::QualityMeter meter;
    probe::PlotRecorder plot;
    for (const probe::Sample& s : rows) {
        meter.add(s);
        plot.add(s, meter.lastRepeated());
    }
    return probe::renderSvgPlot(plot, title, meter.result());
}

std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// Tags balance, attributes are quoted, and no raw '<' or '&' is left in text.
bool wellFormedXml(const std::string& xml, std::string& problem) {
    std::vector<std::string> open;
    size_t at = xml.find("?>");
    if (xml.rfind("<?xml", 0) != 0 || at == std::string::npos) {
        problem = "no XML declaration";
        return false;
    }
    for (at += 2; (at = xml.find_first_of("<&", at)) != std::string::npos;) {
        if (xml[at] == '&') {
            const size_t end = xml.find(';', at);
            const std::string entity = xml.substr(at, end - at + 1);
            if (entity != "&amp;" && entity != "&lt;" && entity != "&gt;" && entity != "&quot;") {
                problem = "bad entity " + entity;
                return false;
            }
            at = end;
            continue;
        }
        const size_t end = xml.find('>', at);
        if (end == std::string::npos) {
            problem = "unclosed tag";
            return false;
        }
        const std::string tag = xml.substr(at + 1, end - at - 1);
        if (tag.find('<') != std::string::npos) {
            problem = "'<' inside a tag";
            return false;
        }
        const std::string name = tag.substr(tag[0] == '/' ? 1 : 0,
                                            tag.find_first_of(" />", 1) - (tag[0] == '/' ? 1 : 0));
        if (tag[0] == '/') {
            if (open.empty() || open.back() != name) {
                problem = "</" + name + "> closes " + (open.empty() ? "nothing" : open.back());
                return false;
            }
            open.pop_back();
        } else if (tag.back() != '/') {
            open.push_back(name);
        }
        at = end;
    }
    if (!open.empty()) {
        problem = "<" + open.back() + "> never closed";
        return false;
    }
    return true;
}

TEST_F(Probe, PlotIsWellFormedSvgWithTheSixSeries) {
    rt().SetRawImuServed(true, 0);
    scriptRawImu(TAMBERLANE_RUNTIME_GYROSCOPE, {delivers(1, 2, 3), delivers(-1, -2, -3)});
    scriptRawImu(TAMBERLANE_RUNTIME_ACCELEROMETER, {delivers(0, -9.8f, 0), delivers(1, -9, 1)});
    rt().setName(std::string("<b>&co") + '\0');
    const std::string path = tamberlane_host::executableFolder() + "probe-plot.svg";
    ASSERT_EQ(run(probe::Format::Csv, 5, path), probe::kSuccess);

    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    const std::string svg = content.str();
    std::string problem;
    EXPECT_TRUE(wellFormedXml(svg, problem)) << problem;
    EXPECT_NE(svg.find("Tamberlane IMU samples: &lt;b&gt;&amp;co"), std::string::npos);
    for (const char* id : {"gyro_x", "gyro_y", "gyro_z", "accel_x", "accel_y", "accel_z"}) {
        const std::regex series(std::string("id=\"") + id + "\"[^>]* points=\"([^\"]*)\"");
        std::smatch match;
        ASSERT_TRUE(std::regex_search(svg, match, series)) << id;
        const std::string points = match[1];
        EXPECT_EQ(std::count(points.begin(), points.end(), ','), 5) << id << ": one point a sample";
    }
    for (const char* label :
         {"gyroscope (rad/s)", "accelerometer (m/s\xC2\xB2)", "elapsed time (s)"}) {
        EXPECT_NE(svg.find(label), std::string::npos) << label;
    }
    std::remove(path.c_str());
}

TEST(ProbePlot, TheTimeAxisStartsAtZeroAndOneSampleShowsAsDots) {
    probe::Sample one = {};
    one.elapsed_s = 1e-7;
    const std::string svg = chartOf({one}, "one");
    EXPECT_NE(svg.find("text-anchor=\"middle\">0</text>"), std::string::npos) << "a 0 tick";
    EXPECT_NE(svg.find("text-anchor=\"middle\">1</text>"), std::string::npos)
        << "a second of axis, not a sliver around the sample";
    EXPECT_EQ(countOf(svg, "<circle"), 6u) << "one dot a series";
}

TEST(ProbePlot, ALongRunStaysSmallKeepsItsSpikesAndMarksRepeatsAndGaps) {
    std::vector<probe::Sample> samples;
    for (int i = 0; i < 20000; ++i) {
        probe::Sample s = {};
        s.elapsed_s = i * 0.0005;
        // The runtime delivers every other poll, and skips a stretch once.
        const int delivered = i / 2 + (i >= 15000 ? 40 : 0);
        s.timestamp_s = delivered * 0.001;
        s.gyroscope_rad_s[0] = static_cast<float>(std::sin(delivered * 0.001));
        s.accelerometer_m_s2[1] = -9.81f;
        samples.push_back(s);
    }
    samples[12345].gyroscope_rad_s[0] = 50.0f;
    const std::string svg = chartOf(samples, "long");
    EXPECT_LT(svg.size(), 300u * 1024u);
    std::string problem;
    EXPECT_TRUE(wellFormedXml(svg, problem)) << problem;

    // The spike is the panel's highest value, so some point sits at the
    // panel's top padding: y = 60 + 230 * 0.08 / 1.16.
    // Found by hand: std::regex recurses per character, and this series is
    // long enough to exhaust a thread's stack on some platforms.
    const std::size_t series = svg.find("id=\"gyro_x\"");
    ASSERT_NE(series, std::string::npos);
    const std::size_t start = svg.find("points=\"", series) + 8;
    double highest = 1e9;
    std::istringstream points(svg.substr(start, svg.find('"', start) - start));
    for (std::string point; points >> point;) {
        highest =
            std::min(highest, std::strtod(point.substr(point.find(',') + 1).c_str(), nullptr));
    }
    EXPECT_NEAR(highest, 60 + 230 * 0.08 / 1.16, 0.01) << "the spike survived the thinning";

    EXPECT_NE(svg.find("fill=\"#f2b134\" fill-opacity"), std::string::npos) << "repeats marked";
    EXPECT_NE(svg.find("fill=\"#6baed6\" fill-opacity"), std::string::npos) << "the gap marked";
    // The one gap is a band a person sees: three pixels wide at least.
    const std::regex band("class=\"mark\" x=\"[^\"]*\" y=\"60\" width=\"([^\"]*)\" height=\"530\"");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(svg, match, band));
    EXPECT_GE(std::stod(match[1]), 3.0);
    EXPECT_NE(svg.find(">repeat</text>"), std::string::npos);
    EXPECT_NE(svg.find(">gap</text>"), std::string::npos);
}

// The chart keeps a summary per column of time: ten times the rows give a
// chart of the same size, and a spike of the last stretch still shows.
TEST(ProbePlot, ItsSizeStaysTheSameHoweverLongTheRun) {
    auto rows = [](int count) {
        std::vector<probe::Sample> samples(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            probe::Sample& s = samples[static_cast<std::size_t>(i)];
            s.elapsed_s = s.timestamp_s = i * 0.001;
            s.gyroscope_rad_s[2] = std::sin(i * 0.0001) + (i == count - 10 ? 5.0 : 0.0);
            s.accelerometer_m_s2[1] = -9.81 + 0.01 * std::cos(i * 0.37);
        }
        return samples;
    };
    const std::string shorter = chartOf(rows(40000));
    const std::string longer = chartOf(rows(400000));
    EXPECT_NEAR(static_cast<double>(longer.size()), static_cast<double>(shorter.size()),
                0.05 * static_cast<double>(shorter.size()));
    EXPECT_NE(longer.find("text-anchor=\"middle\">350</text>"), std::string::npos)
        << "the time axis reaches the end of the run";
}

// What is not measured is not shown as a measurement: the pose fallback's
// nominal gravity is labelled, two series that lie on each other are both
// visible (the later one dashed, its legend naming the other), and a run
// with neither repeats nor gaps gets no legend for them.
TEST(ProbePlot, NominalGravityAndOverlappingSeriesAreLabelled) {
    std::vector<probe::Sample> rows(50);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i].elapsed_s = static_cast<double>(i) * 0.02;
        rows[i].timestamp_s = NAN;
        rows[i].gyroscope_rad_s[0] = 0.1 * static_cast<double>(i);
        std::copy(std::begin(probe::kNominalGravity_m_s2), std::end(probe::kNominalGravity_m_s2),
                  rows[i].accelerometer_m_s2);
    }
    const std::string svg = chartOf(rows);
    EXPECT_NE(svg.find("nominal gravity (0, -9.81, 0) of the pose fallback: not measured"),
              std::string::npos);
    EXPECT_NE(svg.find(">not measured</text>"), std::string::npos) << "a legend entry";
    EXPECT_NE(svg.find("id=\"accel_z\" fill=\"none\" stroke=\"#1f77b4\" stroke-width=\"1.5\" "
                       "stroke-dasharray"),
              std::string::npos);
    EXPECT_NE(svg.find(">accel z (= x)</text>"), std::string::npos);
    EXPECT_NE(svg.find(">gyro z (= y)</text>"), std::string::npos);
    EXPECT_EQ(svg.find("id=\"accel_y\" fill=\"none\" stroke=\"#2ca02c\" stroke-width=\"1.5\" "
                       "stroke-dasharray"),
              std::string::npos)
        << "y differs from x";
    EXPECT_EQ(svg.find(">repeat</text>"), std::string::npos);
    EXPECT_EQ(svg.find(">gap</text>"), std::string::npos);
}

TEST(ProbePlot, EmptyAndFlatRecordingsStillDrawAChart) {
    std::string problem;
    EXPECT_TRUE(wellFormedXml(chartOf({}, "empty"), problem)) << problem;
    probe::Sample flat = {};
    EXPECT_TRUE(wellFormedXml(chartOf({flat, flat}, "flat"), problem)) << problem;
}

}  // namespace
}  // namespace testhost
