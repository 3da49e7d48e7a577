/*
 * Implements the lookups and derived values of the catalogue lists: the NPC search, the droppable
 * filter, the weighted pick list and the tribute amounts. The loops run over the held list and
 * skip empty entries. Only the pick list is kept between calls; a write drops it and the next read
 * builds it again.
 */
#include "data/catalogue/records/CatalogueHolders.h"

#include "common/Debug.h"

#include <cfenv>
#include <cmath>

namespace vr {

std::shared_ptr<NpcCharacter> NpcCategoriesListVariable::GetByCategoryAndNpcId(
    const std::string& catId, const std::string& npcId) const {
    for (const auto& category : *Values()) {
        // The first category with the id decides: if it lacks the NPC, the answer is none and
        // later categories are not searched.
        if (!category || category->IdKey != catId) {
            continue;
        }
        std::shared_ptr<NpcCharacter> found;
        for (const auto& npc : category->Npcs) {
            if (!npc || npc->IdKey != npcId) {
                continue;
            }
            if (found) {
                Debug::LogError("NPC category " + catId + " holds the NPC " + npcId +
                                " twice; the first is used");
                break;
            }
            found = npc;
        }
        return found;
    }
    return nullptr;
}

std::vector<std::shared_ptr<TowerTreasure>> TowerTreasureListVariable::Droppables() const {
    std::vector<std::shared_ptr<TowerTreasure>> result;
    for (const auto& treasure : *Values()) {
        if (treasure && treasure->TreasureType == TowerTreasureType::Normal) {
            result.push_back(treasure);
        }
    }
    return result;
}

void CollectiblesListVariable::SetValues(ListRef<std::shared_ptr<Collectible>> values) {
    DistinctListTVariable<std::shared_ptr<Collectible>>::SetValues(std::move(values));
    weightedAnyValues.clear();
}

void CollectiblesListVariable::ClearValues() {
    Values()->clear();
    weightedAnyValues.clear();
}

const std::vector<std::shared_ptr<Collectible>>& CollectiblesListVariable::WeightedAnyValues() {
    // A getter that replaced the held list also makes the pick list stale.
    if (!weightedAnyValues.empty() && builtList_ == Values()) {
        return weightedAnyValues;
    }
    weightedAnyValues.clear();
    // Holding the list keeps its address from being reused, so the pointer comparison above is
    // reliable. Clearing in place keeps the same pointer, which is why ClearValues must empty the
    // pick list itself.
    builtList_ = Values();
    for (const auto& collectible : *Values()) {
        if (!collectible || collectible->restriction != DropRestriction::NoRestrictions) {
            continue;
        }
        // A rating of 3 adds three entries and 0 adds none, so a uniform pick from the result is a
        // weighted one.
        weightedAnyValues.insert(weightedAnyValues.end(), static_cast<std::size_t>(collectible->WeightRating),
                                 collectible);
    }
    return weightedAnyValues;
}

void TributeTableListVariable::PopulateDependencies(const VersionConfig* config) {
    const auto& tables = *Values();
    if (tables.empty()) {
        return;
    }
    if (!config) {
        Debug::LogError("Tribute tables not linked: the version config has no tower section");
        return;
    }
    const float factor = config->TowerConfig.TributeFactor;
    const float start = config->TowerConfig.TributeRewardGoldStart;
    const int previous = std::fegetround();
    // The rounding mode is state of the thread, so it is set for the loop and restored after it.
    // With factor 0.5 and start 5, index 1 gives 2.5, stored as 2.
    std::fesetround(FE_TONEAREST);
    for (std::size_t i = 0; i < tables.size(); ++i) {
        // An empty slot still counts as a position, so the tables after it keep their own powers.
        if (!tables[i]) {
            continue;
        }
        const float power = std::pow(factor, static_cast<float>(i));
        const float amount = power * start;
        tables[i]->TributeIndex = static_cast<std::int32_t>(std::nearbyint(amount));
    }
    std::fesetround(previous);
}

}  // namespace vr
