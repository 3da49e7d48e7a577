/*
 * Runs a developer panel that a password unlocks, whose handlers raise bound events or write
 * balances and config values directly. The unlocked_ flag is the shared state: handlers that begin
 * with Granting() do nothing until a password has been accepted, while plain requests such as the
 * sample fight go straight out. Characters, parties and configs are looked up again at each tap,
 * and a missing one ends the step quietly. Where a handler changes a value itself, it writes first
 * and raises the event afterwards, so listeners read the new state. The dropdowns are prepared on
 * enabling, before the base class runs its own step.
 */
#include "app/SecretSauceModal.h"

#include "app/QM_TMP_Dropdown.h"
#include "app/StringSauceHelper.h"
#include "app/records/DebugTimescale.h"
#include "buffs/records/BoostRules.h"
#include "buffs/records/CharacterBoost.h"
#include "buffs/records/InstancedPotion.h"
#include "buffs/records/InstancedUpgrade.h"
#include "characters/records/CharacterParty.h"
#include "dungeons/records/PartyDungeons.h"
#include "characters/records/PlayerCharacter.h"
#include "common/CheckedMath.h"
#include "common/Debug.h"
#include "common/LocalizedStringExtensions.h"
#include "data/catalogue/records/CatalogueHolders.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "data/catalogue/records/VersionConfig.h"
#include "gear/records/GearLootTableItem.h"
#include "gear/records/InstancedItem.h"
#include "hunts/records/Collectible.h"
#include "hunts/records/CollectibleReward.h"
#include "hunts/records/InstancedHunt.h"
#include "loot/records/RewardHistory.h"
#include "loot/records/DropRequest.h"
#include "loot/records/RewardHistoryItem.h"
#include "loot/records/TypedRewards.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/localisation/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "progress/records/PlayerHistory.h"
#include "questing/records/QuestDifficulty.h"

#include <cwctype>
#include <stdexcept>

