// Placeholder until the catalogue lands.
#include "assets/Catalogue.h"
