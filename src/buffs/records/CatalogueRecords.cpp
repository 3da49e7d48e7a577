// Compiles the catalogue records of this folder on their own.
#include "buffs/records/CharacterBoost.h"
#include "buffs/records/Potion.h"
#include "buffs/records/Upgrade.h"
