// Compiles the catalogue records of this folder on their own.
#include "characters/records/CharacterClass.h"
#include "characters/records/PartyConfig.h"
#include "characters/records/Race.h"
