// record.cpp - the result record and the stages of a measurement, printed.
#include "report/record.h"

#include <cstdio>
#include <string>

#include "analysis/number.h"
#include "analysis/record_fields.h"
#include "analysis/tunings.h"

using namespace zenqauv::analysis;

namespace zenqauv::report {

namespace {

// Prints a measurement's result record, the engine's intermediate stages and the tunings, as
// aligned text and as ordered JSON. The text writers format numbers with number(), while the JSON
// builders store the values themselves. Both explain functions follow the trace from the Sun's
// position to the final index and stop early when the Sun is below the horizon. Labelled lines go
// through row(), which pads the label to 34 columns and cuts a line at 159 characters.
void row(std::ostream &out, const char *label, const std::string &value, const char *unit = "") {
    char buf[160];
    std::snprintf(buf, sizeof buf, "  %-34s %s%s%s\n", label, value.c_str(), *unit ? " " : "", unit);
    out << buf;
}

std::string yes(bool b) { return b ? "yes" : "no"; }

}  // namespace

void writeRecordText(const UVAlgResult &r, std::ostream &out) {
    for (int i = 0; i < 13; ++i) {
        char buf[160];
        // The string from number() is a temporary that lives until the snprintf call ends, so its
        // c_str() stays valid here. Values are right-aligned in 22 columns so that the units line
        // up.
        std::snprintf(buf, sizeof buf, "%2d %-20s %22s%s%s\n", i + 1, kFields[i].name,
                      number(r.*kFields[i].member).c_str(), *kFields[i].unit ? " " : "",
                      kFields[i].unit);
        out << buf;
    }
}

nlohmann::ordered_json recordJson(const UVAlgResult &r) {
    nlohmann::ordered_json j;
    // Table entries hold a pointer to a member, so the table alone sets the names and their order,
    // which ordered_json keeps.
    for (const Field &f : kFields) j[f.name] = r.*f.member;
    return j;
}

void writeExplainText(const zenqauv::SunTrace &sun, const zenqauv::UVTrace &uv,
                      const UVAlgResult &r, std::ostream &out) {
    out << "\nSun\n";
    row(out, "local time of day", number(sun.hours), "h");
    row(out, "offset from UT", number(sun.zone), "h");
    // The two offsets and elevations are shown only for a split zone. The elevation used is
    // printed in both cases and comes from the result, not the trace.
    if (sun.zoneSplit) {
        row(out, "offset not in whole tenths: at", number(sun.zoneLow) + " and " + number(sun.zoneHigh), "h");
        row(out, "elevations", number(sun.elevationLow) + " and " + number(sun.elevationHigh), "deg");
    }
    row(out, "elevation used", number(r.sunElevation), "deg");
    out << "UV level\n";
    row(out, "dark signal", number(uv.darkSignal), "counts");
    row(out, "corrected level", number(uv.level), "counts");
    if (uv.belowHorizon) {
        row(out, "Sun below the horizon", "index 0, run state unchanged");
        return;
    }
    out << "Conversion coefficient\n";
    row(out, "zenith angle", number(uv.zenith), "deg");
    row(out, "latitude, time of year used", number(uv.latitude) + ", " + number(uv.timeOfYear));
    row(out, "ozone (climatology)", number(uv.ozone), "DU");
    // Classes are counted from 0 and shown from 1: lowerClass 2 and upperClass 3 print as tables 3
    // and 4.
    row(out, "ozone class", number(uv.ozoneClass) + " (tables " + std::to_string(uv.lowerClass + 1) +
                                " and " + std::to_string(uv.upperClass + 1) + ")");
    row(out, "coefficients of the two tables", number(uv.coefficientLow) + ", " + number(uv.coefficientHigh));
    row(out, "blended coefficient", number(uv.coefficient));
    out << "Companion channels\n";
    row(out, "dark signals HR, gesture", number(uv.darkHR) + ", " + number(uv.darkGesture), "counts");
    row(out, "net HR (less 189), net gesture", number(uv.hrNet) + ", " + number(uv.gestureNet), "counts");
    // Only the ratio row changes when the ratio was skipped; the factor rows after it are printed
    // either way.
    if (uv.ratioSkipped) {
        row(out, "ratio", "skipped (net HR is 0)");
    } else {
        row(out, "ratio, capped", number(uv.ratio) + ", " + number(uv.cappedRatio));
    }
    row(out, "factor from the ratio", number(uv.companionFactor));
    row(out, "after the temperature fade", number(uv.fadedFactor));
    row(out, "HR floor", number(uv.hrFloor));
    row(out, "after the floor", number(uv.flooredFactor));
    out << "Index\n";
    row(out, "raw index", number(uv.rawIndex));
    // The test uses the factor before the ceiling: 1.2 shows the ceiling value, while 1 or less
    // shows the text instead.
    row(out, "ceiling", uv.flooredFactor > 1.0f ? number(uv.ceiling) : "not applied (factor 1)");
    row(out, "ceiling lowered the factor", yes(uv.ceilingApplied));
    row(out, "after the ceiling", number(uv.ceiledFactor));
    row(out, "limited against the previous", yes(uv.limited));
    row(out, "final factor", number(uv.finalFactor));
    row(out, "index with factor", number(uv.uvIndexUnscaled));
    row(out, "after the clamp", number(r.uvIndex));
}

// Keys for the split zone, the ratio and the ceiling are written whether or not they applied,
// unlike in the text, so a reader must look at zoneSplit, ratioSkipped and flooredFactor first.
nlohmann::ordered_json explainJson(const zenqauv::SunTrace &sun, const zenqauv::UVTrace &uv,
                                   const UVAlgResult &r) {
    nlohmann::ordered_json j;
    j["hours"] = sun.hours;
    j["zone"] = sun.zone;
    j["zoneSplit"] = sun.zoneSplit;
    j["zoneLow"] = sun.zoneLow;
    j["zoneHigh"] = sun.zoneHigh;
    j["elevationLow"] = sun.elevationLow;
    j["elevationHigh"] = sun.elevationHigh;
    j["darkSignal"] = uv.darkSignal;
    j["level"] = uv.level;
    j["belowHorizon"] = uv.belowHorizon;
    // Below the horizon the object has only the ten keys above and no uvIndexClamped, so
    // belowHorizon must be read before the rest.
    if (uv.belowHorizon) return j;
    j["sunZenithAngle"] = uv.zenith;
    j["latitudeUsed"] = uv.latitude;
    j["timeOfYear"] = uv.timeOfYear;
    j["ozone"] = uv.ozone;
    j["ozoneClass"] = uv.ozoneClass;
    j["lowerTable"] = uv.lowerClass + 1;
    j["upperTable"] = uv.upperClass + 1;
    j["coefficientLow"] = uv.coefficientLow;
    j["coefficientHigh"] = uv.coefficientHigh;
    j["coefficient"] = uv.coefficient;
    j["darkHR"] = uv.darkHR;
    j["darkGesture"] = uv.darkGesture;
    j["hrNet"] = uv.hrNet;
    j["gestureNet"] = uv.gestureNet;
    j["ratioSkipped"] = uv.ratioSkipped;
    j["ratio"] = uv.ratio;
    j["cappedRatio"] = uv.cappedRatio;
    j["companionFactor"] = uv.companionFactor;
    j["fadedFactor"] = uv.fadedFactor;
    j["hrFloor"] = uv.hrFloor;
    j["flooredFactor"] = uv.flooredFactor;
    j["rawIndex"] = uv.rawIndex;
    j["ceiling"] = uv.ceiling;
    j["ceilingApplied"] = uv.ceilingApplied;
    j["ceiledFactor"] = uv.ceiledFactor;
    j["limited"] = uv.limited;
    j["finalFactor"] = uv.finalFactor;
    j["uvIndexUnscaled"] = uv.uvIndexUnscaled;
    j["uvIndexClamped"] = r.uvIndex;
    return j;
}

void writeTuningsText(const Tunings &t, std::ostream &out) {
    out << "Tuning values\n";
    for (int i = 0; i < kTuningCount; ++i) {
        // The source is read whether or not set[i] is true, so it has to hold a valid entry for
        // unset values too.
        row(out, kTuningInfo[i].variable,
            number(t.effective(i)) + " (" + sourceName(t.source[i]) + ")");
    }
}

nlohmann::ordered_json tuningsJson(const Tunings &t) {
    nlohmann::ordered_json j;
    for (int i = 0; i < kTuningCount; ++i) {
        // nlohmann turns a braced list of pairs that each start with a string into an object, here
        // with the keys value and source.
        j[kTuningInfo[i].variable] = {{"value", t.effective(i)}, {"source", sourceName(t.source[i])}};
    }
    return j;
}

}  // namespace zenqauv::report
