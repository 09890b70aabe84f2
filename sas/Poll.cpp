#include "sas/Poll.h"

namespace korvath::sas {

std::optional<PollShape> ShapeOf(uint8_t command) {
    switch (command) {
        case 0x01: case 0x02: case 0x06: case 0x07: case 0x94:
            return PollShape{PollForm::Fixed, 0};
        case 0x0E:
            return PollShape{PollForm::Fixed, 1};
        case 0x21:
            return PollShape{PollForm::Fixed, 2};
        case 0x74:
            return PollShape{PollForm::Fixed, 4};
        case 0x7F:
            return PollShape{PollForm::Fixed, 7};
        case 0x2F: case 0x72: case 0x73:
            return PollShape{PollForm::Variable, 0};
        case 0x0F: case 0x18: case 0x19: case 0x1A: case 0x1B: case 0x1C: case 0x1E: case 0x1F: case 0x20:
        case 0x48: case 0x51: case 0x54: case 0x55: case 0x7E:
            return PollShape{PollForm::Read, 0};
        default:
            break;
    }
    if (command >= 0x10 && command <= 0x17) return PollShape{PollForm::Read, 0};
    if (command >= 0x31 && command <= 0x45 && command != 0x3D) return PollShape{PollForm::Read, 0};
    return std::nullopt;
}

size_t PollLength(const PollShape& shape, const uint8_t* head, size_t have) {
    switch (shape.form) {
        case PollForm::Read: return 2;
        case PollForm::Fixed: return 2u + shape.dataBytes + 2u;
        case PollForm::Variable: return have >= 3 ? 3u + head[2] + 2u : 0;
    }
    return 0;
}

}  // namespace korvath::sas
