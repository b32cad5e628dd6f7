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
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli_support.h"
#include "synthetic_log.h"

namespace {

void put(const std::string &path, const std::string &text) { std::ofstream(path, std::ios::binary) << text; }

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

// Runs the command in a child process, optionally under a file-size limit
// (SIGXFSZ ignored, so a write past it fails with EFBIG as a full disk would)
// and with its standard input read from a file.
int runLimited(const std::vector<std::string> &args, rlim_t fileSize = RLIM_INFINITY,
               const std::string &stdinFrom = "") {
    const pid_t pid = fork();
    if (pid == 0) {
        if (!stdinFrom.empty()) {
            const int in = ::open(stdinFrom.c_str(), O_RDONLY);
            if (in < 0) _exit(126);
            dup2(in, 0);
        }
        if (fileSize != RLIM_INFINITY) {
            const rlimit lim{fileSize, fileSize};
            setrlimit(RLIMIT_FSIZE, &lim);
            signal(SIGXFSZ, SIG_IGN);
        }
        std::vector<char *> argv{const_cast<char *>(ZENQAUV_COMMAND)};
        for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        const int null = ::open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execv(ZENQAUV_COMMAND, argv.data());
        _exit(127);
    }
    int raw = 0;
    waitpid(pid, &raw, 0);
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

// SIGINT or SIGTERM while the replay is writing: the command ends by the
// signal, the temporary file is gone and the old output is as it was.
TEST(CliOutputs, ASignalRemovesTheTemporaryFiles) {
    for (const int sig : {SIGINT, SIGTERM}) {
        Scratch s;
        put(s.at("out.csv"), "yesterday\n");
        put(s.at("chart.png"), "old chart\n");
        int feed[2];
        ASSERT_EQ(0, pipe(feed));
        const pid_t pid = fork();
        if (pid == 0) {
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
