// korvath-icongen FOLDER: draws the program's icon for the desktop menu,
// korvath-48.png and korvath-256.png, with the generator's kit: a gold-framed
// reel window on the house's deep red, a flaming seven in it.
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "tools/assetgen/ArtScenes.h"
#include "tools/assetgen/Kit.h"

namespace {

using namespace korvath::gen;

// The icon on a 256 x 256 canvas; smaller sizes draw the same, scaled.
void Paint(cairo_t* cr) {
    RoundedRect(cr, 8, 8, 240, 240, 40);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    FillVertical(cr, 8, 248, pal::Red, pal::DarkRed);
    cairo_restore(cr);
    GoldFrame(cr, 8, 8, 240, 240, 40, 12);

    // The reel window.
    RoundedRect(cr, 52, 44, 152, 168, 18);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    FillVertical(cr, 44, 212, pal::Candle, pal::PaleGold);
    cairo_restore(cr);
    GoldFrame(cr, 52, 44, 152, 168, 18, 6);

    // A flame behind the seven.
    cairo_move_to(cr, 128, 60);
    cairo_curve_to(cr, 178, 110, 182, 160, 152, 196);
    cairo_curve_to(cr, 140, 206, 116, 206, 104, 196);
    cairo_curve_to(cr, 74, 160, 82, 116, 128, 60);
    cairo_close_path(cr);
    SetColour(cr, pal::Flame, 0.85);
    cairo_fill(cr);

    TextCentred(cr, "7", korvath::gen::scenes::Font("Liberation Serif Bold", 150), 128, 132, pal::Red, 7, pal::Black);
}

bool Write(const std::string& path, int size) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(s);
    cairo_scale(cr, size / 256.0, size / 256.0);
    Paint(cr);
    cairo_destroy(cr);
    const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    if (!ok) std::fprintf(stderr, "korvath-icongen: cannot write %s; check that the folder exists\n", path.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvath-icongen FOLDER  (writes korvath-48.png and korvath-256.png)\n");
        return 2;
    }
    const std::string dir = argv[1];
    return Write(dir + "/korvath-48.png", 48) && Write(dir + "/korvath-256.png", 256) ? 0 : 1;
}
