// Counts the pixels of given colours in a PNG (a browser's picture of the
// par sheet page) and fails when a colour covers too little of it:
//   page_colours PAGE.png RRGGBB:MINIMUM...
// Prints, for each colour, the pixels within 12 of it in every channel and
// their bounding box.
#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// Exits with 2 on bad usage or an unreadable picture, 1 when at least one colour falls short, and
// 0 otherwise. A shortfall doesn't stop the loop, so the later colours are still counted and
// printed.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: page_colours PAGE.png RRGGBB:MINIMUM...\n");
        return 2;
    }
    cairo_surface_t* png = cairo_image_surface_create_from_png(argv[1]);
    if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "page_colours: cannot read %s as PNG\n", argv[1]);
        return 2;
    }
    // Painting the PNG over white gives one known layout, 32 bits a pixel, whatever format the PNG
    // loaded as, and transparent areas count as white.
    cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, cairo_image_surface_get_width(png),
                                                      cairo_image_surface_get_height(png));
    cairo_t* cr = cairo_create(img);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_surface(cr, png, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Cairo must finish its drawing before the pixels are read directly from memory.
    cairo_surface_flush(img);
    const int w = cairo_image_surface_get_width(img), h = cairo_image_surface_get_height(img);
    const int stride = cairo_image_surface_get_stride(img);
    const unsigned char* data = cairo_image_surface_get_data(img);
    long nonWhite = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows lie stride bytes apart, which may exceed 4 * w. The top byte is unused in
            // RGB24, so it is masked off before comparing.
            const uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + 4 * x) & 0xffffff;
            if (p != 0xffffff) ++nonWhite;
        }
    std::printf("%s: %dx%d, %ld pixels not white\n", argv[1], w, h, nonWhite);
    int failures = 0;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        // The argument is cut by position: FF8000:500 gives 0xFF8000 and, from index 7, 500.
        const unsigned long rgb = std::strtoul(arg.substr(0, 6).c_str(), nullptr, 16);
        const long minimum = std::atol(arg.substr(7).c_str());
        long count = 0;
        // The box starts inside out, so the first match sets all four edges.
        int x0 = w, y0 = h, x1 = -1, y1 = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + 4 * x);
                bool near = true;
                for (int c = 0; c < 3; ++c) {
                    // Both values hold blue in the low byte, so one shift fits both. A wanted 0x80
                    // (128) accepts 116 to 140.
                    const int a = (p >> (8 * c)) & 0xff, b = (rgb >> (8 * c)) & 0xff;
                    if (std::abs(a - b) > 12) near = false;
                }
                if (!near) continue;
                ++count;
                if (x < x0) x0 = x;
                if (y < y0) y0 = y;
                if (x > x1) x1 = x;
                if (y > y1) y1 = y;
            }
        std::printf("  #%06lx: %ld pixels (at least %ld)", rgb, count, minimum);
        if (count) std::printf(" in %d,%d .. %d,%d", x0, y0, x1, y1);
        std::printf("\n");
        if (count < minimum) ++failures;
    }
    cairo_surface_destroy(img);
    cairo_surface_destroy(png);
    return failures ? 1 : 0;
}
