// output.h - where the command writes: standard output or a file that only
// appears, whole, when the command succeeds.
#ifndef ZENQAUV_REPORT_OUTPUT_H
#define ZENQAUV_REPORT_OUTPUT_H

#include <fstream>
#include <ostream>
#include <string>

namespace zenqauv::report {

// An output named by the user: "" or "-" is the standard output given; a
// regular file (or a new one) is written to a temporary file beside it and
// renamed into place by commit(), so a failure never leaves it truncated or
// half written; anything else (a device, a FIFO) is written directly.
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
    // Drops what was written to a temporary file.
    void abandon();
    const std::string &name() const { return name_; }

private:
    std::ostream *stream_ = nullptr;
    std::ofstream file_;
    std::string name_, target_, temporary_;
    bool done_ = false;
};

// The text of a file, or of standard input for "-"; false with the reason.
bool readWholeFile(const std::string &path, std::string &text, std::string &why);

}  // namespace zenqauv::report

#endif
