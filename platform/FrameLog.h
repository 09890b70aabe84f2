// The drawing of a frame, kept until the frame is shown. The game draws its
// whole screen on every tick, back to front, though an idle screen changes a
// few small places a few times a second. A frame that begins by covering the
// whole surface, drawn onto the frame before it (which began so too), is
// drawn again only in the rows where its drawing differs from the last
// frame's: where an operation differs, in the rows the old and the new one
// reach; where operations are added or dropped, in the rows of all those
// between the equal beginnings and endings. Every other row already holds
// what the frame would draw there, as its pixels go through the same
// operations, in the same order, from the same full cover.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/RowBands.h"
#include "platform/Surface.h"

namespace korvath {

struct DrawOp {
    enum class Kind : uint8_t { Draw, Stretch, Text, Print, Shade };
    Kind kind = Kind::Draw;
    ImageList list{};
    int index = 0;
    int a = 0, b = 0, c = 0, d = 0;  // x, y; or left, top, right, bottom (Stretch, Shade)
    uint16_t colour = 0;             // Print
    std::string text = {};           // Text, Print

    bool operator==(const DrawOp&) const = default;
};

class FrameLog {
public:
    // As the surface's own operations; nothing is drawn until Finish.
    void Draw(ImageList list, int index, int x, int y);
    void Stretch(ImageList list, int index, int left, int top, int right, int bottom);
    void Text(int x, int y, std::string_view text);
    void Print(int x, int y, std::string_view text, uint16_t colour);
    void Shade(int left, int top, int right, int bottom);

    // Draws the frame recorded since the last Finish onto `surface`, which
    // holds what the last Finish left there (else Forget first), and begins
    // the next frame. The rows drawn again come back: every other row is as
    // it was.
    RowBands Finish(Surface& surface);
    // The surface was changed past the log: the next frame is drawn whole.
    void Forget() { kept_ = false; }

    // Every row an operation can write, on the screen ([0, 0) for none).
    static RowBands::Band Rows(const DrawOp& op, const Surface& surface);
    // Whether the operation writes every pixel of the surface with no regard
    // to what it held.
    static bool Covers(const DrawOp& op, const Surface& surface);
    // Plays the operation on a surface, or on anything with the same
    // drawing calls (another log).
    template <typename Target>
    static void Apply(const DrawOp& op, Target& target) {
        switch (op.kind) {
            case DrawOp::Kind::Draw: target.Draw(op.list, op.index, op.a, op.b); break;
            case DrawOp::Kind::Stretch: target.Stretch(op.list, op.index, op.a, op.b, op.c, op.d); break;
            case DrawOp::Kind::Text: target.Text(op.a, op.b, op.text); break;
            case DrawOp::Kind::Print: target.Print(op.a, op.b, op.text, op.colour); break;
            case DrawOp::Kind::Shade: target.Shade(op.a, op.b, op.c, op.d); break;
        }
    }

private:
    RowBands Differences(const Surface& surface) const;

    std::vector<DrawOp> ops_;   // this frame's, in order
    std::vector<DrawOp> last_;  // the last frame's
    bool kept_ = false;         // the surface holds exactly what last_ draws
};

}  // namespace korvath
