// record_fields.cpp - the result record's fields by name.
#include "analysis/record_fields.h"

namespace zenqauv::analysis {

// Ties each result field's name and unit to a pointer to member, so a loop over the table can read
// a record with result.*member. Entry order is the output order, and an entry beyond kFieldCount
// does not compile.
const Field kFields[kFieldCount] = {
    {"uvLevelWeighted", "", &UVAlgResult::uvLevelWeighted},
    {"reserved", "", &UVAlgResult::reserved},
    {"uvIndex", "", &UVAlgResult::uvIndex},
    {"uvLevel", "", &UVAlgResult::uvLevel},
    {"uvLevelWeightedCopy", "", &UVAlgResult::uvLevelWeightedCopy},
    {"correctionFactor", "", &UVAlgResult::correctionFactor},
    {"zoneTotal", "h", &UVAlgResult::zoneTotal},
    {"sunElevation", "deg", &UVAlgResult::sunElevation},
    {"sunAzimuth", "deg", &UVAlgResult::sunAzimuth},
    {"sunDistance", "AU", &UVAlgResult::sunDistance},
    {"sunRightAscension", "h", &UVAlgResult::sunRightAscension},
    {"sunDeclination", "deg", &UVAlgResult::sunDeclination},
    {"zoneAdjustEcho", "h", &UVAlgResult::zoneAdjustEcho},
};

}  // namespace zenqauv::analysis
