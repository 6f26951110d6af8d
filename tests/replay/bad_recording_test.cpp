// Recordings a replay refuses before anything plays, each with one line
// that names the file, the row and the fault: broken files (kept as files
// that the fuzzer starts from too), files no reader could finish, and bad
// values quoted short and harmless.
#include <string>
#include <vector>

#include "replay_fixture.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace testhost {
namespace {

// Hands the replay recordings and settings that it must refuse, and compares what it says with the
// expected text. A table pairs stored CSV files with their faults, while the other tests make
// their own input: an overlong row, control bytes, things that are not regular files, a very long
// name. refusal is given the setting to try and replayRefused builds the whole expected line from
// path and reason. refusalOfTheSetting goes by the environment instead, so the variable has to be
// set before it is called.
struct BadFile {
    const char* what;  // data/bad-recordings/<what>.csv; "Missing" is not there
    // What follows the file's name in the message, with the row in front where a single row is at
    // fault.
    const char* reason;
};

class BadRecording : public Replay, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadRecording, IsRefusedWithOneLineNamingFileRowAndFault) {
    const std::string path = file("data/bad-recordings/" + std::string(GetParam().what) + ".csv");
    EXPECT_EQ(refusal("replay-step:" + path), replayRefused(path, GetParam().reason));
}

// Rows count from 1 with the header as row 1, so "row 3" is the second sample. In BeyondFloatInG,
// 3.5e37 would itself fit a float, whose largest value is about 3.4e38, but turned from g into
// m/s^2 it is about 3.43e38 and does not. In BeyondDouble the number is too small, not too large:
// 1e-400 lies below the smallest double above zero.
INSTANTIATE_TEST_SUITE_P(
    Files, BadRecording,
    ::testing::Values(
        BadFile{"Missing", "cannot open it: No such file or directory"},
        BadFile{"Empty", "the file is empty"}, BadFile{"HeaderOnly", "the file holds no samples"},
        BadFile{"UnknownHeader",
                "row 1: unknown header, no column for time (expected the probe's CSV header, "
                "or columns such as \"Time (s)\", \"Gyroscope X (deg/s)\", \"Accelerometer X "
                "(g)\")"},
        BadFile{"UnknownUnit", "row 1: unknown unit \"min\" in column 1 (\"Time (min)\")"},
        BadFile{"MalformedNumber", "row 3: malformed number \"2x\" for gyroscope y (column 4)"},
        BadFile{"ShortRow", "row 3: 3 fields, but the header has 7"},
        BadFile{"LongRow", "row 3: 8 fields, but the header has 7"},
        BadFile{"DecimalComma", "row 2: 8 fields, but the header has 7"},
        BadFile{"TimeGoesBack", "row 4: time goes backwards"},
        BadFile{"NanosecondBack", "row 4: time goes backwards"},
        BadFile{"BeyondFloat",
                "row 2: number \"1e39\" out of range for gyroscope x (column 2): beyond what a "
                "float holds"},
        BadFile{"BeyondFloatInG",
                "row 2: number \"3.5e37\" out of range for accelerometer x (column 5): beyond "
                "what a float holds"},
        BadFile{"BeyondDouble", "row 2: number \"1e-400\" out of range for gyroscope x (column 2)"},
        BadFile{"SpanBeyondDouble", "row 3: time out of range: too far from the first row's"},
        BadFile{"SpanTooShort",
                "the rows span 1e-300 s; a replay plays rows that span from 1 ns to 1e9 s (are "
                "the time units right?)"},
        BadFile{"SpanTooLong",
                "the rows span 1e+300 s; a replay plays rows that span from 1 ns to 1e9 s (are "
                "the time units right?)"},
        BadFile{"OneRow",
                "the rows span 0 s, being one row; a replay plays rows that span from 1 ns to "
                "1e9 s (are the time units right?)"},
        BadFile{"OneTime",
                "the rows span 0 s; a replay plays rows that span from 1 ns to 1e9 s (are the "
                "time units right?)"}),
    CaseName());

// Nine columns. Rows written under this header need nine fields as well, or the field count would
// be refused in place of the fault under test.
const char kProbeHeader[] =
    "elapsed_s,timestamp_s,gyro_x_rad_s,gyro_y_rad_s,gyro_z_rad_s,accel_x_m_s2,accel_y_m_s2,"
    "accel_z_m_s2,complete\n";

