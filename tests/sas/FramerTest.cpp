// Messages found in the bytes of the line, in both framings.
#include <gtest/gtest.h>

#include <random>

#include "Fixture.h"
#include "sas/Framer.h"
#include "sas/Poll.h"

namespace korvath::sas {
namespace {

using namespace std::chrono_literals;
using test::Hex;
using test::ToHex;

// Input: hex bytes; "*" before a byte sets its wakeup bit; "+N" waits N ms.
// Output: one text per frame, "G 81", "L 01 1A", "B 00 7F ...", "O 05".
std::vector<std::string> Frames(Framing framing, const std::string& script) {
    Framer framer(1, framing);
    Time now{};
    std::vector<std::string> out;
    std::istringstream in(script);
    std::string word;
    while (in >> word) {
        if (word[0] == '+') {
            now += std::chrono::milliseconds(std::stoi(word.substr(1)));
            continue;
        }
        bool wakeup = word[0] == '*';
        uint8_t value = static_cast<uint8_t>(std::stoul(wakeup ? word.substr(1) : word, nullptr, 16));
        now += 500us;  // about one byte time at 19200 baud
        if (std::optional<Frame> f = framer.Push({value, wakeup}, now)) {
            static constexpr char kKinds[] = "GLBO";
            out.push_back(std::string(1, kKinds[static_cast<int>(f->kind)]) + " " + ToHex(f->bytes));
        }
    }
    return out;
}

using FrameTexts = std::vector<std::string>;

TEST(Framer, BytesFramingByContentAndTime) {
    struct Case {
        const char* name;
        const char* script;
        FrameTexts frames;
    } cases[] = {
        {"general poll", "81", {"G 81"}},
        {"general polls of any address", "80 81 82", {"G 80", "G 81", "G 82"}},
        {"read poll", "01 1A", {"L 01 1A"}},
        {"fixed poll with CRC", "01 01 51 08", {"L 01 01 51 08"}},
        {"long poll of another address dropped", "05 1A 81", {"G 81"}},
        {"broadcast", "00 7F 01 02 20 27 03 04 05 AA BB", {"B 00 7F 01 02 20 27 03 04 05 AA BB"}},
        {"zero without 7F dropped", "00 1A 81", {"G 81"}},
        {"zero then a general poll", "00 81", {"G 81"}},
        {"variable poll", "01 2F 03 00 00 05 AA BB", {"L 01 2F 03 00 00 05 AA BB"}},
        {"partial frame dropped after silence", "01 2F 03 +60 81", {"G 81"}},
        {"short pause inside a frame", "01 2F 03 00 +10 00 05 AA BB", {"L 01 2F 03 00 00 05 AA BB"}},
        {"unknown command skipped to the next gap", "01 2A 81 82", {}},
        {"unknown command, then a gap", "01 2A 81 +10 82", {"G 82"}},
        {"overlong frame: the rest is read afresh", "01 1A 1A 81", {"L 01 1A", "G 81"}},
        {"data bytes of 80 and more stay in the frame", "01 21 80 81 AA BB", {"L 01 21 80 81 AA BB"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Frames(Framing::Bytes, c.script), c.frames) << c.name;
}

TEST(Framer, UartFramingByWakeupBit) {
    struct Case {
        const char* name;
        const char* script;
        FrameTexts frames;
    } cases[] = {
        {"general poll", "*81", {"G 81"}},
        {"a byte without the bit is no poll", "81 01 1A", {}},
        {"read poll", "*01 1A", {"L 01 1A"}},
        {"the bit drops a partial frame", "*01 2F 03 *81", {"G 81"}},
        {"another machine's poll", "*05 1A 81 *81", {"O 05", "G 81"}},
        {"unknown command, then the bit", "*01 2A 00 00 *81", {"G 81"}},
        {"broadcast", "*00 7F 01 02 20 27 03 04 05 AA BB", {"B 00 7F 01 02 20 27 03 04 05 AA BB"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Frames(Framing::Uart, c.script), c.frames) << c.name;
}

TEST(Framer, LengthByteOf255IsReadWhole) {
    Framer framer(1, Framing::Bytes);
    std::vector<uint8_t> poll = {0x01, 0x2F, 0xFF};
    poll.resize(3 + 255 + 2, 0x00);
    Time now{};
    std::optional<Frame> frame;
    for (size_t i = 0; i < poll.size(); ++i) {
        frame = framer.Push({poll[i], false}, now);
        if (i + 1 < poll.size()) {
            ASSERT_FALSE(frame) << i;
        }
    }
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->bytes.size(), kMaxPollBytes);
}

TEST(Framer, DeadlineOfAPartialFrame) {
    Framer framer(1, Framing::Bytes);
    Time t{};
    EXPECT_FALSE(framer.Deadline());
    framer.Push({0x01, false}, t);
    ASSERT_TRUE(framer.Deadline());
    EXPECT_EQ(*framer.Deadline(), t + 50ms);
    framer.Expire(t + 49ms);
    EXPECT_FALSE(framer.Idle());
    framer.Expire(t + 50ms);
    EXPECT_TRUE(framer.Idle());
}

TEST(ParmrkDecoder, MarksAndEscapes) {
    struct Case {
        std::vector<const char*> reads;  // split as the reads returned them
        const char* decoded;             // "*" marks the wakeup bit
    } cases[] = {
        {{"FF 00 81"}, "*81"},
        {{"FF FF"}, "FF"},
        {{"41 FF 00 01 1A"}, "41 *01 1A"},
        {{"FF", "00", "81"}, "*81"},
        {{"FF 00 FF"}, "*FF"},
        {{"FF 00 00"}, "*00"},
        {{"FF FF FF 00 81 FF FF"}, "FF *81 FF"},
        {{"FF 41"}, "FF 41"},
    };
    for (const Case& c : cases) {
        ParmrkDecoder decoder;
        std::vector<RxByte> out;
        for (const char* r : c.reads) {
            std::vector<uint8_t> bytes = Hex(r);
            decoder.Push(bytes.data(), bytes.size(), out);
        }
        std::string text;
        for (const RxByte& b : out) {
            if (!text.empty()) text += ' ';
            text += (b.wakeup ? "*" : "") + ToHex({b.value});
        }
        EXPECT_EQ(text, c.decoded) << c.reads[0];
    }
}

// Random bytes, random gaps: every frame that comes out has a shape the
// machine knows, and nothing runs past its buffer.
TEST(Framer, ByteStormsGiveOnlyWellFormedFrames) {
    for (Framing framing : {Framing::Bytes, Framing::Uart}) {
        std::mt19937 random(framing == Framing::Bytes ? 1 : 2);
        Framer framer(1, framing);
        Time now{};
        size_t frames = 0;
        for (int i = 0; i < 300000; ++i) {
            now += std::chrono::microseconds(random() % 3 == 0 ? random() % 80000 : 500);
            uint8_t value = static_cast<uint8_t>(random() % 4 == 0 ? 1 : random());
            std::optional<Frame> f = framer.Push({value, random() % 8 == 0}, now);
            if (!f) continue;
            ++frames;
            ASSERT_FALSE(f->bytes.empty());
            ASSERT_LE(f->bytes.size(), kMaxPollBytes);
            switch (f->kind) {
                case Frame::Kind::GeneralPoll: ASSERT_GE(f->bytes[0], 0x80); break;
                case Frame::Kind::OtherAddress: ASSERT_EQ(framing, Framing::Uart); break;
                case Frame::Kind::LongPoll:
                case Frame::Kind::Broadcast: {
                    ASSERT_EQ(f->bytes[0], f->kind == Frame::Kind::LongPoll ? 1 : 0);
                    std::optional<PollShape> shape = ShapeOf(f->bytes[1]);
                    ASSERT_TRUE(shape);
                    ASSERT_EQ(f->bytes.size(), PollLength(*shape, f->bytes.data(), f->bytes.size()));
                    break;
                }
            }
        }
        EXPECT_GT(frames, 1000u);
    }
}

}  // namespace
}  // namespace korvath::sas
