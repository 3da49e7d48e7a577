// Compiles the catalogue records of this folder on their own.
#include "dungeons/records/Dungeon.h"
#include "dungeons/records/DungeonBaseData.h"
#include "dungeons/records/DungeonBoss.h"
#include "dungeons/records/DungeonKey.h"
#include "dungeons/records/Dungeonality.h"
