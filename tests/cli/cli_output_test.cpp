// The command's output files: none names an input or another output, all
// are checked before the work and replaced together or not at all, charts
// included; a signal leaves no temporary file; links and long names.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli_support.h"
#include "synthetic_log.h"

namespace {

void put(const std::string &path, const std::string &text) { std::ofstream(path, std::ios::binary) << text; }

// Names starting with a dot are kept, apart from the two directory links, so a hidden temporary
// file is counted too. A set makes the order of readdir irrelevant and lets two listings be
// compared with ==. A directory that cannot be opened gives an empty set.
std::set<std::string> entries(const std::string &dir) {
    std::set<std::string> names;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..") names.insert(n);
        }
        closedir(d);
    }
    return names;
}

// A fresh directory with a scored log in it, removed at the end.
struct Scratch {
    std::string dir, log;
    Scratch() {
        // mkdtemp writes the six final characters into this array, so it must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/zenqauv-outputs-XXXXXX";
        dir = mkdtemp(pattern);
        log = dir + "/log.csv";
        std::vector<zenqauv::analysis::Row> rows = synthetic::rows(60);
        synthetic::referenceFrom(rows, synthetic::tunings({"slope=0.9"}));
        put(log, synthetic::csv(rows));
    }
    ~Scratch() { std::system(("rm -rf " + dir).c_str()); }
    std::string at(const std::string &name) const { return dir + "/" + name; }
};

// How a child runs the command: its standard streams (a file name, or
// /dev/null), a file-size limit, and whether SIGXFSZ is left to the command.
struct Child {
    std::string out = "/dev/null", err = "/dev/null";
    int outFlags = O_WRONLY | O_CREAT | O_TRUNC;
    rlim_t fileSize = RLIM_INFINITY;
    bool ignoreFileSizeSignal = true;
    int extraFd = -1;  // given to the command as its descriptor 3
    int outFd = -1;    // given as its standard output, in place of `out`
    std::string in;    // a file read as its standard input ("" for the test's own)
};

// Runs the command in a child process; the raw wait status.
int runChild(const std::vector<std::string> &args, const Child &c) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (!c.in.empty()) {
            const int in = ::open(c.in.c_str(), O_RDONLY);
            if (in < 0) _exit(126);
            dup2(in, 0);
        }
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        if (c.fileSize != RLIM_INFINITY) {
            const rlimit lim{c.fileSize, c.fileSize};
            setrlimit(RLIMIT_FSIZE, &lim);
            if (c.ignoreFileSizeSignal) signal(SIGXFSZ, SIG_IGN);
        }
        std::vector<char *> argv{const_cast<char *>(ZENQAUV_COMMAND)};
        for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        if (c.extraFd >= 0) dup2(c.extraFd, 3);
        dup2(c.outFd >= 0 ? c.outFd : ::open(c.out.c_str(), c.outFlags, 0644), 1);
        dup2(c.err == c.out ? 1 : ::open(c.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
        execv(ZENQAUV_COMMAND, argv.data());
        _exit(127);
    }
    int raw = 0;
    waitpid(pid, &raw, 0);
    return raw;
}

