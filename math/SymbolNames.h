// The reel symbols in words, as the recall and the par sheet name them:
// 0..8 pay on the lines (0 is the wild), 9 starts the bonus game and 10 the
// free games. The names follow the pictures of the help pages.
#pragma once

#include <string>

namespace korvath {

inline constexpr int kSymbolKinds = 11;

// The name of one symbol, or of several ("Skull", "Skulls"); "symbol N" for
// a number that is none.
inline std::string SymbolName(int symbol, bool plural = false) {
    static constexpr const char* kNames[kSymbolKinds][2] = {
        {"Wild", "Wilds"},       {"Horseshoe", "Horseshoes"}, {"Die", "Dice"},
        {"Tankard", "Tankards"}, {"Skull", "Skulls"},         {"Potion", "Potions"},
        {"Gold Devil", "Gold Devils"}, {"Goblet", "Goblets"}, {"Trident", "Tridents"},
        {"Barrel", "Barrels"},   {"Green Devil", "Green Devils"},
    };
    if (symbol < 0 || symbol >= kSymbolKinds) return "symbol " + std::to_string(symbol);
    return kNames[symbol][plural ? 1 : 0];
}

// A run of symbols in words: "three Skulls", "five Wilds", "one Die".
inline std::string SymbolRun(int symbol, int count) {
    static constexpr const char* kCounts[] = {"no", "one", "two", "three", "four", "five"};
    const std::string n = count >= 0 && count <= 5 ? kCounts[count] : std::to_string(count);
    return n + " " + SymbolName(symbol, count != 1);
}

}  // namespace korvath
