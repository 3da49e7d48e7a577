// Compiles the catalogue records of this folder on their own.
#include "store/records/AdPermBenefit.h"
#include "store/records/PurchaseCurrency.h"
