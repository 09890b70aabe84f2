#include "shell/BillAcceptor.h"
