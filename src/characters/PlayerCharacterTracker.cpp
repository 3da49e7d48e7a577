/*
 * Ties the character systems to the game's events and runs the steady gain of mana, stamina and
 * party gold. Bind resolves the event and variable fields and joins the parts, such as Drops,
 * Redemption and Wywa, through callbacks. The first OnEnable then builds a table with a row for
 * each handled event, and later enabling and disabling reuses it. Many handlers only pass the
 * event on to a part. Update does the timed gains once the active character is initialized, and
 * LateUpdate hands on the gold that came in through its event.
 */
#include "characters/PlayerCharacterTracker.h"

#include "app/records/EarlySettingsChoices.h"

#include "buffs/BuffRules.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "common/Debug.h"
#include "common/DateTimeOffset.h"
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "data/gateway/IDataSource.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "questing/records/WYWAProduct.h"

namespace vr {

// One row of the listener table: the event, its response list and the
// cached listener object, made on first use and kept, so enabling and
// disabling register and unregister the very same object.
class PlayerCharacterTracker::ListenerRow {
public:
    // Rows are deleted through this base, from a vector of unique_ptr, so the destructor has to be
    // virtual.
    virtual ~ListenerRow() = default;
    virtual void Enable() = 0;
    virtual void Disable() = 0;
};

namespace {
using RowBase = PlayerCharacterTracker::ListenerRow;

// A row for events carrying Args. The event, the handler, the response list and the listener share
// the same argument list, so a mismatch between an event and its handler is a compile error.
template <class... Args>
class Row final : public RowBase {
public:
    using Event = BasicGameEvent<Args...>;
    using Handler = std::function<void(EventParam<Args>...)>;

    // Takes the address of the tracker's field, not the event itself, so the event is looked up at
    // each enable and disable. The tracker must therefore stay at one address for as long as its
    // rows live.
    Row(Event* const* field, Handler handler) : field_(field), handler_(std::move(handler)) {}

