#pragma once

// The royal and gacha chest rolls: a chest asked to be opened is rolled
// once against its weighted table, its rewards stored in the chest, and the
// chest announced on the rolled event of its kind.
//
// Guarantees:
// - a chest that already holds rewards is never rolled again, and a chest
//   whose roll is in flight ignores further requests;
// - the rolled rewards are made durable at once: a royal roll writes the
//   royal pool, a gacha roll raises the gacha pool's event that saves it;
// - a missing table, or a pick from an empty candidate list, ends the roll
//   with a log line, leaves the chest unrolled and raises nothing;
// - amounts saturate at the 32-bit limits.

#include "data/catalogue/records/GameDataHolders.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/Variables.h"
#include "loot/records/EnhancedDropTable.h"
#include "loot/records/RewardHistoryItem.h"
#include "platform/engine/Component.h"
#include "platform/engine/Task.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vr::engine {
class Random;
}

namespace vr {

class CurrentDataSource;
class DungeonEventListVariable;
class FirebasePlayerDataVariable;
struct PurchasedChest;
struct PlayerCharacter;

// The inputs one roll reads; any may be missing.
struct ChestRollContext {
    const PlayerCharacter* Character = nullptr;
    const CharacterParty* Party = nullptr;
    const DropConfig* Config = nullptr;
    const VersionConfig* Version = nullptr;
    const GearLootTableLootSlotListVariable* Gear = nullptr;
    CollectiblesListVariable* Collectibles = nullptr;
    DungeonEventListVariable* Events = nullptr;
    bool AdBoost = false;
};

// One roll of a table; none when the roll ends with an error (logged).
std::optional<std::vector<std::shared_ptr<RewardHistoryItem>>> RollEnhancedTable(
    const EnhancedDropTable& table, ChestCategory kind, const ChestRollContext& context, engine::Random& random);

class ChestRolls : public engine::Component {
public:
    inline static const std::string RoyalTable = "RoyalDrop";
    inline static const std::string GachaTable = "GachaDrop";

    std::string TypeName() const override { return "ChestRolls"; }
    void Bind(engine::AssetBinder& binder) override;

    vr::CurrentDataSource* CurrentDataSource = nullptr;
    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    DropConfigVariable* SO_DropConfig = nullptr;
    VersionConfigVariable* SO_VersionConfig = nullptr;
    GearLootTableLootSlotListVariable* SO_SlottedGear = nullptr;
    CollectiblesListVariable* SO_AvailableCollectibles = nullptr;
    DungeonEventListVariable* SO_DungeonEvents = nullptr;
    AdLadderStatusVariable* SO_AdLadderStatus = nullptr;
    FirebasePlayerDataVariable* SO_FirebasePlayerData = nullptr;
    GameEventOfPurchasedChest* SE_RequestRedeemRoyalChestDrop = nullptr;
    GameEventOfPurchasedChest* SE_RequestRedeemGachaChestDrop = nullptr;
    GameEventOfPurchasedChest* SE_RoyalChestDropRewarded = nullptr;
    GameEventOfPurchasedChest* SE_GachaChestDropRewarded = nullptr;
    GameEvent* SE_PartyPurchasedChestsUpdated = nullptr;
    GameEvent* SE_GachaChestsUpdated = nullptr;
    // The game's random source when unset.
    engine::Random* RandomSource = nullptr;

    engine::FireAndForget OnRequestRedeemRoyalChestDrop(std::shared_ptr<PurchasedChest> chest);
    engine::FireAndForget OnRequestRedeemGachaChestDrop(std::shared_ptr<PurchasedChest> chest);
    bool Rolling(const PurchasedChest* chest) const { return rolling_.contains(chest); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Task<std::shared_ptr<EnhancedDropTable>> Table(const std::string& id);
    bool Store(PurchasedChest& chest, const EnhancedDropTable& table, ChestCategory kind);
    ChestRollContext Context() const;

    ListenerTable listeners_;
    std::set<const PurchasedChest*> rolling_;
};

}  // namespace vr
