// number.cpp - numbers read strictly, and values shown briefly in messages.
#include "analysis/number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace zenqauv::analysis {
namespace {

// Turns text into numbers strictly and turns values back into text for messages. The parse
// functions fill a local variable first and write the caller's only on success. The read functions
// add an inclusive range and build their reason from the echoed text and both bounds. No state is
// shared, so calls may come in any order.
std::string rangeText(const std::string &lo, const std::string &hi) { return lo + " to " + hi; }

// Skips one leading '+', which from_chars does not take ("+-1" stays refused).
const char *start(const std::string &text) {
    // For "+0.5" the pointer moves on to "0.5". For "+-1" it stays on the plus, which from_chars
    // rejects; skipping it would let the text through as -1.
    return text.size() > 1 && text[0] == '+' && text[1] != '-' ? text.data() + 1 : text.data();
}

// For a decimal number that from_chars found out of range: whether it is
// one below the smallest double (its first significant digit stands at a
// negative power of ten; one beyond the largest stands at 10^308 or more).
bool belowTheSmallest(const char *p, const char *end) {
    if (p < end && (*p == '+' || *p == '-')) ++p;
    long long lead = 0;  // power of ten of the first nonzero digit
    bool found = false, fraction = false;
    long long intDigits = 0, fractionAt = 0;
    for (; p < end && *p != 'e' && *p != 'E'; ++p) {
        if (*p == '.') {
            fraction = true;
            continue;
        }
        if (fraction) ++fractionAt;
        else ++intDigits;
        if (!found && *p != '0') {
            found = true;
            lead = fraction ? -fractionAt : intDigits;  // (integer part: fixed below)
        }
    }
    if (!found) return false;
    if (lead > 0) lead = intDigits - lead;
    long long exponent = 0;
    bool negative = false;
    if (p < end) {
        ++p;
        if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
        for (; p < end; ++p) exponent = std::min(exponent * 10 + (*p - '0'), 1000000000LL);
    }
    return lead + (negative ? -exponent : exponent) < 0;
}

}  // namespace

bool parseReal(const std::string &text, double &value) {
    const char *end = text.data() + text.size();
    double v = 0.0;
    const auto r = std::from_chars(start(text), end, v, std::chars_format::general);
    if (text.empty() || r.ptr != end) return false;
    if (r.ec == std::errc::result_out_of_range && belowTheSmallest(text.data(), end)) {
        // Closer to 0 than half the smallest subnormal: the nearest double,
        // as for any decimal, is zero (with the text's sign).
        value = text[0] == '-' ? -0.0 : 0.0;
        return true;
    }
    if (r.ec != std::errc() || !std::isfinite(v)) return false;
    value = v;
    return true;
}

bool parseInteger(const std::string &text, int64_t &value) {
    const char *end = text.data() + text.size();
    int64_t v = 0;
    const auto r = std::from_chars(start(text), end, v);
    if (text.empty() || r.ec != std::errc() || r.ptr != end) return false;
    value = v;
    return true;
}

bool parseInt32(const std::string &text, int32_t &value) {
    int64_t v = 0;
    // Parsing at 64 bits lets 3000000000 arrive intact and fail the comparison before the
    // narrowing cast.
    if (!parseInteger(text, v) || v < std::numeric_limits<int32_t>::min() ||
        v > std::numeric_limits<int32_t>::max()) {
        return false;
    }
    value = static_cast<int32_t>(v);
    return true;
}

bool readReal(const std::string &text, double lo, double hi, double &value, std::string &why) {
    why.clear();
    double v = 0.0;
    if (!parseReal(text, v) || v < lo || v > hi) {
        why = echo(text) + " is not a number from " + rangeText(number(lo), number(hi));
        return false;
    }
    value = v;
    return true;
}

bool readInt(const std::string &text, int64_t lo, int64_t hi, int64_t &value, std::string &why) {
    why.clear();
    int64_t v = 0;
    if (!parseInteger(text, v) || v < lo || v > hi) {
        why = echo(text) + " is not a whole number from " +
              rangeText(std::to_string(lo), std::to_string(hi));
        return false;
    }
    value = v;
    return true;
}

std::string number(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string echo(const std::string &text) {
    std::string shown;
    size_t n = 0;
    for (unsigned char c : text) {
        // n counts input bytes, not characters written, so 40 escaped bytes take 160 characters.
        // The dots need a 41st byte.
        if (n == 40) {
            shown += "...";
            break;
        }
        if (c >= 0x20 && c < 0x7f) {
            shown += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            shown += buf;
        }
        ++n;
    }
    return "'" + shown + "'";
}

std::string utf8Escaped(const std::string &s) {
    std::string out;
    out.reserve(s.size());
    const size_t n = s.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        size_t len = 0;
        unsigned min = 0;
        if (c < 0x80) len = 1;
        else if (c >= 0xC2 && c <= 0xDF) len = 2, min = 0x80;
        else if (c >= 0xE0 && c <= 0xEF) len = 3, min = 0x800;
        else if (c >= 0xF0 && c <= 0xF4) len = 4, min = 0x10000;
        bool ok = len > 0 && i + len <= n;
        unsigned cp = len == 1 ? c : len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
        for (size_t k = 1; ok && k < len; ++k) {
            const unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // E2 82 AC decodes to 0x20AC and passes. E0 80 80 gives 0, below min 0x800, so it is
        // overlong; ED A0 80 gives 0xD800, a surrogate.
        if (ok && len > 1 && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (ok) {
            out.append(s, i, len);
            i += len;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
            // Only the lead byte is consumed and the next is judged afresh: C3 41 becomes \xC3
            // followed by A.
            ++i;
        }
    }
    return out;
}

std::string terminalText(const std::string &s) {
    const std::string valid = utf8Escaped(s);
    std::string out;
    out.reserve(valid.size());
    for (size_t i = 0; i < valid.size();) {
        const unsigned char c = static_cast<unsigned char>(valid[i]);
        char hex[16];
        if (c < 0x20 || c == 0x7F) {
            // C0 controls and DEL: ESC starts a terminal's control sequences.
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
            ++i;
            continue;
        }
        // The code point of a multi-byte sequence (valid here: utf8Escaped
        // has written every other byte as text).
        size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        if (i + len > valid.size()) len = 1;
        unsigned cp = len == 1 ? c : len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
        for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(valid[i + k]) & 0x3F);
        // C1 controls (U+0080-U+009F, CSI among them) and the marks that
        // reorder text (U+061C, U+200E-U+200F, U+202A-U+202E, U+2066-U+2069).
        const bool hidden = (cp >= 0x80 && cp <= 0x9F) || cp == 0x061C || cp == 0x200E || cp == 0x200F ||
                            (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
        if (hidden) {
            std::snprintf(hex, sizeof hex, "\\u%04X", cp);
            out += hex;
        } else {
            out.append(valid, i, len);
        }
        i += len;
    }
    return out;
}

}  // namespace zenqauv::analysis
