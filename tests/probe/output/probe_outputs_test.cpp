// The probe's recording and plot never destroy an input or a good file: an
// output that is also an input is refused before anything starts, a file
// is replaced only once the run completed, and a device or a pipe is
// written, never replaced.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "options/probe_options.h"
#include "output/output_target.h"
#include "plugin_test.h"
#include "probe.h"
#include "project_runtime.h"
#include "text/shown_text.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace testhost {
namespace {

// A file that cannot be opened gives an empty string, just as an empty file does, so tests of
// absence ask the file system instead. Binary mode keeps Windows from translating line ends, which
// matters when the bytes of a library are compared.
std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& content) {
    // The temporary stream is destroyed at the end of the statement, so the content is flushed and
    // the file closed before the probe looks at it.
    std::ofstream(path, std::ios::binary) << content;
}

class ProbeOutputs : public PluginTest {
protected:
    void TearDown() override {
        PluginTest::TearDown();
        // The environment belongs to the whole process, so a replay set by one test would
        // otherwise reach the next.
        tamberlane_host::unsetEnvironment("TAMBERLANE_SIMULATED_HEADSET");
    }

    // An empty path stands for an output that is not asked for. Three samples at 1000 Hz keep the
    // sampling to a few milliseconds, and the result is the probe's exit code.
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
        return tamberlane_host::executableFolder() + name;
    }

    std::ostringstream out;
    // Gathers the text of every run in a test, so it is cleared where a check must see only the
    // last one.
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
    // With no file there, the two clashes on this path must be found from the path itself and not
    // from a file's identity.
    std::remove(fresh.c_str());
    // Spells the same folder in another way. For "/b/tests/" the search starts at 9 - 2 = 7,
    // before the closing slash, finds the slash at 2 and takes "tests/" from 3 on, which gives
    // "/b/tests/../tests/".
    const std::string sameFolder = tamberlane_host::executableFolder() + "../" +
                                   tamberlane_host::executableFolder().substr(
                                       tamberlane_host::executableFolder().find_last_of(
                                           "/\\", tamberlane_host::executableFolder().size() - 2) +
                                       1);
    struct Clash {
        std::string record, plot, refusal;
    } clashes[] = {
        {recording, "",
         "--record " + probe::shownPath(recording) +
             " is the recording TAMBERLANE_SIMULATED_HEADSET replays"},
        {"", library, "--plot " + probe::shownPath(library) + " is the library this run loads"},
        {fresh, fresh, "--plot " + probe::shownPath(fresh) + " is the --record file"},
        {fresh, sameFolder + "not-yet-there.csv",
         "--plot " + probe::shownPath(sameFolder + "not-yet-there.csv") + " is the --record file"},
    };
    tamberlane_host::setEnvironment("TAMBERLANE_SIMULATED_HEADSET", "replay-step:" + recording);
    for (const Clash& clash : clashes) {
        err.str("");
        EXPECT_EQ(run(clash.record, clash.plot, library), probe::kOutputNotWritable);
        // rfind with position 0 can match only at the start, so the refusal must be the first
        // thing printed.
        EXPECT_EQ(err.str().rfind("tamberlane-probe: " + clash.refusal, 0), 0u) << err.str();
        EXPECT_NE(err.str().find("; choose another file\n"), std::string::npos) << err.str();
    }
    EXPECT_EQ(calls(), Calls{}) << "no session was opened";
    EXPECT_EQ(contentOf(recording), kept);
    EXPECT_EQ(contentOf(library), libraryBytes);
    // Looking for a clash must not create the file either, not even an empty one.
    EXPECT_FALSE(std::ifstream(fresh).good());
    std::remove(recording.c_str());
}

