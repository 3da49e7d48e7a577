// Compiles the catalogue records of this folder on their own.
#include "events/records/EventCollectible.h"