namespace vr {

namespace {

void Raise(GameEvent* event) {
    if (event) {
        event->Raise();
    }
}

// The handle is tested because the button may be absent from the layout or already gone.
void SwitchOff(const engine::Handle<ui::Button>& button) {
    if (button) {
        button->SetInteractable(false);
    }
}

// Works on single UTF-16 units, so 0x41 becomes 0x61. Units from 0xD800 up stay as they are: half
// of a surrogate pair is not a character by itself, and changing it could break the pair. The text
// comes in by value, which leaves the caller's string untouched.
std::u16string ToLower(std::u16string text) {
    for (char16_t& unit : text) {
        if (unit < 0xD800) {
            unit = static_cast<char16_t>(std::towlower(static_cast<wint_t>(unit)));
        }
    }
    return text;
}

}  // namespace

// The strings are the names the assets are looked up by, so they must keep matching the data even
// if a member is renamed. The handlers test these fields before use, so one left null switches off
// the step that needs it and does not crash the panel.
void SecretSauceModal::Bind(engine::AssetBinder& binder) {
    binder.Field("SO_PartyDungeons", SO_PartyDungeons);
    binder.Field("SE_RequestStartDungeon", SE_RequestStartDungeon);
    binder.Field("SE_DebugStartEventDungeon", SE_DebugStartEventDungeon);
    binder.Field("SE_RedeemDungeonRewards", SE_RedeemDungeonRewards);
    binder.Field("SE_FleeDungeon", SE_FleeDungeon);
    ModalView::Bind(binder);
    binder.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    binder.Field("SO_CharacterParty", SO_CharacterParty);
    binder.Field("SO_VersionConfig", SO_VersionConfig);
    binder.Field("SO_DebugAdWatchAnytime", SO_DebugAdWatchAnytime);
    binder.Field("SO_DebugShowCollectibles", SO_DebugShowCollectibles);
    binder.Field("SO_ShowFrameCounter", SO_ShowFrameCounter);
    binder.Field("SO_AvailableCollectibles", SO_AvailableCollectibles);
    binder.Field("SO_CollectibleSets", SO_CollectibleSets);
    binder.Field("SO_CurrentDifficulty", SO_CurrentDifficulty);
    binder.Field("SO_CurrentDebugTimescale", SO_CurrentDebugTimescale);
    binder.Field("SE_RemoveModalView", SE_RemoveModalView);
    binder.Field("RemoveCurrentModalGameEvent", RemoveCurrentModalGameEvent);
    binder.Field("AddModalViewGameEvent", AddModalViewGameEvent);
    binder.Field("AddModalViewToStackGameEvent", AddModalViewToStackGameEvent);
    binder.Field("SE_RequestWatchSampleFight", SE_RequestWatchSampleFight);
    binder.Field("SE_RequestSkipToNextDailyReset", SE_RequestSkipToNextDailyReset);
    binder.Field("SE_RequestSkipPastEventEnd", SE_RequestSkipPastEventEnd);
    binder.Field("SE_DebugAdvanceServerClock", SE_DebugAdvanceServerClock);
    binder.Field("SE_DebugMakeNextRollUsable", SE_DebugMakeNextRollUsable);
    binder.Field("XPBalanceUpdatedEvent", XPBalanceUpdatedEvent);
    binder.Field("SE_ElementBalanceUpdated", SE_ElementBalanceUpdated);
    binder.Field("SE_EveSparksBalanceUpdated", SE_EveSparksBalanceUpdated);
    binder.Field("SE_EveBoltsBalanceUpdated", SE_EveBoltsBalanceUpdated);
    binder.Field("SE_AddItemToForge", SE_AddItemToForge);
    binder.Field("RenownUpdatedEvent", RenownUpdatedEvent);
    binder.Field("SE_CurrentHuntUpdated", SE_CurrentHuntUpdated);
    binder.Field("SE_RequestIncrementMetricCategory", SE_RequestIncrementMetricCategory);
    binder.Field("SE_RequestReloadAccount", SE_RequestReloadAccount);
    binder.Field("SE_RequestReloadLoadout", SE_RequestReloadLoadout);
    binder.Field("SlottedItemUpdatedEvent", SlottedItemUpdatedEvent);
    binder.Field("SE_AdLadderLoaded", SE_AdLadderLoaded);
    binder.Field("SE_RewardRedeemRequest", SE_RewardRedeemRequest);
    binder.Field("SE_RedeemRewardsList", SE_RedeemRewardsList);
    binder.Field("SE_CollectRewardHistoryItems", SE_CollectRewardHistoryItems);
    binder.Field("SO_SlottedGear", SO_SlottedGear);
    binder.Field("SO_RewardHistory", SO_RewardHistory);
    binder.Field("SE_Debug_SetCharacterLevel", SE_Debug_SetCharacterLevel);
    binder.Field("SE_RequestPrestige", SE_RequestPrestige);
    binder.Field("SO_DropTables", SO_DropTables);
    binder.Field("SO_DropRequestGameEvent", SO_DropRequestGameEvent);
    binder.Field("SE_CurrentDebugDifficulty", SE_CurrentDebugDifficulty);
    binder.Field("SE_CurrentDebugTimescale", SE_CurrentDebugTimescale);
    binder.Field("SE_AssignLootItemGameEvent", SE_AssignLootItemGameEvent);
    binder.Field("SellItemGameEvent", SellItemGameEvent);
    binder.Field("SO_Potions", SO_Potions);
    binder.Field("SO_CharacterBoosts", SO_CharacterBoosts);
    binder.Field("SE_AddPotionToInventory", SE_AddPotionToInventory);
    binder.Field("SE_ActivatePotion", SE_ActivatePotion);
    binder.Field("SE_AddUpgradeToCharacter", SE_AddUpgradeToCharacter);
    binder.Field("SE_RequestPurchaseBoost", SE_RequestPurchaseBoost);
}

// The submit button goes off before the check, so one tap makes one attempt, and nothing in this
// class turns it on again. A missing lock, a missing entry field or text that cannot be converted
// to UTF-16 leaves accepted false and ends like a wrong password: the modal asks to be removed.
void SecretSauceModal::OnPasswordSubmitButtonSelected() {
    PlayTap();
    SwitchOff(PasswordSubmit);
    bool accepted = false;
    if (Lock && PasswordEntry) {
        if (const auto entry = services::Utf8ToUtf16(PasswordEntry->text())) {
            // Lowering the entry first makes capitals irrelevant: "ABC" and "abc" reach the
            // comparison as the same text. The kept password must therefore match a lowercase
            // entry.
            const std::u16string lowered = ToLower(*entry);
            accepted = StringSauceHelper::CCiph(&lowered, Lock->shift, Lock->shiftedPassword);
        }
    }
    if (accepted) {
        // This is the one place that opens the grants; Granting() reads the flag from here on.
        unlocked_ = true;
        if (SO_ShowFrameCounter) {
            SO_ShowFrameCounter->Value = true;
        }
        if (PasswordRect) {
            PasswordRect->GetNode().SetActive(false);
        }
    } else if (SE_RemoveModalView) {
        SE_RemoveModalView->Raise(this);
    }
}

// The earned total is read, increased and written back, so 2500 becomes 3500. The metric is raised
// by the same 1000 to keep the two in step; change both numbers together. The balance event comes
// last so that a redraw finds the new total.
void SecretSauceModal::OnAdd1000XPButtonSelected() {
    if (!Granting()) {
        return;
    }
    const auto character = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    if (!character) {
        return;
    }
    character->xPEarned.SetValue(character->xPEarned.Value() + BigInteger(1000));
    if (SE_RequestIncrementMetricCategory) {
        SE_RequestIncrementMetricCategory->Raise(MetricCategory::XPAccrued, 1000);
    }
    Raise(XPBalanceUpdatedEvent);
}

// Element belongs to the party, not the character, so this works without an active character.
// Unlike the XP grant it reports no metric.
void SecretSauceModal::OnAdd1000EButtonSelected() {
    if (!Granting()) {
        return;
    }
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    if (!party) {
        return;
    }
    party->elementEarned.SetValue(party->elementEarned.Value() + BigInteger(1000));
    Raise(SE_ElementBalanceUpdated);
}

void SecretSauceModal::OnReloadFromCloudSelected() {
    Raise(SE_RequestReloadAccount);
}

void SecretSauceModal::OnInconceivableLoadoutButtonSelected() {
    if (!Granting()) {
        return;
    }
    const auto character = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    if (!character) {
        return;
    }
    // The joined list is a copy, so a listener that changes the loadout or bonus gear does not
    // disturb the loop. It copies pointers only: the rarity is written to the character's real
    // items.
    std::vector<std::shared_ptr<InstancedItem>> loadout(character->gearLoadout);
    loadout.insert(loadout.end(), character->bonusGear.begin(), character->bonusGear.end());
    for (const auto& item : loadout) {
        if (!item) {
            continue;
        }
        item->Rarity = Rarity::Inconceivable;
        // Raised per item and after the write, so each listener call sees that item's new rarity.
        if (SlottedItemUpdatedEvent) {
            SlottedItemUpdatedEvent->Raise(item);
        }
    }
}

// The modal comes from a callable that may be unset or may return null; in both cases nothing is
// pushed on the stack.
void SecretSauceModal::SignIn() {
    IModalView* modal = SignInOptionsModal ? SignInOptionsModal() : nullptr;
    if (modal && AddModalViewToStackGameEvent) {
        AddModalViewToStackGameEvent->Raise(modal, true);
    }
}

// The event carries no amount, so how far the clock moves is decided by whoever handles it.
void SecretSauceModal::OnAdvanceServerClockSelected() {
    if (Granting()) {
        Raise(SE_DebugAdvanceServerClock);
    }
}

void SecretSauceModal::OnNextRollUsableSelected() {
    if (Granting()) {
        Raise(SE_DebugMakeNextRollUsable);
    }
}

void SecretSauceModal::OnWatchSampleFightSelected() {
    Raise(SE_RequestWatchSampleFight);
}

void SecretSauceModal::OnSkipToNextDailyResetSelected() {
    Raise(SE_RequestSkipToNextDailyReset);
}

void SecretSauceModal::OnSkipPastEventEndSelected() {
    Raise(SE_RequestSkipPastEventEnd);
}

// The flag is set before SE_AdLadderLoaded is raised, so listeners that react to the event already
// find it on. Nothing here clears the flag, which is why the button is switched off after one use.
void SecretSauceModal::DebugAdWatchAnytime() {
    if (SO_DebugAdWatchAnytime) {
        SO_DebugAdWatchAnytime->Value = true;
    }
    SwitchOff(AdWatchAnytimeButton);
    Raise(SE_AdLadderLoaded);
}

// Moves the requirements to the party instead of the party to the requirements: with 340 renown
// and 12 completed hunts, the config then asks for 340 and 12. The party is unchanged. The figures
// are taken once and do not follow later progress. The config object is shared, so its other
// readers see the new figures too.
void SecretSauceModal::MakeMeTowerWorthy() {
    const auto config = SO_VersionConfig ? SO_VersionConfig->Value : nullptr;
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    if (config && party) {
        config->TowerConfig.RenownRequired = party->Renown;
        config->TowerConfig.CompletedHuntsRequired = static_cast<std::int32_t>(party->huntsCompleted.size());
    }
    SwitchOff(MakeMeTowerWorthyButton);
    // The Tower page and its header redraw the requirements they were met by.
    Raise(RenownUpdatedEvent);
    Raise(SE_CurrentHuntUpdated);
}

void SecretSauceModal::OnShowAllCollectiblesSelected() {
    if (SO_DebugShowCollectibles) {
        SO_DebugShowCollectibles->Value = true;
    }
}

// Two encounters a floor and two floors a landing make 2 x 2 = 4 encounters per landing. The
// shared config is edited in place, and the button goes off even when no config was there to edit.
void SecretSauceModal::MakeTheTowerShorter() {
    if (const auto config = SO_VersionConfig ? SO_VersionConfig->Value : nullptr) {
        config->TowerConfig.EncountersPerFloor = 2;
        config->TowerConfig.FloorsPerLanding = 2;
    }
    SwitchOff(MakeTheTowerShorterButton);
}

void SecretSauceModal::MakeTheTowerEasier() {
    if (const auto config = SO_VersionConfig ? SO_VersionConfig->Value : nullptr) {
        config->TowerConfig.EnemyStartTier = 1;
    }
    SwitchOff(MakeTheTowerEasierButton);
}

void SecretSauceModal::OnGet1000SparksAnd500BoltsSelected() {
    if (!Granting()) {
        return;
    }
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    if (!party) {
        return;
    }
    // Both balances are written before either event goes out, so a listener to the first event
    // never reads one new balance beside one old one.
    party->EverleriumEarned += 1000;
    party->EveBoltsAcquired += 500;
    Raise(SE_EveSparksBalanceUpdated);
    Raise(SE_EveBoltsBalanceUpdated);
}

void SecretSauceModal::OnForgeInventoryButtonSelected() {
    const auto character = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    if (!character || !SE_AddItemToForge) {
        return;
    }
    // A copy: feeding takes items out of the inventory.
    const std::vector<std::shared_ptr<InstancedItem>> items(character->inventory);
    // Each item travels in its own event, in inventory order; whether it is accepted is up to the
    // receiver.
    for (const auto& item : items) {
        SE_AddItemToForge->Raise(item);
    }
}

// Matches keyId exactly, including case, and returns the first hit if an id appears twice. The
// result is the catalogue's own shared object, not a copy, so callers should not modify it. Null
// means an unbound catalogue, an empty list or an unknown id, and callers must test for it.
std::shared_ptr<Collectible> SecretSauceModal::FindCollectible(const std::string& keyId) const {
    if (!SO_AvailableCollectibles || !SO_AvailableCollectibles->Values()) {
        return nullptr;
    }
    for (const auto& collectible : *SO_AvailableCollectibles->Values()) {
        if (collectible && collectible->keyId == keyId) {
            return collectible;
        }
    }
    return nullptr;
}

// Builds a new record on every call, so records can be redeemed separately even when they share
// one collectible. The reward is stored both as an object and as JSON; Item has to be set before
// ToJson() is called, or the two would differ.
std::shared_ptr<RewardHistoryItem> SecretSauceModal::CollectibleRewardItem(
    const std::shared_ptr<Collectible>& collectible) const {
    auto reward = std::make_shared<CollectibleReward>();
    reward->Item = collectible;
    auto item = std::make_shared<RewardHistoryItem>();
    item->RewardType = RewardType::Collectible;
    item->rewardItem = reward;
    item->RewardJson = reward->ToJson();
    return item;
}

void SecretSauceModal::OnAddRockButtonSelected() {
    if (!Granting()) {
        return;
    }
    if (const auto rock = FindCollectible("Rock"); rock && SE_RewardRedeemRequest) {
        SE_RewardRedeemRequest->Raise(CollectibleRewardItem(rock));
    }
}

// Sends one redemption per member of the first set with this key and then stops, so a later set
// with the same key is ignored. What the party already owns is not looked at: members it has are
// granted again.
void SecretSauceModal::OnCompleteSetButtonSelected() {
    if (!Granting()) {
        return;
    }
    if (!SO_CollectibleSets || !SO_CollectibleSets->Values() || !SE_RewardRedeemRequest) {
        return;
    }
    for (const auto& set : *SO_CollectibleSets->Values()) {
        if (!set || set->KeyId != "OddsAndEnds") {
            continue;
        }
        for (const auto& collectible : set->Collectibles) {
            SE_RewardRedeemRequest->Raise(CollectibleRewardItem(collectible));
        }
        return;
    }
}

// Requests one collectible for each need that is still short, not the whole shortfall. With 3
// found of 5 needed, one tap asks for one more, and a further tap is needed for the fifth. Needs
// already met and ids not in the catalogue are skipped.
void SecretSauceModal::OnFindHuntCollectiblesSelected() {
    if (!Granting() || !SE_RewardRedeemRequest) {
        return;
    }
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    const auto hunt = party ? party->GetCurrentHunt() : nullptr;
    if (!hunt) {
        return;
    }
    // A copy: a find may complete the hunt and change the list.
    const auto needs = hunt->collectibles;
    for (const auto& need : needs) {
        // The conditional yields a temporary, and binding it to a const reference keeps it alive
        // until the end of this pass of the loop.
        const auto& counter = need ? need->InstancedCollectible : nullptr;
        if (!counter || counter->QuantityFound >= need->QuantityNeeded) {
            continue;
        }
        if (const auto collectible = FindCollectible(counter->KeyId)) {
            SE_RewardRedeemRequest->Raise(CollectibleRewardItem(collectible));
        }
    }
}

void SecretSauceModal::OnAdd25RopesButtonSelected() {
    if (!Granting()) {
        return;
    }
    const auto rope = FindCollectible("Rope");
    if (!rope || !SE_RedeemRewardsList) {
        return;
    }
    // The 25 ropes are separate records in one list, sent with one event, so the receiver gets
    // them as a single batch. All of them point to the same catalogue rope.
    auto list = std::make_shared<std::vector<std::shared_ptr<RewardHistoryItem>>>();
    for (int i = 0; i < 25; ++i) {
        list->push_back(CollectibleRewardItem(rope));
    }
    SE_RedeemRewardsList->Raise(list);
}

// Besides answering, this logs a warning on refusal, so handlers call it once and as their first
// test, before anything is read or changed.
bool SecretSauceModal::Granting() const {
    if (!unlocked_) {
        Debug::LogWarning("Developer panel: a grant asked for while locked was refused");
    }
    return unlocked_;
}

// Takes the first entry of the unrestricted gear, so the result depends on the order of that list.
// The reward holds a new instance made from the entry; the table entry itself is not handed out.
void SecretSauceModal::OnGrantGearButtonSelected() {
    if (!Granting() || !SE_RewardRedeemRequest || !SO_SlottedGear) {
        return;
    }
    const auto gear = SO_SlottedGear->AllUnrestrictedGear();
    const std::shared_ptr<GearLootTableItem> base = gear.empty() ? nullptr : gear.front();
    if (!base) {
        return;
    }
    // Used when no version config is loaded, so gear can still be granted with default leveling
    // values. Being static, it is built once and outlives the call.
    static const GearLevelingConfig kNoLeveling{};
    const auto config = SO_VersionConfig ? SO_VersionConfig->Value : nullptr;
    auto reward = std::make_shared<GearReward>();
    reward->Item = GearLootTableItem::CopyToNewInstancedItem(
        base, config ? config->GearLevelingConfig : kNoLeveling, base->Slot, 1, Rarity::Common, 1);
    if (!reward->Item) {
        return;
    }
    auto record = std::make_shared<RewardHistoryItem>();
    record->RewardType = RewardType::Gear;
    record->SetRewardItem(reward);
    SE_RewardRedeemRequest->Raise(record);
}

// Gathers the unredeemed records into a list of its own before raising anything, so collecting
// them cannot disturb the walk through the history. Their order is kept. The event is raised even
// if the list turns out empty.
void SecretSauceModal::OnCollectPendingButtonSelected() {
    if (!Granting() || !SE_CollectRewardHistoryItems || !SO_RewardHistory) {
        return;
    }
    auto pending = std::make_shared<std::vector<std::shared_ptr<RewardHistoryItem>>>();
    for (const auto& record : SO_RewardHistory->Value()->historyItems) {
        if (record && !record->Redeemed()) {
            pending->push_back(record);
        }
    }
    SE_CollectRewardHistoryItems->Raise(pending);
}

// Asks for a roll on the quest completion table with the character's level as tier: at level 12
// the request carries tier 12 and quantity 3. An unknown table key raises nothing.
void SecretSauceModal::OnRollQuestDropButtonSelected() {
    if (!Granting()) {
        return;
    }
    const auto pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    if (!pc || !SO_DropTables || !SO_DropRequestGameEvent) {
        return;
    }
    for (const auto& table : *SO_DropTables->Values()) {
        if (table && table->IdKey == "DT_QuestComplete") {
            auto request = std::make_shared<DropRequest>();
            request->DropTable = table;
            request->Tier = pc->CurrentLevel;
            request->DropQuantity = 3;
            request->SourceInfo = RewardSource(DropSource::Quest, "");
            SO_DropRequestGameEvent->Raise(request);
            return;
        }
    }
}

// Despite the name, this raises the prestige request; the code here changes no level.
void SecretSauceModal::OnLevelUpButtonSelected() {
    if (SE_RequestPrestige) {
        SE_RequestPrestige->Raise();
    }
}

void SecretSauceModal::OnSetCharLevel7ButtonSelected() {
    if (!Granting()) {
        return;
    }
    if (SE_Debug_SetCharacterLevel) {
        SE_Debug_SetCharacterLevel->Raise(7);
    }
}

// Nothing in this class catches the exception, so it leaves the handler and reaches the caller.
// Catching it here would defeat the test.
void SecretSauceModal::OnTestExceptionButtonSelected() {
    throw std::runtime_error("Test exception propagation to Crashlytics");
}

void SecretSauceModal::OnStartDungeonSelected() {
    if (!Granting() || !SO_PartyDungeons || !SE_RequestStartDungeon) {
        return;
    }
    const auto& records = SO_PartyDungeons->Value()->DungeonInfo();
    // Null records are passed over, so the first real one is started whatever its state; any
    // further conditions are left to the receiver of the request.
    const auto first = std::find_if(records.begin(), records.end(), [](const auto& r) { return r != nullptr; });
    if (first == records.end()) {
        Debug::LogWarning("Developer panel: no dungeon is unlocked; nothing to start");
        return;
    }
    SE_RequestStartDungeon->Raise(*first);
}

void SecretSauceModal::OnCollectDungeonRewardsSelected() {
    if (!Granting() || !SO_PartyDungeons || !SE_RedeemDungeonRewards) {
        return;
    }
    for (const auto& record : SO_PartyDungeons->Value()->DungeonInfo()) {
        if (record && record->HasPendingRewards()) {
            // One dungeon is collected per tap. Returning right after the raise also means the
            // loop never goes on over a list that the redemption may have changed.
            SE_RedeemDungeonRewards->Raise(record);
            return;
        }
    }
    Debug::LogWarning("Developer panel: no dungeon holds rewards to collect");
}

void SecretSauceModal::OnFleeDungeonSelected() {
    if (Granting() && SE_FleeDungeon) {
        SE_FleeDungeon->Raise();
    }
}

void SecretSauceModal::OnStartEventDungeonSelected() {
    if (Granting() && SE_DebugStartEventDungeon) {
        SE_DebugStartEventDungeon->Raise();
    }
}

// Tries a potion, an upgrade and a boost in turn. The steps are independent: a missing event or
// empty list skips its own step, and the later ones still run. The boost step comes last because
// it may return early.
void SecretSauceModal::OnTryBuffsButtonSelected() {
    // It credits the prestige points the boost costs: a grant.
    if (!Granting()) {
        return;
    }
    const auto character = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    if (!character) {
        return;
    }
    if (SO_Potions && SE_AddPotionToInventory && SE_ActivatePotion) {
        for (const auto& potion : *SO_Potions->Values()) {
            if (potion && potion->Item && !potion->Item->Deprecated && !potion->Item->DungeonExclusive) {
                // The same potion is added first and activated second, so activation does not come
                // before the request to put it in the inventory. The break limits this to the
                // first potion that is neither deprecated nor exclusive to dungeons.
                SE_AddPotionToInventory->Raise(potion);
                SE_ActivatePotion->Raise(potion);
                break;
            }
        }
    }
    if (SE_AddUpgradeToCharacter && !character->instancedUpgrades.empty()) {
        SE_AddUpgradeToCharacter->Raise(character->instancedUpgrades.front());
    }
    if (!SO_CharacterBoosts || !SE_RequestPurchaseBoost) {
        return;
    }
    std::shared_ptr<CharacterBoost> first;
    for (const auto& boost : *SO_CharacterBoosts->Values()) {
        // Picks the lowest Index whatever the order of the list. The strict comparison keeps the
        // earlier boost on a tie: indexes 4, 2, 2 give the second entry.
        if (boost && (!first || boost->Index < first->Index)) {
            first = boost;
        }
    }
    if (!first) {
        return;
    }
    // A local record used just to work out the price. It takes over the level of the matching
    // owned boost, or keeps its default level if the character has none.
    PlayerCharacterBoost next;
    next.IdKey = first->IdKey;
    next.Boost = first;
    if (character->Boosts) {
        for (const auto& owned : character->Boosts->Items()) {
            if (owned && owned->IdKey == first->IdKey) {
                next.CurrentLevel = owned->CurrentLevel;
            }
        }
    }
    // Credits exactly the price of the next level, so a balance of 10 and a cost of 50 give 60,
    // and paying leaves the original 10. A cost of zero or less, or one at kMaxInt32, adds
    // nothing; the upper bound keeps such an extreme value out of the balance. The purchase is
    // requested in every case.
    if (const std::int32_t cost = NextLevelCost(next); cost > 0 && cost < kMaxInt32) {
        character->PPBalance += cost;
    }
    SE_RequestPurchaseBoost->Raise(first, character);
}

void SecretSauceModal::OnReloadLocalizedStrings() {
    SwitchOff(ReloadLocStringsButton);
    // The local term tables are read again in place of an online sheet:
    // nothing is downloaded.
    auto& package = localisation::Localization::Global();
    // Texts are redrawn only if the load reports more than zero; with no folder set or nothing
    // read, the screen is left alone. The button stays off until RenderContents runs again.
    if (!TermTablesFolder.empty() && package.LoadFolder(TermTablesFolder) > 0) {
        package.LocalizeAll(true);
    }
}

void SecretSauceModal::OnEquipFirstItemSelected() {
    const auto character = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    if (!character || !SE_AssignLootItemGameEvent) {
        return;
    }
    // The first non-null item goes to its own slot. The return matters as well: equipping may
    // change the inventory this loop is walking through.
    for (const auto& item : character->inventory) {
        if (item) {
            SE_AssignLootItemGameEvent->Raise(item, item->Slot);
            return;
        }
    }
}

void SecretSauceModal::OnSellFirstItemSelected() {
    const auto character = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    if (!character || !SellItemGameEvent) {
        return;
    }
    // The inventory comes before the loadout, so worn gear is offered for sale only when no
    // inventory item has an IdKey. Items without one are skipped.
    std::vector<std::shared_ptr<InstancedItem>> gear(character->inventory);
    gear.insert(gear.end(), character->gearLoadout.begin(), character->gearLoadout.end());
    for (const auto& item : gear) {
        if (item && !item->IdKey.empty()) {
            SellItemGameEvent->Raise(item);
            return;
        }
    }
}

// Dropdown positions start at 0 and the difficulties offered start at 1, so position 2 is sent as
// 3. SetUpDropdowns subtracts the same 1 when showing the current value; change both together.
void SecretSauceModal::OnDifficultyChanged(int newDifficulty) {
    if (SE_CurrentDebugDifficulty) {
        SE_CurrentDebugDifficulty->Raise(static_cast<DebugDifficulty>(newDifficulty + 1));
    }
}

// The position is used as the enum value without a shift, so the options must stand in the order
// of DebugTimescales, starting from value 0.
void SecretSauceModal::OnTimeScaleChanged(int newTimeScale) {
    if (SE_CurrentDebugTimescale) {
        SE_CurrentDebugTimescale->Raise(static_cast<DebugTimescales>(newTimeScale));
    }
}

// An empty optional means there is no current setting, and the dropdown then keeps the selection
// it has. A difficulty of 1 selects position 0, while the timescale is passed as it is.
void SecretSauceModal::SetUpDropdowns() {
    SetUpDropdown(DifficultyDropdown.Get(), difficulty_,
                  SO_CurrentDifficulty && SO_CurrentDifficulty->Value
                      ? std::optional<int>(static_cast<int>(SO_CurrentDifficulty->Value->Difficulty) - 1)
                      : std::nullopt,
                  &SecretSauceModal::OnDifficultyChanged);
    SetUpDropdown(
        SpeedDropDown.Get(), speed_,
        SO_CurrentDebugTimescale && SO_CurrentDebugTimescale->Value
            ? std::optional<int>(static_cast<int>(SO_CurrentDebugTimescale->Value->TimescaleSetting))
            : std::nullopt,
        &SecretSauceModal::OnTimeScaleChanged);
}

// Can be run on every enable: the listener and the keys are set up once per dropdown, while the
// selection and the translations are refreshed each time. The keys have to be copied before the
// texts are overwritten below.
void SecretSauceModal::SetUpDropdown(QM_TMP_Dropdown* dropdown, DropdownState& state,
                                     std::optional<int> current, void (SecretSauceModal::*response)(int)) {
    if (!dropdown) {
        return;
    }
    if (current) {
        // Selected silently, since a notification would send the current setting back out as if
        // the user had picked it.
        dropdown->SetValueWithoutNotify(*current);
    }
    // The handler and the option keys belong to one dropdown; a dropdown put
    // in its place gets its own.
    if (state.attachedTo != dropdown) {
        state.attachedTo = dropdown;
        state.terms.clear();
        for (const auto& option : dropdown->options) {
            state.terms.push_back(option.text);
        }
        // The listener holds a handle, not a plain pointer, so a change that arrives after the
        // modal is gone is ignored.
        dropdown->onValueChanged.AddListener(
            [self = engine::Handle<SecretSauceModal>(this), response](int n) {
                if (self) {
                    (self.Get()->*response)(n);
                }
            });
    }
    // Translated from the kept keys, so enabling again never translates a translation.
    auto& package = localisation::Localization::Global();
    // Both sizes limit the loop: options added after the keys were kept retain their own text, and
    // removed ones are not read past the end.
    for (std::size_t i = 0; i < dropdown->options.size() && i < state.terms.size(); ++i) {
        dropdown->options[i].text =
            package.GetTranslation(LocalizedStringExtensions::ToI2LocalizationTerm(state.terms[i]));
    }
    // The texts were changed in place, so the caption has to be refreshed to show the new
    // translation.
    dropdown->RefreshShownValue();
}

void SecretSauceModal::OnEnable() {
    SetUpDropdowns();
    ModalView::OnEnable();
}

// Turns the reload button on again for each rendering, undoing the switch-off in
// OnReloadLocalizedStrings.
void SecretSauceModal::RenderContents(engine::Node* parent) {
    if (ReloadLocStringsButton) {
        ReloadLocStringsButton->SetInteractable(true);
    }
    ModalView::RenderContents(parent);
}

// The removal event names no modal, so it is raised only when closing has not yet begun; a
// repeated call could otherwise ask for another removal. The base class step runs either way.
void SecretSauceModal::CloseModal() {
    if (!IsClosing()) {
        Raise(RemoveCurrentModalGameEvent);
    }
    ModalView::CloseModal();
}

}  // namespace vr
