// tuning_file.h - the text of a tuning file, as `zenqauv calibrate` writes it
// and `--tuning FILE` reads it back: a comment saying what the values were
// fitted from, then one NAME=VALUE line per value set.
#ifndef ZENQAUV_REPORT_TUNING_FILE_H
#define ZENQAUV_REPORT_TUNING_FILE_H

#include <string>

#include "analysis/calibration.h"
#include "analysis/tunings.h"

namespace zenqauv::report {

// The text of a tuning file that analysis::readTuningText reads back bit for
// bit: each line of `comment` after "# ", then the values set, each as its
// variable and the shortest decimal that reads back to the same double.
std::string tuningFileText(const analysis::Tunings &t, const std::string &comment);

// The comment of a fitted file: the log and the reference it was fitted
// from, the figures before and after, the values fitted and those kept.
std::string fitComment(const analysis::CalibrationResult &r, const std::string &logName,
                       const std::string &reference, bool force);

}  // namespace zenqauv::report

#endif
