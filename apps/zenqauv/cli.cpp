// cli.cpp - the command line of `zenqauv`.
#include "analysis/calibration.h"
#include "analysis/number.h"
#include "analysis/tunings.h"
#include "analysis/limits.h"
#include "analysis/field_log.h"
#include "analysis/lane_width.h"
#include "apps/zenqauv/commands.h"
#include "report/calibration_text.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <limits>
#include <memory>
#include <ostream>
#include <vector>

#include "zenqauv/zenqauv.h"
#include "zenqauv_astro.h"

using namespace zenqauv::analysis;

namespace zenqauv::cli {
namespace {

// Every help text opens with the command line it describes.
class Formatter : public CLI::Formatter {
  public:
    // Only the top-level app has no parent, so a subcommand's help opens with both words, as in
    // "zenqauv sun - ...", and the main help with "zenqauv - ...".
    std::string make_description(const CLI::App *app) const override {
        const std::string name = app->get_parent() ? "zenqauv " + app->get_name() : "zenqauv";
        return name + " - " + app->get_description() + "\n";
    }
};

// Numbers are checked as text, before CLI11 converts them, so that a bad
// value is refused with the allowed range and at most 40 of its characters.
// `refused` is set when one of them refuses a value: that is bad input (exit
// 1, as a bad --time), not a usage error.
CLI::Validator realIn(double lo, double hi, bool &refused) {
    // CLI11 takes an empty string from a validator as acceptance and any other text as the error
    // message, so why is returned in both cases. The parsed v is dropped; CLI11 converts the text
    // itself afterwards. refused is held by reference and must outlive the parse, while the limits
    // are copied. The range text is what the help shows for the option.
    return CLI::Validator(
        [lo, hi, &refused](std::string &text) {
            double v = 0.0;
            std::string why;
            if (!readReal(text, lo, hi, v, why)) refused = true;
            return why;
        },
        number(lo) + " to " + number(hi), "");
}

// Works as realIn does, for whole numbers. The 64-bit limits hold the full int32_t and uint32_t
// ranges, so 3000000000 for a count is compared with the limit before anything is narrowed to 32
// bits.
CLI::Validator intIn(int64_t lo, int64_t hi, bool &refused) {
    return CLI::Validator(
        [lo, hi, &refused](std::string &text) {
            int64_t v = 0;
            std::string why;
            if (!readInt(text, lo, hi, v, why)) refused = true;
            return why;
        },
        std::to_string(lo) + " to " + std::to_string(hi), "");
}

// A reference must be a column of its own: one the engine reads (uvCount
// scored as a UV index) or the run column would score the log against itself.
CLI::Validator referenceColumn(bool &refused) {
    return CLI::Validator(
        [&refused](std::string &name) {
            std::string why = zenqauv::analysis::referenceColumnFault(name);
            if (!why.empty()) refused = true;
            return why;
        },
        "COLUMN", "");
}

std::string versionText() {
    char library[8] = {};
    getUVAlgVersion(library);
    return std::string("zenqauv ") + ZENQAUV_COMMAND_VERSION + " (library libzenqauv " + library +
           ")\nsine and cosine lanes: " + laneWidthText();
}

// --set and --tuning, shared by the subcommands that measure.
void addTuningOptions(CLI::App *cmd, TuningArguments &t) {
    cmd->add_option("--set", t.sets,
                    "NAME=VALUE: a tuning value (threshold, max, slope, expfactor, expHR, "
                    "expGesture, uvindex, or its znquv_ name); repeatable; over --tuning and "
                    "the environment");
    cmd->add_option("--tuning", t.file,
                    "FILE of NAME=VALUE lines (# comments), as calibrate writes; over the "
                    "environment");
}

// The validators the subcommands share; each sets `refused` when it turns
// a value down.
struct Checks {
    bool &refused;
    CLI::Validator latitude, longitude, count, temperature;
};

// zenqauv measure: its options and help.
CLI::App *defineMeasure(CLI::App &app, MeasureArguments &m, const Checks &k) {
    CLI::App *cmd = app.add_subcommand("measure", "one measurement, the first of a run");
    cmd->add_option("--uv", m.uv, "UV channel count")->check(k.count)->required();
    cmd->add_option("--hr", m.hr, "HR channel count")->check(k.count)->required();
    cmd->add_option("--gesture", m.gesture, "gesture channel count")->check(k.count)->required();
    cmd->add_option("--temperature", m.temperature, "sensor temperature, deg C")->check(k.temperature)->required();
    cmd->add_option("--lat", m.latitude, "latitude, degrees north")->check(k.latitude)->required();
    cmd->add_option("--lon", m.longitude, "longitude, degrees east")->check(k.longitude)->required();
    cmd->add_option("--time", m.time, "local time with its offset from UT, ISO 8601")->required();
    cmd->add_option("--zone-adjust", m.zoneAdjust, "whole hours added to the offset (zoneAdjust)")
        ->check(intIn(-24, 24, k.refused));
    cmd->add_option("--zone", m.zone,
                           "zone of a --time written without offset: a tz name (Europe/London) or an "
                           "offset; the record's zoneOffset is the offset in force");
    cmd->add_flag("--normalize", m.normalize, "index on the scale 0..1 (index / 5)");
    cmd->add_flag("--json", m.json, "print JSON");
    cmd->add_flag("--explain", m.explain, "print every stage of the computation");
    addTuningOptions(cmd, m.tunings);
    cmd->footer(
        "Example:\n  zenqauv measure --uv 2000 --hr 800000 --gesture 5000 --temperature 25 "
        "--lat 45 --lon 7 --time 2024-06-15T13:30:45+02:00");
    return cmd;
}

// zenqauv sun: its options and help.
CLI::App *defineSun(CLI::App &app, SunArguments &s, const Checks &k) {
    CLI::App *cmd = app.add_subcommand("sun", "the Sun's place for a place and an instant");
    cmd->add_option("--lat", s.latitude, "latitude, degrees north")->check(k.latitude)->required();
    cmd->add_option("--lon", s.longitude, "longitude, degrees east")->check(k.longitude)->required();
    cmd->add_option("--time", s.time,
                       "local time with its offset from UT, ISO 8601, or now (the default)");
    cmd->add_option("--delta-t", s.deltaT,
                       "TT - UT: seconds, or auto (Espenak and Meeus 2006); without it TT is taken "
                       "as UT, as in a measurement");
    cmd->add_option("--zone", s.zone,
                       "zone of a --time written without offset, and of the local time printed: a tz "
                       "name (Europe/London) or an offset (+02:00)");
    cmd->add_flag("--json", s.json, "print JSON");
    cmd->footer(
        "Times: 2024-06-15T13:30:45+02:00, 2024-06-15T13:30:45.25+0200, 2024-06-15 11:30Z, now\n"
        "Example:\n  zenqauv sun --lat 45 --lon 7 --time 2024-06-15T13:30:45+02:00 --delta-t auto");
    return cmd;
}

// zenqauv day: its options and help.
CLI::App *defineDay(CLI::App &app, DayArguments &d, const Checks &k) {
    CLI::App *cmd =
        app.add_subcommand("day", "sunrise, sunset, twilight and noon, and the Sun and UV over a day");
    cmd->add_option("--lat", d.latitude, "latitude, degrees north")->check(k.latitude)->required();
    cmd->add_option("--lon", d.longitude, "longitude, degrees east")->check(k.longitude)->required();
    cmd->add_option("--date", d.date, "local date, YYYY-MM-DD, or today");
    cmd->add_option("--from", d.from, "almanac: first local date (YYYY-MM-DD or today)");
    cmd->add_option("--to", d.to, "almanac: last local date, included");
    cmd->add_option("--zone", d.zone,
                       "zone of local time: a tz name (Europe/London, UTC) or an offset from UT "
                       "(+02:00, +5:30, Z; default +00:00)");
    cmd->add_option("--delta-t", d.deltaT,
                       "TT - UT of the events' Sun: auto (the default, Espenak and Meeus 2006), seconds, "
                       "or none (TT taken as UT, the library's road); the points stay on the "
                       "library's road, as in a measurement");
    cmd->add_option("--precision", d.precision,
                       "decimals of the second in times, 0 to 6 (the events agree with PyEphem to 0.4 s where the Sun's elevation changes faster than 1\"/s)");
    cmd->add_option("--step", d.stepMinutes, "minutes between points (default 10)")
        ->check(realIn(0.1, 1440.0, k.refused));
    cmd->add_option("--plot", d.plot, "also draw a chart into FILE.png or FILE.svg");
    CLI::Option *dayJson = cmd->add_flag("--json", d.json, "print the events and the points as JSON");
    cmd->add_flag("--csv", d.csv, "print the points only, as CSV")->excludes(dayJson);
    // Tuning values change nothing in day: taken (hidden from --help) only to
    // be k.refused with a word why, rather than as an unknown option.
    cmd->add_option("--set", d.tunings.sets)->group("");
    cmd->add_option("--tuning", d.tunings.file)->group("");
    cmd->footer("Example:\n  zenqauv day --lat 45 --lon 7 --date 2024-06-15 --zone +02:00 --step 5 --plot day.svg\n"
                   "  zenqauv day --lat 51.5074 --lon -0.1278 --zone Europe/London --from 2025-01-01 "
                   "--to 2025-12-31 --json");
    return cmd;
}

// zenqauv replay: its options and help.
CLI::App *defineReplay(CLI::App &app, ReplayArguments &r, const Checks &k) {
    CLI::App *cmd = app.add_subcommand("replay", "replay a log of raw measurements");
    cmd->add_option("log", r.logs,
                          "CSV logs with columns named after runUVAlgorithm's arguments ('-': standard "
                          "input); several are replayed in turn, each its own runs, with a source column")
        ->required();
    cmd->add_option("--output", r.output, "write here instead of standard output ('-': standard output)");
    cmd->add_option("--reference", r.reference,
                          "COLUMN holding a reference radiometer's UV index: each row gets it and "
                          "the difference, and a summary goes to stderr")
        ->check(referenceColumn(k.refused));
    cmd->add_option("--summary", r.summary, "also write the summary as JSON to FILE ('-': standard output)");
    cmd->add_option("--min-reference", r.minReference,
                          "X: the summary also scores the rows whose reference is at least X")
        ->check(realIn(-1.0, 40.0, k.refused));
    cmd->add_option("--plot", r.plot, "draw engine against reference into FILE.png or FILE.svg");
    addTuningOptions(cmd, r.tunings);
    cmd->add_option("--format", r.format, "csv (default) or jsonl")
        ->check(CLI::IsMember({"csv", "jsonl"}));
    cmd->footer(
        "Columns: uvCount hrCount gestureCount year month day hour minute second temperature\n"
        "         latitude longitude zoneOffset zoneAdjust normalizeIndex [run]\n"
        "Example:\n  zenqauv replay field-log.csv --format jsonl --output replayed.jsonl\n"
        "  zenqauv replay field-log.csv --reference radiometer --summary summary.json --plot field.png");
    return cmd;
}

// zenqauv calibrate: its options and help.
CLI::App *defineCalibrate(CLI::App &app, CalibrateArguments &c, const Checks &k) {
    CLI::App *cmd = app.add_subcommand(
        "calibrate", "fit tuning values to a reference radiometer's column of a log");
    cmd->add_option("log", c.log, "CSV log, as replay reads it ('-': standard input)")->required();
    cmd->add_option("--reference", c.reference, "COLUMN holding the reference UV index")
        ->required()
        ->check(referenceColumn(k.refused));
    cmd->add_option("--fit", c.fit,
                             "NAMES to fit (comma-separated; default uvindex,threshold,slope,max)")
        ->delimiter(',');
    cmd->add_option("--bounds", c.bounds, "NAME=LO:HI, the range searched for a value; repeatable");
    cmd->add_option("--starts", c.starts, "starts of the search (default 4: the current values and 3 seeded)")
        ->check(intIn(1, 100, k.refused));
    cmd->add_option("--seed", c.seed, "seed of the further starts (default 1)")
        ->check(intIn(0, std::numeric_limits<uint32_t>::max(), k.refused));
    cmd->add_option("--threads", c.threads,
                             "N threads replaying the log's runs (default: one per core; the fit is "
                             "the same to the last bit whatever N)")
        ->check(intIn(1, 1024, k.refused));
    cmd->add_option("--output", c.output, "write the tuning file here (default standard output)");
    cmd->add_option("--report", c.report,
                             "write the fit as JSON to FILE: values, standard errors, correlations, "
                             "hold-out by run ('-': standard output)");
    cmd->add_flag("--force", c.force, "also write values the data do not determine");
    addTuningOptions(cmd, c.tunings);
    cmd->footer(
        "Default bounds: " + zenqauv::report::defaultBoundsText() + "\n"
        "Example:\n  zenqauv calibrate field-log.csv --reference radiometer --output fitted.tuning\n"
        "  zenqauv replay field-log.csv --reference radiometer --tuning fitted.tuning");
    return cmd;
}

// zenqauv report: its options and help.
CLI::App *defineReport(CLI::App &app, ReportArguments &rp, const Checks &k) {
    CLI::App *cmd = app.add_subcommand(
        "report", "one self-contained HTML page of a replay against a reference radiometer");
    cmd->add_option("log", rp.log, "CSV log, as replay reads it ('-': standard input)")->required();
    cmd->add_option("--reference", rp.reference, "COLUMN holding the reference UV index")
        ->required()
        ->check(referenceColumn(k.refused));
    cmd->add_option("-o,--output", rp.output, "write the page here (default standard output)");
    cmd->add_option("--min-reference", rp.minReference,
                          "X: also score the rows whose reference is at least X")
        ->check(realIn(-1.0, 40.0, k.refused));
    addTuningOptions(cmd, rp.tunings);
    cmd->add_option("--against", rp.against,
                          "FILE: the current tunings the candidate (--tuning, --set) is compared with "
                          "(default: the engine's defaults)");
    cmd->add_option("--accept", rp.accept,
                          "CRITERIA: PASS or FAIL at the top, exit 1 on FAIL; comma-separated "
                          "[run.][sunup.]FIGURE OP BOUND, e.g. rmse<=0.1,run.sunup.within1>=0.95,rmse<=current "
                          "(FIGURE: rmse mae bias absbias within05 within1 category maxdiff; OP: <= < >= >)");
    cmd->add_option("--fit", rp.fit, "FILE: the JSON of 'zenqauv calibrate --report' to attach");
    cmd->add_option("--show-run", rp.showRuns, "NAME: also chart this run; repeatable");
    cmd->add_option("--charts", rp.chartRuns, "N: chart the N worst runs (default 6)")
        ->check(intIn(0, 100, k.refused));
    cmd->footer("Example:\n  zenqauv report field-log.csv --reference radiometer -o report.html\n"
                      "  zenqauv report field-log.csv --reference radiometer --tuning fitted.tuning "
                      "--against current.tuning --accept 'rmse<=current,run.rmse<=0.3' --fit fit.json -o decide.html");
    return cmd;
}

// The command line parsed into the options; -1 to go on, or the exit
// status (help, version and errors are written here).
int parse(CLI::App &app, int argc, const char *const *argv, const bool &refused, std::ostream &out,
          std::ostream &err) {
    if (argc > 1 && argv[1][0] != '-') {
        bool known = false;
        std::string names;
        for (const CLI::App *sub : app.get_subcommands({})) {
            known = known || sub->check_name(argv[1]);
            names += " " + sub->get_name();
        }
        if (!known) {
            err << "zenqauv: " << echo(argv[1]) << " is not a command; the commands are:" << names
                << "\nRun 'zenqauv --help' for more.\n";
            return kUsage;
        }
    }
    try {
        std::vector<std::string> args;
        for (int i = argc - 1; i > 0; --i) args.emplace_back(argv[i]);
        app.parse(args);
    } catch (const CLI::CallForHelp &) {
        CLI::App *shown = &app;
        for (CLI::App *sub : app.get_subcommands()) shown = sub;
        out << (shown == &app ? app.help() : shown->help("zenqauv"));
        return kOk;
    } catch (const CLI::CallForAllHelp &) {
        out << app.help("", CLI::AppFormatMode::All);
        return kOk;
    } catch (const CLI::CallForVersion &e) {
        out << e.what() << "\n";
        return kOk;
    } catch (const CLI::ParseError &e) {
        // The validators set `refused` for a value out of range: bad input,
        // not a usage error.
        if (refused) {
            err << "zenqauv: " << e.what() << "\n";
            return kBadInput;
        }
        err << "zenqauv: " << e.what() << "\n";
        err << "Run 'zenqauv --help' or 'zenqauv <command> --help' for the options.\n";
        return kUsage;
    }
    return -1;
}

}  // namespace

int run(int argc, const char *const *argv, std::ostream &out, std::ostream &err) {
    // A lane width forced for a test or a comparison, before anything runs.
    if (const char *lanes = std::getenv(kLaneWidthVariable); lanes != nullptr && *lanes != '\0') {
        std::string why;
        if (!takeLaneWidth(lanes, why)) {
            err << "zenqauv: " << why << "\n";
            return kBadInput;
        }
    }
    CLI::App app{"the ZenqaUV UV-index engine and Sun position, from the command line"};
    app.name("zenqauv");
    app.formatter(std::make_shared<Formatter>());
    bool refused = false;
    const Checks k{refused, realIn(kLatitudeMin, kLatitudeMax, refused), realIn(kLongitudeMin, kLongitudeMax, refused),
                   intIn(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), refused),
                   realIn(-100.0, 150.0, refused)};
    app.set_version_flag("--version", versionText(), "print the command's and the library's version");
    app.require_subcommand(1);
    app.footer(
        "Examples:\n"
        "  zenqauv measure --uv 2000 --hr 800000 --gesture 5000 --temperature 25 \\\n"
        "                  --lat 45 --lon 7 --time 2024-06-15T13:30:45+02:00 --explain\n"
        "  zenqauv sun --lat 52.5 --lon 13.4 --time 2024-12-21T08:15:00+01:00 --json\n"
        "  zenqauv day --lat 45 --lon 7 --date 2024-06-15 --zone +02:00 --plot day.png\n"
        "  zenqauv replay field-log.csv --format jsonl --output replayed.jsonl\n"
        "  zenqauv calibrate field-log.csv --reference radiometer --output fitted.tuning\n"
        "Environment: ZENQAUV_LANES (sse2 or neon, avx2, avx512, auto) forces the lane width of\n"
        "  the sine and cosine runs, for tests and comparisons (the same bits at every width).\n"
        "Exit status: 0 success, 1 bad input or failure, 2 usage error.");

        MeasureArguments m;
    SunArguments s;
    DayArguments d;
    ReplayArguments r;
    CalibrateArguments c;
    ReportArguments rp;
    const CLI::App *measureCmd = defineMeasure(app, m, k), *sunCmd = defineSun(app, s, k),
                   *dayCmd = defineDay(app, d, k);
    defineReplay(app, r, k);
    const CLI::App *calibrateCmd = defineCalibrate(app, c, k), *reportCmd = defineReport(app, rp, k);
    if (const int status = parse(app, argc, argv, refused, out, err); status >= 0) return status;

    for (int i = 0; i < argc; ++i) r.commandLine.emplace_back(argv[i]);
    c.commandLine = r.commandLine;
    rp.commandLine = r.commandLine;
    if (reportCmd->parsed()) return reportCommand(rp, out, err);
    if (measureCmd->parsed()) return measure(m, out, err);
    if (sunCmd->parsed()) return sun(s, out, err);
    if (dayCmd->parsed()) return day(d, out, err);
    if (calibrateCmd->parsed()) return calibrateCommand(c, out, err);
    if (!r.logs.empty()) r.log = r.logs[0];
    return replay(r, out, err);
}

}  // namespace zenqauv::cli
