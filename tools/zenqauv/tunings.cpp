// tunings.cpp - the engine's seven tuning values as options, files and the
// environment.
//
// Given: assignments NAME=VALUE from options or a tuning file, and the
// process environment.
// Returned: the values in effect with their sources; the environment set so
// that the engine, which reads it at every measurement, uses them.
//
// Numerics: values are kept as doubles and written back with the shortest
// text that reads back to the same double, so a tuning file round-trips bit
// for bit. The engine rounds the index scale to a 32-bit float itself.
#include <strings.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

#include "cli.h"
#include "replay_core.h"

namespace zqcli {

// The engine's tuning variables and their defaults (the index scale is the
// 32-bit float nearest 0.512).
const TuningInfo kTuningInfo[kTuningCount] = {
    {"znquv_threshold", "threshold", 1.4},
    {"znquv_max", "max", 2.5},
    {"znquv_slope", "slope", 0.7},
    {"znquv_expfactor", "expfactor", 0.1},
    {"znquv_expHR", "expHR", 40.0},
    {"znquv_expGesture", "expGesture", 15.0},
    {"znquv_uvindex", "uvindex", static_cast<double>(0.512f)},
};
static_assert(sizeof(kTuningInfo) / sizeof(kTuningInfo[0]) == kTuningCount, "seven tunings");

namespace {

std::string trim(const std::string &s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

std::string knownNames() {
    std::string s;
    for (const TuningInfo &t : kTuningInfo) s += std::string(s.empty() ? "" : ", ") + t.shortName;
    return s;
}

}  // namespace

const char *sourceName(TuningSource s) {
    switch (s) {
        case TuningSource::Environment: return "environment";
        case TuningSource::File: return "file";
        case TuningSource::Option: return "option";
        case TuningSource::Default: break;
    }
    return "default";
}

int tuningIndex(const std::string &name) {
    for (int i = 0; i < kTuningCount; ++i) {
        if (strcasecmp(name.c_str(), kTuningInfo[i].variable) == 0 ||
            strcasecmp(name.c_str(), kTuningInfo[i].shortName) == 0) {
            return i;
        }
    }
    return -1;
}

Tunings tuningsFromEnvironment() {
    Tunings t;
    for (int i = 0; i < kTuningCount; ++i) {
        const char *text = std::getenv(kTuningInfo[i].variable);
        if (text == nullptr) continue;
        // As the engine converts it; a text that reads as NaN or infinity
        // counts as unset, so the default applies.
        const double v = std::atof(text);
        if (!std::isfinite(v)) continue;
        t.set[i] = true;
        t.value[i] = v;
        t.source[i] = TuningSource::Environment;
    }
    return t;
}

bool setTuning(Tunings &t, const std::string &assignment, TuningSource source, std::string &why) {
    const size_t eq = assignment.find('=');
    if (eq == std::string::npos) {
        why = "'" + clipValue(assignment) + "' is not NAME=VALUE";
        return false;
    }
    const std::string name = trim(assignment.substr(0, eq));
    const std::string text = trim(assignment.substr(eq + 1));
    const int i = tuningIndex(name);
    if (i < 0) {
        why = "'" + clipValue(name) + "' is not a tuning value (known: " + knownNames() + ")";
        return false;
    }
    errno = 0;
    char *end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(v)) {
        why = std::string(kTuningInfo[i].shortName) + ": '" + clipValue(text) + "' is not a finite number";
        return false;
    }
    t.set[i] = true;
    t.value[i] = v;
    t.source[i] = source;
    return true;
}

bool readTuningText(const std::string &text, Tunings &t, TuningSource source, std::string &why) {
    std::istringstream lines(text);
    std::string line;
    size_t n = 0;
    Tunings read = t;
    while (std::getline(lines, line)) {
        ++n;
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        line = trim(line);
        if (line.empty()) continue;
        std::string lineWhy;
        if (!setTuning(read, line, source, lineWhy)) {
            why = "line " + std::to_string(n) + ": " + lineWhy;
            return false;
        }
    }
    t = read;
    return true;
}

std::string tuningText(const Tunings &t, const std::string &comment) {
    std::string s;
    std::istringstream lines(comment);
    std::string line;
    while (std::getline(lines, line)) s += "# " + line + "\n";
    for (int i = 0; i < kTuningCount; ++i) {
        if (t.set[i]) s += std::string(kTuningInfo[i].variable) + "=" + number(t.value[i]) + "\n";
    }
    return s;
}

void applyTunings(const Tunings &t) {
    for (int i = 0; i < kTuningCount; ++i) {
        if (!t.set[i]) {
            unsetenv(kTuningInfo[i].variable);
        } else {
            setenv(kTuningInfo[i].variable, number(t.value[i]).c_str(), 1);
        }
    }
}

}  // namespace zqcli
