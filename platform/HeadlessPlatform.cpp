// The headless twin of the window and the null platform of the simulator.
#include "platform/HeadlessPlatform.h"

#include "assets/Catalogue.h"

namespace korvath {

HeadlessPlatform::HeadlessPlatform(std::shared_ptr<const Assets> assets) : surface_(std::move(assets)) {}

void HeadlessPlatform::Draw(ImageList list, int index, int x, int y) { surface_.Draw(list, index, x, y); }

void HeadlessPlatform::Stretch(ImageList list, int index, int left, int top, int right, int bottom) {
    surface_.Stretch(list, index, left, top, right, bottom);
}

int HeadlessPlatform::Width(ImageList list, int index) { return surface_.Width(list, index); }

void HeadlessPlatform::Text(int x, int y, std::string_view text) { surface_.Text(x, y, text); }

void HeadlessPlatform::Print(int x, int y, std::string_view text, uint32_t rgb) {
    surface_.Print(x, y, text, Rgb565(rgb));
}

int HeadlessPlatform::PrintWidth(std::string_view text) { return surface_.PrintWidth(text); }

int NullPlatform::Width(ImageList list, int index) {
    int l = static_cast<int>(list);
    if (l < 0 || l >= kImageListCount) return 0;
    const ImageListInfo& info = ListInfo(list);
    if (index < 0 || index >= info.Count) return 0;
    const PictureInfo& p = PictureAt(list, index);
    return p.HasPicture ? p.Width : 0;
}

}  // namespace korvath
