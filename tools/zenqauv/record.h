// record.h - the result record and the stages of a measurement as text and
// as JSON.
#ifndef ZENQAUV_TOOLS_RECORD_H
#define ZENQAUV_TOOLS_RECORD_H

#include <nlohmann/json.hpp>
#include <ostream>

#include "uv/uv_internal.h"

namespace zqcli {

struct Field {
    const char *name;
    const char *unit;
    double UVAlgResult::*member;
};
// The 13 fields of UVAlgResult in their order.
extern const Field kFields[13];

void writeRecordText(const UVAlgResult &r, std::ostream &out);
nlohmann::ordered_json recordJson(const UVAlgResult &r);
void writeExplainText(const zenqauv::SunTrace &sun, const zenqauv::UVTrace &uv,
                      const UVAlgResult &r, std::ostream &out);
nlohmann::ordered_json explainJson(const zenqauv::SunTrace &sun, const zenqauv::UVTrace &uv,
                                   const UVAlgResult &r);

struct Tunings;
// The seven tuning values in effect and where each came from.
void writeTuningsText(const Tunings &t, std::ostream &out);
nlohmann::ordered_json tuningsJson(const Tunings &t);

}  // namespace zqcli

#endif
