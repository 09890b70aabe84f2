// Placeholder until the frame loop lands.
#include "shell/Form.h"
namespace korvath {
void FormCreate(Machine&, const StartupOptions&) {}
FormAction FormKeyDown(Machine&, uint16_t, uint8_t) { return FormAction::None; }
void DXTimer1Timer(Machine&) {}
void FormClose(Machine&) {}
}  // namespace korvath
