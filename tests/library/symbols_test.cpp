// The shared library exports exactly the names of its public interface, each
// with its kind: the functions as code, the tables as data. The list of names
// is tests/data/exports.txt; the header's declarations and the version script
// (which the device build reads too) are checked against it.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <cctype>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace {

// name -> kind ("FUNC" or "OBJECT") of the defined dynamic symbols.
std::map<std::string, std::string> exportedSymbols(const char *library) {
    const std::string command = std::string(ZENQAUV_NM) + " -D --defined-only " + library;
    std::map<std::string, std::string> names;
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return names;
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        char address[64], type[8], name[400];
        if (std::sscanf(line, "%63s %7s %399s", address, type, name) == 3) {
            const char t = type[0];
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

std::string readAll(const char *path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The names the header declares with ZENQAUV_API at the start of a line: the
// identifier just before the first '(' (a function) or '[' / ';' (data).
std::map<std::string, std::string> headerNames() {
    const std::string text = readAll(ZENQAUV_HEADER);
    std::map<std::string, std::string> names;
    const std::string marker = "\nZENQAUV_API ";
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
        const size_t end = text.find_first_of("([;", at);
        if (end == std::string::npos) break;
        size_t last = end;
        while (last > at && !isNameChar(text[last - 1])) --last;
        size_t first = last;
        while (first > at && isNameChar(text[first - 1])) --first;
        names[text.substr(first, last - first)] = text[end] == '(' ? "FUNC" : "OBJECT";
    }
    return names;
}

// The names the version script lets out: every word ending in ';' between
// "global:" and "local:".
std::set<std::string> versionScriptNames() {
    const std::string text = readAll(ZENQAUV_VERSION_SCRIPT);
    const size_t from = text.find("global:"), to = text.find("local:");
    std::set<std::string> names;
    if (from == std::string::npos || to == std::string::npos) return names;
    std::istringstream words(text.substr(from + 7, to - from - 7));
    std::string w;
    while (words >> w) {
        if (!w.empty() && w.back() == ';') names.insert(w.substr(0, w.size() - 1));
    }
    return names;
}

TEST(Symbols, HeaderAndVersionScriptMatchTheInterfaceList) {
    const auto expected = publicInterface();
    ASSERT_FALSE(expected.empty()) << "the interface list " << ZENQAUV_EXPORTS;
    EXPECT_EQ(expected, headerNames()) << ZENQAUV_HEADER;
    std::set<std::string> listed;
    for (const auto &entry : expected) listed.insert(entry.first);
    EXPECT_EQ(listed, versionScriptNames()) << ZENQAUV_VERSION_SCRIPT;
}

TEST(Symbols, ExactlyThePublicInterface) {
    const auto expected = publicInterface();
    ASSERT_FALSE(expected.empty()) << "the interface list " << ZENQAUV_EXPORTS;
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
