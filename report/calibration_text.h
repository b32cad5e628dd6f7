// calibration_text.h - a fit with its confidence, as JSON (the tuning
// file's header is report::fitComment, tuning_file.h).
#ifndef ZENQAUV_REPORT_CALIBRATION_TEXT_H
#define ZENQAUV_REPORT_CALIBRATION_TEXT_H

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "analysis/calibration.h"
#include "report/provenance.h"

namespace zenqauv::report {

// The report: provenance, the values with their standard errors and 95 %
// intervals, correlations, RMSE before and after, the starts and the hold-out.
nlohmann::ordered_json calibrationJson(const analysis::CalibrationResult &r, const Provenance &p);

// The default bounds of the seven values, as NAME LO:HI for help texts.
std::string defaultBoundsText();

// For people, on stderr: what is fitted from where before the fit, and the
// fit after it (the figures before and after, each value with its interval
// or why it is undetermined, the hold-out by run).
void writeFitStart(const std::string &reference, size_t rows, const analysis::CalibrationOptions &o,
                   const analysis::Tunings &start, std::ostream &err);
void writeFitText(const analysis::CalibrationResult &r, bool force, std::ostream &err);

}  // namespace zenqauv::report

#endif
