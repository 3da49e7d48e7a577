// Compiles the catalogue records of this folder on their own.
#include "progression/records/AbilityMove.h"
#include "progression/records/PartyMove.h"
#include "progression/records/ProgressionConfigs.h"
