// calibration_text.h - a fit with its confidence, as JSON (the tuning
// file's header is report::fitComment, tuning_file.h).
#ifndef ZENQAUV_REPORT_CALIBRATION_TEXT_H
#define ZENQAUV_REPORT_CALIBRATION_TEXT_H

#include <nlohmann/json.hpp>
#include <string>

#include "analysis/calibration.h"
#include "report/provenance.h"

namespace zenqauv::report {

// The report: provenance, the values with their standard errors and 95 %
// intervals, correlations, RMSE before and after, the starts and the hold-out.
nlohmann::ordered_json calibrationJson(const analysis::CalibrationResult &r, const Provenance &p);

}  // namespace zenqauv::report

#endif
