// Compiles the catalogue records of this folder on their own.
#include "forge/records/ForgeConfig.h"
#include "forge/records/SpecialPower.h"
