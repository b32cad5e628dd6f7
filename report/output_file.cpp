// output_file.cpp - outputs that are complete or absent, and checked writes.
#include "report/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>


namespace zenqauv::report {
namespace {

// The temporary files alive now, for a signal handler to remove: fixed
// slots written before they are marked used, read by the handler with
// nothing but unlink().
constexpr int kSlots = 16;
constexpr char kClosedPipeMessage[] =
    "zenqauv: a pipe the command wrote to was closed (SIGPIPE); no output file was written\n";
char gTemporary[kSlots][PATH_MAX];
volatile sig_atomic_t gUsed[kSlots];

// Every signal whose default action ends the process and that a user, a
// shell or a limit may send: the temporaries go first. The faults of the
// program itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT)
// keep their handlers (a sanitizer's, a debugger's, the core dump's).
// SIGXFSZ is caught and returns, so a write past `ulimit -f` fails with EFBIG
// like a full disk and takes the ordinary failure's road.
constexpr int kFixedSignals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM,
                                 SIGTERM, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,
#ifdef SIGSTKFLT
                                 SIGSTKFLT,
#endif
                                 SIGXFSZ};
struct sigaction gBefore[NSIG];

void say(const char *text) {
    size_t n = std::strlen(text);
    while (n > 0) {
        const ssize_t w = ::write(STDERR_FILENO, text, n);
        if (w <= 0) return;
        text += w;
        n -= static_cast<size_t>(w);
    }
}

extern "C" void fileSizeLimit(int) {}

extern "C" void removeTemporaries(int sig) {
    const int savedErrno = errno;
    bool removed = false;
    for (int i = 0; i < kSlots; ++i) {
        if (gUsed[i]) {
            ::unlink(gTemporary[i]);
            gUsed[i] = 0;
            removed = true;
        }
    }
    // A reader that stops early (`| head -1`) closes standard output: the
    // command ends as a closed pipe ends it, and says the files it was
    // still writing were not made.
    if (sig == SIGPIPE && removed) say(kClosedPipeMessage);
    if (sig > 0 && sig < NSIG) ::sigaction(sig, &gBefore[sig], nullptr);
    // The previous disposition ends the command as the signal would have.
    struct sigaction now {};
    ::sigaction(sig, nullptr, &now);
    errno = savedErrno;
    if (now.sa_handler == SIG_IGN) return;
    ::raise(sig);
}

void catchSignal(int sig) {
    if (sig <= 0 || sig >= NSIG) return;
    struct sigaction now {};
    ::sigaction(sig, nullptr, &gBefore[sig]);
    if (gBefore[sig].sa_handler == SIG_IGN) return;  // e.g. SIGHUP under nohup, SIGPIPE in Python
    now.sa_handler = sig == SIGXFSZ ? fileSizeLimit : removeTemporaries;
    sigemptyset(&now.sa_mask);
    now.sa_flags = sig == SIGXFSZ ? SA_RESTART : SA_RESETHAND;
    ::sigaction(sig, &now, nullptr);
}

void installHandler() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    for (const int sig : kFixedSignals) catchSignal(sig);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) catchSignal(sig);
}

// Returns the slot, or -1 if the name is too long or all slots are taken. In that case the file is
// merely unknown to the signal handler; Output::abandon() still removes it.
int protect(const std::string &name) {
    // A name of exactly PATH_MAX characters is refused too, since the slot must also hold the
    // terminating zero.
    if (name.size() >= PATH_MAX) return -1;
    installHandler();
    for (int i = 0; i < kSlots; ++i) {
        if (!gUsed[i]) {
            std::memcpy(gTemporary[i], name.c_str(), name.size() + 1);
            gUsed[i] = 1;
            return i;
        }
    }
    return -1;
}

void release(const std::string &name) {
    for (int i = 0; i < kSlots; ++i) {
        if (gUsed[i] && name == gTemporary[i]) gUsed[i] = 0;
    }
}

