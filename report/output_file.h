// output_file.h - where the command writes: standard output or a file that only
// appears, whole, when the command succeeds.
#ifndef ZENQAUV_REPORT_OUTPUT_FILE_H
#define ZENQAUV_REPORT_OUTPUT_FILE_H

#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace zenqauv::report {

// An output named by the user: "" or "-" is the standard output given; a
// regular file (or a new one) is written to a temporary file beside it and
// renamed into place by commit(), so a failure never leaves it truncated or
// half written; anything else (a device, a FIFO) is written directly. A
// symbolic link is kept: the file it points to is the one replaced (a link
// to nothing is refused). The temporary file has a short name of its own
// (".zenqauv-XXXXXX" in the target's directory), so any name the file system
// takes as a target works, and it is removed when a signal ends the command
// (every signal whose default is to end it, but the program's own faults).
// A name that reaches the process's standard output (/dev/stdout, the file
// it is redirected to) is standard output; one that reaches standard error
// is refused.
class Output {
public:
    Output() = default;
    ~Output();
    Output(const Output &) = delete;
    Output &operator=(const Output &) = delete;

    // false with the reason when the target cannot be written.
    bool open(const std::string &path, std::ostream &standardOutput, std::string &why);
    std::ostream &stream() { return *stream_; }
    // True while every write so far has succeeded.
    bool good() const { return stream_ != nullptr && static_cast<bool>(*stream_); }
    // Flushes, closes and checks; puts a temporary file into place. false
    // with the reason when anything failed (the target is then untouched).
    bool commit(std::string &why);
    // commit() in two steps: finish() writes and closes everything, place()
    // only renames (what is left once every output of a command is written).
    bool finish(std::string &why);
    bool place(std::string &why);
    // Drops what was written to a temporary file.
    void abandon();
    const std::string &name() const { return name_; }

private:
    friend class Outputs;
    void keyStandardOutput(const std::ostream &standardOutput);
    std::ostream *stream_ = nullptr;
    std::ofstream file_;
    std::string name_, target_, temporary_;
    bool toStandardOutput_ = false, done_ = false;
    // Who the target is: device and inode of the file (after links), or of
    // its directory with its name when it does not exist yet.
    bool keyed_ = false, exists_ = false;
    unsigned long long dev_ = 0, ino_ = 0;
    std::string base_;
};

// All the outputs of one command: each names neither an input nor another
// output (the same file by device and inode, after links), each is opened
// (and so checked for writability) before the work starts, and commit()
// replaces the targets only when every one of them has been written whole.
class Outputs {
public:
    // An input the outputs must not name; "-" (standard input) names none.
    void input(const std::string &path);
    // Opens an output for `what` (an option's name, for messages); nullptr
    // with the reason when it cannot be written or names an input or an
    // output already added.
    Output *add(const std::string &path, const std::string &what, std::ostream &standardOutput,
                std::string &why);
    // Writes, closes and checks all, then renames all into place; on a
    // failure before the first rename nothing is replaced.
    bool commit(std::string &why);
    void abandon();

private:
    struct Input {
        unsigned long long dev, ino;
        std::string name;
    };
    std::vector<Input> inputs_;
    std::vector<std::unique_ptr<Output>> outputs_;
    std::vector<std::string> whats_;
};

// The text of a file, or of standard input for "-"; false with the reason.
bool readWholeFile(const std::string &path, std::string &text, std::string &why);

}  // namespace zenqauv::report

#endif