// Runs the command in a child process, optionally under a file-size limit
// (SIGXFSZ ignored, so a write past it fails with EFBIG as a full disk would)
// and with its standard input read from a file.
int runLimited(const std::vector<std::string> &args, rlim_t fileSize = RLIM_INFINITY,
               const std::string &stdinFrom = "") {
    Child c;
    c.fileSize = fileSize;
    c.in = stdinFrom;
    const int raw = runChild(args, c);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(CliOutputs, NoOutputNamesAnInputOrAnotherOutput) {
    Scratch s;
    const std::string before = slurpFile(s.log);
    put(s.at("old.json"), "old summary\n");
    put(s.at("old.png"), "old chart\n");
    put(s.at("tuning.txt"), "znquv_slope=0.9\n");
    symlink("log.csv", s.at("link-to-log").c_str());
    link(s.log.c_str(), s.at("hard-link-to-log").c_str());
    const std::string ref[] = {"--reference", "ref"};
    const std::vector<std::vector<std::string>> cases = {
        {"calibrate", s.log, ref[0], ref[1], "--starts", "1", "--output", s.log},
        {"calibrate", s.log, ref[0], ref[1], "--starts", "1", "--output", s.at("link-to-log")},
        {"calibrate", s.log, ref[0], ref[1], "--starts", "1", "--tuning", s.at("tuning.txt"), "--output", s.at("tuning.txt")},
        {"replay", s.log, ref[0], ref[1], "--summary", s.log, "--output", s.at("new.csv")},
        {"replay", s.log, "--output", s.at("hard-link-to-log")},
        {"replay", s.at("link-to-log"), "--output", s.dir + "/./log.csv"},
        {"replay", s.log, ref[0], ref[1], "--output", s.at("old.json"), "--summary", s.at("old.json")},
        {"replay", s.log, ref[0], ref[1], "--output", s.at("new.json"), "--summary", s.dir + "/../" +
             s.dir.substr(5) + "/new.json"},  // neither exists yet: the same name in the same directory
        {"replay", s.log, ref[0], ref[1], "--plot", s.at("old.png"), "--output", s.at("old.png")},
        {"replay", s.log, ref[0], ref[1], "--output", "-", "--summary", "-"},
        {"report", s.log, ref[0], ref[1], "-o", s.log},
        {"report", s.log, ref[0], ref[1], "-o", s.dir + "/./log.csv"},
        {"report", s.log, ref[0], ref[1], "-o", s.at("link-to-log")},
        {"report", s.at("link-to-log"), ref[0], ref[1], "-o", s.at("hard-link-to-log")},
        {"report", s.log, ref[0], ref[1], "--tuning", s.at("tuning.txt"), "-o", s.at("tuning.txt")},
    };
    const std::set<std::string> files = entries(s.dir);
    for (const auto &args : cases) {
        const Outcome r = runCommand(args);
        std::string line;
        for (const std::string &a : args) line += a + " ";
        EXPECT_NE(0, r.status) << line;
        EXPECT_TRUE(r.err.find("input") != std::string::npos || r.err.find("file of its own") != std::string::npos ||
                    r.err.find("standard output") != std::string::npos)
            << line << "\n" << r.err;
        EXPECT_EQ(before, slurpFile(s.log)) << line;
        EXPECT_EQ("old summary\n", slurpFile(s.at("old.json"))) << line;
        EXPECT_EQ("old chart\n", slurpFile(s.at("old.png"))) << line;
        EXPECT_EQ("znquv_slope=0.9\n", slurpFile(s.at("tuning.txt"))) << line;
        EXPECT_EQ(files, entries(s.dir)) << line;  // nothing new, no temporary file left
    }
}

// Standard input redirected from a file is that file: the page made from it
// must not replace it, under any of its names.
TEST(CliOutputs, ReportFromStandardInputKeepsTheFileItReads) {
    Scratch s;
    const std::string before = slurpFile(s.log);
    symlink("log.csv", s.at("link-to-log").c_str());
    const std::set<std::string> files = entries(s.dir);
    for (const std::string &target : {s.log, s.at("link-to-log")}) {
        EXPECT_EQ(1, runLimited({"report", "-", "--reference", "ref", "-o", target}, RLIM_INFINITY, s.log)) << target;
        EXPECT_EQ(before, slurpFile(s.log)) << target;
        EXPECT_EQ(files, entries(s.dir)) << target;
    }
    // Another file is written as usual.
    EXPECT_EQ(0, runLimited({"report", "-", "--reference", "ref", "-o", s.at("page.html")}, RLIM_INFINITY, s.log));
    EXPECT_NE(std::string::npos, slurpFile(s.at("page.html")).find("<!DOCTYPE html>"));
}

TEST(CliOutputs, EveryTargetIsCheckedBeforeTheWork) {
    Scratch s;
    put(s.at("out.csv"), "yesterday\n");
    mkdir(s.at("adir").c_str(), 0755);
    for (const std::vector<std::string> &args : std::vector<std::vector<std::string>>{
             {"replay", s.log, "--reference", "ref", "--output", s.at("out.csv"), "--summary", s.at("adir")},
             {"replay", s.log, "--reference", "ref", "--output", s.at("out.csv"), "--plot", s.at("no/such/dir.png")},
             {"replay", s.log, "--reference", "ref", "--output", s.at("out.csv"), "--summary", "/dev/full"}}) {
        const Outcome r = runCommand(args);
        EXPECT_EQ(1, r.status) << args.back() << "\n" << r.err;
        EXPECT_EQ("yesterday\n", slurpFile(s.at("out.csv"))) << args.back();
    }
    EXPECT_EQ((std::set<std::string>{"log.csv", "out.csv", "adir"}), entries(s.dir));
}

// A live log, a FIFO whose writer sends rows and then keeps it open,
// replayed into an output that cannot be written: exit 1 while the writer
// still holds the FIFO, not when it lets go. The log is named, or is
// the command's standard input.
TEST(CliOutputs, AFailedWriteDoesNotWaitForALiveLog) {
    Scratch s;
    const std::string fifo = s.at("live.fifo");
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    // More rows than the replay reads ahead: the writer is still writing when it stops.
    const std::string rows = synthetic::csv(synthetic::rows(20000));
    for (const bool named : {true, false}) {
        std::mutex m;
        std::condition_variable done;
        bool replayed = false, letGo = false;
        std::thread writer([&] {
            // The replay may stop reading before all is written: the write
            // then fails with EPIPE, its signal held back in this thread.
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
            const int fd = ::open(fifo.c_str(), O_WRONLY);
            if (fd < 0) return;
            for (size_t at = 0; at < rows.size();) {
                const ssize_t n = ::write(fd, rows.data() + at, rows.size() - at);
                if (n <= 0) break;
                at += static_cast<size_t>(n);
            }
            // Held open until the replay has ended, or for a minute at most.
            std::unique_lock<std::mutex> lock(m);
            done.wait_for(lock, std::chrono::seconds(60), [&] { return replayed; });
            letGo = true;
            ::close(fd);
        });
        int status = -1;
        if (named) {
            status = runCommand({"replay", fifo, "--output", "/dev/full"}).status;
        } else {
            status = runLimited({"replay", "-", "--output", "/dev/full"}, RLIM_INFINITY, fifo);
        }
        bool waited = false;
        {
            std::lock_guard<std::mutex> lock(m);
            waited = letGo;
            replayed = true;
        }
        done.notify_all();
        writer.join();
        EXPECT_EQ(1, status) << (named ? "named" : "standard input");
        EXPECT_FALSE(waited) << (named ? "named" : "standard input") << ": the replay waited for the log's writer";
    }
}

// The same log through a FIFO, named or as standard input, and from its file:
// the same rows, byte for byte.
TEST(CliOutputs, ALiveLogReplaysAsItsFile) {
    Scratch s;
    const std::string fifo = s.at("live.fifo");
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    const std::string log = synthetic::csv(synthetic::rows(2500));
    put(s.at("whole.csv"), log);
    ASSERT_EQ(0, runCommand({"replay", s.at("whole.csv"), "--output", s.at("from-file.csv")}).status);
    for (const bool named : {true, false}) {
        std::thread writer([&] {
            std::ofstream(fifo, std::ios::binary) << log;
        });
        const std::string out = s.at(named ? "named.csv" : "stdin.csv");
        const int status = named ? runCommand({"replay", fifo, "--output", out}).status
                                 : runLimited({"replay", "-", "--output", out}, RLIM_INFINITY, fifo);
        writer.join();
        EXPECT_EQ(0, status);
        EXPECT_EQ(slurpFile(s.at("from-file.csv")), slurpFile(out)) << out;
    }
}

// Under a file-size limit a chart, a summary or the replay cannot be written
// whole: exit 1, every old target byte for byte as it was, no temporary file.
TEST(CliOutputs, AFailedWriteReplacesNoTarget) {
    Scratch s;
    const std::vector<std::string> replay = {"replay", s.log, "--reference", "ref", "--output", s.at("out.csv"),
                                             "--summary", s.at("summary.json"), "--plot", s.at("chart.png")};
    const std::vector<std::string> daySvg = {"day", "--lat", "45", "--lon", "7", "--date", "2024-06-15",
                                             "--step", "5", "--plot", s.at("day.svg")};
    const std::vector<std::string> dayPng = {"day", "--lat", "45", "--lon", "7", "--date", "2024-06-15",
                                             "--step", "5", "--plot", s.at("day.png")};
    std::vector<std::string> replaySvg = replay;
    replaySvg.back() = s.at("chart.svg");
    const std::vector<const std::vector<std::string> *> all = {&replay, &daySvg, &dayPng, &replaySvg};
    // The old targets: a first run of each, then a marker appended to each.
    for (const std::vector<std::string> *args : all) ASSERT_EQ(0, runLimited(*args));
    const std::set<std::string> files = entries(s.dir);
    std::vector<std::pair<std::string, std::string>> old;
    size_t smallest = SIZE_MAX;
    for (const std::string &f : files) {
        if (f == "log.csv") continue;
        put(s.at(f), slurpFile(s.at(f)) + "old");
        old.emplace_back(f, slurpFile(s.at(f)));
        smallest = std::min(smallest, old.back().second.size());
    }
    ASSERT_GT(slurpFile(s.at("chart.png")).size(), 10000u);
    for (const rlim_t limit : {rlim_t(512), rlim_t(smallest - 3)}) {  // the summary fits the second limit
        for (const std::vector<std::string> *args : all) {
            EXPECT_EQ(1, runLimited(*args, limit)) << args->back() << " limit " << limit;
            for (const auto &[name, text] : old) EXPECT_EQ(text, slurpFile(s.at(name))) << name << " limit " << limit;
            EXPECT_EQ(files, entries(s.dir)) << args->back();
        }
    }
    // Unlimited, all are replaced together.
    EXPECT_EQ(0, runLimited(replay));
    EXPECT_EQ(0u, slurpFile(s.at("chart.png")).rfind("\x89PNG", 0));
    const std::string summary = slurpFile(s.at("summary.json"));  // ("threshold" holds "old")
    EXPECT_NE("old", summary.substr(summary.size() - 3));
}

// Any signal whose default ends the command, sent while the replay is
// writing: the command ends by the signal, the temporary files are gone and
// the old output is as it was.
TEST(CliOutputs, ASignalRemovesTheTemporaryFiles) {
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGXCPU,
                          SIGVTALRM, SIGPROF, static_cast<int>(SIGRTMIN), static_cast<int>(SIGRTMAX)}) {
        Scratch s;
        put(s.at("out.csv"), "yesterday\n");
        put(s.at("chart.png"), "old chart\n");
        int feed[2];
        ASSERT_EQ(0, pipe(feed));
        const pid_t pid = fork();
        if (pid == 0) {
            const rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            dup2(feed[0], 0);
            close(feed[1]);
            const int null = ::open("/dev/null", O_WRONLY);
            dup2(null, 2);
            execl(ZENQAUV_COMMAND, ZENQAUV_COMMAND, "replay", "-", "--reference", "ref", "--output",
                  s.at("out.csv").c_str(), "--plot", s.at("chart.png").c_str(), static_cast<char *>(nullptr));
            _exit(127);
        }
        close(feed[0]);
        const std::string log = slurpFile(s.log);
        ASSERT_EQ(static_cast<ssize_t>(log.size()), write(feed[1], log.data(), log.size()));
        // The log stays open: the replay waits for more rows, its temporaries made.
        size_t seen = 0;
        for (int i = 0; i < 500 && seen < 5; ++i) {
            seen = entries(s.dir).size();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_EQ(5u, entries(s.dir).size()) << "no temporary files to remove";
        kill(pid, sig);
        int raw = 0;
        waitpid(pid, &raw, 0);
        close(feed[1]);
        EXPECT_TRUE(WIFSIGNALED(raw) && WTERMSIG(raw) == sig) << raw;
        EXPECT_EQ((std::set<std::string>{"log.csv", "out.csv", "chart.png"}), entries(s.dir)) << sig;
        EXPECT_EQ("yesterday\n", slurpFile(s.at("out.csv")));
    }
}

