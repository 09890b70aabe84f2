#include "tools/sim/Policy.h"

#include <cstdlib>

#include "core/StateRoutines.h"

namespace korvath::sim {

namespace {

constexpr uint16_t kEnter = 13;
constexpr uint16_t kBill = 'C';
constexpr uint16_t kBet = '0';
constexpr uint16_t kLineKeys[5] = {'1', '3', '5', '7', '9'};

uint16_t LinesKey(int32_t lines) { return kLineKeys[(lines - 1) / 2]; }

}  // namespace

bool ParseDoubleRule(const std::string& text, PolicyOptions& options) {
    if (text == "never") {
        options.Double = DoubleRule::Never;
    } else if (text == "once") {
        options.Double = DoubleRule::Once;
    } else if (text.rfind("until:", 0) == 0) {
        char* end = nullptr;
        const long limit = std::strtol(text.c_str() + 6, &end, 10);
        if (end == text.c_str() + 6 || *end != '\0' || limit <= 0 || limit > 100000000) return false;
        options.Double = DoubleRule::Until;
        options.DoubleLimit = static_cast<int32_t>(limit);
    } else {
        return false;
    }
    return true;
}

Key Policy::Next(const Machine& m) {
    // StateTicks here is what the next tick's logic will see.
    const uint16_t t = m.StateTicks;
    switch (m.GameState) {
        case gsIdle: {
            picksThisDouble_ = 0;
            // Whole credits against the bet, without a division: the credit
            // holds at least n credits when it holds n times the denomination.
            const int64_t denom = m.Denominations[m.DenominationIndex];
            const auto holds = [&](int64_t credits) { return int64_t{m.Credit} >= credits * denom; };
            if (m.FreeGames > 0) return holds(1) ? Key{} : Key{kBill};
            if (!holds(int64_t{options_.Lines} * options_.BetPerLine)) return {kBill};
            if (m.Lines != options_.Lines) return {LinesKey(options_.Lines)};
            if (m.BetPerLine != options_.BetPerLine) return {kBet};
            return {kEnter};
        }
        case gsSpin:
            // Start on the tick that generates the screen stops all reels.
            return t == (m.QuickReelsStart ? 5 : 29) ? Key{kEnter} : Key{};
        case gsWinWait:
            if (m.FreeGames > 0) return {};
            switch (options_.Double) {
                case DoubleRule::Never: return {kEnter};
                case DoubleRule::Once: return {picksThisDouble_ == 0 ? kBet : kEnter};
                case DoubleRule::Until: return {m.Win < options_.DoubleLimit ? kBet : kEnter};
            }
            return {kEnter};
        case gsCollect:
            return (t > 8 && m.FreeGames == 0) ? Key{kEnter} : Key{};
        case gsCardChoice: {
            const bool risk = options_.Double == DoubleRule::Until ? m.Win < options_.DoubleLimit
                                                                    : picksThisDouble_ == 0;
            if (!risk) return {kEnter};
            ++picksThisDouble_;
            return {'3'};  // the outcome does not depend on the card picked
        }
        case gsBonusPick:
            for (int i = 0; i < 5; ++i)
                if (m.BonusFrame[i] == 8) return {kLineKeys[i]};
            return {};
        case gsBonusMultPick:
            for (int i = 0; i < 5; ++i)
                if (m.BonusMult[i] == -1) return {kLineKeys[i]};
            return {};
        case gsSuperWin:
            return t > 10 ? Key{kEnter} : Key{};
        case gsAttract:
            return {kBill};
        case gsPayout:
            return {kEnter, 2};  // the attendant's key
        case gsService:
        case gsHelp:
            return {'H'};
        default:
            return {};
    }
}

uint32_t Policy::SilentTicks(const Machine& m) const {
    constexpr uint32_t kAlways = 1u << 30;
    const uint16_t t = m.StateTicks;
    auto until = [t](uint32_t at) { return t < at ? at - t : 0u; };
    switch (m.GameState) {
        case gsSpin: {
            const uint32_t stop = m.QuickReelsStart ? 5 : 29;
            return t > stop ? kAlways : until(stop);
        }
        case gsWinWait:
            return m.FreeGames > 0 ? kAlways : 0;
        case gsCollect:
            return m.FreeGames != 0 ? kAlways : until(9);
        case gsSuperWin:
            return until(11);
        case gsBonusPick:
            for (int i = 0; i < 5; ++i)
                if (m.BonusFrame[i] == 8) return 0;
            return kAlways;
        case gsBonusMultPick:
            for (int i = 0; i < 5; ++i)
                if (m.BonusMult[i] == -1) return 0;
            return kAlways;
        case gsWinShow:
        case gsBonusScatter:
        case gsFreeScatter:
        case gsFreeGamesEnd:
        case gsCardDeal:
        case gsCardReveal:
        case gsCardWin:
        case gsCardLose:
        case gsCardDraw:
        case gsCardReplace:
        case gsBonusIntro:
        case gsBonusOpen:
        case gsBonusMultOpen:
        case gsBonusMultWin:
        case gsBonusMultLose:
        case gsSuperWinDigit:
            return kAlways;
        default:
            return 0;  // idle, the attendant's states, help, attract, the card choice
    }
}

}  // namespace korvath::sim