    // The handler joins the response list first and the listener is registered after, so an event
    // raised straight after registering finds the handler. Without an event the handler still goes
    // in, which keeps the removal in Disable paired with it.
    void Enable() override {
        Event* event = *field_;
        handle_ = responses_.AddListener(handler_);
        if (event) {
            event->RegisterListener(listener_.Get(event, responses_));
        }
    }
    // The reverse of Enable: the event lets go first, then the response is taken out. The field
    // must still hold the event that Enable saw, or the wrong event is asked to unregister.
    void Disable() override {
        Event* event = *field_;
        if (event) {
            event->UnregisterListener(listener_.Get(event, responses_));
        }
        responses_.RemoveListener(handle_);
    }

private:
    Event* const* field_;
    Handler handler_;
    ResponseList<Args...> responses_;
    ResponseHandle handle_;
    // Declared after responses_, so it is destroyed before the list it was given.
    LazyListener<BasicGameEventListener<Args...>> listener_;
};

}  // namespace

struct PlayerCharacterTracker::Rows {
    // Builds the rows in the order they will be enabled and disabled. Every handler but the one
    // for store products holds a reference to the tracker, so the table must not outlive it.
    static std::vector<std::unique_ptr<RowBase>> Make(PlayerCharacterTracker& t) {
        std::vector<std::unique_ptr<RowBase>> rows;
        // Works out the event type from the field: the pointer to the field is stripped to the
        // field's own pointer, then of its const, then to the event type itself. The null pointer
        // of that type passed on only carries the event's arguments to MakeRow and is never read.
        const auto add = [&rows](auto* const* field, auto handler) {
            using Event = std::remove_pointer_t<std::remove_cv_t<std::remove_pointer_t<decltype(field)>>>;
            rows.push_back(MakeRow(field, std::move(handler), static_cast<Event*>(nullptr)));
        };
        add(&t.SE_CoreGameDataLoaded, [&t] { t.OnCoreGameDataLoaded(); });
        add(&t.SE_RequestReloadActiveChar, [&t] { t.OnRequestRelaodActiveChar(); });
        add(&t.SE_RequestCreateHero,
            [&t](const std::shared_ptr<Race>& race, const std::shared_ptr<HeroClass>& heroClass) {
                t.CreateNewHero(race, heroClass);
            });
        add(&t.SE_ResourceAllocAmountTypeUpdated,
            [&t](ResourceAmountType amount) { t.OnResourceAllocAmountUpdated(amount); });
        add(&t.SE_NumericalResourceAllocAmountUpdated,
            [&t](NumericalResourceAmountType amount) { t.OnNumericalResourceAllocAmountUpdated(amount); });
        add(&t.SE_Debug_SetCharacterLevel, [&t](int level) { t.OnUpdateActivePlayerCharacterLevel(level); });
        add(&t.SE_SellRewardsForGold, [&t](const auto& list) { t.Redemption.OnSellRewardsForGold(list); });
        add(&t.SE_RequestResourceReallocate,
            [&t](ResourceType type) { t.OnRequestResourceReallocate(type); });
        // Redeeming a store product here does nothing: the store grants it.
        add(&t.SE_RequestRedeemIAP, [](const std::shared_ptr<IAPProduct>&, bool) {});
        add(&t.SE_RequestCurrencyConvert,
            [&t](const auto& request) { t.Purchases.OnCurrencyConvertRequest(request); });
        add(&t.SE_AddProductToCharacter,
            [&t](const auto& product) { t.Purchases.OnAddProductToCharacter(product); });
        add(&t.SE_RequestUpdateCurrentTimescale, [&t] { t.OnRequestUpdateCurrentTimescale(); });
        add(&t.SE_LanguageSelected, [&t](const std::string& language) { t.OnLanguageSelected(language); });
        add(&t.SE_UseConsumablePotion, [&t](const auto& potion) { t.Potions.OnUseConsumablePotion(potion); });
        add(&t.SE_RequestDungeonDrop, [&t](const auto& r) { t.Drops.OnDungeoenDropRequestReceived(r); });
        add(&t.SE_EventDungeonDropRequest,
            [&t](const auto& r) { t.Drops.OnEventDungeoenDropRequestReceived(r); });
        add(&t.SE_RequestTowerDrop, [&t](const auto& r) { t.Drops.OnTowerDropRequestReceived(r); });
        add(&t.SE_RequestRedeemChestDrop, [&t](const auto& r) { t.Drops.OnChestDropRequested(r); });
        add(&t.SE_QuestingAuthoredDropRequest,
            [&t](const auto& q) { t.Drops.OnAuthoredDropRequestReceived(q); });
        add(&t.SE_RewardRedeemRequest,
            [&t](const auto& record) { t.Redemption.OnRequestRedeemReward(record); });
        add(&t.SE_RedeemPendingRewards,
            [&t](const auto& list) { t.Redemption.OnRedeemPendingRewardsRequest(list); });
        add(&t.SE_RedeemDungeonRewards,
            [&t](const auto& dungeon) { t.Redemption.OnRedeemDungeonRewards(dungeon); });
        add(&t.SE_AddUpgradeToCharacter, [&t](const auto& upgrade) { t.OnAddUpgradeToCharacter(upgrade); });
        add(&t.SE_AddPotionToInventory, [&t](const auto& potion) { t.Potions.AddPotionToInventory(potion); });
        add(&t.SE_ActivatePotion, [&t](const auto& potion) { t.Potions.ActivatePotion(potion); });
        add(&t.SE_TowerNumberUpdated, [&t] { t.OnTowerNumberUpdated(); });
        // Closes a loop: Update raises this same event for the timed gold, so that gold and gold
        // announced by anyone else take one path into Wywa.
        add(&t.SE_PartyMemberEarnGold, [&t](int amount) { t.OnPartyMemberEarnGold(amount); });
        add(&t.SE_RequestCharacterCreate, [&t] { t.OnRequestCharacterCreate(); });
        add(&t.SE_CurrentDebugDifficulty, [&t](DebugDifficulty d) { t.OnDifficultyUpdated(d); });
        add(&t.DataGatewayInitializedGameEvent, [&t] { t.OnDataGatewayInitialized(); });
        add(&t.SellItemGameEvent,
            [&t](const std::shared_ptr<InstancedItem>& item) { t.Sales.OnSellItem(item); });
        add(&t.RedeemDropGameEvent, [&t](const auto& drop) { t.Redemption.OnRedeemDrop(drop); });
        add(&t.MoveLeveledGameEvent, [&t] { t.OnMoveLeveled(); });
        add(&t.SE_DebugResetGameEvent, [&t] { t.OnDebugResetGame(); });
        add(&t.SE_DebugClearCacheGameEvent, [&t] { t.OnClearCachedDataRequested(); });
        add(&t.SE_ChooseQuestBranchGameEvent,
            [&t](const std::shared_ptr<QuestBranch>& branch) { t.OnChooseQuestBranch(branch); });
        add(&t.SO_DropRequestGameEvent, [&t](const auto& r) { t.Drops.OnDropRequestReceived(r); });
        add(&t.SE_AddItemToForge,
            [&t](const std::shared_ptr<InstancedItem>& item) { t.Forge.OnAddItemToForge(item); });
        add(&t.SE_ForgingItemReset, [&t] { t.Forge.OnForgingItemReset(); });
        add(&t.SE_FillCurrentlyForgingItem, [&t] { t.Forge.OnFillCurrentlyForgingItem(); });
        add(&t.SE_PurchaseRequest, [&t](const auto& purchase) { t.Purchases.OnPurchaseRequest(purchase); });
        add(&t.SE_RequestPrestige, [&t] { t.OnPrestigeRequested(); });
        add(&t.SE_PurchasePrestigeLevel,
            [&t](const auto& purchase) { t.OnPurchasePrestigeLevelRequested(purchase); });
        add(&t.SE_PurchasePrestigeSuccess, [&t](bool success) { t.OnPurchasePrestigeComplete(success); });
        add(&t.SE_RedeemQuestingRewards,
            [&t](const auto& questing) { t.Redemption.RedeemQuestingAuthoredRewards(questing); });
        add(&t.SE_RequestCloudSave, [&t] { t.OnRequestCloudSave(); });
        add(&t.SE_RequestReloadAccount, [&t] { t.OnRequestReloadAccount(); });
        add(&t.SE_SellDungeonRewards,
            [&t](const auto& dungeon) { t.Redemption.OnSellDungeonRewards(dungeon); });
        add(&t.SE_RedeemEventDungeonRewards,
            [&t](const auto& dungeon) { t.Redemption.OnRedeemEventDungeonRewards(dungeon); });
        add(&t.SE_SellEventDungeonRewards,
            [&t](const auto& dungeon) { t.Redemption.OnSellEventDungeonRewards(dungeon); });
        add(&t.SE_ActivatePlayerCharacter,
            [&t](const std::shared_ptr<PlayerCharacter>& pc) { t.OnActivatePlayerCharacter(pc); });
        add(&t.SE_CollectRewardHistoryItems,
            [&t](const auto& list) { t.Redemption.OnCollectRewardHistoryitems(list); });
        add(&t.SE_RedeemPurchasedChestRewards,
            [&t](const auto& chest) { t.Redemption.OnRedeemPurchasedChestRewards(chest); });
        add(&t.SE_SellPurchasedChestRewards,
            [&t](const auto& chest) { t.Redemption.OnSellPurchasedChestRewards(chest); });
        add(&t.SE_SellItemForRenown,
            [&t](const std::shared_ptr<InstancedItem>& item) { t.Sales.OnSellItemForRenown(item); });
        add(&t.SE_RequestRedeemMessageRewards,
            [&t](const auto& message) { t.Redemption.OnRequestRedeemMessageRewards(message); });
        add(&t.SE_RequestRemovePlayerCharacter,
            [&t](const std::shared_ptr<PlayerCharacter>& pc) { t.OnRequestRemovePlayerCharacter(pc); });
        add(&t.SE_RequestCurrentPPReward, [&t] { t.OnRequestCurrentPPReward(); });
        return rows;
    }

