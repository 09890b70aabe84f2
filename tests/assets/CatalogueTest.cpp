// The catalogue against the cabinet's fixed list of pictures and sounds.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "assets/Catalogue.h"

namespace korvath {
namespace {

TEST(Catalogue, ListsHaveTheirNamesFoldersAndCounts) {
    struct Row {
        ImageList List;
        const char* Name;
        const char* Dir;
        int Count;
    };
    const Row rows[] = {
        {ImageList::Reels, "DXImageListReels", "reels", 51}, {ImageList::Items, "DXImageListItems", "items", 33},
        {ImageList::Line, "DXImageListLine", "line", 18},    {ImageList::LineNum, "DXImageListLineNum", "linenum", 18},
        {ImageList::Fonts, "DXImageListFonts", "fonts", 40}, {ImageList::Card, "DXImageListCard", "card", 54},
        {ImageList::Bonus, "DXImageListBonus", "bonus", 98}, {ImageList::Diablo, "DXImageListDiablo", "diablo", 23},
        {ImageList::More, "DXImageListMore", "more", 37},    {ImageList::Crazy, "DXImageListCrazy", "crazy", 9},
        {ImageList::Audit, "DXImageListAudit", "audit", 10},
    };
    EXPECT_EQ(static_cast<int>(std::size(rows)), kImageListCount);
    for (const Row& r : rows) {
        const ImageListInfo& li = ListInfo(r.List);
        EXPECT_STREQ(li.Name, r.Name);
        EXPECT_STREQ(li.Dir, r.Dir);
        EXPECT_EQ(li.Count, r.Count) << r.Name;
    }
}

TEST(Catalogue, SpotChecksOfNamesSizesAndKeys) {
    struct Row {
        ImageList List;
        int Index;
        const char* Name;
        int W, H;
        bool Transparent;
        uint32_t Key;
    };
    const Row rows[] = {
        {ImageList::Reels, 0, "screen", 640, 480, false, 0},
        {ImageList::Reels, 7, "ManAnim", 235, 110, false, 0},
        {ImageList::Reels, 10, "ramka", 570, 270, true, 0xFFFFFF},
        {ImageList::Reels, 12, "borderReel", 5, 260, false, 0},
        {ImageList::Reels, 24, "firebootle", 22, 41, true, 0x0000FF},
        {ImageList::Reels, 33, "firebootle", 22, 41, true, 0x0000FF},
        {ImageList::Reels, 49, "bonElAnim", 94, 86, false, 0},
        {ImageList::Reels, 50, "", 221, 100, true, 0x1D1510},
        {ImageList::Items, 10, "up", 98, 70, true, 0x0000FF},
        {ImageList::Items, 11, "center", 98, 104, true, 0xFFFFFF},
        {ImageList::Items, 12, "center", 98, 104, true, 0x0000FF},
        {ImageList::Items, 18, "center", 98, 104, true, 0xFFFFFF},
        {ImageList::Items, 21, "center", 98, 104, true, 0x0000FF},
        {ImageList::Items, 32, "bottom", 98, 70, true, 0x0000FF},
        {ImageList::Line, 1, "line2", 570, 46, true, 0x0000FF},
        {ImageList::Line, 17, "bord9", 94, 86, true, 0x0000FF},
        {ImageList::LineNum, 8, "left", 39, 31, false, 0},
        {ImageList::LineNum, 9, "right", 36, 31, false, 0},
        {ImageList::Fonts, 9, "standard", 12, 18, true, 0x000000},
        {ImageList::Fonts, 10, "red", 10, 14, false, 0},
        {ImageList::Fonts, 29, "yellow", 10, 14, false, 0},
        {ImageList::Fonts, 30, "big", 40, 75, true, 0x0000FF},
        {ImageList::Card, 51, "cards", 91, 134, true, 0x0000FF},
        {ImageList::Card, 52, "jocker", 91, 134, true, 0x0000FF},
        {ImageList::Card, 53, "rubashka", 91, 134, true, 0x0000FF},
        {ImageList::Bonus, 0, "leftscr", 244, 480, false, 0},
        {ImageList::Bonus, 6, "bochka", 98, 114, true, 0x0000FF},
        {ImageList::Bonus, 7, "bochka", 100, 130, true, 0x0000FF},
        {ImageList::Bonus, 16, "bottleUp", 110, 109, true, 0x0302FF},
        {ImageList::Bonus, 17, "bottleUp", 110, 109, true, 0x0000FF},
        {ImageList::Bonus, 31, "kasruleWin", 133, 125, true, 0x0302FF},
        {ImageList::Bonus, 69, "myasoBad", 73, 58, true, 0x0302FF},
        {ImageList::Bonus, 80, "shlyapaLose", 146, 115, true, 0x0302FF},
        {ImageList::Bonus, 91, "YashikLose", 138, 89, true, 0x0000FF},
        {ImageList::Bonus, 97, "mult", 36, 36, true, 0x0000FF},
        {ImageList::Diablo, 20, "diablo", 248, 480, false, 0},
        {ImageList::Diablo, 21, "freeDiablo", 169, 228, true, 0x0000FF},
        {ImageList::Diablo, 22, "FonDiablo", 248, 480, false, 0},
        {ImageList::More, 0, "FreeGames", 245, 30, true, 0x0000FF},
        {ImageList::More, 13, "HelpScreen", 565, 263, false, 0},
        {ImageList::More, 20, "sliv", 346, 39, true, 0x0000FF},
        {ImageList::More, 23, "05", 26, 18, false, 0},
        {ImageList::More, 24, "ServiceScr", 565, 263, false, 0},
        {ImageList::More, 36, "noActivcredits", 30, 20, false, 0},
        {ImageList::Crazy, 4, "rightHand", 68, 74, true, 0x0000FF},
        {ImageList::Crazy, 6, "hvost", 102, 143, true, 0x0000FF},
        {ImageList::Crazy, 8, "fon", 640, 480, false, 0},
        {ImageList::Audit, 0, "AuditScreen", 640, 480, false, 0},
        {ImageList::Audit, 1, "ResetArmed", 620, 22, false, 0},
        {ImageList::Audit, 2, "RowBand", 612, 13, false, 0},
        {ImageList::Audit, 3, "TitleMeters", 400, 30, true, 0x0000FF},
        {ImageList::Audit, 8, "TitleIdentity", 400, 30, true, 0x0000FF},
        {ImageList::Audit, 7, "TitleBillLog", 400, 30, true, 0x0000FF},
        {ImageList::Audit, 9, "TitleRecall", 400, 30, true, 0x0000FF},
    };
    for (const Row& r : rows) {
        const PictureInfo& p = PictureAt(r.List, r.Index);
        const std::string where = std::string(ListInfo(r.List).Name) + " " + std::to_string(r.Index);
        EXPECT_STREQ(p.Name, r.Name) << where;
        EXPECT_EQ(p.Width, r.W) << where;
        EXPECT_EQ(p.Height, r.H) << where;
        EXPECT_EQ(p.Transparent, r.Transparent) << where;
        if (r.Transparent) {
            EXPECT_EQ(p.Key, r.Key) << where;
        }
        EXPECT_TRUE(p.HasPicture) << where;
    }
}

TEST(Catalogue, WinLinesHaveTheirHeights) {
    const int heights[9] = {137, 46, 228, 250, 244, 138, 212, 234, 157};
    for (int i = 0; i < 9; ++i) {
        const PictureInfo& p = PictureAt(ImageList::Line, i);
        EXPECT_EQ(p.Width, 570);
        EXPECT_EQ(p.Height, heights[i]) << "line" << i + 1;
        EXPECT_EQ(p.Name, "line" + std::to_string(i + 1));
    }
}

TEST(Catalogue, CentreSymbolsZeroThreeSixSevenAreKeyedWhite) {
    for (int symbol = 0; symbol <= 10; ++symbol) {
        const bool white = symbol == 0 || symbol == 3 || symbol == 6 || symbol == 7;
        EXPECT_EQ(PictureAt(ImageList::Items, 11 + symbol).Key, white ? 0xFFFFFFu : 0x0000FFu) << symbol;
    }
}

TEST(Catalogue, OnlyBonus92HasNoPicture) {
    int without = 0;
    for (int l = 0; l < kImageListCount; ++l) {
        const ImageListInfo& li = ListInfo(static_cast<ImageList>(l));
        for (int i = 0; i < li.Count; ++i) {
            const PictureInfo& p = li.Items[i];
            if (!p.HasPicture) {
                ++without;
                EXPECT_EQ(static_cast<ImageList>(l), ImageList::Bonus);
                EXPECT_EQ(i, 92);
                EXPECT_STREQ(p.Name, "YashikLose");
            } else {
                EXPECT_GT(p.Width, 0);
                EXPECT_GT(p.Height, 0);
            }
        }
    }
    EXPECT_EQ(without, 1);
}

TEST(Catalogue, SoundsAndTheirLoopFlags) {
    const std::set<int> looped = {11, 16, 21, 34};
    for (int i = 0; i < kSoundCount; ++i) {
        EXPECT_EQ(SoundCatalogue[i].Looped, looped.count(i) == 1) << i;
        EXPECT_GT(SoundCatalogue[i].Duration, 0.0) << i;
    }
    struct Row {
        int Index;
        const char* Name;
        double Duration;
    };
    const Row rows[] = {{0, "reels_start", 2.07}, {6, "line", 0.60},  {10, "line", 0.60},
                        {11, "PokerEnter", 6.12}, {12, "Tic", 0.05},  {15, "chert", 1.26},
                        {16, "bonus-fon", 3.50},  {21, "sliv", 5.64}, {34, "crazyFon", 7.35},
                        {35, "crazyStart", 2.77}};
    for (const Row& r : rows) {
        EXPECT_STREQ(SoundCatalogue[r.Index].Name, r.Name);
        EXPECT_DOUBLE_EQ(SoundCatalogue[r.Index].Duration, r.Duration) << r.Name;
    }
    const double remarks[12] = {1.84, 1.18, 0.52, 1.80, 5.40, 5.90, 2.24, 0.94, 2.33, 4.59, 2.72, 3.85};
    for (int i = 0; i < 12; ++i) {
        EXPECT_STREQ(SoundCatalogue[22 + i].Name, "RandomSounds");
        EXPECT_DOUBLE_EQ(SoundCatalogue[22 + i].Duration, remarks[i]) << 22 + i;
    }
}

}  // namespace
}  // namespace korvath
