#include "assets/gen/Output.h"
namespace korvath::gen {
std::vector<uint8_t> MakeSound(int index, const std::string&) {
    return std::vector<uint8_t>(static_cast<size_t>(SoundCatalogue[index].Duration * kWaveRate + 0.5), 128);
}
}  // namespace korvath::gen