    // Args is deduced from the exact event type: through a pointer to a pointer no derived class
    // is accepted, so a field must be declared as a BasicGameEvent specialisation or an alias of
    // one. Turning the lambda into the row's Handler is also where const auto& parameters get
    // their real types.
    template <class... Args, class F>
    static std::unique_ptr<RowBase> MakeRow(BasicGameEvent<Args...>* const* field, F handler,
                                            BasicGameEvent<Args...>*) {
        return std::make_unique<Row<Args...>>(field, typename Row<Args...>::Handler(std::move(handler)));
    }
};

// Defined here, where ListenerRow is complete. The table holds its rows by unique_ptr, and
// destroying those needs the full type.
PlayerCharacterTracker::PlayerCharacterTracker() = default;
PlayerCharacterTracker::~PlayerCharacterTracker() = default;

int PlayerCharacterTracker::ListenerCount() {
    return 57;
}

// Must run before OnEnable, since the rows register with the events found here. The parts bind
// through the same binder as the tracker, so their fields are looked up under the tracker's
// component too. The callbacks set here capture this and are stored in the parts, which are
// members of the tracker and so do not outlive it.
void PlayerCharacterTracker::Bind(engine::AssetBinder& b) {
    Moves.Bind(b);
    Resources.Bind(b);
    Purchases.Bind(b);
    // Gives Purchases a way to save without knowing the gateway. The gateway and the party are
    // looked up at each call, so a data source that changes later is followed, and without either
    // one nothing is saved.
    Purchases.SaveParty = [this] {
        if (IDataSource* gateway = gameDataGateway(); gateway && Party()) {
            gateway->SaveCharacterParty(Party(), true);
        }
    };
    Sales.Bind(b);
    Forge.Bind(b);
    Potions.Bind(b);
    Upgrades.Bind(b);
    Redemption.Bind(b);
    Wywa.Bind(b);
    // The award is credited as every other product is.
    Wywa.OnAddProductToCharacter = [this](const std::shared_ptr<WYWAProduct>& product) {
        Purchases.OnAddProductToCharacter(product);
    };
    Drops.Bind(b);
    // A rolled drop is redeemed by the redemption part, whoever rolled it.
    const auto redeem = [this](std::shared_ptr<RewardDrop> drop, bool updateInventories) {
        return Redemption.RedeemDrop(std::move(drop), updateInventories);
    };
    Drops.RedeemDrop = redeem;
    Wywa.RedeemDrop = redeem;
    // Wywa rolls through the tracker's own PerformDrop, with DropSource::WYWA as the source so
    // that the roll is told where it came from. A null table must be caught here because the call
    // below dereferences it.
    Wywa.PerformDrop = [this](const std::shared_ptr<DropTable>& table, std::int32_t tier,
                              std::int32_t quantity) -> std::shared_ptr<RewardDrop> {
        if (!table) {
            return nullptr;
        }
        return PerformDrop(*table, tier, quantity, RewardSource(DropSource::WYWA, ""), false, false);
    };
    // Each string is the lookup name and each field the place for the result, so an odd spelling
    // in a string is part of the key and must not be tidied on one side alone.
    b.Field("CurrentDataSource", CurrentDataSource);
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SO_NewInactiveCharacter", SO_NewInactiveCharacter);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_PlayerSettings", SO_PlayerSettings);
    b.Field("SO_EarlySettingsChoices", SO_EarlySettingsChoices);
    b.Field("SO_CurrentTimescale", SO_CurrentTimescale);
    b.Field("SO_GamePaused", SO_GamePaused);
    b.Field("SO_GameTimeStoppedByPrompt", SO_GameTimeStoppedByPrompt);
    b.Field("SO_AdLadderSpeedUp", SO_AdLadderSpeedUp);
    b.Field("SO_TapGaugeStatus", SO_TapGaugeStatus);
    b.Field("SO_CurrentDifficulty", SO_CurrentDifficulty);
    b.Field("SO_FirebasePlayerData", SO_FirebasePlayerData);
    b.Field("SO_CurrentCombatMode", SO_CurrentCombatMode);
    b.Field("SO_ActivelyInCombat", SO_ActivelyInCombat);
    b.Field("SO_AlreadyShownLevelMessage", SO_AlreadyShownLevelMessage);
    b.Field("SO_WhileYouWereAwaySeconds", SO_WhileYouWereAwaySeconds);
    b.Field("SO_CurrentDungeon", SO_CurrentDungeon);
    b.Field("SO_CurrentEventDungeon", SO_CurrentEventDungeon);
    b.Field("SO_TowerCombatStatus", SO_TowerCombatStatus);
    b.Field("SO_DungeonEvents", SO_DungeonEvents);
    b.Field("SO_PlayerEventStatus", SO_PlayerEventStatus);
    b.Field("SO_PartyDungeons", SO_PartyDungeons);
    b.Field("SO_RewardHistory", SO_RewardHistory);
    b.Field("SO_DailyRollRewardHistory", SO_DailyRollRewardHistory);
    b.Field("SO_MessageHistory", SO_MessageHistory);
    b.Field("SO_PlayerDataVersion", SO_PlayerDataVersion);
    b.Field("SO_PlayerCharacterName", SO_PlayerCharacterName);
    b.Field("SO_ActiveCharacterKeyId", SO_ActiveCharacterKeyId);
    b.Field("SO_ActiveCharacterClassName", SO_ActiveCharacterClassName);
    b.Field("SO_ActiveCharacterRaceName", SO_ActiveCharacterRaceName);
    b.Field("SO_GoldEarned", SO_GoldEarned);
    b.Field("SO_GoldSpent", SO_GoldSpent);
    b.Field("SO_ActiveCharacterXPEarned", SO_ActiveCharacterXPEarned);
    b.Field("SO_ActiveCharacterXPSpent", SO_ActiveCharacterXPSpent);
    b.Field("SO_ActiveCharacterXPBalance", SO_ActiveCharacterXPBalance);
    b.Field("SO_ResourceInfo_Mana", SO_ResourceInfo_Mana);
    b.Field("SO_ResourceInfo_Stanima", SO_ResourceInfo_Stanima);
    b.Field("SelectedResourceAmount", SelectedResourceAmount);
    b.Field("ManaSpeedMod", ManaSpeedMod);
    b.Field("StaminaSpeedMod", StaminaSpeedMod);
    b.Field("ManaAchieveTime", ManaAchieveTime);
    b.Field("StaminaAchieveTime", StaminaAchieveTime);
    b.Field("SO_CurrentQuestBranch", SO_CurrentQuestBranch);
    b.Field("SO_CurrentQuestLineData", SO_CurrentQuestLineData);
    b.Field("SO_CurrentQuestBranchProgress", SO_CurrentQuestBranchProgress);
    b.Field("SO_HighestQuestLineTier", SO_HighestQuestLineTier);
    b.Field("ChosenRaceForCreate", ChosenRaceForCreate);
    b.Field("ChosenClassForCreate", ChosenClassForCreate);
    b.Field("ChosenGenderForCreate", ChosenGenderForCreate);
    b.Field("SO_ChosenCharacterName", SO_ChosenCharacterName);
    b.Field("SO_Races", SO_Races);
    b.Field("SO_CharacterClasses", SO_CharacterClasses);
    b.Field("SO_HeroClasses", SO_HeroClasses);
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SO_SlottedGear", SO_SlottedGear);
    b.Field("SO_MotivationCollectibles", SO_MotivationCollectibles);
    b.Field("SO_QuestBranches", SO_QuestBranches);
    b.Field("SO_Tilesets", SO_Tilesets);

