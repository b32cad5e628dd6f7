// tuning_options.cpp - the tuning values of --set, --tuning and the
// environment, resolved into the values a subcommand passes to the engine.
#include <string>

#include "analysis/tunings.h"
#include "apps/zenqauv/commands.h"
#include "report/output_file.h"

using namespace zenqauv::analysis;
using namespace zenqauv::report;

namespace zenqauv::cli {

bool resolveTunings(const TuningOptions &o, Tunings &t, std::string &why) {
    t = tuningsFromEnvironment();
    if (!o.file.empty()) {
        std::string text, fileWhy;
        if (!readWholeFile(o.file, text, fileWhy)) {
            why = "--tuning: " + fileWhy;
            return false;
        }
        if (!readTuningText(text, t, TuningSource::File, fileWhy)) {
            why = "--tuning " + o.file + ": " + fileWhy;
            return false;
        }
    }
    for (const std::string &a : o.sets) {
        std::string setWhy;
        if (!setTuning(t, a, TuningSource::Option, setWhy)) {
            why = "--set: " + setWhy;
            return false;
        }
    }
    return true;
}

}  // namespace zenqauv::cli
