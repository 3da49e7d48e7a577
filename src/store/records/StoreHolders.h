#pragma once

#include "framework/ListVariable.h"
#include "framework/RecordVariable.h"
#include "store/records/IAPProduct.h"
#include "store/records/IAPPurchase.h"

namespace vr {

// The player's purchase records, made empty on first read.
class PlayerIAPDataVariable : public RecordVariable<PlayerIAPData> {};

// The product catalogue as last delivered: at most one product per id.
class IAPProductListVariable : public ListVariable<std::shared_ptr<IAPProduct>, ListWrite::Plain> {};

}  // namespace vr
