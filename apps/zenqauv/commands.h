// commands.h - the zenqauv command: its subcommands, their arguments and
// the exit statuses, glue over the analysis and report libraries. A
// subcommand's `...Arguments` are what its command line said; the analysis
// library's `...Options` are what it is asked to do.
#ifndef ZENQAUV_APPS_COMMANDS_H
#define ZENQAUV_APPS_COMMANDS_H

#include <cmath>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "analysis/tunings.h"

namespace zenqauv::cli {

// Exit statuses the scripts can rely on.
constexpr int kOk = 0;
constexpr int kBadInput = 1;
constexpr int kUsage = 2;

// Runs the command line; everything goes to out and err.
int run(int argc, const char *const *argv, std::ostream &out, std::ostream &err);

// The tuning values asked for on the command line: --set NAME=VALUE
// (repeatable) over --tuning FILE over the environment.
struct TuningArguments {
    std::vector<std::string> sets;
    std::string file;
};
// Resolves them into the values in effect, which the subcommand passes to the
// engine; false with the reason for an unknown name, a bad value or an
// unreadable file.
bool resolveTunings(const TuningArguments &o, analysis::Tunings &t, std::string &why);

// Subcommands, after their command lines are parsed.
struct MeasureArguments {
    int32_t uv = 0, hr = 0, gesture = 0, zoneAdjust = 0;
    double temperature = 0.0, latitude = 0.0, longitude = 0.0;
    std::string time;
    std::string zone;  // a tz name or offset for a time without its own offset
    bool normalize = false, json = false, explain = false;
    TuningArguments tunings;
};
int measure(const MeasureArguments &o, std::ostream &out, std::ostream &err);

struct SunArguments {
    double latitude = 0.0, longitude = 0.0;
    std::string time = "now";
    std::string zone;    // a tz name or offset for a time without its own offset
    std::string deltaT;  // empty: the library's road (TT taken as UT)
    bool json = false;
};
int sun(const SunArguments &o, std::ostream &out, std::ostream &err);

struct DayArguments {
    double latitude = 0.0, longitude = 0.0;
    std::string date, zone = "+00:00", plot;
    std::string from, to;  // an almanac over these dates, both included
    std::string deltaT = "auto";  // the events' Sun: auto, seconds, or none (the library's road)
    int precision = 0;     // decimals of the second in printed times
    double stepMinutes = 10.0;
    bool json = false, csv = false;
    TuningArguments tunings;
};
int day(const DayArguments &o, std::ostream &out, std::ostream &err);

struct ReplayArguments {
    std::string log, output, format = "csv";
    std::vector<std::string> logs;  // several logs, replayed in turn (log is the first)
    std::string reference, summary, plot;  // scoring against a reference column
    double minReference = NAN;             // NaN: no referenceAtLeast figures
    std::vector<std::string> commandLine;  // for the provenance of what is written
    bool progress = true;
    TuningArguments tunings;
};
int replay(const ReplayArguments &o, std::ostream &out, std::ostream &err);

struct CalibrateArguments {
    std::string log, reference, output;
    std::vector<std::string> fit, bounds;  // names; NAME=LO:HI
    std::string report;                    // JSON report of the fit ("" for none)
    bool force = false;                    // write values the data do not determine
    std::vector<std::string> commandLine;
    int starts = 4;
    unsigned seed = 1;
    int threads = 0;  // 0: one per core
    bool progress = true;
    TuningArguments tunings;
};
struct ReportArguments {
    std::string log, reference, output;
    std::string against;               // the current tuning file ("": the defaults)
    std::string accept;                // acceptance criteria ("": none)
    std::string fit;                   // `calibrate --report` JSON to attach ("": none)
    std::vector<std::string> showRuns;  // runs charted whatever their figures
    size_t chartRuns = 6;              // the worst runs charted
    double minReference = NAN;
    std::vector<std::string> commandLine;
    TuningArguments tunings;
};
int reportCommand(const ReportArguments &o, std::ostream &out, std::ostream &err);

int calibrateCommand(const CalibrateArguments &o, std::ostream &out, std::ostream &err);

}  // namespace zenqauv::cli

#endif
