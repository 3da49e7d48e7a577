// Compiles the catalogue records of this folder on their own.
#include "loot/records/AuthoredDrop.h"
#include "loot/records/DropConfig.h"
#include "loot/records/DropEnums.h"
#include "loot/records/DropTable.h"
#include "loot/records/EnhancedDropTable.h"
#include "loot/records/RewardMilestone.h"
