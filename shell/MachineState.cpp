#include "shell/MachineState.h"
