// tuning_arguments.cpp - the tuning values of --set, --tuning and the
// environment, resolved into the values a subcommand passes to the engine.
#include <string>

#include "analysis/tunings.h"
#include "apps/zenqauv/commands.h"

using namespace zenqauv::analysis;

namespace zenqauv::cli {

bool resolveTunings(const TuningArguments &o, Tunings &t, std::string &why) {
    t = tuningsFromEnvironment();
    if (!o.file.empty()) {
        std::string fileWhy;
        if (!readTuningFile(o.file, t, TuningSource::File, fileWhy)) {
            why = "--tuning " + fileWhy;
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
