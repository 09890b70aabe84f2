#include "platform/FrameLog.h"

#include <algorithm>

namespace korvath {

namespace {

RowBands::Band OnScreen(long long first, long long end) {
    const long long f = std::clamp<long long>(first, 0, kScreenHeight);
    const long long e = std::clamp<long long>(end, f, kScreenHeight);
    return {static_cast<int>(f), static_cast<int>(e)};
}

}  // namespace

void FrameLog::Draw(ImageList list, int index, int x, int y) {
    ops_.push_back({.kind = DrawOp::Kind::Draw, .list = list, .index = index, .a = x, .b = y});
}

void FrameLog::Stretch(ImageList list, int index, int left, int top, int right, int bottom) {
    ops_.push_back(
        {.kind = DrawOp::Kind::Stretch, .list = list, .index = index, .a = left, .b = top, .c = right, .d = bottom});
}

void FrameLog::Text(int x, int y, std::string_view text) {
    ops_.push_back({.kind = DrawOp::Kind::Text, .a = x, .b = y, .text = std::string(text)});
}

void FrameLog::Print(int x, int y, std::string_view text, uint16_t colour) {
    ops_.push_back({.kind = DrawOp::Kind::Print, .a = x, .b = y, .colour = colour, .text = std::string(text)});
}

void FrameLog::Shade(int left, int top, int right, int bottom) {
    ops_.push_back({.kind = DrawOp::Kind::Shade, .a = left, .b = top, .c = right, .d = bottom});
}

RowBands::Band FrameLog::Rows(const DrawOp& op, const Surface& surface) {
    switch (op.kind) {
        case DrawOp::Kind::Draw:
            if (const Picture* p = surface.Find(op.list, op.index)) return OnScreen(op.b, static_cast<long long>(op.b) + p->Height);
            return {};
        case DrawOp::Kind::Stretch:
            if (op.c <= op.a || !surface.Find(op.list, op.index)) return {};
            return OnScreen(op.b, op.d);
        case DrawOp::Kind::Text:
            return OnScreen(op.b, static_cast<long long>(op.b) + surface.assets().Font.Height);
        case DrawOp::Kind::Print:
            return OnScreen(op.b, static_cast<long long>(op.b) + surface.assets().PrintFont.Height);
        case DrawOp::Kind::Shade:
            return op.c <= op.a ? RowBands::Band{} : OnScreen(op.b, op.d);
    }
    return {};
}

bool FrameLog::Covers(const DrawOp& op, const Surface& surface) {
    if (op.kind != DrawOp::Kind::Draw && op.kind != DrawOp::Kind::Stretch) return false;
    const Picture* p = surface.Find(op.list, op.index);
    if (!p || p->Transparent) return false;
    long long left = op.a, top = op.b, right = op.c, bottom = op.d;
    if (op.kind == DrawOp::Kind::Draw) {
        right = left + p->Width;
        bottom = top + p->Height;
    }
    return left <= 0 && top <= 0 && right >= kScreenWidth && bottom >= kScreenHeight;
}

RowBands FrameLog::Differences(const Surface& surface) const {
    RowBands rows;
    auto add = [&](const DrawOp& op) {
        const RowBands::Band b = Rows(op, surface);
        rows.Add(b.First, b.End);
    };
    if (ops_.size() == last_.size()) {
        for (size_t i = 0; i < ops_.size(); ++i)
            if (!(ops_[i] == last_[i])) {
                add(ops_[i]);
                add(last_[i]);
            }
        return rows;
    }
    // The equal beginning and the equal ending; everything between counts.
    const size_t shorter = std::min(ops_.size(), last_.size());
    size_t begin = 0;
    while (begin < shorter && ops_[begin] == last_[begin]) ++begin;
    size_t end = 0;
    while (begin + end < shorter && ops_[ops_.size() - 1 - end] == last_[last_.size() - 1 - end]) ++end;
    for (size_t i = begin; i < ops_.size() - end; ++i) add(ops_[i]);
    for (size_t i = begin; i < last_.size() - end; ++i) add(last_[i]);
    return rows;
}

RowBands FrameLog::Finish(Surface& surface) {
    const bool whole = !ops_.empty() && Covers(ops_.front(), surface);
    RowBands rows;
    if (whole && kept_) {
        rows = Differences(surface);
        for (const RowBands::Band& band : rows) {
            surface.ClipRows(band.First, band.End);
            for (const DrawOp& op : ops_) {
                const RowBands::Band r = Rows(op, surface);
                if (r.First < band.End && band.First < r.End) Apply(op, surface);
            }
        }
        surface.UnclipRows();
    } else {
        // Drawn as it comes, onto whatever the surface holds.
        for (const DrawOp& op : ops_) Apply(op, surface);
        rows = RowBands(0, kScreenHeight);
    }
    kept_ = whole;
    std::swap(ops_, last_);
    ops_.clear();
    return rows;
}

}  // namespace korvath
