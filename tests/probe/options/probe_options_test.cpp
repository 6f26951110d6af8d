// The probe's command line: checked before anything runs, and bad values
// shown safely in one line.
#include <string>
#include <vector>

#include "probe_fixture.h"

namespace testhost {
namespace {

// A bad value from the command line shows in one line: nothing a terminal
// acts on reaches it raw (control bytes, C1 controls, bytes that are not
// UTF-8), and a long value or path is cut.
TEST(ProbeOptionErrors, ShowBadValuesSafelyInOneLine) {
    // The table below keeps only pointers to the characters of these two strings, so they must be
    // declared before it and stay unchanged while it is in use.
    const std::string longFormat(100, 'x');
    // 6 + 100000 + 10 bytes give the 100016 in the expected text. The shortened path keeps 72
    // bytes from each end: "/data/" with 66 d's, then 62 d's with "/chart.png".
    const std::string longPath = "/data/" + std::string(100000, 'd') + "/chart.png";
    // A valid UTF-8 name such as caf\xC3\xA9.png is shown bare, while a trailing space or an
    // escaped byte brings quotes. The literal with \x9B is split before "31m" because a hex escape
    // takes in every hex digit that follows it, and 3 and 1 are hex digits.
    const struct {
        std::vector<const char*> arguments;
        std::string expected;
    } cases[] = {
        {{"--rate", "1\n2"}, "got \"1\\x0A2\""},
        {{"--format", longFormat.c_str()}, "got \"" + std::string(40, 'x') + "\"... (100 bytes)"},
        {{"--bo\x1b[31mgus"}, "unknown option \"--bo\\x1B[31mgus\""},
        {{"--plot", "chart\r.png"}, "got \"chart\\x0D.png\""},
        {{"--plot",
          "a\xC2\x9B"
          "31m.png"},
         "got \"a\\xC2\\x9B31m.png\""},
        {{"--plot", "caf\xC3\xA9\xFF.png"}, "got \"caf\xC3\xA9\\xFF.png\""},
        {{"--plot", "caf\xC3\xA9.png"}, "got caf\xC3\xA9.png"},
        {{"--plot", "chart.png "}, "got \"chart.png \""},
        {{"--plot", longPath.c_str()},
         "got \"/data/" + std::string(66, 'd') + "..." + std::string(62, 'd') +
             "/chart.png\" (100016 bytes)"},
    };
    for (const auto& c : cases) {
        std::vector<const char*> argv = {"tamberlane-probe"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        probe::Options options;
        std::string error;
        EXPECT_FALSE(
            probe::parseOptions(static_cast<int>(argv.size()), argv.data(), options, error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        // The limit holds for the 100016-byte path too, whose shortened form takes 72 + 3 + 72 =
        // 147 bytes before the quotes and the size.
        EXPECT_LT(error.size(), 300u);
        for (std::size_t i = 0; i < error.size(); ++i) {
            // Plain char may be signed, and then the byte C2 would be negative and never equal
            // 0xC2.
            const auto b = static_cast<unsigned char>(error[i]);
            // UTF-8 writes U+0080 to U+009F as C2 80 to C2 9F, so C2 counts as a control only when
            // the next byte is below A0. The pair C3 A9 passes, and the index test keeps a final
            // C2 from being judged by a byte past the end.
            const bool c1 = b == 0xC2 && i + 1 < error.size() &&
                            static_cast<unsigned char>(error[i + 1]) < 0xA0;
            EXPECT_FALSE(b < 0x20 || b == 0x7F || b == 0xFF || c1) << "a raw byte in: " << error;
        }
    }
}

struct OptionsCase {
    const char* what;
    std::vector<const char*> arguments;
    bool accepted;
};

// The instantiated cases run under the suite name CommandLines/ProbeOptions, so the plain TEST at
// the end can use the name ProbeOptions without a fixture clash.
class ProbeOptions : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(ProbeOptions, AreCheckedBeforeAnythingRuns) {
    // Unlike the argv of main, this vector has no null pointer after its last element, so the
    // count is the parser's only bound. For MissingValue it is 2, and nothing may be read after
    // "--count".
    std::vector<const char*> argv = {"tamberlane-probe"};
    argv.insert(argv.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    probe::Options options;
    std::string error;
    EXPECT_EQ(probe::parseOptions(static_cast<int>(argv.size()), argv.data(), options, error),
              GetParam().accepted)
        << error;
    EXPECT_EQ(error.empty(), GetParam().accepted);
}

// Several rows pair up around a limit: a rate of 0.001 passes and 0.0005 does not, a time offset
// of 4000000000 passes and 4000000001 does not. 1e2 is refused for its spelling, since 100 lies
// between the accepted 0.001 and 250.5. 4294967297 is 2^32 + 1, which would wrap to a count of 1
// in 32 bits. A file name that starts with -- has to be joined with = or written as a path.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, ProbeOptions,
    ::testing::Values(
        OptionsCase{"Nothing", {}, true},
        OptionsCase{"Everything",
                    {"--library", "x.so", "--rate", "250.5", "--count", "7", "--format", "json",
                     "--plot", "p.svg"},
                    true},
        OptionsCase{"Help", {"--help"}, true}, OptionsCase{"UnknownOption", {"--fast"}, false},
        OptionsCase{"MissingValue", {"--count"}, false},
        OptionsCase{"ZeroRate", {"--rate", "0"}, false},
        OptionsCase{"RateNotANumber", {"--rate", "fast"}, false},
        OptionsCase{"RateTooHigh", {"--rate", "1e6"}, false},
        OptionsCase{"FractionalCount", {"--count", "2.5"}, false},
        OptionsCase{"NegativeCount", {"--count", "-3"}, false},
        OptionsCase{"UnknownFormat", {"--format", "xml"}, false},
        OptionsCase{"InlineValues", {"--format=json", "--count=1", "--rate=0.5"}, true},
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
        OptionsCase{"InlineUnknown", {"--fast=1"}, false},
        OptionsCase{
            "Analysis",
            {"--analyze", "r.csv", "--format", "json", "--plot", "a.svg", "--kalibr", "imu.yaml"},
            true},
        OptionsCase{"AnalysisOpensNoSession", {"--analyze", "r.csv", "--count", "5"}, false},
        OptionsCase{"AnalysisIsNoCsv", {"--analyze", "r.csv", "--format", "csv"}, false},
        OptionsCase{"KalibrNeedsAnAnalysis", {"--kalibr", "imu.yaml"}, false},
        OptionsCase{"KalibrIsNoStandardOutput", {"--analyze", "r.csv", "--kalibr", "-"}, false},
        OptionsCase{"Export",
                    {"--export-euroc", "out", "--from", "r.csv", "--time-offset", "4000000000"},
                    true},
        OptionsCase{"ExportNeedsItsRecording", {"--export-euroc", "out"}, false},
        OptionsCase{"FromNeedsAnExport", {"--from", "r.csv"}, false},
        OptionsCase{"TimeOffsetNeedsAnExport", {"--time-offset", "1"}, false},
        OptionsCase{"ExportIsNoAnalysis",
                    {"--export-euroc", "out", "--from", "r.csv", "--analyze", "r.csv"},
                    false},
        OptionsCase{"ExportOpensNoSession",
                    {"--export-euroc", "out", "--from", "r.csv", "--count", "5"},
                    false},
        OptionsCase{"TimeOffsetTooLarge",
                    {"--export-euroc", "out", "--from", "r.csv", "--time-offset", "4000000001"},
                    false},
        // Ten digits overflow a 32-bit long, as on Windows.
        OptionsCase{"CountOfTenDigits", {"--count", "4294967297"}, false},
        OptionsCase{"OptionWhereTheFileShouldBe", {"--analyze", "--live"}, false},
        OptionsCase{"FileNamedLikeAnOptionInline", {"--analyze=--live"}, true},
        OptionsCase{"FileNamedLikeAnOptionByPath", {"--analyze", "./--live"}, true},
        OptionsCase{"RepeatedOption", {"--format=json", "--format", "csv"}, false},
        OptionsCase{"RepeatedOptionByItsAlias", {"--help", "-h"}, false}),
    CaseName());

TEST(ProbeOptions, AnOptionGivenWhereAValueShouldBeIsNamed) {
    const char* argv[] = {"tamberlane-probe", "--analyze", "--count", "5"};
    probe::Options options;
    std::string error;
    EXPECT_FALSE(probe::parseOptions(4, argv, options, error));
    // The whole text is compared, so any change of wording has to be made here too. The two
    // spellings it offers are the ones that the rows FileNamedLikeAnOptionByPath and
    // FileNamedLikeAnOptionInline accept.
    EXPECT_EQ(error,
              "--analyze needs a value, got the option --count (for a file of that name, write "
              "./--count or --analyze=--count)");
}

}  // namespace
}  // namespace testhost
