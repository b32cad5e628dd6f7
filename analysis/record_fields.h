// record_fields.h - the names and units of the 13 fields of the result
// record, in their order, as every front-end writes them.
#ifndef ZENQAUV_ANALYSIS_RECORD_FIELDS_H
#define ZENQAUV_ANALYSIS_RECORD_FIELDS_H

#include "zenqauv/zenqauv.h"

namespace zenqauv::analysis {

struct Field {
    const char *name;
    const char *unit;
    double UVAlgResult::*member;
};
constexpr int kFieldCount = 13;
extern const Field kFields[kFieldCount];

}  // namespace zenqauv::analysis

#endif
