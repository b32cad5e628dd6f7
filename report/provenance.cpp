// provenance.cpp - what a summary or a fit was made from.
#include "report/provenance.h"

#include <ctime>

#include "analysis/number.h"
#include "analysis/sha256.h"
#include "zenqauv/zenqauv.h"

using namespace zenqauv::analysis;

namespace zenqauv::report {

// Gathers what identifies an analysis run and renders it as JSON or as a single line of tunings.
// Paths become FileRead entries, the makeProvenance overloads end in the one that takes such
// entries, and provenanceJson prints the filled structure. A log that gives no digest is not an
// error here: the reason is dropped and hashed stays false, which fileReadJson shows as null.
FileRead fileRead(const std::string &path) {
    FileRead f;
    f.path = path;
    std::string why;
    if (path != "-") f.hashed = fileSha256(path, f.sha256, f.bytes, why);
    return f;
}

// Both keys are present in either case. The hashed flag decides, not the values, so a hashed file
// of 0 bytes gives 0 while standard input gives null.
nlohmann::ordered_json fileReadJson(const FileRead &f) {
    nlohmann::ordered_json j;
    j["path"] = utf8Escaped(f.path);
    if (f.hashed) {
        j["bytes"] = f.bytes;
        j["sha256"] = f.sha256;
    } else {
        j["bytes"] = nullptr;
        j["sha256"] = nullptr;
    }
    return j;
}

Provenance makeProvenance(const std::string &logPath, const std::string &reference,
                          const Tunings &tunings, const std::vector<std::string> &commandLine) {
    // The explicit vector type selects the overload for a list of paths; passing logPath itself
    // would call this function again.
    return makeProvenance(std::vector<std::string>{logPath}, reference, tunings, commandLine);
}

Provenance makeProvenance(const std::vector<std::string> &logPaths, const std::string &reference,
                          const Tunings &tunings, const std::vector<std::string> &commandLine) {
    std::vector<FileRead> logs;
    for (const std::string &path : logPaths) logs.push_back(fileRead(path));
    return makeProvenance(std::move(logs), reference, tunings, commandLine);
}

Provenance makeProvenance(std::vector<FileRead> logs, const std::string &reference,
                          const Tunings &tunings, const std::vector<std::string> &commandLine) {
    Provenance p;
    p.logs = std::move(logs);
    // The first log is mirrored into the single-log fields that provenanceJson reads for "log".
    // With no logs they keep their defaults, and size and digest come out as null.
    if (!p.logs.empty()) {
        p.logPath = p.logs.front().path;
        p.logHashed = p.logs.front().hashed;
        p.logBytes = p.logs.front().bytes;
        p.logSha256 = p.logs.front().sha256;
    }
    p.reference = reference;
    p.tunings = tunings;
    p.commandLine = commandLine;
    p.projectVersion = ZENQAUV_PROJECT_VERSION;
    char library[8] = {};
    getUVAlgVersion(library);
    p.libraryVersion = library;
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    // The format gives 20 characters and a terminator, such as 1970-01-01T00:00:00Z for time 0.
    // The Z is literal text, true only because gmtime_r broke the time down in UTC.
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &utc);
    p.made = when;
    return p;
}

nlohmann::ordered_json provenanceJson(const Provenance &p) {
    nlohmann::ordered_json j;
    FileRead first{p.logPath, p.logHashed, p.logBytes, p.logSha256};
    j["log"] = fileReadJson(first);
    if (p.logs.size() > 1) {
        // Several logs replayed together: "log" is the first, "logs" all.
        nlohmann::ordered_json logs = nlohmann::ordered_json::array();
        for (const FileRead &f : p.logs) logs.push_back(fileReadJson(f));
        j["logs"] = logs;
    }
    j["reference"] = utf8Escaped(p.reference);
    nlohmann::ordered_json t;
    for (int i = 0; i < kTuningCount; ++i) {
        nlohmann::ordered_json one;
        one["variable"] = kTuningInfo[i].variable;
        one["value"] = p.tunings.effective(i);
        // The stored source counts only for a value that was set; otherwise the effective value is
        // labelled as the default.
        one["source"] = sourceName(p.tunings.set[i] ? p.tunings.source[i] : TuningSource::Default);
        t[kTuningInfo[i].shortName] = one;
    }
    j["tunings"] = t;
    nlohmann::ordered_json cmd = nlohmann::ordered_json::array();
    for (const std::string &a : p.commandLine) cmd.push_back(utf8Escaped(a));
    j["commandLine"] = cmd;
    j["version"] = p.projectVersion;
    j["libraryVersion"] = p.libraryVersion;
    j["made"] = p.made;
    return j;
}

// Follows the same source rule as provenanceJson. The separator is left out only while s is still
// empty, before the first item.
std::string tuningsLine(const Tunings &t) {
    std::string s;
    for (int i = 0; i < kTuningCount; ++i) {
        s += std::string(s.empty() ? "" : ", ") + kTuningInfo[i].shortName + "=" + number(t.effective(i)) +
             " (" + sourceName(t.set[i] ? t.source[i] : TuningSource::Default) + ")";
    }
    return s;
}

}  // namespace zenqauv::report
