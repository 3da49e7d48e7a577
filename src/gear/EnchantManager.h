#pragma once

// The one component that changes the active character's enchants: the refill
// from pending enchant rewards up to the enchant capacity, applying an
// enchant to a stat of an equipped item, auto-enchant, combining two
// enchants of one stat, the sale for gold and the enchant factor.
//
// Guarantees:
// - an applied stat never passes its cap: the part of an enchant that does
//   not fit is lost, and a stat at its cap takes no enchant;
// - auto-enchant fills the equipped items in loadout order, each up to its
//   cap before the next one takes the same stat;
// - an enchant is never combined into itself;
// - an enchant sold once in this run is never paid again.
// Nothing is saved here.

#include "data/catalogue/records/GameDataHolders.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "gear/SoldOnce.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

#include <memory>
#include <string>
#include <vector>

namespace vr {

namespace render {
class AudioSource;
}

class SlottedItem;
struct InstancedEnchantItem;
struct InstancedItem;
struct PlayerCharacter;
struct VersionConfig;

class EnchantManager : public engine::Component {
public:
    using ActiveCharacterVariable = ValueVariable<std::shared_ptr<PlayerCharacter>>;
    using Enchant = std::shared_ptr<InstancedEnchantItem>;

    ActiveCharacterVariable* SO_ActivePlayerCharacter = nullptr;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    VersionConfigVariable* SO_VersionConfig = nullptr;
    RewardHistoryVariable* SO_RewardHistory = nullptr;
    FloatVariable* SO_EnchantFactor = nullptr;
    PlayerSettingsVariable* SO_PlayerSettings = nullptr;
    engine::Handle<render::AudioSource> GoldAudio;

    // Heard.
    GameEventTwoInstancedEnchantItems* SE_CombineTwoEnchants = nullptr;
    GameEventSlottedItemEnchant* SlottedItemEnchantGameEvent = nullptr;
    GameEvent* SE_RequestUpdateEnchantFactor = nullptr;
    GameEvent* SE_RequestUpdateEnchantItems = nullptr;
    GameEventInstancedEnchantItem* SellEnchantGameEvent = nullptr;
    GameEvent* SE_AutoEnchantUpdated = nullptr;
    GameEventInstancedEnchantItem* SE_InstancedEnchantRemoved = nullptr;
    // Raised.
    GameEventListInstancedEnchantItem* EnchantsUpdatedGameEvent = nullptr;
    GameEventInstancedEnchantItem* SE_EnchantItemActionFailed = nullptr;
    GameEventOfInstancedItemAndStat* SE_InstancedItemEnchanted = nullptr;
    GameEventInstancedItem* SE_StatFilledOnItem = nullptr;
    GameEventOfStat* SE_RequestCalculateStatInstance = nullptr;
    GameEvent* SE_EnchantedGear = nullptr;
    GameEvent* SE_RewardHistoryUpdated = nullptr;
    GameEvent* SE_EnchantFactorUpdated = nullptr;
    GameEvent* SE_GoldEarnedUpdated = nullptr;
    GameEvent* SE_GoldBalanceUpdated = nullptr;
    GameEventOfMetricCategoryAndInt* SE_RequestIncrementMetricCategory = nullptr;
    GameEventOfDailyAchCatAndLong* SE_RequestIncrementDaily = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "EnchantManager"; }

    void UpdateEnchants();
    void OnRequestEnchantItems() { UpdateEnchants(); }
    void UpdateEnchantFactor();
    // The enchant when it was applied, none when refused.
    Enchant EnchantItem(const std::shared_ptr<InstancedItem>& item, const Enchant& enchant);
    void OnEnchantLoadoutItem(const std::shared_ptr<InstancedItem>& item, const Enchant& enchant);
    void OnEnchantSlottedItem(SlottedItem* slot, const Enchant& enchant);
    bool AutoEnchantIfPossible(const Enchant& enchant);
    void OnAutoEnchantUpdated();
    void OnCombineTwoEnchants(const Enchant& target, const Enchant& consumed);
    void OnSellEnchant(const Enchant& enchant);
    void OnInstancedEnchantRemoved(const Enchant& enchant);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<PlayerCharacter> Active() const;
    const VersionConfig* Config() const;
    bool AutoEnchantOn() const;
    void Raise(GameEvent* event) const;
    void Refused(const Enchant& enchant) const;
    void AnnounceEnchantedGear(const PlayerCharacter& pc) const;

    ListenerTable listeners_;
    SoldOnce sold_;
};

}  // namespace vr
