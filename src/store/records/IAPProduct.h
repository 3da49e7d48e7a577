#pragma once

#include <memory>
#include <string>

namespace vr {

class StoreProduct;

// One entry of the store's product catalogue ("CoreData"/<data version>/
// "Monetization"/"IAPProductsV2"/<id>). CueProduct is the purchasing
// package's handle, set at run time by the store and kept across catalogue
// updates.
struct IAPProduct {
    std::string IdKey;
    std::shared_ptr<StoreProduct> CueProduct;

    template <class V>
    void Fields(V& v) {
        v("IdKey", IdKey);
    }
};

}  // namespace vr