// A file-size limit left to its default signal (`ulimit -f` in a shell):
// the write fails as on a full disk, exit 1, no temporary file, old targets kept.
TEST(CliOutputs, AFileSizeLimitLeavesNoTemporary) {
    Scratch s;
    put(s.at("out.csv"), "yesterday\n");
    const std::set<std::string> files = entries(s.dir);
    Child c;
    c.fileSize = 4096;
    c.ignoreFileSizeSignal = false;
    c.err = s.at("../err-" + s.dir.substr(5));
    for (const std::vector<std::string> &args : std::vector<std::vector<std::string>>{
             {"replay", s.log, "--reference", "ref", "--output", s.at("out.csv"), "--plot", s.at("chart.png")},
             {"day", "--lat", "45", "--lon", "7", "--date", "2024-06-15", "--step", "5", "--plot", s.at("day.png")}}) {
        const int raw = runChild(args, c);
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << args.back() << " " << raw;
        EXPECT_NE(std::string::npos, slurpFile(c.err).find("cannot write")) << slurpFile(c.err);
        EXPECT_EQ(files, entries(s.dir)) << args.back();
        EXPECT_EQ("yesterday\n", slurpFile(s.at("out.csv")));
    }
    std::remove(c.err.c_str());
}

// A reader that stops early (`zenqauv day --plot day.png | head -1`): the
// command ends by SIGPIPE, says that it wrote no file, and leaves no temporary.
TEST(CliOutputs, AClosedPipeLeavesNoTemporary) {
    Scratch s;
    const std::string fifo = s.at("pipe");
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    std::thread reader([&] {
        const int fd = ::open(fifo.c_str(), O_RDONLY);
        char line[64];
        (void)read(fd, line, sizeof line);  // the first bytes, as head -1 reads
        close(fd);
    });
    Child c;
    c.out = fifo;
    c.outFlags = O_WRONLY;
    c.err = s.at("err.txt");
    const int raw = runChild({"day", "--lat", "45", "--lon", "7", "--date", "2024-06-15", "--step", "1", "--plot",
                              s.at("day.png")},
                             c);
    reader.join();
    ASSERT_TRUE(WIFSIGNALED(raw) && WTERMSIG(raw) == SIGPIPE) << raw;
    EXPECT_NE(std::string::npos, slurpFile(c.err).find("no output file was written")) << slurpFile(c.err);
    EXPECT_EQ((std::set<std::string>{"log.csv", "pipe", "err.txt"}), entries(s.dir));
}

