// tuning_file.cpp - a tuning file's text.
#include "report/tuning_file.h"

#include <cstdio>
#include <sstream>

#include "analysis/number.h"

using namespace zenqauv::analysis;

namespace zenqauv::report {

// Values come out in the order of kTuningInfo, whatever order they were set in. One that is not
// set gets no line at all, while one set to zero is still written.
std::string tuningFileText(const Tunings &t, const std::string &comment) {
    std::string s;
    // Splitting at newlines puts the "# " before every line of a longer comment, so none of it
    // stands as a NAME=VALUE line: "a\nb" becomes "# a" and "# b". An empty comment adds nothing.
    std::istringstream lines(comment);
    std::string line;
    while (std::getline(lines, line)) s += "# " + line + "\n";
    for (int i = 0; i < kTuningCount; ++i) {
        if (t.set[i]) s += std::string(kTuningInfo[i].variable) + "=" + number(t.value[i]) + "\n";
    }
    return s;
}

namespace {

// At most 40 characters of a name, for the tuning file's header.
std::string clipped(const std::string &s) { return s.size() <= 40 ? s : s.substr(0, 37) + "..."; }

}  // namespace

// Each tuning is named as fitted or as kept. An undetermined one counts as fitted only with force,
// which must therefore match what the caller puts in the file.
std::string fitComment(const CalibrationResult &r, const std::string &logName, const std::string &reference,
                       bool force) {
    std::string fitted, kept;
    for (const FittedValue &f : r.values) {
        const std::string name = kTuningInfo[f.index].shortName;
        if (f.determined) {
            fitted += (fitted.empty() ? "" : ", ") + name;
        } else if (force) {
            fitted += (fitted.empty() ? "" : ", ") + name + " (undetermined, written by --force)";
        } else {
            kept += (kept.empty() ? "" : ", ") + name + " (undetermined)";
        }
    }
    // Tunings absent from r.values were not part of the fit, so they join the kept list without a
    // remark.
    for (int i = 0; i < kTuningCount; ++i) {
        bool asked = false;
        for (const FittedValue &f : r.values) asked = asked || f.index == i;
        if (!asked) kept += (kept.empty() ? "" : ", ") + std::string(kTuningInfo[i].shortName);
    }
    std::string c = "ZenqaUV tuning values fitted by zenqauv calibrate\n";
    // The reference is escaped before it is clipped, so the limit of 40 holds for the text as
    // written; 41 characters become 37 and three dots.
    c += "log " + clipped(logName) + ", reference column " + clipped(utf8Escaped(reference)) + ", " +
         std::to_string(r.before.scored) + " scored rows\n";
    char figures[160];
    std::snprintf(figures, sizeof figures, "RMSE %.6g before, %.6g after (UV index), %zu replays\n",
                  r.before.rmse, r.after.rmse, r.replays);
    c += figures;
    c += "fitted: " + (fitted.empty() ? std::string("none") : fitted) + "\n";
    c += "kept as they were: " + (kept.empty() ? std::string("none") : kept) + "\n";
    // No newline at the end is needed: tuningFileText ends each comment line itself.
    c += "Read back with --tuning FILE; on the device set the same lines in the\n"
         "sensor service's environment.";
    return c;
}

}  // namespace zenqauv::report
