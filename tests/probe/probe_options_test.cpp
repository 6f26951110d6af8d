// The probe's command line: checked before anything runs, and bad values
// shown safely in one line.
#include <string>
#include <vector>

#include "probe_fixture.h"

namespace testhost {
namespace {

// A bad value from the command line shows in one line: a newline or an
// escape byte never reaches the terminal raw, and a long value is cut.
TEST(ProbeOptionErrors, ShowBadValuesSafelyInOneLine) {
    // The table holds a pointer into this string, so it has to live as long as the table. Of its
    // 100 bytes the message shows 40, followed by the full length.
    const std::string longFormat(100, 'x');
    const struct {
        std::vector<const char*> arguments;
        std::string expected;
    } cases[] = {
        {{"--rate", "1\n2"}, "got \"1\\x0A2\""},
        {{"--format", longFormat.c_str()}, "got \"" + std::string(40, 'x') + "\"... (100 bytes)"},
        {{"--bo\x1b[31mgus"}, "unknown option \"--bo\\x1B[31mgus\""},
        {{"--plot", "chart\r.png"}, "got \"chart\\x0D.png\""},
    };
    // Each row gets new options and a new error text, so nothing from one refusal can satisfy the
    // check of the next.
    for (const auto& c : cases) {
        std::vector<const char*> argv = {"tamberlane-probe"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        probe::Options options;
        std::string error;
        EXPECT_FALSE(
            probe::parseOptions(static_cast<int>(argv.size()), argv.data(), options, error));
        // Only the part that shows the value is looked for; the words around it may change without
        // touching the table.
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        // Read as unsigned char, a byte from 0x80 up stays above 0x20. As a signed char it would
        // be negative and fail the test below. A newline is 0x0A, so the same test holds the
        // message to one line.
        for (unsigned char b : error) {
            EXPECT_FALSE(b < 0x20 || b == 0x7F) << "a raw control byte in: " << error;
        }
    }
}

struct OptionsCase {
    // The names in the table are unique and made of letters only, a form googletest accepts in
    // test names.
    const char* what;
    std::vector<const char*> arguments;
    bool accepted;
};

class ProbeOptions : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(ProbeOptions, AreCheckedBeforeAnythingRuns) {
    // The program name fills position 0, so the rows list only what a user would type after it.
    // The row Nothing therefore parses with a count of 1.
    std::vector<const char*> argv = {"tamberlane-probe"};
    argv.insert(argv.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    probe::Options options;
    std::string error;
    EXPECT_EQ(probe::parseOptions(static_cast<int>(argv.size()), argv.data(), options, error),
              GetParam().accepted)
        << error;
    // A refusal must come with a text and an accepted line with none, so both results are held
    // against the same flag.
    EXPECT_EQ(error.empty(), GetParam().accepted);
}

// The rate limit lies between two rows: 0.0005 is refused and 0.001 passes. The row 1e2 means 100,
// which lies between the accepted 0.001 and 250.5, so it is the exponent that is refused. A count
// takes no fraction, sign, prefix, exponent or space in these rows. An empty value is refused both
// after = and as an argument of its own.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, ProbeOptions,
    ::testing::Values(OptionsCase{"Nothing", {}, true},
                      OptionsCase{"Everything",
                                  {"--library", "x.so", "--rate", "250.5", "--count", "7",
                                   "--format", "json", "--plot", "p.svg"},
                                  true},
                      OptionsCase{"Help", {"--help"}, true},
                      OptionsCase{"UnknownOption", {"--fast"}, false},
                      OptionsCase{"MissingValue", {"--count"}, false},
                      OptionsCase{"ZeroRate", {"--rate", "0"}, false},
                      OptionsCase{"RateNotANumber", {"--rate", "fast"}, false},
                      OptionsCase{"RateTooHigh", {"--rate", "1e6"}, false},
                      OptionsCase{"FractionalCount", {"--count", "2.5"}, false},
                      OptionsCase{"NegativeCount", {"--count", "-3"}, false},
                      OptionsCase{"UnknownFormat", {"--format", "xml"}, false},
                      OptionsCase{
                          "InlineValues", {"--format=json", "--count=1", "--rate=0.5"}, true},
                      OptionsCase{"InlineEmptyValue", {"--plot="}, false},
                      OptionsCase{"EmptyPlot", {"--plot", ""}, false},
                      OptionsCase{"EmptyLibrary", {"--library", ""}, false},
                      OptionsCase{"EmptyRecord", {"--record", ""}, false},
                      OptionsCase{"HexadecimalCount", {"--count", "0x10"}, false},
                      OptionsCase{"ExponentCount", {"--count", "1e3"}, false},
                      OptionsCase{"SpaceBeforeCount", {"--count", " 5"}, false},
                      OptionsCase{"SpaceAfterCount", {"--count", "5 "}, false},
                      OptionsCase{"ExponentRate", {"--rate", "1e2"}, false},
                      OptionsCase{"RateTooSlowToPace", {"--rate", "1e-12"}, false},
                      OptionsCase{"RateBelowTheLeast", {"--rate", "0.0005"}, false},
                      OptionsCase{"SlowestRate", {"--rate", "0.001"}, true},
                      OptionsCase{"InlineUnknown", {"--fast=1"}, false}),
    CaseName());

}  // namespace
}  // namespace testhost