// Standard output and error under other names: /dev/stdout, /proc/self/fd/1
// or the file the shell redirected to is standard output (one output at
// most goes there); an output on standard error's file is refused; a pipe
// given as /dev/fd/3 is written to.
TEST(CliOutputs, StandardStreamsByAnyName) {
    Scratch s;
    // (Named as a chart, so that the day's --plot may name it.)
    const std::string out = s.at("out.png"), err = s.at("err.txt");
    const std::vector<std::string> replay = {"replay", s.log, "--reference", "ref"};
    const auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> a = replay;
        a.insert(a.end(), extra.begin(), extra.end());
        return a;
    };
    struct Case {
        std::vector<std::string> args;
        int status;
        const char *outStarts;  // what standard output's file begins with
        const char *errHas;
    };
    const std::vector<Case> cases = {
        {with({"--summary", "/dev/stdout"}), 1, "", "also the file of --output"},
        {with({"--summary", "/proc/self/fd/1"}), 1, "", "also the file of --output"},
        {with({"--summary", out}), 1, "", "also the file of --output"},
        {with({"--output", s.at("rows.csv"), "--summary", "/dev/stdout"}), 0, "{", "Engine against"},
        {with({"--output", out, "--summary", s.at("s.json")}), 0, "run,", "Engine against"},
        {with({"--output", s.at("rows.csv"), "--summary", "/dev/stderr"}), 1, "", "standard error"},
        {with({"--output", s.at("rows.csv"), "--summary", err}), 1, "", "standard error"},
        {{"day", "--lat", "45", "--lon", "7", "--date", "2024-06-15", "--plot", out}, 1, "", "the day's table"},
    };
    for (const Case &k : cases) {
        Child c;
        c.out = out;
        c.err = err;
        const int raw = runChild(k.args, c);
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == k.status) << k.args.back() << " " << raw << "\n"
                                                                      << slurpFile(err);
        EXPECT_EQ(0u, slurpFile(out).rfind(k.outStarts, 0)) << k.args.back();
        EXPECT_NE(std::string::npos, slurpFile(err).find(k.errHas)) << k.args.back() << "\n" << slurpFile(err);
        if (k.status == 0) EXPECT_NE(std::string::npos, slurpFile(s.at("rows.csv")).find(",uvIndex,"));
    }
    // Appending standard output to the log is writing the input.
    const std::string before = slurpFile(s.log);
    Child append;
    append.out = s.log;
    append.outFlags = O_WRONLY | O_APPEND;
    append.err = err;
    EXPECT_EQ(1, WEXITSTATUS(runChild({"replay", s.log, "--output", "/dev/stdout"}, append)));
    EXPECT_EQ(1, WEXITSTATUS(runChild({"replay", s.log}, append)));
    EXPECT_NE(std::string::npos, slurpFile(err).find("is the input")) << slurpFile(err);
    EXPECT_EQ(before, slurpFile(s.log));
    // A pipe receives the summary: as descriptor 3 (/dev/fd/3), and as
    // standard output (/dev/stdout) when the rows go to a file; with the
    // rows on standard output too, /dev/stdout is refused.
    const struct {
        std::vector<std::string> args;
        bool asStandardOutput;
        int status;
        const char *got;
    } piped[] = {
        {with({"--output", s.at("rows.csv"), "--summary", "/dev/fd/3"}), false, 0, "\"provenance\""},
        {with({"--output", s.at("rows.csv"), "--summary", "/dev/stdout"}), true, 0, "\"provenance\""},
        {with({"--summary", "/dev/stdout"}), true, 1, ""},
    };
    for (const auto &k : piped) {
        int p[2];
        ASSERT_EQ(0, pipe(p));
        std::string got;
        std::thread reader([&] {
            char buf[4096];
            ssize_t n;
            while ((n = read(p[0], buf, sizeof buf)) > 0) got.append(buf, static_cast<size_t>(n));
        });
        Child c;
        (k.asStandardOutput ? c.outFd : c.extraFd) = p[1];
        c.err = err;
        const int raw = runChild(k.args, c);
        close(p[1]);
        reader.join();
        close(p[0]);
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == k.status) << k.args.back() << " " << raw << "\n"
                                                                      << slurpFile(err);
        EXPECT_NE(std::string::npos, got.find(k.got)) << got.substr(0, 200);
        if (k.status != 0) EXPECT_EQ("", got);
    }
}

