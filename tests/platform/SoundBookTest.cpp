// Channel bookkeeping of the sound output.
#include <gtest/gtest.h>

#include <set>

#include "platform/SoundBook.h"

namespace korvath::test {
namespace {

// Checks how channels are shared out and given back, with a plain set of numbers in place of an
// audio device. Play asks the book for a channel, and the book learns through the callback which
// channels in the set still sound. A test ends a sound by erasing its channel from the set.
class SoundBookTest : public ::testing::Test {
protected:
    // Channels still sounding; everything acquired sounds until finished.
    std::set<int> sounding;
    SoundBook book;
    std::vector<int> halted;

    int Play(int sound, bool looped) {
        std::vector<int> halt;
        int c = book.Acquire(sound, looped, [this](int ch) { return sounding.count(ch) > 0; }, halt);
        // Halted channels leave the set before the new one enters, because the book may hand back
        // a channel it has just halted; the other order would mark the new sound silent.
        for (int h : halt) sounding.erase(h);
        halted.insert(halted.end(), halt.begin(), halt.end());
        sounding.insert(c);
        return c;
    }
};

TEST_F(SoundBookTest, NonLoopedSoundPlayedAgainOverlaps) {
    int a = Play(6, false);
    int b = Play(6, false);
    int c = Play(6, false);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_NE(a, c);
    EXPECT_TRUE(halted.empty());
    EXPECT_EQ(book.Channels(), 3);
    for (int ch : {a, b, c}) EXPECT_EQ(book.Owner(ch), 6);
}

TEST_F(SoundBookTest, LoopedSoundPlayedAgainRestarts) {
    int other = Play(6, false);
    int first = Play(11, true);
    int second = Play(11, true);
    EXPECT_EQ(halted, std::vector<int>{first});
    EXPECT_EQ(book.Owner(second), 11);
    EXPECT_EQ(book.Owner(other), 6);
    // Counting over all channels shows that the first copy gave up its channel, whether or not the
    // second copy landed on the same one.
    int owners = 0;
    for (int ch = 0; ch < book.Channels(); ++ch) owners += book.Owner(ch) == 11;
    EXPECT_EQ(owners, 1);
}

TEST_F(SoundBookTest, StopReleasesEveryCopyAndNothingElse) {
    int a = Play(6, false);
    int keep = Play(7, false);
    int b = Play(6, false);
    EXPECT_EQ(book.Release(6), (std::vector<int>{a, b}));
    EXPECT_EQ(book.Owner(a), -1);
    EXPECT_EQ(book.Owner(b), -1);
    EXPECT_EQ(book.Owner(keep), 7);
    EXPECT_TRUE(book.Release(6).empty());
    EXPECT_TRUE(book.Release(30).empty());
}

TEST_F(SoundBookTest, FinishedChannelsAreReusedBeforeGrowing) {
    int a = Play(1, false);
    Play(2, false);
    // The book is not told; it finds out through the callback at the next Acquire.
    sounding.erase(a);  // the first sound ran out
    EXPECT_EQ(Play(3, false), a);
    EXPECT_EQ(book.Channels(), 2);
    // A finished copy is not stopped again when its channel went to another sound.
    EXPECT_TRUE(book.Release(1).empty());
    EXPECT_EQ(book.Owner(a), 3);
    EXPECT_EQ(book.Owner(-1), -1);
    EXPECT_EQ(book.Owner(99), -1);
}

}  // namespace
}  // namespace korvath::test
