// provenance.h - what a summary or a fit was made from: the log (path, size,
// SHA-256), the reference column, the tunings in effect with the source of
// each, the command line, the versions and the time it was made.
#ifndef ZENQAUV_REPORT_PROVENANCE_H
#define ZENQAUV_REPORT_PROVENANCE_H

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "analysis/tunings.h"

namespace zenqauv::report {

// A file read: its path as given, and its size and SHA-256 when it is a
// regular file.
struct FileRead {
    std::string path;       // as given ("-": standard input)
    bool hashed = false;    // a regular file, read for its size and digest
    uint64_t bytes = 0;
    std::string sha256;
};

struct Provenance {
    std::string logPath;      // the first log, as given ("-": standard input)
    bool logHashed = false;   // a regular file, read for its size and digest
    uint64_t logBytes = 0;
    std::string logSha256;
    std::vector<FileRead> logs;  // every log read, in the order read
    std::string reference;
    analysis::Tunings tunings;
    std::vector<std::string> commandLine;
    std::string projectVersion, libraryVersion;
    std::string made;  // UTC, ISO 8601, to the second
};

// Fills everything from the arguments, the files at the log paths and the
// clock.
Provenance makeProvenance(const std::vector<std::string> &logPaths, const std::string &reference,
                          const analysis::Tunings &tunings, const std::vector<std::string> &commandLine);
Provenance makeProvenance(const std::string &logPath, const std::string &reference,
                          const analysis::Tunings &tunings, const std::vector<std::string> &commandLine);
// The same with the logs already read for their sizes and digests.
Provenance makeProvenance(std::vector<FileRead> logs, const std::string &reference,
                          const analysis::Tunings &tunings, const std::vector<std::string> &commandLine);
// The size and digest of a file read ("-": standard input, neither).
FileRead fileRead(const std::string &path);
nlohmann::ordered_json fileReadJson(const FileRead &f);
nlohmann::ordered_json provenanceJson(const Provenance &p);
// "name=value (source)" for each of the seven values.
std::string tuningsLine(const analysis::Tunings &t);

}  // namespace zenqauv::report

#endif