// Replacing a file of another user keeps its owner, group and mode where
// the process may give them (root may give any; others keep their own).
TEST(CliOutputs, AReplacedFileKeepsItsOwnerAndMode) {
    if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    Scratch s;
    put(s.at("theirs.csv"), "yesterday\n");
    ASSERT_EQ(0, chown(s.at("theirs.csv").c_str(), 12345, 54321));
    ASSERT_EQ(0, chmod(s.at("theirs.csv").c_str(), 0640));
    ASSERT_EQ(0, runCommand({"replay", s.log, "--output", s.at("theirs.csv")}).status);
    struct stat st {};
    ASSERT_EQ(0, stat(s.at("theirs.csv").c_str(), &st));
    EXPECT_EQ(12345u, st.st_uid);
    EXPECT_EQ(54321u, st.st_gid);
    EXPECT_EQ(0640u, st.st_mode & 07777);
    EXPECT_NE(std::string::npos, slurpFile(s.at("theirs.csv")).find(",uvIndex,"));
}

TEST(CliOutputs, LinksAreKeptAndLongNamesWork) {
    Scratch s;
    put(s.at("real.csv"), "yesterday\n");
    symlink("real.csv", s.at("link.csv").c_str());
    ASSERT_EQ(0, runCommand({"replay", s.log, "--output", s.at("link.csv")}).status);
    struct stat st {};
    ASSERT_EQ(0, lstat(s.at("link.csv").c_str(), &st));
    EXPECT_TRUE(S_ISLNK(st.st_mode));  // the link stays, its file is replaced
    EXPECT_TRUE(slurpFile(s.at("real.csv")).find(",uvIndex,") != std::string::npos);
    symlink("nowhere.csv", s.at("dangling.csv").c_str());
    const Outcome dangling = runCommand({"replay", s.log, "--output", s.at("dangling.csv")});
    EXPECT_EQ(1, dangling.status);
    EXPECT_NE(std::string::npos, dangling.err.find("symbolic link")) << dangling.err;
    const std::string longName = std::string(250, 'n') + ".csv";  // 254 characters
    const Outcome r = runCommand({"replay", s.log, "--output", s.at(longName)});
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_TRUE(slurpFile(s.at(longName)).find(",uvIndex,") != std::string::npos);
    EXPECT_EQ((std::set<std::string>{"log.csv", "real.csv", "link.csv", "dangling.csv", longName}), entries(s.dir));
}

}  // namespace
