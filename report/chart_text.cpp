// chart_text.cpp - a line of text on a cairo chart, aligned on its advance.
//
// Given: a cairo context, the anchor point (device units), the text, its
// alignment, size (points) and direction. Returned: nothing; the text is
// drawn in the current source colour and font face. The alignment uses the
// advance width (where the next glyph would start) rather than the inked
// width, so that numbers of equal length line up at their right ends
// whatever their digits' side bearings.
#include "report/chart_text.h"

#include <cmath>


namespace zenqauv::report {

void drawText(cairo_t *cr, double x, double y, const std::string &s, double align, double size,
              bool vertical) {
    cairo_save(cr);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    cairo_move_to(cr, x, y);
    if (vertical) cairo_rotate(cr, -M_PI / 2);
    cairo_rel_move_to(cr, -e.x_advance * align, 0);
    cairo_show_text(cr, s.c_str());
    cairo_restore(cr);
}

cairo_status_t appendToString(void *closure, const unsigned char *data, unsigned int length) {
    try {
        static_cast<std::string *>(closure)->append(reinterpret_cast<const char *>(data), length);
    } catch (...) {
        return CAIRO_STATUS_NO_MEMORY;
    }
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace zenqauv::report