// Gives "." for "a.csv", "/" for "/a.csv" and "out" for "out/a.csv". The temporary file is made
// there because rename() works only within one file system.
std::string directoryOf(const std::string &path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

// An output that was never placed takes its temporary file with it; after place() there is nothing
// left to remove.
Output::~Output() { abandon(); }

void Output::keyStandardOutput(const std::ostream &standardOutput) {
    // The process's standard output redirected to a file (`>> log.csv`) is
    // that file, for the comparison with the inputs.
    struct stat fs {};
    if (&standardOutput == &std::cout && ::fstat(STDOUT_FILENO, &fs) == 0 && S_ISREG(fs.st_mode)) {
        exists_ = true;
        dev_ = fs.st_dev;
        ino_ = fs.st_ino;
    }
}

bool Output::open(const std::string &path, std::ostream &standardOutput, std::string &why) {
    if (path.empty() || path == "-") {
        stream_ = &standardOutput;
        name_ = "standard output";
        toStandardOutput_ = true;
        keyStandardOutput(standardOutput);
        return true;
    }
    name_ = "'" + path + "'";
    std::string target = path;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
        // Standard output and error by any name (/dev/stdout, /proc/self/fd/2,
        // the file or the pipe the shell redirected them to): a file put in
        // place by a rename would take the name from under the stream still
        // writing the old file, and two streams on one pipe interleave.
        // Devices (/dev/null, a terminal) lose nothing and are not compared.
        const bool comparable = S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode);
        struct stat fs {};
        if (comparable && ::fstat(STDOUT_FILENO, &fs) == 0 && fs.st_dev == st.st_dev && fs.st_ino == st.st_ino &&
            &standardOutput == &std::cout) {
            stream_ = &standardOutput;
            name_ = "'" + path + "' (standard output)";
            toStandardOutput_ = true;
            keyStandardOutput(standardOutput);
            return true;
        }
        if (comparable && ::fstat(STDERR_FILENO, &fs) == 0 && fs.st_dev == st.st_dev && fs.st_ino == st.st_ino) {
            why = "cannot write " + name_ + ": it is standard error, which carries the command's messages";
            return false;
        }
        if (!S_ISREG(st.st_mode)) {
            // A device, a FIFO or a socket (also through /dev/fd/N): there is
            // nothing to replace, it is written to.
            file_.open(path, std::ios::binary | std::ios::out);
            if (!file_) {
                why = "cannot write " + name_ + ": " + std::strerror(errno);
                return false;
            }
            stream_ = &file_;
            return true;
        }
    }
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        // The link stays; the file it points to is written.
        char *resolved = ::realpath(path.c_str(), nullptr);
        if (resolved == nullptr) {
            why = "cannot write " + name_ + ": it is a symbolic link to " +
                  (errno == ENOENT ? std::string("a file that does not exist") : std::strerror(errno));
            return false;
        }
        target = resolved;
        std::free(resolved);
    }
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        why = "cannot write " + name_ + ": it is a directory";
        return false;
    }
    const std::string dir = directoryOf(target);
    if (exists) {
        keyed_ = exists_ = true;
        dev_ = st.st_dev;
        ino_ = st.st_ino;
    } else {
        struct stat ds {};
        if (::stat(dir.c_str(), &ds) != 0) {
            why = "cannot write " + name_ + ": " + std::strerror(errno);
            return false;
        }
        keyed_ = true;
        dev_ = ds.st_dev;
        ino_ = ds.st_ino;
        base_ = target.substr(target.rfind('/') == std::string::npos ? 0 : target.rfind('/') + 1);
    }
    if (exists && !S_ISREG(st.st_mode)) {
        // Became a device or a FIFO since it was looked at: written to.
        exists_ = false;
        keyed_ = false;
        file_.open(target, std::ios::binary | std::ios::out);
    } else {
        if (exists && ::access(target.c_str(), W_OK) != 0) {
            why = "cannot write " + name_ + ": " + std::strerror(errno);
            return false;
        }
        std::string pattern = dir + "/.zenqauv-XXXXXX";
        const int fd = ::mkstemp(&pattern[0]);
        if (fd < 0) {
            why = "cannot write " + name_ + ": " + std::strerror(errno);
            return false;
        }
        protect(pattern);
        mode_t mode;
        if (exists) {
            // The replacement keeps the owner, group and mode of the file it
            // replaces where the process may give them (root may; another
            // user may keep a group of theirs); otherwise it is the user's.
            if (st.st_uid != ::geteuid() || st.st_gid != ::getegid()) {
                if (::fchown(fd, st.st_uid, st.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), st.st_gid);
            }
            mode = st.st_mode & 07777;
        } else {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        ::fchmod(fd, mode);
        ::close(fd);
        temporary_ = pattern;
        target_ = target;
        file_.open(temporary_, std::ios::binary | std::ios::out | std::ios::trunc);
    }
    if (!file_) {
        why = "cannot write " + name_ + ": " + std::strerror(errno);
        abandon();
        return false;
    }
    stream_ = &file_;
    return true;
}

