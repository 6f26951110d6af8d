// The probe's recording and plot never destroy an input or a good file: an
// output that is also an input is refused before anything starts, a file
// is replaced only once the run completed, and a device or a pipe is
// written, never replaced.
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "plugin_test.h"
#include "probe.h"
#include "probe_options.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace testhost {
namespace {

std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The iterators copy raw bytes without skipping white space. A missing file reads as an empty
    // string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& content) {
    // No name holds the stream, so it closes at the semicolon and a run on the next line sees the
    // full content.
    std::ofstream(path, std::ios::binary) << content;
}

class ProbeOutputs : public PluginTest {
protected:
    void TearDown() override {
        PluginTest::TearDown();
        // Later tests in the same process would otherwise still see the replay set by the clash
        // test.
        tamberlane_host::unsetEnvironment("TAMBERLANE_SIMULATED_HEADSET");
    }

    // The default library text is no path; the clash test passes the real one, because the probe
    // compares it with its outputs.
    int run(const std::string& record, const std::string& plot,
            const std::string& library = "the library") {
        probe::Options options;
        options.format = probe::Format::Csv;
        options.count = 3;
        options.rate_hz = 1000.0;
        options.recordPath = record;
        options.plotPath = plot;
        StderrCapture quiet;
        return probe::runProbe(options, library, plugin, out, err, stop);
    }

    static std::string file(const std::string& name) {
        // Nothing is put between the two parts, so the folder has to end in a separator.
        return tamberlane_host::executableFolder() + name;
    }

    std::ostringstream out;
    std::ostringstream err;
    volatile std::sig_atomic_t stop = 0;
};

TEST_F(ProbeOutputs, AnOutputThatIsAnInputIsRefusedBeforeAnythingStarts) {
    const std::string recording = file("precious-recording.csv");
    const std::string kept = "Time (s),Gyro X (rad/s)\n0,1\n";
    writeFile(recording, kept);
    const std::string library = tamberlane_host::pluginBesideExecutable();
    const std::string libraryBytes = contentOf(library);
    const std::string fresh = file("not-yet-there.csv");
    std::remove(fresh.c_str());
    // Gives a second spelling of the folder. Starting two from the end skips the closing
    // separator: "/b/tests/" has 9 characters, the search from 7 stops at 2, and the result is
    // "/b/tests/../tests/". A comparison of the plain strings would miss this clash.
    const std::string sameFolder = tamberlane_host::executableFolder() + "../" +
                                   tamberlane_host::executableFolder().substr(
                                       tamberlane_host::executableFolder().find_last_of(
                                           "/\\", tamberlane_host::executableFolder().size() - 2) +
                                       1);
    // The refusal is the start of the message after the program's name; the advice that ends it is
    // checked apart.
    struct Clash {
        std::string record, plot, refusal;
    } clashes[] = {
        {recording, "",
         "--record " + recording + " is the recording TAMBERLANE_SIMULATED_HEADSET replays"},
        {"", library, "--plot " + library + " is the library this run loads"},
        {fresh, fresh, "--plot " + fresh + " is the --record file"},
        {fresh, sameFolder + "not-yet-there.csv",
         "--plot " + sameFolder + "not-yet-there.csv is the --record file"},
    };
    // Stays set for all four clashes, so the rows on the library and on the fresh file must get
    // their own refusal although a replay is configured.
    tamberlane_host::setEnvironment("TAMBERLANE_SIMULATED_HEADSET", "replay-step:" + recording);
    for (const Clash& clash : clashes) {
        err.str("");
        EXPECT_EQ(run(clash.record, clash.plot, library), probe::kOutputNotWritable);
        EXPECT_EQ(err.str().rfind("tamberlane-probe: " + clash.refusal, 0), 0u) << err.str();
        EXPECT_NE(err.str().find("; choose another file\n"), std::string::npos) << err.str();
    }
    // Looked at once after the loop, so a single call to the runtime in one of the four runs would
    // show.
    EXPECT_EQ(calls(), Calls{}) << "no session was opened";
    EXPECT_EQ(contentOf(recording), kept);
    EXPECT_EQ(contentOf(library), libraryBytes);
    EXPECT_FALSE(std::ifstream(fresh).good());
    std::remove(recording.c_str());
}

TEST_F(ProbeOutputs, AFailedRunLeavesTheOldFilesAsTheyWere) {
    const std::string recording = file("old-recording.csv");
    const std::string plot = file("old-plot.svg");
    writeFile(recording, "an older recording\n");
    writeFile(plot, "<svg>an older plot</svg>\n");
    // The outputs themselves are fine here, so the run gets as far as opening the session and
    // fails there, with both old files still in place.
    rt().SetInitError(108);
    EXPECT_EQ(run(recording, plot), probe::kInitializeFailed);
    EXPECT_EQ(contentOf(recording), "an older recording\n");
    EXPECT_EQ(contentOf(plot), "<svg>an older plot</svg>\n");

    rt().SetInitError(0);
    EXPECT_EQ(run(recording, plot), probe::kSuccess) << err.str();
    EXPECT_EQ(contentOf(recording).rfind("elapsed_s,timestamp_s,", 0), 0u);
    EXPECT_EQ(contentOf(plot).rfind("<?xml", 0), 0u);
    std::remove(recording.c_str());
    std::remove(plot.c_str());
}

#if !defined(_WIN32)
TEST_F(ProbeOutputs, APipeIsWrittenNeverReplaced) {
    // A rename onto a device or a pipe would replace it with a file (as
    // root, even /dev/null).
    const std::string fifo = file("recording.fifo");
    unlink(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    // Opening a pipe waits until its other end is opened too, so the reader needs a thread of its
    // own while the probe writes from this one.
    std::thread reader([&] { received = contentOf(fifo); });
    EXPECT_EQ(run(fifo, ""), probe::kSuccess) << err.str();
    // The thread writes to received through a reference, so the text may be read only after the
    // join.
    reader.join();
    struct stat status = {};
    ASSERT_EQ(stat(fifo.c_str(), &status), 0);
    // A rename onto the name would have left a regular file here, even though the run reported
    // success.
    EXPECT_TRUE(S_ISFIFO(status.st_mode)) << "still a pipe";
    EXPECT_EQ(received.rfind("elapsed_s,timestamp_s,", 0), 0u) << received;
    // The same path twice is a clash for a regular file, as in the test above, but not for this
    // device.
    EXPECT_EQ(run("/dev/null", "/dev/null"), probe::kSuccess) << err.str();
    unlink(fifo.c_str());
}
#endif

}  // namespace
}  // namespace testhost
