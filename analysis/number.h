// number.h - the one set of rules for reading a number, wherever the text
// comes from: a command-line option, a cell of a field log, a tuning file or
// the Python package. And the texts of values for messages.
//
// A number is accepted only when the whole text is one decimal number: an
// optional sign, digits with an optional fraction, an optional exponent
// ("-12", "+0.5", ".5", "3.", "1e-3"). Refused: the empty text, spaces
// before or after, hexadecimal ("0x1p5"), "nan", "inf", and a value beyond
// the largest double. A value closer to 0 than the smallest subnormal reads,
// like every decimal, as its nearest double: 0 with its sign ("1e-400"). A whole number takes no fraction or exponent. So a
// typing slip, or a spreadsheet's stray space, never becomes a silently
// different observer, instant or count.
#ifndef ZENQAUV_ANALYSIS_NUMBER_H
#define ZENQAUV_ANALYSIS_NUMBER_H

#include <cstdint>
#include <string>

namespace zenqauv::analysis {

// The whole text as a finite double / a 64-bit or a 32-bit integer, by the
// rules above; false (value untouched) for anything else.
bool parseReal(const std::string &text, double &value);
bool parseInteger(const std::string &text, int64_t &value);
bool parseInt32(const std::string &text, int32_t &value);

// The same with a range; false with the reason in `why` (which names the
// text and the range), an empty `why` on success.
bool readReal(const std::string &text, double lo, double hi, double &value, std::string &why);
bool readInt(const std::string &text, int64_t lo, int64_t hi, int64_t &value, std::string &why);

// Shortest text that reads back as the same double ("nan", "inf" spelled out).
std::string number(double v);

// A value as it may appear in a message, quoted: at most 40 characters (then
// "..."), bytes outside printable ASCII shown as \xHH.
std::string echo(const std::string &text);

// The text with every byte that is not part of valid UTF-8 written as \xHH.
std::string utf8Escaped(const std::string &s);

// A text from the data (a run name, a column's name) as it may reach a
// terminal: utf8Escaped, and also the control characters (ESC, CR, C1) as
// \xHH and the marks that reorder text (U+202E and the other bidirectional
// controls) as \uHHHH, so nothing in a log can move the cursor, recolour
// the screen or make a run's name read as another.
std::string terminalText(const std::string &s);

}  // namespace zenqauv::analysis

#endif