    b.Field("SE_DisplayLoadingBar", SE_DisplayLoadingBar);
    b.Field("SE_AnimateLoadingBar", SE_AnimateLoadingBar);
    b.Field("SE_NavigateToSection", SE_NavigateToSection);
    b.Field("SE_RequestSetSubScreen", SE_RequestSetSubScreen);
    b.Field("SE_RequestSetSubscreenByName", SE_RequestSetSubscreenByName);
    b.Field("SE_AddModalViewStack", SE_AddModalViewStack);
    b.Field("AddModalViewGameEvent", AddModalViewGameEvent);
    b.Field("SE_PlayerSettingsUpdated", SE_PlayerSettingsUpdated);
    b.Field("SE_ElementBalanceUpdated", SE_ElementBalanceUpdated);
    b.Field("SE_GachaChestsUpdated", SE_GachaChestsUpdated);
    b.Field("SE_CombatModeUpdated", SE_CombatModeUpdated);
    b.Field("ResourceUpdatedGameEvent", ResourceUpdatedGameEvent);
    b.Field("SE_RequestResetMoves", SE_RequestResetMoves);
    b.Field("SE_CloudSaveSuccess", SE_CloudSaveSuccess);
    b.Field("SE_ResourcReallocateSuccess", SE_ResourcReallocateSuccess);
    b.Field("ForgingItemResetGameEvent", ForgingItemResetGameEvent);
    b.Field("SE_ActivePlayerCharacterResponse", SE_ActivePlayerCharacterResponse);
    b.Field("SE_PartyMembersUpdated", SE_PartyMembersUpdated);
    b.Field("SE_RemoveCharacterSuccess", SE_RemoveCharacterSuccess);
    b.Field("SE_CharacterCreateSuccess", SE_CharacterCreateSuccess);
    b.Field("SE_RequestCalculateStatInstances", SE_RequestCalculateStatInstances);
    b.Field("SE_QuestBranchUpdated", SE_QuestBranchUpdated);
    b.Field("SE_PartyAndCharacterLoaded", SE_PartyAndCharacterLoaded);
    b.Field("SE_ActiveCharacterNameUpdated", SE_ActiveCharacterNameUpdated);
    b.Field("SE_ActiveCharLevelUpdated", SE_ActiveCharLevelUpdated);
    b.Field("SE_ActiveCharacterClassUpdated", SE_ActiveCharacterClassUpdated);
    b.Field("SE_ActiveCharacterRaceUpdated", SE_ActiveCharacterRaceUpdated);
    b.Field("SE_GoldEarnedUpdated", SE_GoldEarnedUpdated);
    b.Field("SE_GoldBalanceUpdated", SE_GoldBalanceUpdated);
    b.Field("XPBalanceUpdatedEvent", XPBalanceUpdatedEvent);
    b.Field("MoveLoadedGameEvent", MoveLoadedGameEvent);
    b.Field("SE_AutoEnchantUpdated", SE_AutoEnchantUpdated);
    b.Field("SE_DoLockQuestScreen", SE_DoLockQuestScreen);
    b.Field("SE_QuestBranchProgressUpdated", SE_QuestBranchProgressUpdated);
    b.Field("SE_HighestQuestLineTierUpdated", SE_HighestQuestLineTierUpdated);
    b.Field("SE_RequestUpdateGearFactor", SE_RequestUpdateGearFactor);
    b.Field("SE_RequestUpdateEnchantFactor", SE_RequestUpdateEnchantFactor);
    b.Field("SE_CharacterAvatarUpdated", SE_CharacterAvatarUpdated);
    b.Field("SE_ActiveCharacterLoaded", SE_ActiveCharacterLoaded);
    b.Field("SE_RewardHistoryUpdated", SE_RewardHistoryUpdated);
    b.Field("SE_RequestUpdateInventoryItems", SE_RequestUpdateInventoryItems);
    b.Field("SE_RequestUpdateEnchants", SE_RequestUpdateEnchants);
    b.Field("SE_RenownUpdated", SE_RenownUpdated);
    b.Field("SE_SparksBalanceUpdated", SE_SparksBalanceUpdated);
    b.Field("SE_BoltsBalanceUpdated", SE_BoltsBalanceUpdated);
    b.Field("SE_MerchantDataLoaded", SE_MerchantDataLoaded);
    b.Field("SE_PrestigePointBalanceUpdated", SE_PrestigePointBalanceUpdated);
    b.Field("SE_PrestigeSuccess", SE_PrestigeSuccess);
    b.Field("SE_CurrentPPRewardUpdated", SE_CurrentPPRewardUpdated);
    b.Field("SE_EarnRenownRequest", SE_EarnRenownRequest);
    b.Field("SE_RequestIncrementMetricCategory", SE_RequestIncrementMetricCategory);
    b.Field("SE_InstancedPotionsUpdated", SE_InstancedPotionsUpdated);
    b.Field("SO_Potions", SO_Potions);
    b.Field("SO_RewardMilestones", SO_RewardMilestones);
    b.Field("SO_BaseMilestones", SO_BaseMilestones);

