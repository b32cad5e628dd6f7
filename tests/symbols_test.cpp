// The shared library exports exactly the names of its public interface, each
// with its kind: the functions as code, the tables as data.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

// name -> kind ("FUNC" or "OBJECT") of the defined dynamic symbols.
std::map<std::string, std::string> exportedSymbols(const char *library) {
    const std::string command = std::string(ZENQAUV_NM) + " -D --defined-only " + library;
    std::map<std::string, std::string> names;
    FILE *pipe = popen(command.c_str(), "r");
    // A failed popen gives an empty map, which the test catches with its ASSERT_FALSE before it
    // compares any names.
    if (pipe == nullptr) return names;
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        char address[64], type[8], name[400];
        // The field widths leave one byte for the terminator in each array (63 of 64, 7 of 8, 399
        // of 400). A line with fewer than three fields is skipped.
        if (std::sscanf(line, "%63s %7s %399s", address, type, name) == 3) {
            const char t = type[0];
            // Types T, t and W count as code, and any other letter counts as data, so a read-only
            // table listed as R becomes OBJECT.
            names[name] = (t == 'T' || t == 't' || t == 'W') ? "FUNC" : "OBJECT";
        }
    }
    pclose(pipe);
    return names;
}

std::map<std::string, std::string> publicInterface() {
    std::map<std::string, std::string> names;
    std::ifstream in(ZENQAUV_EXPORTS);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string kind, name;
        words >> kind >> name;
        names[name] = kind;
    }
    return names;
}

TEST(Symbols, ExactlyThePublicInterface) {
    const auto expected = publicInterface();
    // The list must hold 67 distinct names, since a repeated name falls on the same map key. An
    // unreadable list gives 0 and stops here, and adding an export means raising this number.
    ASSERT_EQ(67u, expected.size()) << "the interface list " << ZENQAUV_EXPORTS;
    const auto actual = exportedSymbols(ZENQAUV_LIBRARY);
    ASSERT_FALSE(actual.empty()) << "could not read " << ZENQAUV_LIBRARY;
    for (const auto &[name, kind] : expected) {
        const auto it = actual.find(name);
        if (it == actual.end()) {
            ADD_FAILURE() << "missing " << name;
        } else {
            EXPECT_EQ(kind, it->second) << name;
        }
    }
    for (const auto &[name, kind] : actual) EXPECT_TRUE(expected.count(name)) << "extra " << name;
}

}  // namespace
