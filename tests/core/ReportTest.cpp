#include "core/Report.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace korvath {
namespace {

// Records every piece the stream hands to its buffer: a killed program
// leaves behind exactly the pieces that were written before the kill.
class PieceBuffer : public std::streambuf {
public:
    std::vector<std::string> Pieces;
    int Flushes = 0;

protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        Pieces.emplace_back(s, static_cast<size_t>(n));
        return n;
    }
    int_type overflow(int_type c) override {
        if (c != traits_type::eof()) Pieces.emplace_back(1, traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }
    int sync() override {
        ++Flushes;
        return 0;
    }
};

TEST(Report, TheWholeLineGoesOutInOnePieceAndIsFlushed) {
    PieceBuffer buffer;
    std::ostream out(&buffer);
    Report(out, "the machine goes on from korvath.state (slot 2, saved state 11428)");
    Report(out, "");
    ASSERT_EQ(buffer.Pieces.size(), 2u);
    EXPECT_EQ(buffer.Pieces[0], "korvath: the machine goes on from korvath.state (slot 2, saved state 11428)\n");
    EXPECT_EQ(buffer.Pieces[1], "korvath: \n");
    EXPECT_EQ(buffer.Flushes, 2);
}

}  // namespace
}  // namespace korvath