TEST_F(ProbeOutputs, AFailedRunLeavesTheOldFilesAsTheyWere) {
    const std::string recording = file("old-recording.csv");
    const std::string plot = file("old-plot.svg");
    writeFile(recording, "an older recording\n");
    writeFile(plot, "<svg>an older plot</svg>\n");
    rt().SetInitError(108);
    EXPECT_EQ(run(recording, plot), probe::kInitializeFailed);
    EXPECT_EQ(contentOf(recording), "an older recording\n");
    EXPECT_EQ(contentOf(plot), "<svg>an older plot</svg>\n");
    // A target that was not there is not there after a failed run either.
    const std::string fresh = file("never-written.csv");
    std::remove(fresh.c_str());
    EXPECT_EQ(run(fresh, ""), probe::kInitializeFailed);
    EXPECT_FALSE(std::filesystem::exists(fresh));

    // With a working runtime the same targets are replaced, which shows that the earlier run left
    // them alone because it failed, not because it could not write them.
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
    // mkfifo fails when the name exists, so a pipe left by a stopped test is removed first.
    unlink(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A pipe nobody reads is refused at once, never waited on.
    EXPECT_EQ(run(fifo, ""), probe::kOutputNotWritable);
    EXPECT_NE(err.str().find("it is a named pipe that no program reads"), std::string::npos)
        << err.str();
    // With its reader there, the pipe is written; three rows fit in its
    // buffer, so the reader takes them afterwards.
    const int readEnd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(readEnd, 0);
    EXPECT_EQ(run(fifo, ""), probe::kSuccess) << err.str();
    std::string received;
    char chunk[4096];
    // A read gives 0 once the writer has closed and the buffer is empty, and -1 on an error; both
    // end the loop.
    for (ssize_t got; (got = read(readEnd, chunk, sizeof chunk)) > 0;) {
        received.append(chunk, static_cast<std::size_t>(got));
    }
    close(readEnd);
    struct stat status = {};
    ASSERT_EQ(stat(fifo.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode)) << "still a pipe";
    EXPECT_EQ(received.rfind("elapsed_s,timestamp_s,", 0), 0u) << received;
    // Two outputs on one path are refused for a regular file, but /dev/null may take both.
    EXPECT_EQ(run("/dev/null", "/dev/null"), probe::kSuccess) << err.str();
    unlink(fifo.c_str());
}
#endif

// A program or a library is never an output, loaded or not: known by its
// first bytes, and on POSIX by its execute bits too.
TEST_F(ProbeOutputs, AProgramOrALibraryIsNeverReplaced) {
    struct Case {
        const char* name;
        std::string content;
        bool executable;
    };
    // The first literal is split after \x7f because E is a hex digit and would join the escape.
    // The 7 counts that byte, the letters ELF and three more bytes. Neither row asks for an
    // execute bit, so the content alone must give the file away.
    std::vector<Case> cases = {{"elf-library.so",
                                std::string("\x7f"
                                            "ELF\2\1\1",
                                            7),
                                false},
                               {"pe-program.exe", "MZ\x90", false}};
#if !defined(_WIN32)
    cases.push_back({"script.sh", "#!/bin/sh\n", true});
#endif
    for (const Case& c : cases) {
        const std::string target = file(c.name);
        writeFile(target, c.content);
        if (c.executable) {
            // Without add, the call would leave owner_exec as the only bit, and the owner could no
            // longer read the file.
            std::filesystem::permissions(target, std::filesystem::perms::owner_exec,
                                         std::filesystem::perm_options::add);
        }
        err.str("");
        EXPECT_EQ(run(target, ""), probe::kOutputNotWritable) << c.name;
        EXPECT_EQ(contentOf(target), c.content) << c.name;
        EXPECT_NE(err.str().find("it is a program or a library"), std::string::npos)
            << c.name << ": " << err.str();
        std::remove(target.c_str());
    }
}

// Refused with exit 6, the target left exactly as it was: what this
// process has loaded, a read-only file, a file another run writes.
TEST_F(ProbeOutputs, ALoadedReadOnlyOrBusyTargetIsRefusedAndKept) {
    const std::string loaded = file("loaded-copy.module");
    std::filesystem::copy_file(tamberlane_host::runtimeModulePath(), loaded,
                               std::filesystem::copy_options::overwrite_existing);
    void* module = tamberlane_host::openLibrary(loaded);
    ASSERT_NE(module, nullptr) << tamberlane_host::lastLoadError();
    const std::string before = contentOf(loaded);
    EXPECT_EQ(run(loaded, ""), probe::kOutputNotWritable);
    EXPECT_EQ(contentOf(loaded), before);
#if !defined(_WIN32)
    EXPECT_NE(err.str().find("this process has it loaded"), std::string::npos) << err.str();
#endif
    // Windows does not delete a loaded library, so it is released before its file is removed.
    tamberlane_host::closeLibrary(module);
    std::remove(loaded.c_str());

    const std::string readOnly = file("read-only.csv");
    writeFile(readOnly, "keep\n");
    // Without perm_options the call replaces the whole mode, which leaves 0444 on POSIX. Root
    // could still open such a file for writing, so for root the refusal has to come from the mode
    // and not from a failed open.
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read |
                                               std::filesystem::perms::group_read |
                                               std::filesystem::perms::others_read);
    err.str("");
    EXPECT_EQ(run(readOnly, ""), probe::kOutputNotWritable);
    EXPECT_NE(err.str().find("it is read-only"), std::string::npos) << err.str();
    EXPECT_EQ(contentOf(readOnly), "keep\n");
    // Windows does not delete a read-only file, so the write permission comes back first.
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    std::remove(readOnly.c_str());

    const std::string busy = file("busy.csv");
    writeFile(busy, "another run's\n");
#if defined(_WIN32)
    // Append mode opens the file without emptying it, so its content can still be compared below.
    std::ofstream holder(busy, std::ios::binary | std::ios::app);
#else
    const int holder = ::open(busy.c_str(), O_WRONLY);
    // Zero start and length with l_whence 0 cover the file from its beginning to its end, and this
    // kind of lock requires l_pid to be 0.
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    // A plain F_SETLK lock belongs to the process, and the probe runs in this same process, so it
    // would meet no conflict. An F_OFD_SETLK lock belongs to the open file description and does
    // conflict with a second open of the file.
    ASSERT_EQ(fcntl(holder, F_OFD_SETLK, &lock), 0);
#endif
    err.str("");
    EXPECT_EQ(run(busy, ""), probe::kOutputNotWritable);
    EXPECT_NE(err.str().find("another run is writing it"), std::string::npos) << err.str();
    EXPECT_EQ(contentOf(busy), "another run's\n");
#if !defined(_WIN32)
    close(holder);
#else
    holder.close();
#endif
    std::remove(busy.c_str());
}

