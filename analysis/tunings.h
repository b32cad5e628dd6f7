// tunings.h - the seven tuning values of the engine: names, defaults, where each value
// came from, tuning files.
#ifndef ZENQAUV_ANALYSIS_TUNINGS_H
#define ZENQAUV_ANALYSIS_TUNINGS_H

#include <string>

#include "zenqauv_engine.h"

namespace zenqauv::analysis {

constexpr int kTuningCount = 7;
struct TuningInfo {
    const char *variable;   // the environment variable the engine reads
    const char *shortName;  // the name accepted by --set and in tuning files
    double defaultValue;    // the engine's default (the index scale as the engine rounds it)
};
extern const TuningInfo kTuningInfo[kTuningCount];
// In the order of the engine's EngineTuning members and kTuningVariables.
enum TuningIndex { kThreshold, kMax, kSlope, kExpFactor, kExpHR, kExpGesture, kUVIndex };
static_assert(kTuningCount == zenqauv::kTuningValues, "seven tunings");

enum class TuningSource { Default, Environment, File, Option };
const char *sourceName(TuningSource s);  // "default", "environment", "file", "option"

// The seven values in effect and where each came from.
struct Tunings {
    bool set[kTuningCount] = {};            // false: the engine's default applies
    double value[kTuningCount] = {};        // meaningful where set
    TuningSource source[kTuningCount] = {};  // Default where not set
    double effective(int i) const { return set[i] ? value[i] : kTuningInfo[i].defaultValue; }
};

// Index of a tuning by variable name or short name, written exactly as
// listed ("slope", "znquv_slope", "expHR"); -1 if it is neither.
int tuningIndex(const std::string &name);
// The one rule for tuning text, wherever it comes from (--set, a tuning
// file's line, Python): NAME exactly as tuningIndex() takes it and VALUE one
// number by the rules of number.h, nothing around either: no spaces, no
// other case, no comment after the value. false with the reason (it names
// the slip: the case, the spaces, the comment).
bool tuningAssignment(const std::string &name, const std::string &value, int &index, double &v,
                      std::string &why);
// The values the environment holds now, as the engine would read them.
Tunings tuningsFromEnvironment();
// Sets one value from "NAME=VALUE"; false with the reason for an unknown
// name or a value that is not a finite number.
bool setTuning(Tunings &t, const std::string &assignment, TuningSource source, std::string &why);
// Sets value i (a TuningIndex); false with the reason for a value the engine
// cannot use (not finite; an index scale beyond the 32-bit float range).
bool setTuningValue(Tunings &t, int i, double v, TuningSource source, std::string &why);
// Reads a tuning file's text: NAME=VALUE lines as setTuning() takes them,
// comment lines (the first mark '#'), blank lines; CR LF line ends and a
// UTF-8 byte-order mark at the start are read past. false with "line N: why"
// on the first bad line, a line with a NUL byte among them.
bool readTuningText(const std::string &text, Tunings &t, TuningSource source, std::string &why);
// The largest tuning file read: 1 MB (a real one is a few hundred bytes).
constexpr long kTuningFileMaxBytes = 1L << 20;
// Reads a tuning file: a regular file of at most kTuningFileMaxBytes ("-":
// standard input, read to at most as much); a directory, a device, a FIFO
// or a larger file is refused. false with the reason (names shown through
// echo()).
bool readTuningFile(const std::string &path, Tunings &t, TuningSource source, std::string &why);
// The values as the engine takes them: the default where a value is not set.
zenqauv::EngineTuning engineTuning(const Tunings &t);

}  // namespace zenqauv::analysis

#endif