    // The events from here to the end are the ones Rows::Make listens to, in the same order. A new
    // handled event needs a line in both places: with no binding here its row would have no event
    // to register with, and the handler would stay silent.
    b.Field("SE_CoreGameDataLoaded", SE_CoreGameDataLoaded);
    b.Field("SE_RequestReloadActiveChar", SE_RequestReloadActiveChar);
    b.Field("SE_RequestCreateHero", SE_RequestCreateHero);
    b.Field("SE_ResourceAllocAmountTypeUpdated", SE_ResourceAllocAmountTypeUpdated);
    b.Field("SE_NumericalResourceAllocAmountUpdated", SE_NumericalResourceAllocAmountUpdated);
    b.Field("SE_Debug_SetCharacterLevel", SE_Debug_SetCharacterLevel);
    b.Field("SE_SellRewardsForGold", SE_SellRewardsForGold);
    b.Field("SE_RequestResourceReallocate", SE_RequestResourceReallocate);
    b.Field("SE_RequestRedeemIAP", SE_RequestRedeemIAP);
    b.Field("SE_RequestCurrencyConvert", SE_RequestCurrencyConvert);
    b.Field("SE_AddProductToCharacter", SE_AddProductToCharacter);
    b.Field("SE_RequestUpdateCurrentTimescale", SE_RequestUpdateCurrentTimescale);
    b.Field("SE_LanguageSelected", SE_LanguageSelected);
    b.Field("SE_UseConsumablePotion", SE_UseConsumablePotion);
    b.Field("SE_RequestDungeonDrop", SE_RequestDungeonDrop);
    b.Field("SE_EventDungeonDropRequest", SE_EventDungeonDropRequest);
    b.Field("SE_RequestTowerDrop", SE_RequestTowerDrop);
    b.Field("SE_RequestRedeemChestDrop", SE_RequestRedeemChestDrop);
    b.Field("SE_QuestingAuthoredDropRequest", SE_QuestingAuthoredDropRequest);
    b.Field("SE_RewardRedeemRequest", SE_RewardRedeemRequest);
    b.Field("SE_RedeemPendingRewards", SE_RedeemPendingRewards);
    b.Field("SE_RedeemDungeonRewards", SE_RedeemDungeonRewards);
    b.Field("SE_AddUpgradeToCharacter", SE_AddUpgradeToCharacter);
    b.Field("SE_AddPotionToInventory", SE_AddPotionToInventory);
    b.Field("SE_ActivatePotion", SE_ActivatePotion);
    b.Field("SE_TowerNumberUpdated", SE_TowerNumberUpdated);
    b.Field("SE_PartyMemberEarnGold", SE_PartyMemberEarnGold);
    b.Field("SE_RequestCharacterCreate", SE_RequestCharacterCreate);
    b.Field("SE_CurrentDebugDifficulty", SE_CurrentDebugDifficulty);
    b.Field("DataGatewayInitializedGameEvent", DataGatewayInitializedGameEvent);
    b.Field("SellItemGameEvent", SellItemGameEvent);
    b.Field("RedeemDropGameEvent", RedeemDropGameEvent);
    b.Field("MoveLeveledGameEvent", MoveLeveledGameEvent);
    b.Field("SE_DebugResetGameEvent", SE_DebugResetGameEvent);
    b.Field("SE_DebugClearCacheGameEvent", SE_DebugClearCacheGameEvent);
    b.Field("SE_ChooseQuestBranchGameEvent", SE_ChooseQuestBranchGameEvent);
    b.Field("SO_DropRequestGameEvent", SO_DropRequestGameEvent);
    b.Field("SE_AddItemToForge", SE_AddItemToForge);
    b.Field("SE_ForgingItemReset", SE_ForgingItemReset);
    b.Field("SE_FillCurrentlyForgingItem", SE_FillCurrentlyForgingItem);
    b.Field("SE_PurchaseRequest", SE_PurchaseRequest);
    b.Field("SE_RequestPrestige", SE_RequestPrestige);
    b.Field("SE_PurchasePrestigeLevel", SE_PurchasePrestigeLevel);
    b.Field("SE_PurchasePrestigeSuccess", SE_PurchasePrestigeSuccess);
    b.Field("SE_RedeemQuestingRewards", SE_RedeemQuestingRewards);
    b.Field("SE_RequestCloudSave", SE_RequestCloudSave);
    b.Field("SE_RequestReloadAccount", SE_RequestReloadAccount);
    b.Field("SE_SellDungeonRewards", SE_SellDungeonRewards);
    b.Field("SE_RedeemEventDungeonRewards", SE_RedeemEventDungeonRewards);
    b.Field("SE_SellEventDungeonRewards", SE_SellEventDungeonRewards);
    b.Field("SE_ActivatePlayerCharacter", SE_ActivatePlayerCharacter);
    b.Field("SE_CollectRewardHistoryItems", SE_CollectRewardHistoryItems);
    b.Field("SE_RedeemPurchasedChestRewards", SE_RedeemPurchasedChestRewards);
    b.Field("SE_SellPurchasedChestRewards", SE_SellPurchasedChestRewards);
    b.Field("SE_SellItemForRenown", SE_SellItemForRenown);
    b.Field("SE_RequestRedeemMessageRewards", SE_RequestRedeemMessageRewards);
    b.Field("SE_RequestRemovePlayerCharacter", SE_RequestRemovePlayerCharacter);
    b.Field("SE_RequestCurrentPPReward", SE_RequestCurrentPPReward);
}

