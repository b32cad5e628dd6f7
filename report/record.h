// record.h - the result record and the stages of a measurement as text and
// as JSON.
#ifndef ZENQAUV_REPORT_RECORD_H
#define ZENQAUV_REPORT_RECORD_H

#include <nlohmann/json.hpp>
#include <ostream>

#include "analysis/tunings.h"
#include "zenqauv_engine.h"

namespace zenqauv::report {

void writeRecordText(const UVAlgResult &r, std::ostream &out);
nlohmann::ordered_json recordJson(const UVAlgResult &r);
void writeExplainText(const zenqauv::SunTrace &sun, const zenqauv::UVTrace &uv,
                      const UVAlgResult &r, std::ostream &out);
nlohmann::ordered_json explainJson(const zenqauv::SunTrace &sun, const zenqauv::UVTrace &uv,
                                   const UVAlgResult &r);

// The seven tuning values in effect and where each came from.
void writeTuningsText(const analysis::Tunings &t, std::ostream &out);
nlohmann::ordered_json tuningsJson(const analysis::Tunings &t);

}  // namespace zenqauv::report

#endif
