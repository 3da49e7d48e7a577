// Compiles the catalogue records of this folder on their own.
#include "hunts/records/Collectible.h"
#include "hunts/records/Hunt.h"
