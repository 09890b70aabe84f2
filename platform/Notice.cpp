#include "platform/Notice.h"

#include <algorithm>

#include "assets/Pictures.h"

namespace korvath {

namespace {

constexpr int kMargin = 40;          // on either side of the text
constexpr int kLineHeight = 16;      // of the print font with its gap
constexpr uint32_t kTitleColour = 0xfff0b0;
constexpr uint32_t kBodyColour = 0xf2e2c0;
constexpr uint32_t kFooterColour = 0xb8986c;
constexpr int kTitleTop = 120;
constexpr int kBodyGap = 16;         // between the title and the body
constexpr int kFooterTop = kScreenHeight - 40;

// Cuts `word` into pieces no wider than width (at least one character each).
void CutWord(Platform& p, std::string_view word, int width, std::vector<std::string>& lines) {
    while (!word.empty()) {
        size_t n = 1;
        while (n < word.size() && p.PrintWidth(word.substr(0, n + 1)) <= width) ++n;
        lines.emplace_back(word.substr(0, n));
        word.remove_prefix(n);
    }
}

// A cut between two bytes of one UTF-8 character would show neither.
bool InsideCharacter(std::string_view text, size_t at) {
    return at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
}

// "start...end" of `word`, as much of each as fits in width together.
std::string ElideMiddle(Platform& p, std::string_view word, int width) {
    constexpr std::string_view kDots = "...";
    size_t head = 0, tail = 0;  // bytes kept at either end
    auto fits = [&](size_t h, size_t t) {
        return p.PrintWidth(std::string(word.substr(0, h)) + std::string(kDots) +
                            std::string(word.substr(word.size() - t))) <= width;
    };
    for (bool front = true; head + tail < word.size(); front = !front) {
        size_t h = head, t = tail;
        // One whole character more at one end.
        if (front) {
            do ++h;
            while (InsideCharacter(word, h));
        } else {
            do ++t;
            while (InsideCharacter(word, word.size() - t));
        }
        if (h + t > word.size() || !fits(h, t)) {
            if (!front) break;
            continue;
        }
        head = h;
        tail = t;
    }
    return std::string(word.substr(0, head)) + std::string(kDots) + std::string(word.substr(word.size() - tail));
}

}  // namespace

std::string ShortenLongWords(Platform& p, std::string_view text, int width) {
    std::string out;
    while (!text.empty()) {
        const size_t end = text.find_first_of(" \n");
        const std::string_view word = text.substr(0, end);
        out += p.PrintWidth(word) > width ? ElideMiddle(p, word, width) : std::string(word);
        if (end == std::string_view::npos) break;
        out += text[end];
        text.remove_prefix(end + 1);
    }
    return out;
}

std::vector<std::string> WrapText(Platform& p, std::string_view text, int width) {
    std::vector<std::string> lines;
    while (true) {
        const size_t end = text.find('\n');
        std::string_view paragraph = text.substr(0, end);
        std::string line;
        while (!paragraph.empty()) {
            const size_t space = paragraph.find(' ');
            const std::string_view word = paragraph.substr(0, space);
            paragraph.remove_prefix(space == std::string_view::npos ? paragraph.size() : space + 1);
            if (word.empty()) continue;
            const std::string joined = line.empty() ? std::string(word) : line + " " + std::string(word);
            if (p.PrintWidth(joined) <= width) {
                line = joined;
                continue;
            }
            if (!line.empty()) lines.push_back(line);
            line.clear();
            if (p.PrintWidth(word) <= width) {
                line = word;
            } else {
                CutWord(p, word, width, lines);
                line = lines.back();
                lines.pop_back();
            }
        }
        if (!line.empty() || end != std::string_view::npos) lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

void DrawNotice(Platform& p, std::string_view title, std::string_view body, std::string_view footer) {
    p.Stretch(ImageList::Crazy, kCrazyScene, 0, 0, kScreenWidth, kScreenHeight);
    const int width = kScreenWidth - 2 * kMargin;
    auto centred = [&](int y, const std::string& line, bool bold) {
        const int x = (kScreenWidth - p.PrintWidth(line)) / 2;
        p.Print(x, y, line, bold ? kTitleColour : kFooterColour);
        if (bold) p.Print(x + 1, y, line, kTitleColour);
    };
    const std::vector<std::string> titleLines = WrapText(p, title, width);
    const std::vector<std::string> bodyLines = WrapText(p, ShortenLongWords(p, body, width), width);
    const int bodyBottom = kFooterTop - kBodyGap;
    const int textBottom = std::min(bodyBottom, kTitleTop + static_cast<int>(titleLines.size()) * kLineHeight +
                                                    kBodyGap + static_cast<int>(bodyLines.size()) * kLineHeight);
    p.Shade(kMargin / 2, kTitleTop - kMargin / 2, kScreenWidth - kMargin / 2, textBottom + kMargin / 2);
    int y = kTitleTop;
    for (const std::string& line : titleLines) {
        centred(y, line, true);
        y += kLineHeight;
    }
    y += kBodyGap;
    const std::vector<std::string> footerLines = WrapText(p, footer, width);
    p.Shade(kMargin / 2, kFooterTop - 6, kScreenWidth - kMargin / 2,
            kFooterTop + static_cast<int>(footerLines.size()) * kLineHeight + 4);
    const std::vector<std::string>& lines = bodyLines;
    for (size_t i = 0; i < lines.size(); ++i) {
        const bool last = y + 2 * kLineHeight > bodyBottom && i + 1 < lines.size();
        p.Print(kMargin, y, last ? lines[i] + " ..." : lines[i], kBodyColour);
        y += kLineHeight;
        if (last) break;
    }
    y = kFooterTop;
    for (const std::string& line : footerLines) {
        if (y + kLineHeight > kScreenHeight) break;
        centred(y, line, false);
        y += kLineHeight;
    }
}

}  // namespace korvath
