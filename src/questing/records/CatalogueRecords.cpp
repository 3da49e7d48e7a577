// Compiles the catalogue records of this folder on their own.
#include "questing/records/QuestBranch.h"
#include "questing/records/QuestingAuthoredDrop.h"
#include "questing/records/QuestingConfigs.h"
