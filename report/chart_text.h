// chart_text.h - a line of text on a cairo chart.
#ifndef ZENQAUV_REPORT_CHART_TEXT_H
#define ZENQAUV_REPORT_CHART_TEXT_H

#include <cairo.h>

#include <string>

namespace zenqauv::report {

// Draws `s` with its baseline at y, `align` of its advance left of x (0 at
// the left end, 0.5 centred, 1 at the right end), `size` in points, turned
// a quarter to read upwards when `vertical`. The drawing state is left as
// it was.
void drawText(cairo_t *cr, double x, double y, const std::string &s, double align = 0.0,
              double size = 12, bool vertical = false);

// A cairo write callback appending to the std::string at `closure`: charts
// are drawn into memory and written whole through report::Output.
cairo_status_t appendToString(void *closure, const unsigned char *data, unsigned int length);

}  // namespace zenqauv::report

#endif
