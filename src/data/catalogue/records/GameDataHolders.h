/*
 * Gives the sets of game data typed holders and gathers those holders in one asset. A set whose
 * records refer to other sets gets a class of its own with a PopulateDependencies step, while most
 * others are plain aliases of a list or config template. The order of use is to bind the holders,
 * fill them, and then link through GameDataHolders. Records put in after linking carry no links
 * from that pass, so a refilled set has to be linked again, together with the sets that point into
 * it.
 */
#pragma once

// The holder classes of the forty game-data sets and the one asset that
// names every holder, so the loader and the gateway's getters write the very
// same assets. Linking writes into the shared records in place; a link whose
// id matches nothing becomes none, so linking twice gives the same result.

#include "buffs/records/CharacterBoost.h"
#include "buffs/records/Potion.h"
#include "buffs/records/Upgrade.h"
#include "characters/records/CharacterClass.h"
#include "characters/records/Race.h"
#include "combat/records/CombatConfig.h"
#include "combat/records/NpcBaseData.h"
#include "combat/records/Tileset.h"
#include "data/catalogue/records/CatalogueHolders.h"
#include "data/catalogue/records/ConfigVariable.h"
#include "dungeons/records/Dungeon.h"
#include "dungeons/records/Dungeonality.h"
#include "forge/records/ForgeConfig.h"
#include "forge/records/SpecialPower.h"
#include "gear/records/GearLootTableItem.h"
#include "hunts/records/Collectible.h"
#include "hunts/records/Hunt.h"
#include "hunts/records/MotivationCollectible.h"
#include "loot/records/DropConfig.h"
#include "loot/records/DropTable.h"
#include "loot/records/RewardMilestone.h"
#include "messages/records/VrcMessage2.h"
#include "progress/records/Achievement.h"
#include "progress/records/DropLevel.h"
#include "progression/records/AbilityMove.h"
#include "progression/records/PartyMove.h"
#include "framework/Variables.h"
#include "questing/records/QuestBranch.h"
#include "questing/records/QuestingAuthoredDrop.h"
#include "store/records/AdPermBenefit.h"
#include "tower/records/TowerCatalogue.h"

#include <memory>
#include <string>
#include <vector>

namespace vr::engine {
// A forward declaration is enough because this header uses the binder only by reference; the
// source file that calls it includes the full type.
class AssetBinder;
}

namespace vr {

// Copying such a list copies pointers, not records, so a link written through one copy is seen
// through the others. Entries may be null, which is why the lookups test them.
template <class T>
using RecordList = std::vector<std::shared_ptr<T>>;

// A distinct list whose records are the same record when one field is equal
// (for records without an equality of their own); a write of none is ignored.
template <class T, auto KeyField>
class KeyedDistinctListVariable : public engine::Asset {
public:
    using Item = std::shared_ptr<T>;

