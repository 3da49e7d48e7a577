#pragma once

#include <cstdint>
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
    // Seconds a timed offer lasts after it was first made available; 0 for an untimed one.
    std::int32_t Duration = 0;
    std::shared_ptr<StoreProduct> CueProduct;

    template <class V>
    void Fields(V& v) {
        v("IdKey", IdKey);
        v("Duration", Duration);
    }
};

}  // namespace vr
