// tunings.cpp - the engine's seven tuning values as options, files and the
// environment.
//
// Given: assignments NAME=VALUE from options or a tuning file, and the
// process environment.
// Returned: the values in effect with their sources, and the engine's Tuning
// of them, which the replay and the calibration pass to the engine as a value.
//
// Numerics: values are kept as doubles and written back with the shortest
// text that reads back to the same double, so a tuning file round-trips bit
// for bit. The engine rounds the index scale to a 32-bit float itself.
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "analysis/number.h"
#include "analysis/tunings.h"

namespace zenqauv::analysis {

// The engine's tuning variables and their defaults (the index scale as the
// 32-bit float the engine holds).
const TuningInfo kTuningInfo[kTuningCount] = {
    {kTuningVariables[kThreshold], "threshold", kDefaultTuning.threshold},
    {kTuningVariables[kMax], "max", kDefaultTuning.max},
    {kTuningVariables[kSlope], "slope", kDefaultTuning.slope},
    {kTuningVariables[kExpFactor], "expfactor", kDefaultTuning.expFactor},
    {kTuningVariables[kExpHR], "expHR", kDefaultTuning.expHR},
    {kTuningVariables[kExpGesture], "expGesture", kDefaultTuning.expGesture},
    {kTuningVariables[kUVIndex], "uvindex", static_cast<double>(kDefaultTuning.uvindex)},
};
static_assert(sizeof(kTuningInfo) / sizeof(kTuningInfo[0]) == kTuningCount, "seven tunings");

namespace {

bool spaced(const std::string &s) {
    return !s.empty() && (std::isspace(static_cast<unsigned char>(s.front())) ||
                          std::isspace(static_cast<unsigned char>(s.back())));
}

std::string knownNames() {
    std::string s;
    for (const TuningInfo &t : kTuningInfo) s += std::string(s.empty() ? "" : ", ") + t.shortName;
    return s;
}

// True when a finite double rounds to a finite 32-bit float.
bool fitsFloat(double v) {
    constexpr double kOverflow = 0x1.ffffffp+127;  // FLT_MAX and half an ulp
    return v < kOverflow && v > -kOverflow;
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
        if (name == kTuningInfo[i].variable || name == kTuningInfo[i].shortName) return i;
    }
    return -1;
}

bool tuningAssignment(const std::string &name, const std::string &text, int &index, double &value,
                      std::string &why) {
    index = tuningIndex(name);
    if (index < 0) {
        why = echo(name) + " is not a tuning value (known: " + knownNames() + ")";
        const size_t a = name.find_first_not_of(" \t"), b = name.find_last_not_of(" \t");
        const std::string bare = a == std::string::npos ? "" : name.substr(a, b - a + 1);
        for (int i = 0; i < kTuningCount; ++i) {
            if (bare != kTuningInfo[i].variable && bare != kTuningInfo[i].shortName &&
                (strcasecmp(bare.c_str(), kTuningInfo[i].variable) == 0 ||
                 strcasecmp(bare.c_str(), kTuningInfo[i].shortName) == 0)) {
                why += "; names are written as listed: '" + std::string(kTuningInfo[i].shortName) + "'";
            }
        }
        if (spaced(name)) why += "; a tuning is NAME=VALUE with no spaces";
        return false;
    }
    if (!parseReal(text, value)) {
        why = std::string(kTuningInfo[index].shortName) + ": " + echo(text) + " is not a finite number";
        if (spaced(text)) why += " (a tuning is NAME=VALUE with no spaces)";
        if (text.find('#') != std::string::npos) why += " (a comment is a line of its own)";
        return false;
    }
    return true;
}

Tunings tuningsFromEnvironment() {
    Tunings t;
    for (int i = 0; i < kTuningCount; ++i) {
        const char *text = std::getenv(kTuningInfo[i].variable);
        if (text == nullptr) continue;
        // As the engine converts it; a text that reads as NaN or infinity
        // counts as unset, so the default applies.
        // (an index scale beyond the float range rounds to an infinity there).
        const double v = std::atof(text);
        if (!std::isfinite(v) || (i == kUVIndex && !fitsFloat(v))) continue;
        t.set[i] = true;
        t.value[i] = v;
        t.source[i] = TuningSource::Environment;
    }
    return t;
}

bool setTuning(Tunings &t, const std::string &assignment, TuningSource source, std::string &why) {
    const size_t eq = assignment.find('=');
    if (eq == std::string::npos) {
        why = echo(assignment) + " is not NAME=VALUE";
        return false;
    }
    int i = -1;
    double v = 0.0;
    if (!tuningAssignment(assignment.substr(0, eq), assignment.substr(eq + 1), i, v, why)) return false;
    return setTuningValue(t, i, v, source, why);
}

bool setTuningValue(Tunings &t, int i, double v, TuningSource source, std::string &why) {
    if (!std::isfinite(v)) {
        why = std::string(kTuningInfo[i].shortName) + ": " + number(v) + " is not a finite number";
        return false;
    }
    // The engine holds the index scale as a 32-bit float: a value beyond its
    // range would become an infinity there and be ignored.
    if (i == kUVIndex && !fitsFloat(v)) {
        why = std::string(kTuningInfo[i].shortName) + ": " + number(v) +
              " is beyond the 32-bit range the engine holds it in";
        return false;
    }
    t.set[i] = true;
    t.value[i] = v;
    t.source[i] = source;
    return true;
}

bool readTuningText(const std::string &text, Tunings &t, TuningSource source, std::string &why) {
    // A byte-order mark some editors put at the start is no part of a name.
    std::istringstream lines(text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? text.substr(3) : text);
    std::string line;
    size_t n = 0;
    Tunings read = t;
    while (std::getline(lines, line)) {
        ++n;
        if (line.find('\0') != std::string::npos) {
            why = "line " + std::to_string(n) + ": a NUL byte (not a text file?)";
            return false;
        }
        // A line of a file saved with CR LF ends keeps no CR; a blank line
        // (spaces and tabs) or one whose first mark is '#' says nothing.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        std::string lineWhy;
        if (!setTuning(read, line, source, lineWhy)) {
            why = "line " + std::to_string(n) + ": " + lineWhy;
            return false;
        }
    }
    t = read;
    return true;
}

bool readTuningFile(const std::string &path, Tunings &t, TuningSource source, std::string &why) {
    const bool standardInput = path == "-";
    const std::string name = standardInput ? std::string("standard input") : echo(path);
    const int fd = standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = "cannot open " + name + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    std::string refusal;
    if (::fstat(fd, &st) != 0) {
        refusal = std::strerror(errno);
    } else if (!standardInput && S_ISDIR(st.st_mode)) {
        refusal = "it is a directory";
    } else if (!standardInput && !S_ISREG(st.st_mode)) {
        refusal = "it is not a regular file";
    } else if (S_ISREG(st.st_mode) && st.st_size > kTuningFileMaxBytes) {
        refusal = "larger than the 1 MB a tuning file may have";
    }
    std::string text;
    if (refusal.empty()) {
        if (!standardInput) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        char buf[65536];
        for (;;) {
            const ssize_t got = ::read(fd, buf, sizeof buf);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                refusal = std::string("cannot read it: ") + std::strerror(errno);
                break;
            }
            if (got == 0) break;
            text.append(buf, static_cast<size_t>(got));
            if (text.size() > static_cast<size_t>(kTuningFileMaxBytes)) {
                refusal = "larger than the 1 MB a tuning file may have";
                break;
            }
        }
    }
    if (!standardInput) ::close(fd);
    if (!refusal.empty()) {
        why = name + ": " + refusal;
        return false;
    }
    std::string lineWhy;
    if (!readTuningText(text, t, source, lineWhy)) {
        why = name + ": " + lineWhy;
        return false;
    }
    return true;
}

zenqauv::EngineTuning engineTuning(const Tunings &t) {
    zenqauv::EngineTuning e;
    e.threshold = t.effective(kThreshold);
    e.max = t.effective(kMax);
    e.slope = t.effective(kSlope);
    e.expFactor = t.effective(kExpFactor);
    e.expHR = t.effective(kExpHR);
    e.expGesture = t.effective(kExpGesture);
    // Every set value is finite and an index scale within the float range
    // (setTuning and the environment reader keep nothing else), so this
    // rounding is the one the engine makes of the same text.
    e.uvindex = static_cast<float>(t.effective(kUVIndex));
    return e;
}

}  // namespace zenqauv::analysis