TEST_F(Replay, ALineTooLongIsRefusedByItsRow) {
    const std::string path = file("long-line.csv");
    // The good row comes first, so the long line is row 3 and the message has to count to it. Its
    // 70,000 bytes are past the limit of 65,536.
    writeFile(path, kProbeHeader + std::string("0,0,1,2,3,4,5,6,true\n") + std::string(70000, '1') +
                        "\n");
    EXPECT_EQ(refusal("replay-step:" + path),
              replayRefused(path,
                            "row 3: longer than 65536 bytes; a recording's rows are short lines "
                            "of numbers"));
}

TEST_F(Replay, ABadValueIsQuotedShortWithItsControlBytesEscaped) {
    // An escape sequence, a NUL and 60,000 more bytes in one field.
    const std::string field = std::string("\x1B[31m") + '\0' + std::string(60000, 'x');
    const std::string path = file("control-bytes.csv");
    writeFile(path, kProbeHeader + ("0,0," + field + ",2,3,4,5,6,true\n"));
    // The quote keeps the first 40 bytes of the value and counts an escaped byte as one: 5 for the
    // escape sequence, 1 for the NUL and 34 of the x's. The size given is the whole field's, 5 + 1
    // + 60,000 = 60,006.
    EXPECT_EQ(
        refusal("replay-step:" + path),
        replayRefused(path, "row 2: malformed number \"\\x1B[31m\\x00" + std::string(34, 'x') +
                                "\"... (60006 bytes) for gyroscope x (column 3)"));

    // The same cut at 40 for a setting: 4 bytes of escape sequence and 36 v's, out of 1,004. There
    // is no NUL here, since an environment variable ends at one.
    tamberlane_host::setEnvironment("TAMBERLANE_SIMULATED_HEADSET",
                                    "\x1B[2J" + std::string(1000, 'v'));
    const std::string said = refusalOfTheSetting();
    // rfind from position 0 asks only whether the text starts this way, so the list of known
    // variants can grow without breaking the test.
    EXPECT_EQ(said.rfind("tamberlane runtime: unknown TAMBERLANE_SIMULATED_HEADSET \"\\x1B[2J" +
                             std::string(36, 'v') + "\"... (1004 bytes); known: full, ",
                         0),
              0u)
        << said;
}

TEST_F(Replay, OnlyARegularFileIsReadNeverAFolderAPipeOrADevice) {
    struct NotAFile {
        std::string path;
        const char* reason;
    };
    std::vector<NotAFile> cases = {
        {tamberlane_host::executableFolder(), "it is a folder, not a file"}};
#if defined(_WIN32)
    // The .csv ending must not make the device's name pass for a file.
    cases.push_back({"nul.csv", "it is a device (such as NUL or CON), not a file"});
#else
    // A pipe with no writer would block the open for ever, and /dev/zero
    // would fill memory.
    const std::string fifo = file("no-writer.fifo");
    // mkfifo fails if the name exists, so a pipe left by a run that was cut short is removed
    // first.
    unlink(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    cases.push_back({fifo, "it is a named pipe, not a regular file"});
    cases.push_back({"/dev/zero", "it is a character device, not a regular file"});
#endif
    for (const NotAFile& c : cases) {
        // EXPECT rather than ASSERT, so that after a failure the other cases still run and the
        // pipe is still removed.
        EXPECT_EQ(refusal("replay-step:" + c.path), replayRefused(c.path, c.reason));
    }
#if !defined(_WIN32)
    unlink(fifo.c_str());
#endif
}

TEST_F(Replay, ASettingOfAnyLengthIsReadNeverDropped) {
    // Past 4,096 characters a fixed buffer would lose the setting, and the
    // synthetic motion would play instead of the replay asked for.
    const std::string path = file(std::string(5000, 'r') + ".csv");
    tamberlane_host::setEnvironment("TAMBERLANE_SIMULATED_HEADSET", "replay-step:" + path);
    const std::string said = refusalOfTheSetting();
    // The whole path of over 5,000 characters is compared, so a setting cut anywhere fails. The
    // system's reason for not opening it is left out, as its wording depends on the platform.
    EXPECT_EQ(said.rfind("tamberlane runtime: cannot replay \"" + path + "\": cannot open it: ", 0),
              0u)
        << said.substr(0, 200);
}

}  // namespace
}  // namespace testhost