    const ListRef<Item>& Values() const { return values_.Get(); }
    // The first record with a given key wins and later ones are dropped, with the order otherwise
    // kept: keys a, b, a, c leave a, b, c, and the second a is lost even if its other fields
    // differ. The kept records are compared one by one, so the cost grows with the square of the
    // list's length.
    void SetValues(ListRef<Item> values) {
        if (!values) {
            return;
        }
        // The result is built in a new vector, so the caller's list is not changed and later
        // additions to that list do not reach the holder.
        auto kept = std::make_shared<std::vector<Item>>();
        for (const Item& item : *values) {
            bool seen = false;
            for (const Item& held : *kept) {
                if ((*held).*KeyField == (*item).*KeyField) {
                    seen = true;
                    break;
                }
            }
            if (item && !seen) {
                kept->push_back(item);
            }
        }
        // Replaces the whole list at once. References into the earlier list should not be used
        // after this point.
        values_.Set(std::move(kept));
    }

private:
    // Holds the deduplicated list; SetValues is the one place in this class that writes it. Code
    // that appends through the pointer from Values bypasses the key test and has to check for
    // duplicates itself.
    MadeOnFirstRead<std::vector<Item>> values_;
};

// Needs a class of its own because this config carries ids that must be resolved. Linking does
// nothing while Value is null, so the config has to be loaded first and linked again if it is
// replaced.
class VersionConfigVariable : public ConfigVariable<VersionConfig> {
public:
    // The tower section's chest drops and enemy data, each only for a
    // non-blank id.
    void PopulateDependencies(const RecordList<DropTable>& dropTables,
                              const RecordList<NpcBaseData>& baseDatas);
};
using DropConfigVariable = ConfigVariable<DropConfig>;
using CombatConfigVariable = ConfigVariable<CombatConfig>;
using ForgeConfigVariable = ConfigVariable<ForgeConfig>;

using SpecialPowersListVariable = DistinctListTVariable<std::shared_ptr<SpecialPower>>;

class RaceListVariable : public DistinctListTVariable<std::shared_ptr<Race>> {
public:
    // Needs the powers loaded beforehand: against an empty list, the races lose the links they
    // had.
    void PopulateDependencies(const RecordList<SpecialPower>& powers);
};

class CharacterClassListVariable : public DistinctListTVariable<std::shared_ptr<CharacterClass>> {
public:
    // Sets the innate power and rebuilds the list of moves for each class. The moves passed in are
    // shared, not copied.
    void PopulateDependencies(const RecordList<SpecialPower>& powers, const RecordList<AbilityMove>& moves);
};

class HeroClassListVariable : public DistinctListTVariable<std::shared_ptr<HeroClass>> {
public:
    // Works as for character classes, but expects the hero moves; the parameter type is the same
    // for both, so the caller has to pick the right list.
    void PopulateDependencies(const RecordList<SpecialPower>& powers, const RecordList<AbilityMove>& moves);
};

// Moves are told apart by KeyId alone, so two with the same KeyId collapse into the first. The
// class serves both the character moves and the hero moves, each in its own holder.
class AbilityMoveListVariable : public KeyedDistinctListVariable<AbilityMove, &AbilityMove::KeyId> {
public:
    // Resolves the move's own power. This is separate from the innate power of a class, which the
    // class holders link.
    void PopulateDependencies(const RecordList<SpecialPower>& powers);
};

// The gear catalogue, one group per loot slot (the first group of a slot).
class GearLootTableLootSlotListVariable
    : public KeyedDistinctListVariable<GearLootTableLootSlot, &GearLootTableLootSlot::Slot> {
public:
    // Every item takes its group's slot, then its special power.
    void PopulateDependencies(const RecordList<SpecialPower>& powers);
    // Builds a new list on each call, so a caller that needs it repeatedly does better to keep the
    // result or use GetBySlotAndId for a single piece.
    RecordList<GearLootTableItem> AllGear() const;
    // Pieces without a single drop restriction, in the order of AllGear.
    RecordList<GearLootTableItem> AllUnrestrictedGear() const;
    // Pieces tied to the set by a restriction of type Set. An unknown set id gives an empty list,
    // and a piece appears once however many of its restrictions name the set.
    RecordList<GearLootTableItem> GetGearBySetId(const std::string& gearSetId) const;
    // Null when no piece matches, so the caller has to test the result. It searches by the slot
    // written into the items during linking and therefore belongs after PopulateDependencies.
    std::shared_ptr<GearLootTableItem> GetBySlotAndId(LootSlot slot, const std::string& idKey) const;
};

class QuestBranchListVariable : public DistinctListTVariable<std::shared_ptr<QuestBranch>> {
public:
    // Looks up the enemy data and the two completion drops of each branch. An id that is not found
    // leaves a null link, so readers have to test before use.
    void PopulateDependencies(const RecordList<NpcBaseData>& baseDatas,
                              const RecordList<DropTable>& dropTables);
};

using NpcBaseDataListVariable = DistinctListTVariable<std::shared_ptr<NpcBaseData>>;
using DropTableListVariable = DistinctListTVariable<std::shared_ptr<DropTable>>;
using QuestingAuthoredDropListVariable = DistinctListTVariable<std::shared_ptr<QuestingAuthoredDrop>>;
using PartyMoveListVariable = KeyedDistinctListVariable<PartyMove, &PartyMove::IdKey>;
using PotionListVariable = DistinctListTVariable<std::shared_ptr<Potion>>;
using UpgradeListVariable = DistinctListTVariable<std::shared_ptr<Upgrade>>;
using MilestoneListVariable = DistinctListTVariable<std::shared_ptr<Milestone>>;
using MotivationCollectiblesListVariable =
    KeyedDistinctListVariable<MotivationCollectible, &MotivationCollectible::keyId>;

class CollectibleSetListVariable : public DistinctListTVariable<std::shared_ptr<CollectibleSet>> {
public:
    // Fills the sets from the collectibles that name them, so the collectibles must be loaded
    // first; an empty list leaves all sets without members.
    void PopulateDependencies(const RecordList<Collectible>& collectibles);
};

using HuntListVariable = DistinctListTVariable<std::shared_ptr<Hunt>>;
using RewardMilestoneListVariable = DistinctListTVariable<std::shared_ptr<RewardMilestone>>;

class TowerLandingListVariable : public ListTVariable<std::shared_ptr<TowerLanding>> {
public:
    // Accepts null landings in the list and passes over them. The reward ids are matched against
    // tower drop tables, a different record type from the drop tables used by quests.
    void PopulateDependencies(const RecordList<Tileset>& tilesets,
                              const RecordList<TowerDropTable>& dropTables);
};

using TowerDropTableListVariable = DistinctListTVariable<std::shared_ptr<TowerDropTable>>;
using VrcMessageListVariable = DistinctListTVariable<std::shared_ptr<VrcMessage2>>;
using DungeonalityListVariable = ListTVariable<std::shared_ptr<Dungeonality>>;
using AdPermBenefitListVariable = ListTVariable<std::shared_ptr<AdPermBenefit>>;
using TilesetListVariable = DistinctListTVariable<std::shared_ptr<Tileset>>;

// Its linking treats blank ids differently from most holders here: clearing an id in a record does
// not clear the link made from it earlier.
class DungeonSimpleInfoListVariable : public DistinctListTVariable<std::shared_ptr<DungeonSimpleInfo>> {
public:
    // A blank dungeonality id keeps that slot's earlier link.
    void PopulateDependencies(const RecordList<Dungeonality>& dungeonalities);
};

using DungeonChainListVariable = ListTVariable<std::shared_ptr<DungeonChain>>;
using DungeonSetListVariable = ListTVariable<std::shared_ptr<DungeonSet>>;
using DailyAchievementListVariable = ListTVariable<std::shared_ptr<DailyAchievement>>;
using AchievementListVariable = ListTVariable<std::shared_ptr<Achievement>>;
using HistoryMetricListVariable = ListTVariable<std::shared_ptr<HistoryMetric>>;
using CharacterBoostListVariable = ListTVariable<std::shared_ptr<CharacterBoost>>;

// Every game-data holder by its field name. One asset for the run: the
// loader's sets and the gateway's getters hold references into it.
class GameDataHolders : public engine::Asset {
public:
    // Hands the address of each pointer field to the binder by name. It has to come before
    // PopulateDependencies, which skips holders that are still null.
    void Bind(engine::AssetBinder& binder);
    // The loader's linking order.
    void PopulateDependencies();

