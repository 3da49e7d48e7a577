// Compiles the catalogue records of this folder on their own.
#include "progress/records/Achievement.h"
#include "progress/records/DailyRollConfig.h"
#include "progress/records/DailyRollDropTable.h"
#include "progress/records/DropLevel.h"
#include "progress/records/RenownConfig.h"