// A killed run's temporary file is removed by the next run to the same
// target, which says so; the temporary name never makes a name too long.
TEST_F(ProbeOutputs, AKilledRunsTemporaryFileIsRemovedByTheNextRun) {
    const std::string target = file("after-a-killed-run.csv");
    // The name follows from the target, which is how a later run can find what an earlier one left
    // behind.
    const std::string left = probe::temporaryNameFor(target);
    writeFile(left, "half a recording");
    EXPECT_EQ(run(target, ""), probe::kSuccess) << err.str();
    EXPECT_NE(err.str().find("the temporary file of an earlier run to the same target that did "
                             "not finish"),
              std::string::npos)
        << err.str();
    EXPECT_FALSE(std::filesystem::exists(left));
    EXPECT_EQ(contentOf(target).rfind("elapsed_s,", 0), 0u);
    std::remove(target.c_str());
#if !defined(_WIN32)
    // 250 + 4 = 254 bytes, one below the usual limit of 255 for a file name, so a temporary name
    // that only added two or more bytes would not fit.
    const std::string longest = file(std::string(250, 'r') + ".csv");
    EXPECT_EQ(run(longest, ""), probe::kSuccess) << err.str();
    std::remove(longest.c_str());
#endif
}

#if !defined(_WIN32)
// What the old file was stays: its mode and owner; its hard links are not
// broken; a file that is also standard output is not written twice.
TEST_F(ProbeOutputs, AReplacedFileKeepsWhatItWasAndNoLinkBreaks) {
    const std::string target = file("private.csv");
    writeFile(target, "old\n");
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(target.c_str(), 65534, 65534), 0);
    }
    EXPECT_EQ(run(target, ""), probe::kSuccess) << err.str();
    struct stat replaced = {};
    ASSERT_EQ(stat(target.c_str(), &replaced), 0);
    // The mask drops the file type bits and keeps the permissions. A newly created file would get
    // its mode from the umask and its owner from the running user, so both have to be carried
    // over.
    EXPECT_EQ(replaced.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(replaced.st_uid, 65534u);
        EXPECT_EQ(replaced.st_gid, 65534u);
    }

    const std::string linked = file("private-link.csv");
    std::remove(linked.c_str());
    // Two names now share one file. A rename onto one of them would leave the other with the old
    // content, hence the refusal.
    ASSERT_EQ(link(target.c_str(), linked.c_str()), 0);
    const std::string before = contentOf(target);
    err.str("");
    EXPECT_EQ(run(target, ""), probe::kOutputNotWritable);
    EXPECT_NE(err.str().find("it has 2 hard links"), std::string::npos) << err.str();
    EXPECT_EQ(contentOf(linked), before);
    // Back to one link, so that the next refusal cannot be due to the link count.
    std::remove(linked.c_str());

    const int saved = dup(1);
    const int redirected = ::open(target.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(redirected, 0);
    dup2(redirected, 1);
    err.str("");
    // The code is kept and checked only after descriptor 1 is restored, because googletest prints
    // failures to standard output, which is the target file at this point.
    const int code = run(target, "");
    dup2(saved, 1);
    close(saved);
    close(redirected);
    EXPECT_EQ(code, probe::kOutputNotWritable);
    EXPECT_NE(err.str().find("it is also the probe's standard output"), std::string::npos)
        << err.str();
    std::remove(target.c_str());

    if (root && std::filesystem::exists("/dev/loop0")) {
        err.str("");
        EXPECT_EQ(run("/dev/loop0", ""), probe::kOutputNotWritable);
        EXPECT_NE(err.str().find("block device"), std::string::npos) << err.str();
    }
}
#endif

}  // namespace
}  // namespace testhost