void PlayerCharacterTracker::OnEnable() {
    // The table is made once and kept, because unregistering works only with the listener objects
    // that were registered; rebuilding it would lose them.
    if (table_.empty()) {
        table_ = Rows::Make(*this);
    }
    for (auto& row : table_) {
        row->Enable();
    }
}

void PlayerCharacterTracker::OnDisable() {
    // Gold already credited is announced before the listeners stop.
    Wywa.PassOnPartyGold();
    for (auto& row : table_) {
        row->Disable();
    }
}

// Looked up at each call instead of stored, so a change of data source takes effect at once. Null
// means no source or a source without a gateway, and callers have to test for it.
IDataSource* PlayerCharacterTracker::gameDataGateway() const {
    return CurrentDataSource ? CurrentDataSource->GameDataGateway() : nullptr;
}

// The step goes to the debug log and nowhere else from here.
void PlayerCharacterTracker::AnalyticsLogLoad(const std::string& step) const {
    Debug::LogFormat("Loading step: {0}", step);
}

// Hands back shared ownership, so the character stays alive for the caller even if an event
// handler switches the active one meanwhile. Null means either no variable or no character chosen.
std::shared_ptr<PlayerCharacter> PlayerCharacterTracker::Active() const {
    return SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
}

std::shared_ptr<CharacterParty> PlayerCharacterTracker::Party() const {
    return SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
}

