// The glyph strips of the two screen fonts: printable ASCII, white on black
// with grey as coverage, hinted fully so small text stays crisp. The test
// overlay is Liberation Sans 8 at 96 dpi (the metrics of an 8-point Arial on
// a 96-dpi screen); the audit screens print in DejaVu Sans Mono 12 px.
#include <pango/pangocairo.h>

#include <algorithm>
#include <string>

#include "tools/assetgen/Output.h"

namespace korvath::gen {

namespace {

OverlayStrip MakeStrip(PangoFontDescription* desc) {
    PangoFontMap* map = pango_cairo_font_map_get_default();
    PangoContext* context = pango_font_map_create_context(map);
    pango_cairo_context_set_resolution(context, 96.0);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    pango_cairo_context_set_font_options(context, options);

    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_font_description(layout, desc);

    // Measure: each glyph gets a cell as wide as its advance (or its ink,
    // should that reach further), all cells as high as the font's line.
    int x[95], advance[95], cell[95];
    int width = 0, height = 0;
    for (int i = 0; i < 95; ++i) {
        const char text[2] = {static_cast<char>(32 + i), 0};
        pango_layout_set_text(layout, text, 1);
        PangoRectangle ink, logical;
        pango_layout_get_pixel_extents(layout, &ink, &logical);
        advance[i] = logical.width;
        cell[i] = std::max({1, logical.width, ink.x + ink.width});
        x[i] = width;
        width += cell[i];
        height = std::max(height, logical.height);
    }

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    for (int i = 0; i < 95; ++i) {
        const char text[2] = {static_cast<char>(32 + i), 0};
        pango_layout_set_text(layout, text, 1);
        cairo_save(cr);
        cairo_rectangle(cr, x[i], 0, cell[i], height);
        cairo_clip(cr);
        cairo_move_to(cr, x[i], 0);
        pango_cairo_show_layout(cr, layout);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);

    OverlayStrip out;
    out.Strip.Width = width;
    out.Strip.Height = height;
    out.Strip.Rgb.resize(static_cast<size_t>(width) * height);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int i = 0; i < width; ++i) {
            const uint32_t grey = (row[i] >> 8) & 255;  // green carries the coverage
            out.Strip.Rgb[static_cast<size_t>(y) * width + i] = grey << 16 | grey << 8 | grey;
        }
    }
    cairo_surface_destroy(surface);
    g_object_unref(layout);
    cairo_font_options_destroy(options);
    g_object_unref(context);

    out.Metrics = std::to_string(height) + "\n";
    for (int i = 0; i < 95; ++i)
        out.Metrics += std::to_string(32 + i) + " " + std::to_string(x[i]) + " " + std::to_string(advance[i]) + "\n";
    return out;
}

}  // namespace

OverlayStrip MakeOverlayFont() {
    PangoFontDescription* desc = pango_font_description_from_string("Liberation Sans 8");
    OverlayStrip out = MakeStrip(desc);
    pango_font_description_free(desc);
    return out;
}

OverlayStrip MakePrintFont() {
    PangoFontDescription* desc = pango_font_description_from_string("DejaVu Sans Mono");
    pango_font_description_set_absolute_size(desc, kPrintFontPixels * PANGO_SCALE);
    OverlayStrip out = MakeStrip(desc);
    pango_font_description_free(desc);
    return out;
}

}  // namespace korvath::gen
