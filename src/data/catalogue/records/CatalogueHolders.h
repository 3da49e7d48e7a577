#pragma once

// Catalogue holders with a storage rule or lookup of their own. Every holder
// is one shared asset per set; the loader and the gateway's getters write it,
// features read it. Lists are made empty on first read.

#include "combat/records/NpcCategory.h"
#include "data/catalogue/records/VersionConfig.h"
#include "framework/ListVariable.h"
#include "hunts/records/Collectible.h"
#include "tower/records/TowerCatalogue.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace vr {

// A distinct list ordered ascending by one whole-number field (stable, so
// equal values keep their incoming order); a write of none is ignored.
template <class T, auto KeyField>
class SortedDistinctListVariable : public engine::Asset {
public:
    using Item = std::shared_ptr<T>;

    const ListRef<Item>& Values() const { return values_.Get(); }
    void SetValues(ListRef<Item> values) {
        if (!values) {
            return;
        }
        auto sorted = DistinctCopy(*values);
        std::stable_sort(sorted->begin(), sorted->end(),
                         [](const Item& a, const Item& b) { return (*a).*KeyField < (*b).*KeyField; });
        values_.Set(std::move(sorted));
    }

private:
    MadeOnFirstRead<std::vector<Item>> values_;
};

// The NPC categories, by CategoryIndex.
class NpcCategoriesListVariable
    : public SortedDistinctListVariable<NpcCategory, &NpcCategory::CategoryIndex> {
public:
    // Two NPCs with one id in a category: the first is taken, with a log line.
    std::shared_ptr<NpcCharacter> GetByCategoryAndNpcId(const std::string& catId,
                                                        const std::string& npcId) const;
};

// The tower treasures, by DisplayIndex.
class TowerTreasureListVariable
    : public SortedDistinctListVariable<TowerTreasure, &TowerTreasure::DisplayIndex> {
public:
    // A new list of the Normal treasures, in held order.
    std::vector<std::shared_ptr<TowerTreasure>> Droppables() const;
};

// The hunt collectibles, with the weighted pick list of the unrestricted
// ones: each appears as many times as its WeightRating's value. The list is
// rebuilt after every write, so it never serves a replaced set.
class CollectiblesListVariable : public DistinctListTVariable<std::shared_ptr<Collectible>> {
public:
    void SetValues(ListRef<std::shared_ptr<Collectible>> values);
    void ClearValues();
    const std::vector<std::shared_ptr<Collectible>>& WeightedAnyValues();

private:
    std::vector<std::shared_ptr<Collectible>> weightedAnyValues;
    std::shared_ptr<std::vector<std::shared_ptr<Collectible>>> builtList_;
};

// The tribute tables, stored as read.
class TributeTableListVariable : public ListTVariable<std::shared_ptr<TowerDropTable>> {
public:
    // TributeIndex of the table at i = round-half-even(factor^i * start), in
    // 32-bit floats. Without a version config the link is skipped, logged.
    void PopulateDependencies(const VersionConfig* config);
};

}  // namespace vr
