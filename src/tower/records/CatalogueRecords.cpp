// Compiles the catalogue records of this folder on their own.
#include "tower/records/TowerCatalogue.h"
