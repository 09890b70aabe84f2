#include "shell/GameButton.h"
