// provenance.cpp - what a summary or a fit was made from.
#include "report/provenance.h"

#include <ctime>

#include "analysis/number.h"
#include "analysis/sha256.h"
#include "zenqauv/zenqauv.h"

using namespace zenqauv::analysis;

namespace zenqauv::report {

// Gathers what a result was made from into one struct, then renders that struct as JSON; the
// tunings also have a one-line text form. The reason for a failed digest is dropped: an unreadable
// log, like standard input, only leaves logHashed false. The clock is read while the struct is
// filled, so rendering it later still gives the time it was made.
Provenance makeProvenance(const std::string &logPath, const std::string &reference,
                          const Tunings &tunings, const std::vector<std::string> &commandLine) {
    Provenance p;
    p.logPath = logPath;
    std::string why;
    if (logPath != "-") p.logHashed = fileSha256(logPath, p.logSha256, p.logBytes, why);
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
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &utc);
    p.made = when;
    return p;
}

nlohmann::ordered_json provenanceJson(const Provenance &p) {
    nlohmann::ordered_json j;
    nlohmann::ordered_json log;
    log["path"] = utf8Escaped(p.logPath);
    if (p.logHashed) {
        log["bytes"] = p.logBytes;
        log["sha256"] = p.logSha256;
    } else {
        // Null rather than 0 and an empty string, so a log that was not hashed cannot be taken for
        // one of zero bytes.
        log["bytes"] = nullptr;
        log["sha256"] = nullptr;
    }
    j["log"] = log;
    j["reference"] = utf8Escaped(p.reference);
    nlohmann::ordered_json t;
    for (int i = 0; i < kTuningCount; ++i) {
        nlohmann::ordered_json one;
        one["variable"] = kTuningInfo[i].variable;
        one["value"] = p.tunings.effective(i);
        // A value that was not set is reported as Default, whatever its source entry holds.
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

std::string tuningsLine(const Tunings &t) {
    std::string s;
    for (int i = 0; i < kTuningCount; ++i) {
        // The separator depends on whether the text is still empty, so no comma leads or trails.
        s += std::string(s.empty() ? "" : ", ") + kTuningInfo[i].shortName + "=" + number(t.effective(i)) +
             " (" + sourceName(t.set[i] ? t.source[i] : TuningSource::Default) + ")";
    }
    return s;
}

}  // namespace zenqauv::report