bool Output::finish(std::string &why) {
    if (stream_ == nullptr || done_) return true;
    // Cleared so that the message below names only an error raised by this flush or close.
    errno = 0;
    stream_->flush();
    bool ok = static_cast<bool>(*stream_);
    if (stream_ == &file_) {
        // Buffered data may be written only now, so a full disk can show up here. Standard output
        // is flushed but left open, as it belongs to the caller.
        file_.close();
        ok = ok && !file_.fail();
    }
    if (!ok) {
        why = "cannot write " + name_ + (errno ? std::string(": ") + std::strerror(errno) : "");
        abandon();
        return false;
    }
    done_ = true;
    return true;
}

bool Output::place(std::string &why) {
    if (!temporary_.empty()) {
        // The rename replaces the target in one step, so a reader sees either the old file or the
        // complete new one. finish() has to come first, or data still in the buffer would be
        // missing.
        if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
            why = "cannot write " + name_ + ": " + std::strerror(errno);
            abandon();
            return false;
        }
        // The name is given up once the file has moved; clearing temporary_ as well leaves
        // abandon() in the destructor with nothing to delete.
        release(temporary_);
        temporary_.clear();
    }
    return true;
}

bool Output::commit(std::string &why) { return finish(why) && place(why); }

// May be called repeatedly: the file is closed only if open, and the cleared name prevents a
// second removal.
void Output::abandon() {
    if (file_.is_open()) file_.close();
    if (!temporary_.empty()) {
        std::remove(temporary_.c_str());
        release(temporary_);
        temporary_.clear();
    }
}

// Inputs must be registered before add(), which compares a new output only with those known by
// then. Pipes and devices are left out, since writing an output cannot replace them.
void Outputs::input(const std::string &path) {
    if (path.empty() || path == "-") return;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        inputs_.push_back({static_cast<unsigned long long>(st.st_dev),
                           static_cast<unsigned long long>(st.st_ino), path});
    }
}

// The returned pointer stays owned by this object and remains valid as more outputs are added,
// because the vector holds pointers. On a conflict the result is null, why holds the reason and
// the new temporary file is gone.
Output *Outputs::add(const std::string &path, const std::string &what, std::ostream &standardOutput,
                     std::string &why) {
    std::unique_ptr<Output> o(new Output);
    if (!o->open(path, standardOutput, why)) return nullptr;
    for (const Input &in : inputs_) {
        if (o->exists_ && o->dev_ == in.dev && o->ino_ == in.ino) {
            why = o->name() + " is the input '" + in.name + "': an output never replaces an input";
            o->abandon();
            return nullptr;
        }
    }
    for (size_t i = 0; i < outputs_.size(); ++i) {
        const Output &p = *outputs_[i];
        const bool same = (o->toStandardOutput_ && p.toStandardOutput_) ||
                          (o->keyed_ && p.keyed_ && o->exists_ == p.exists_ && o->dev_ == p.dev_ &&
                           o->ino_ == p.ino_ && o->base_ == p.base_);
        if (same) {
            why = o->name() + " is also the file of " + whats_[i] + ": each output needs a file of its own";
            o->abandon();
            return nullptr;
        }
    }
    outputs_.push_back(std::move(o));
    whats_.push_back(what);
    return outputs_.back().get();
}

// All outputs are finished before the first is put in place, so a failed write leaves every
// replaceable target as it was. If a rename fails, abandon() removes the temporaries not yet
// placed.
bool Outputs::commit(std::string &why) {
    for (auto &o : outputs_) {
        if (!o->finish(why)) {
            abandon();
            return false;
        }
    }
    for (auto &o : outputs_) {
        if (!o->place(why)) {
            abandon();
            return false;
        }
    }
    return true;
}

void Outputs::abandon() {
    for (auto &o : outputs_) o->abandon();
}

// Reads standard input for "-". The caller's text is assigned only at the end, so it is unchanged
// on failure; an empty file is a success and gives an empty text.
bool readWholeFile(const std::string &path, std::string &text, std::string &why) {
    std::ostringstream s;
    if (path == "-") {
        s << std::cin.rdbuf();
    } else {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            why = "cannot open '" + path + "': " + std::strerror(errno);
            return false;
        }
        s << in.rdbuf();
        if (in.bad()) {
            why = "cannot read '" + path + "'";
            return false;
        }
    }
    text = s.str();
    return true;
}

}  // namespace zenqauv::report
