#pragma once

#include "common/NumberJson.h"
#include "progress/records/MetricCategory.h"

#include <memory>
#include <string>
#include <vector>

namespace vr {

// The player's value of one history metric.
struct PlayerHistoryMetric {
    std::string IdKey;
    MetricCategory Category = MetricCategory::NotSet;
    StoredBigInteger Quantity;
    StoredBigInteger MaxQuantity;

    template <class V>
    void Fields(V& v) {
        v("IdKey", IdKey);
        v("Category", Category);
        v("Quantity", Quantity);
        v("MaxQuantity", MaxQuantity);
    }
};

// The player's history metrics (file "HistMet.json"). Derived metrics are
// rebuilt at every load and never saved.
struct PlayerHistory {
    std::vector<std::shared_ptr<PlayerHistoryMetric>> metrics;
    std::vector<std::shared_ptr<PlayerHistoryMetric>> derivedMetrics;

    template <class V>
    void Fields(V& v) {
        v("metrics", metrics);
    }
};

}  // namespace vr
