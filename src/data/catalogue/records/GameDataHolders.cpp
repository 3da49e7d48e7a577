/*
 * Turns the ids stored in loaded records into pointers to the records they name, so a reader can
 * go from a race, class, quest or tower landing straight to what it refers to.
 * GameDataHolders::PopulateDependencies drives the pass: it takes source lists from some holders
 * and gives them to the holders whose records need links. The links share the very records the
 * source holders keep. Source lists have to be filled before the pass, because an id looked up in
 * an empty list ends as a null link.
 */
#include "data/catalogue/records/GameDataHolders.h"

#include "common/Debug.h"
#include "platform/engine/Asset.h"

#include <cctype>

namespace vr {

namespace {

// Scans in list order and returns the first record whose field equals the id, or null when there
// is none; null entries are passed over. The member pointer lets one scan serve different record
// types. The cost grows with the list: linking 200 records against 50 powers can take 10,000
// comparisons.
template <class T, class Key>
std::shared_ptr<T> FindBy(const RecordList<T>& records, std::string T::*field, const Key& id) {
    for (const auto& record : records) {
        if (record && (*record).*field == id) {
            return record;
        }
    }
    return nullptr;
}

// An empty string counts as blank too, since the loop then finds nothing to object to. Two spaces
// are blank, while a space followed by a letter is not.
bool IsBlank(const std::string& text) {
    for (const char c : text) {
        if (!std::isspace(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

// Serves both character and hero classes, which are separate types with the same member names. A
// move belongs to a class when its AssociatedClassId equals the class's KeyId: for KeyId k1, moves
// associated with k1, k2 and k1 give the first and the third, in that order.
template <class Class>
void LinkClass(Class& cls, const RecordList<SpecialPower>& powers, const RecordList<AbilityMove>& moves) {
    cls.InnateSpecial = FindBy(powers, &SpecialPower::IdKey, cls.InnateSpecialId);
    // Emptied first because the loop below only appends; a second linking pass would otherwise
    // list the same moves twice.
    cls.Moves.clear();
    for (const auto& move : moves) {
        if (move && move->AssociatedClassId == cls.KeyId) {
            cls.Moves.push_back(move);
        }
    }
}

// Lets the linking pass read from a holder that may be unset: a null holder gives an empty list.
// For a real holder the reference points into its current list and does not keep that list alive,
// so it should not be held across a SetValues.
template <class Holder>
const auto& ListOf(Holder* holder) {
    // The decltype operand is not evaluated, so the holder is not touched here even when it is
    // null. The list is static so that the returned reference outlives the call.
    static const typename std::remove_cvref_t<decltype(*holder->Values())> empty;
    return holder ? *holder->Values() : empty;
}

}  // namespace

// A blank id leaves its link as it was, whereas a non-blank id without a match sets the link to
// null.
void VersionConfigVariable::PopulateDependencies(const RecordList<DropTable>& dropTables,
                                                 const RecordList<NpcBaseData>& baseDatas) {
    if (!Value) {
        return;
    }
    // Taken by reference, because links written to a copy would be lost when the method returns.
    TowerConfig& tower = Value->TowerConfig;
    if (!IsBlank(tower.EliteChestDropId)) {
        tower.EliteChestDrop = FindBy(dropTables, &DropTable::IdKey, tower.EliteChestDropId);
    }
    if (!IsBlank(tower.MinionChestDropId)) {
        tower.MinionChestDrop = FindBy(dropTables, &DropTable::IdKey, tower.MinionChestDropId);
    }
    if (!IsBlank(tower.NpcBaseDataId)) {
        tower.BaseData = FindBy(baseDatas, &NpcBaseData::IdKey, tower.NpcBaseDataId);
    }
    if (!IsBlank(tower.NpcBossDataId)) {
        tower.BossData = FindBy(baseDatas, &NpcBaseData::IdKey, tower.NpcBossDataId);
    }
}

void RaceListVariable::PopulateDependencies(const RecordList<SpecialPower>& powers) {
    for (const auto& race : *Values()) {
        // Assigned without a blank test, so a race whose id no longer matches loses the power it
        // had from an earlier pass.
        race->InnateSpecial = FindBy(powers, &SpecialPower::IdKey, race->InnateSpecialId);
    }
}

void CharacterClassListVariable::PopulateDependencies(const RecordList<SpecialPower>& powers,
                                                      const RecordList<AbilityMove>& moves) {
    for (const auto& cls : *Values()) {
        LinkClass(*cls, powers, moves);
    }
}

void HeroClassListVariable::PopulateDependencies(const RecordList<SpecialPower>& powers,
                                                 const RecordList<AbilityMove>& moves) {
    for (const auto& cls : *Values()) {
        LinkClass(*cls, powers, moves);
    }
}

void AbilityMoveListVariable::PopulateDependencies(const RecordList<SpecialPower>& powers) {
    for (const auto& move : *Values()) {
        move->SpecialPower = FindBy(powers, &SpecialPower::IdKey, move->SpecialPowerId);
    }
}

void GearLootTableLootSlotListVariable::PopulateDependencies(const RecordList<SpecialPower>& powers) {
    for (const auto& group : *Values()) {
        for (const auto& item : group->items) {
            if (!item) {
                continue;
            }
            // The group decides the slot and overwrites whatever the item held. GetBySlotAndId
            // compares the item's own field, not the group's, so it relies on this step having
            // run.
            item->Slot = group->Slot;
            item->SpecialPower = FindBy(powers, &SpecialPower::IdKey, item->SpecialPowerId);
        }
    }
}

// Flattens the groups into a new list, in stored order. The pointers are copied but not the items,
// so a change made through the result reaches the catalogue. Two groups of 3 and 2 entries, one of
// them null, give 4 pieces.
RecordList<GearLootTableItem> GearLootTableLootSlotListVariable::AllGear() const {
    RecordList<GearLootTableItem> all;
    for (const auto& group : *Values()) {
        for (const auto& item : group->items) {
            if (item) {
                all.push_back(item);
            }
        }
    }
    return all;
}

RecordList<GearLootTableItem> GearLootTableLootSlotListVariable::AllUnrestrictedGear() const {
    RecordList<GearLootTableItem> result;
    for (const auto& item : AllGear()) {
        // One restriction of whatever type is enough to leave the item out. The item needs no null
        // test because AllGear has already dropped null entries.
        if (item->DropRestrictions.empty()) {
            result.push_back(item);
        }
    }
    return result;
}

RecordList<GearLootTableItem> GearLootTableLootSlotListVariable::GetGearBySetId(
    const std::string& gearSetId) const {
    RecordList<GearLootTableItem> result;
    for (const auto& item : AllGear()) {
        for (const auto& restriction : item->DropRestrictions) {
            // The type is tested together with the id, so a SetId carried by another type of
            // restriction does not count as membership.
            if (restriction.RestrictionType == DropRestrictionType::Set && restriction.SetId == gearSetId) {
                result.push_back(item);
                // One match settles the item; without the break, an item with two restrictions
                // naming the same set would appear twice in the result.
                break;
            }
        }
    }
    return result;
}

// Both parts of the key must match, so the same IdKey under two slots stands for two different
// pieces. The first match in stored order is returned, or null when there is none.
std::shared_ptr<GearLootTableItem> GearLootTableLootSlotListVariable::GetBySlotAndId(
    LootSlot slot, const std::string& idKey) const {
    // In AllGear's order, without its copy: every owned piece is looked up at each load.
    for (const auto& group : *Values()) {
        for (const auto& item : group->items) {
            if (item && item->Slot == slot && item->IdKey == idKey) {
                return item;
            }
        }
    }
    return nullptr;
}

void QuestBranchListVariable::PopulateDependencies(const RecordList<NpcBaseData>& baseDatas,
                                                   const RecordList<DropTable>& dropTables) {
    for (const auto& branch : *Values()) {
        branch->BaseDataTable = FindBy(baseDatas, &NpcBaseData::IdKey, branch->NpcDataIdKey);
        // Both completion drops are looked up in the same list, so a branch that gives the same id
        // for the two shares one drop table record between them.
        branch->QuestCompleteDrop = FindBy(dropTables, &DropTable::IdKey, branch->QuestCompleteDropIdKey);
        branch->QuestLineCompleteDrop =
            FindBy(dropTables, &DropTable::IdKey, branch->QuestLineCompleteDropIdKey);
    }
}

void CollectibleSetListVariable::PopulateDependencies(const RecordList<Collectible>& collectibles) {
    for (const auto& set : *Values()) {
        // The membership is stored on the collectible, so each set is rebuilt from nothing by
        // gathering its members in source order. A set that no collectible names ends up empty,
        // and clearing first keeps a repeated pass from doubling the members.
        set->Collectibles.clear();
        for (const auto& collectible : collectibles) {
            if (collectible && collectible->SetId == set->KeyId) {
                set->Collectibles.push_back(collectible);
            }
        }
    }
}

void TowerLandingListVariable::PopulateDependencies(const RecordList<Tileset>& tilesets,
                                                    const RecordList<TowerDropTable>& dropTables) {
    for (const auto& landing : *Values()) {
        // A null landing is passed over so that those after it still get their links.
        if (!landing) {
            continue;
        }
        landing->Tileset = FindBy(tilesets, &Tileset::IdKey, landing->TilesetId);
        // The rewards are looked up independently: an unknown table id makes that one reward null
        // and leaves the other two as found.
        landing->Reward1 = FindBy(dropTables, &TowerDropTable::IdKey, landing->Reward1DropTable);
        landing->Reward2 = FindBy(dropTables, &TowerDropTable::IdKey, landing->Reward2DropTable);
        landing->Reward3 = FindBy(dropTables, &TowerDropTable::IdKey, landing->Reward3DropTable);
    }
}

// The two slots are handled apart. With dly1 filled and dly2 blank, the first link is looked up
// afresh and the second is not touched.
void DungeonSimpleInfoListVariable::PopulateDependencies(const RecordList<Dungeonality>& dungeonalities) {
    for (const auto& info : *Values()) {
        if (!IsBlank(info->dly1)) {
            info->Dungeonality1 = FindBy(dungeonalities, &Dungeonality::IdKey, info->dly1);
        }
        if (!IsBlank(info->dly2)) {
            info->Dungeonality2 = FindBy(dungeonalities, &Dungeonality::IdKey, info->dly2);
        }
    }
}

// Pairs each name with the pointer field it fills. A holder added to the class needs a line here
// as well, or the binder is never told of it.
void GameDataHolders::Bind(engine::AssetBinder& binder) {
    binder.Field("SO_VersionConfig", SO_VersionConfig);
    binder.Field("SO_DropConfig", SO_DropConfig);
    binder.Field("SO_CombatConfig", SO_CombatConfig);
    binder.Field("SO_ForgeConfig", SO_ForgeConfig);
    binder.Field("SO_SpecialPowers", SO_SpecialPowers);
    binder.Field("SO_Races", SO_Races);
    binder.Field("SO_CharacterClasses", SO_CharacterClasses);
    binder.Field("SO_AbilityMoves", SO_AbilityMoves);
    binder.Field("SO_HeroClasses", SO_HeroClasses);
    binder.Field("SO_HeroMoves", SO_HeroMoves);
    binder.Field("SO_SlottedGear", SO_SlottedGear);
    binder.Field("SO_QuestBranches", SO_QuestBranches);
    binder.Field("SO_NpcBaseDatas", SO_NpcBaseDatas);
    binder.Field("SO_DropTables", SO_DropTables);
    binder.Field("SO_QuestingAuthoredDrops", SO_QuestingAuthoredDrops);
    binder.Field("SO_PartyMoves", SO_PartyMoves);
    binder.Field("SO_NpcCategories", SO_NpcCategories);
    binder.Field("SO_BasePotions", SO_BasePotions);
    binder.Field("SO_BaseUpgrades", SO_BaseUpgrades);
    binder.Field("SO_BaseMilestones", SO_BaseMilestones);
    binder.Field("SO_AvailableCollectibles", SO_AvailableCollectibles);
    binder.Field("SO_MotivationCollectibles", SO_MotivationCollectibles);
    binder.Field("SO_CollectibleSets", SO_CollectibleSets);
    binder.Field("SO_Hunts", SO_Hunts);
    binder.Field("SO_RewardMilestones", SO_RewardMilestones);
    binder.Field("SO_TributeTables", SO_TributeTables);
    binder.Field("SO_TowerLandings", SO_TowerLandings);
    binder.Field("SO_TowerDropTables", SO_TowerDropTables);
    binder.Field("SO_TowerTreasures", SO_TowerTreasures);
    binder.Field("SO_VrcMessages", SO_VrcMessages);
    binder.Field("SO_Dungeonalities", SO_Dungeonalities);
    binder.Field("SO_AdPermBenefits", SO_AdPermBenefits);
    binder.Field("SO_Tilesets", SO_Tilesets);
    binder.Field("SO_DungeonSimpleInfo", SO_DungeonSimpleInfo);
    binder.Field("SO_DungeonChains", SO_DungeonChains);
    binder.Field("SO_DungeonSets", SO_DungeonSets);
    binder.Field("SO_DailyAchievements", SO_DailyAchievements);
    binder.Field("SO_Achievements", SO_Achievements);
    binder.Field("SO_HistoryMetrics", SO_HistoryMetrics);
    binder.Field("SO_CharacterBoosts", SO_CharacterBoosts);
    binder.Field("SO_DailyRollDropLevels", SO_DailyRollDropLevels);
}

// Unset target holders are skipped, and unset source holders count as empty lists. The links are
// shared pointers, so a power written into a move is also seen through a class that lists the
// move, whichever of the two was linked first.
void GameDataHolders::PopulateDependencies() {
    const auto& powers = ListOf(SO_SpecialPowers);
    if (SO_VersionConfig) {
        SO_VersionConfig->PopulateDependencies(ListOf(SO_DropTables), ListOf(SO_NpcBaseDatas));
    }
    if (SO_Races) {
        SO_Races->PopulateDependencies(powers);
    }
    if (SO_AbilityMoves) {
        SO_AbilityMoves->PopulateDependencies(powers);
    }
    if (SO_CharacterClasses) {
        // Classes need the moves list itself filled, not just the powers; with no moves loaded,
        // their Moves end up empty.
        SO_CharacterClasses->PopulateDependencies(powers, ListOf(SO_AbilityMoves));
    }
    if (SO_HeroMoves) {
        SO_HeroMoves->PopulateDependencies(powers);
    }
    if (SO_HeroClasses) {
        // Hero classes draw on SO_HeroMoves, not SO_AbilityMoves. Both holders have the same type,
        // so the compiler would not notice a swap.
        SO_HeroClasses->PopulateDependencies(powers, ListOf(SO_HeroMoves));
    }
    if (SO_SlottedGear) {
        SO_SlottedGear->PopulateDependencies(powers);
    }
    if (SO_QuestBranches) {
        SO_QuestBranches->PopulateDependencies(ListOf(SO_NpcBaseDatas), ListOf(SO_DropTables));
    }
    if (SO_TributeTables) {
        // Tribute tables take the version config instead of a record list, and they are called
        // even when there is none, with a null pointer in its place.
        SO_TributeTables->PopulateDependencies(SO_VersionConfig ? SO_VersionConfig->Value.get() : nullptr);
    }
    if (SO_CollectibleSets) {
        SO_CollectibleSets->PopulateDependencies(ListOf(SO_AvailableCollectibles));
    }
    if (SO_DungeonSimpleInfo) {
        SO_DungeonSimpleInfo->PopulateDependencies(ListOf(SO_Dungeonalities));
    }
    if (SO_TowerLandings) {
        SO_TowerLandings->PopulateDependencies(ListOf(SO_Tilesets), ListOf(SO_TowerDropTables));
    }
}

}  // namespace vr