std::int64_t PlayerCharacterTracker::NowUnixSeconds() const {
    // Before the first server time arrives the device clock is the best known.
    if (SO_FirebasePlayerData) {
        const DateTimeOffset now = SO_FirebasePlayerData->RealCurrentTime();
        // MinValue is the mark of a time not yet received. A caller that subtracts two readings
        // should know that the source can change between them, from the device clock to the
        // server's.
        if (now.ToUnixTimeSeconds() != DateTimeOffset::MinValue().ToUnixTimeSeconds()) {
            return now.ToUnixTimeSeconds();
        }
    }
    return DateTimeOffset::UtcNow().ToUnixTimeSeconds();
}

// With both values null, Regenerate leaves at its first check, so no points are gained until a new
// ResourceInfo is set.
void PlayerCharacterTracker::ForgetResources() {
    for (ResourceInfoVariable* resource : {SO_ResourceInfo_Mana, SO_ResourceInfo_Stanima}) {
        if (resource) {
            resource->Value = nullptr;
        }
    }
}

// The value is stored before the event goes out, so a listener that reads SO_CurrentCombatMode
// sees the new mode. The event carries no mode itself, and it is raised even when the mode is
// unchanged. With announce false the change is silent as far as this event goes.
void PlayerCharacterTracker::SetCombatMode(CombatMode mode, bool announce) {
    if (SO_CurrentCombatMode) {
        SO_CurrentCombatMode->SetValue(mode);
    }
    if (announce && SE_CombatModeUpdated) {
        SE_CombatModeUpdated->Raise();
    }
}

// ---------------------------------------------------------------------------
// Per-frame work.

float PlayerCharacterTracker::ResourceSpeedFactor(ResourceType type) const {
    // The party factor is 1 plus the party's speed buff.
    const std::shared_ptr<CharacterParty> party = Party();
    // Any type other than Mana is treated as stamina. Without a party this part is 1, which leaves
    // the product below to upgrades and potions.
    const float fromParty =
        party ? 1.0f + (type == ResourceType::Mana ? party->ManaSpeedBuff : party->StaminaSpeedBuff) : 1.0f;
    // The three factors multiply, they do not add: a party buff of 0.2, an upgrade factor of 1.5
    // and a potion factor of 2 give 1.2 * 1.5 * 2 = 3.6. A factor of 0 from any one of them makes
    // the whole 0, and Regenerate then grants nothing.
    return fromParty * Upgrades.GetResourceBuffFromUpgrades(type) * Potions.GetResourceBuffFromPotions(type);
}