    // The holders are raw pointers that start as null, and this class does not delete them. Code
    // reading one directly has to allow for an unset holder, as the linking pass does.
    VersionConfigVariable* SO_VersionConfig = nullptr;
    DropConfigVariable* SO_DropConfig = nullptr;
    CombatConfigVariable* SO_CombatConfig = nullptr;
    ForgeConfigVariable* SO_ForgeConfig = nullptr;
    SpecialPowersListVariable* SO_SpecialPowers = nullptr;
    RaceListVariable* SO_Races = nullptr;
    CharacterClassListVariable* SO_CharacterClasses = nullptr;
    AbilityMoveListVariable* SO_AbilityMoves = nullptr;
    HeroClassListVariable* SO_HeroClasses = nullptr;
    // Has the same type as SO_AbilityMoves but holds the moves of the hero classes, so the two
    // fields must not be interchanged.
    AbilityMoveListVariable* SO_HeroMoves = nullptr;
    GearLootTableLootSlotListVariable* SO_SlottedGear = nullptr;
    QuestBranchListVariable* SO_QuestBranches = nullptr;
    NpcBaseDataListVariable* SO_NpcBaseDatas = nullptr;
    DropTableListVariable* SO_DropTables = nullptr;
    QuestingAuthoredDropListVariable* SO_QuestingAuthoredDrops = nullptr;
    PartyMoveListVariable* SO_PartyMoves = nullptr;
    NpcCategoriesListVariable* SO_NpcCategories = nullptr;
    PotionListVariable* SO_BasePotions = nullptr;
    UpgradeListVariable* SO_BaseUpgrades = nullptr;
    MilestoneListVariable* SO_BaseMilestones = nullptr;
    // The source from which SO_CollectibleSets gathers its members during linking.
    CollectiblesListVariable* SO_AvailableCollectibles = nullptr;
    MotivationCollectiblesListVariable* SO_MotivationCollectibles = nullptr;
    CollectibleSetListVariable* SO_CollectibleSets = nullptr;
    HuntListVariable* SO_Hunts = nullptr;
    RewardMilestoneListVariable* SO_RewardMilestones = nullptr;
    TributeTableListVariable* SO_TributeTables = nullptr;
    TowerLandingListVariable* SO_TowerLandings = nullptr;
    // Supplies the three rewards of each tower landing, so it has to be filled before the landings
    // are linked.
    TowerDropTableListVariable* SO_TowerDropTables = nullptr;
    TowerTreasureListVariable* SO_TowerTreasures = nullptr;
    VrcMessageListVariable* SO_VrcMessages = nullptr;
    DungeonalityListVariable* SO_Dungeonalities = nullptr;
    AdPermBenefitListVariable* SO_AdPermBenefits = nullptr;
    TilesetListVariable* SO_Tilesets = nullptr;
    DungeonSimpleInfoListVariable* SO_DungeonSimpleInfo = nullptr;
    DungeonChainListVariable* SO_DungeonChains = nullptr;
    DungeonSetListVariable* SO_DungeonSets = nullptr;
    DailyAchievementListVariable* SO_DailyAchievements = nullptr;
    AchievementListVariable* SO_Achievements = nullptr;
    HistoryMetricListVariable* SO_HistoryMetrics = nullptr;
    CharacterBoostListVariable* SO_CharacterBoosts = nullptr;
    // Read only by the daily-roll lookups, not a loader set.
    DropLevelListVariable* SO_DailyRollDropLevels = nullptr;
};

}  // namespace vr
