// Compiles the catalogue records of this folder on their own.
#include "combat/records/CombatConfig.h"
#include "combat/records/NpcBaseData.h"
#include "combat/records/NpcCategory.h"
#include "combat/records/Tileset.h"
