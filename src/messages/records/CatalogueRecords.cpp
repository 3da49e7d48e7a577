// Compiles the catalogue records of this folder on their own.
#include "messages/records/VrcMessage2.h"