// Worked out from the current modifiers and buffs at each call; nothing is cached. A missing speed
// modifier counts as 0, and what that is worth is up to SpeedModifierShare. Nothing here keeps the
// result above 0, so Regenerate checks for that before it grants a point.
float PlayerCharacterTracker::SecondsPerResourcePoint(ResourceType type) const {
    const FloatVariable* speedMod = type == ResourceType::Mana ? ManaSpeedMod : StaminaSpeedMod;
    const float mod = speedMod ? speedMod->Value : 0.0f;
    return SpeedModifierShare(mod) * ResourceSpeedFactor(type);
}

void PlayerCharacterTracker::Regenerate(const ResourceInfoVariable* resource, float& accum,
                                        FloatVariable* achieveTime, ResourceType type, float dt) {
    ResourceInfo* info = resource ? resource->Value.get() : nullptr;
    // A missing, locked or full resource leaves before dt is added, so accum stands still and the
    // time gathered so far still counts once there is room again. The maximum is asked for at each
    // call, so raising it lets the gain go on.
    if (!info || !info->unlocked || info->earned >= resource->ComputedMax()) {
        return;
    }
    accum += dt;
    // The rate is read each frame, so a buff that starts midway applies to the time already
    // gathered too.
    const float secondsPerPoint = SecondsPerResourcePoint(type);
    if (achieveTime) {
        // Written at each step of the gain, point or no point, and left at its last value while
        // the resource is full or locked.
        achieveTime->Value = secondsPerPoint;
    }
    // With 2.0 seconds a point, accum at 1.9 and a dt of 0.3, the sum of 2.2 grants one point and
    // the 0.2 over is dropped. A long frame also gives one point, however many intervals it spans:
    // a dt of 10 adds 1, not 5. A rate of 0 or less grants nothing, which keeps a zero from
    // yielding a point every frame.
    if (secondsPerPoint > 0.0f && accum >= secondsPerPoint) {
        accum = 0.0f;
        info->earned += 1;
        if (ResourceUpdatedGameEvent) {
            ResourceUpdatedGameEvent->Raise(type);
        }
    }
}

void PlayerCharacterTracker::Update() {
    // Until there is an active character and it has been initialized, no timer moves, so loading
    // time earns nothing.
    if (!Active() || !activePlayerInitialized) {
        return;
    }
    const float dt = GetEngine().GetTime().deltaTime();
    Regenerate(SO_ResourceInfo_Mana, manaAccumTime, ManaAchieveTime, ResourceType::Mana, dt);
    Regenerate(SO_ResourceInfo_Stanima, staminaAccumTime, StaminaAchieveTime, ResourceType::Stamina, dt);
    // With less than one gold an interval the timer holds still but is not cleared. As with the
    // resources, the time past the interval is dropped and a frame pays at most once: at 5 gold
    // every 10 seconds, a frame that brings the timer to 10.4 pays 5 and starts again from 0.
    if (GoldPerInterval >= 1) {
        goldGenerateTime += dt;
        if (goldGenerateTime >= GoldIntervalSecs) {
            goldGenerateTime = 0.0f;
            if (SE_PartyMemberEarnGold) {
                // Raised as an event, not credited directly: the row for this event calls
                // OnPartyMemberEarnGold, which gives the amount to Wywa, and LateUpdate passes it
                // on.
                SE_PartyMemberEarnGold->Raise(GoldPerInterval);
            }
        }
    }
}

// One call a frame, however many gold events came in during it. OnDisable makes the same call for
// what has come in since the last one.
void PlayerCharacterTracker::LateUpdate() {
    Wywa.PassOnPartyGold();
}

void PlayerCharacterTracker::OnPartyMemberEarnGold(int amount) {
    Wywa.OnPartyMemberEarnGold(amount);
}

// ---------------------------------------------------------------------------
// Cloud-save request.

void PlayerCharacterTracker::OnRequestCloudSave() {
    if (currentlySaving) {
        pendingCloudSave = false;
        return;
    }
    currentlySaving = true;
    const std::shared_ptr<CharacterParty> party = Party();
    IDataSource* gateway = gameDataGateway();
    if (party && gateway) {
        // Success is told only once what it stands for is on disk.
        if (const std::shared_ptr<PlayerCharacter> active = Active()) {
            // The active character goes first and the party after; an account with no active
            // character still gets its party saved.
            SaveCharacter(active);
        }
        gateway->SaveCharacterParty(party, true);
        // Cleared before the event goes out, so a listener that answers the success with another
        // save request is not turned away by the check at the top.
        currentlySaving = false;
        if (SE_CloudSaveSuccess) {
            SE_CloudSaveSuccess->Raise(true);
        }
        return;
    }
    pendingCloudSave = true;
}

}  // namespace vr
