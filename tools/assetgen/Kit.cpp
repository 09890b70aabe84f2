#include "tools/assetgen/Kit.h"

#include <pango/pangocairo.h>

#include <cmath>

namespace korvath::gen {

void SetColour(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void FillVertical(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
}

void GoldFrame(cairo_t* cr, double x, double y, double w, double h, double r, double width) {
    cairo_save(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(x, y, x, y + h);
    cairo_pattern_add_color_stop_rgb(p, 0.0, pal::PaleGold.r, pal::PaleGold.g, pal::PaleGold.b);
    cairo_pattern_add_color_stop_rgb(p, 0.5, pal::Gold.r, pal::Gold.g, pal::Gold.b);
    cairo_pattern_add_color_stop_rgb(p, 1.0, 0.45, 0.30, 0.10);
    RoundedRect(cr, x + width / 2, y + width / 2, w - width, h - width, r);
    cairo_set_source(cr, p);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

static PangoLayout* MakeLayout(cairo_t* cr, const std::string& text, const std::string& font) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* desc = pango_font_description_from_string(font.c_str());
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    pango_layout_set_text(layout, text.c_str(), -1);
    return layout;
}

double TextCentred(cairo_t* cr, const std::string& text, const std::string& font, double cx, double cy, Rgb colour,
                   double outline, Rgb outlineColour) {
    PangoLayout* layout = MakeLayout(cr, text, font);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    const double x = cx - logical.width / 2.0 - logical.x;
    const double y = cy - ink.height / 2.0 - ink.y;
    cairo_move_to(cr, x, y);
    if (outline > 0) {
        pango_cairo_layout_path(cr, layout);
        SetColour(cr, outlineColour);
        cairo_set_line_width(cr, outline * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
        cairo_move_to(cr, x, y);
    }
    SetColour(cr, colour);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
    return logical.width;
}

}  // namespace korvath::gen
