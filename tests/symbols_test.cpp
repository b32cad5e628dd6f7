// The shared library exports exactly the names of its public interface.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

namespace {

std::set<std::string> definedDynamicSymbols(const char *library) {
    const std::string command = std::string(ZENQAUV_NM) + " -D --defined-only " + library;
    std::set<std::string> names;
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return names;
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        char address[64], type[8], name[400];
        if (std::sscanf(line, "%63s %7s %399s", address, type, name) == 3) names.insert(name);
    }
    pclose(pipe);
    return names;
}

TEST(Symbols, ExactlyThePublicInterface) {
    const std::set<std::string> expected = {
        // UV engine
        "uv_reset_state", "uv_close_state", "getUVAlgVersion", "initAlgorithm", "uv_alg",
        "runUVAlgorithm",
        // tables
        "gOzoneTable", "gLatitudes", "gDateIndexes", "gAltitudes", "gSolarAngles",
        "gOzoneCorrectionTables", "g_ozone_cftable_1", "g_ozone_cftable_2", "g_ozone_cftable_3",
        "g_ozone_cftable_4", "g_ozone_cftable_5", "g_ozone_cftable_6", "g_ozone_cftable_7",
        "g_ozone_cftable_8", "g_ozone_cftable_9", "g_ozone_cftable_10", "g_ozone_cftable_11",
        "g_ozone_cftable_12", "g_ozone_cftable_13", "g_ozone_cftable_14", "g_ozone_cftable_15",
        "interp2d",
        // astrometry
        "sunpos_", "juldat_", "caldat_", "times_", "funarg_", "nod_", "etilt_", "celpol_",
        "sidtim_", "preces_", "nutate_", "spin_", "wobble_", "pnsw_", "terra_", "sun_", "solsys_",
        "angles_", "vectrs_", "propmo_", "geocen_", "aberat_", "sunfld_", "applan_", "tpplan_",
        "vpplan_", "lpplan_", "asplan_", "apstar_", "tpstar_", "vpstar_", "lpstar_",
        "asstar_", "mpstar_", "catran_", "gethip_", "zdaz_", "refrac_", "refdat_",
    };
    const std::set<std::string> actual = definedDynamicSymbols(ZENQAUV_LIBRARY);
    ASSERT_FALSE(actual.empty()) << "could not read " << ZENQAUV_LIBRARY;
    for (const std::string &name : expected) EXPECT_TRUE(actual.count(name)) << "missing " << name;
    for (const std::string &name : actual) EXPECT_TRUE(expected.count(name)) << "extra " << name;
}

}  // namespace
