// Compiles the catalogue records of this folder on their own.
#include "gear/records/GearConfigs.h"
#include "gear/records/GearLootTableItem.h"
