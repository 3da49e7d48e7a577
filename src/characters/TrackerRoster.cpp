// Creating characters and heroes, activating, reloading and removing them.

#include "characters/ClassView.h"
#include "characters/PlayerCharacterTracker.h"

#include "app/navigation/SubscreenName.h"
#include "characters/records/CharacterKeys.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "common/BlankText.h"
#include "common/Debug.h"
#include "common/EnumNames.h"
#include "data/gateway/IDataSource.h"
#include "loot/records/RewardHistory.h"
#include "platform/engine/Random.h"

#include <algorithm>
#include <cctype>

namespace vr {

namespace {

// Gives a slot a readable name for the log. A value with no row in the table is written as its
// number, so 42 without a name becomes "42".
std::string SlotName(LootSlot slot) {
    for (const auto& row : LootSlotNames) {
        if (row.Value == slot) {
            return std::string(row.Name);
        }
    }
    return std::to_string(static_cast<int>(slot));
}

// Keys carry one digit, so ten members at most whatever the configuration says.
constexpr std::int32_t kMostMembers = 10;

// Each enchant gets an id of its own, so two with the same stat and amount can still be told
// apart.
std::shared_ptr<InstancedEnchantItem> NewEnchant(Stat stat, std::int32_t amount) {
    auto enchant = std::make_shared<InstancedEnchantItem>();
    enchant->UniqueId = engine::Random::Game().NewGuid();
    enchant->Stat = stat;
    enchant->Amount = amount;
    return enchant;
}

// A new character or hero starts with HP 10, Dam 5 and Str 1. The enchants are appended, so a
// second call on the same character would leave it with six.
void GiveStartingEnchants(PlayerCharacter& pc) {
    pc.enchants.push_back(NewEnchant(Stat::HP, 10));
    pc.enchants.push_back(NewEnchant(Stat::Dam, 5));
    pc.enchants.push_back(NewEnchant(Stat::Str, 1));
}

// Items in the Chest slot go to the inventory and those of all other slots straight into the
// loadout. The list must hold no null items, which StartingGear ensures by giving up when one
// cannot be made.
void GiveGear(PlayerCharacter& pc, const std::vector<std::shared_ptr<InstancedItem>>& gear) {
    for (const auto& item : gear) {
        (item->Slot == LootSlot::Chest ? pc.inventory : pc.gearLoadout).push_back(item);
    }
}

}  // namespace

// The list is built in shared ownership, so a listener may hold on to it after this call returns.
void PlayerCharacterTracker::RequestStatsOf(const PlayerCharacter& pc) const {
    if (!SE_RequestCalculateStatInstances) {
        return;
    }
    auto stats = std::make_shared<std::vector<Stat>>();
    for (const BaseStat& stat : pc.computedStats) {
        stats->push_back(stat.Stat);
    }
    SE_RequestCalculateStatInstances->Raise(stats);
}

// An empty list and no value mean different things: a class without default gear gives an empty
// list and creation goes on, while nullopt means an item could not be made and creation must stop.
// It is all or nothing, so one failing entry drops the items made before it.
std::optional<std::vector<std::shared_ptr<InstancedItem>>> PlayerCharacterTracker::StartingGear(
    const ICharacterClass& charClass, bool hero) const {
    std::vector<std::shared_ptr<InstancedItem>> gear;
    const ClassView view = ClassView::Of(&charClass);
    if (!view.DefaultGear) {
        return gear;
    }
    for (const ClassDefaultGear& entry : *view.DefaultGear) {
        // Heroes get the level listed for the item, raised to at least 1; other characters get
        // level 1 whatever is listed. A listed 12 gives 12 for a hero and 1 for a character, and a
        // listed 0 gives 1 for both.
        const std::int32_t level = hero ? std::max(entry.Level, 1) : 1;
        std::shared_ptr<InstancedItem> item =
            Neighbours.CreateLootByIdKey
                ? Neighbours.CreateLootByIdKey(entry.Slot, entry.GearId, 1, entry.Rarity, level)
                : nullptr;
        // Also reached when the loot feature is not in this build, so a class with default gear
        // cannot be created without it.
        if (!item) {
            Debug::LogErrorFormat(
                "No loot table exists in json for slot {0} with the item \"{1}\" (class {2})",
                SlotName(entry.Slot), entry.GearId, charClass.CCKeyId());
            return std::nullopt;
        }
        gear.push_back(std::move(item));
    }
    return gear;
}

// A null character is accepted and ignored, which lets callers pass Active() without checking it
// first. The key becomes a file name, so one that does not have the right form is refused before
// it reaches storage.
void PlayerCharacterTracker::SaveCharacter(const std::shared_ptr<PlayerCharacter>& pc) {
    IDataSource* gateway = gameDataGateway();
    if (!pc || !gateway) {
        return;
    }
    if (!IsCharacterFileKey(pc->KeyId)) {
        Debug::LogErrorFormat("Refused to save a character with the key \"{0}\": not a character file name",
                              pc->KeyId);
        return;
    }
    if (pc->IsHero) {
        gateway->SaveHero(pc);
    } else {
        gateway->SavePlayerCharacter(pc);
    }
}

// Works on whichever character is active at the moment of the call. Creation and activation
// therefore call it before they publish the new character; afterwards it would clear the
// newcomer's stored history instead.
void PlayerCharacterTracker::ClearRewardHistory() {
    const std::shared_ptr<PlayerCharacter> active = Active();
    if (!active) {
        return;
    }
    if (IDataSource* gateway = gameDataGateway()) {
        gateway->ClearRewardHistory(active->KeyId);
    }
    if (SE_RewardHistoryUpdated) {
        SE_RewardHistoryUpdated->Raise();
    }
    if (SO_RewardHistory) {
        SO_RewardHistory->Value()->historyItems.clear();
    }
}

// Gives true at once when nothing is pending or when no question can be asked. Only unredeemed
// gear and enchants count; an unredeemed reward of another type does not bring up the question. On
// false the caller must stop before changing anything.
engine::Task<bool> PlayerCharacterTracker::MayDiscardPendingRewards() {
    // Pending gear and enchants beyond the refills' room stay pending with the
    // character left: the player says whether they may go.
    bool pending = false;
    if (SO_RewardHistory) {
        for (const auto& item : SO_RewardHistory->Value()->historyItems) {
            pending = pending ||
                      (item && !item->Redeemed() &&
                       (item->RewardType == RewardType::Gear || item->RewardType == RewardType::Enchant));
        }
    }
    if (!pending || !Neighbours.ConfirmDiscardPendingRewards) {
        co_return true;
    }
    const bool yes = co_await Neighbours.ConfirmDiscardPendingRewards();
    if (!yes) {
        Debug::Log("The player kept the pending gear and enchants; the character stays");
    }
    co_return yes;
}

// Handles the player's request end to end: checks the choices, saves the character being left,
// creates the new one and loads it. Nothing awaits it, so the outcome is reported through
// SE_CharacterCreateSuccess.
engine::FireAndForget PlayerCharacterTracker::OnRequestCharacterCreate() {
    if (!ChosenRaceForCreate || !ChosenRaceForCreate->Value || !ChosenClassForCreate ||
        !ChosenClassForCreate->Value) {
        if (SE_CharacterCreateSuccess) {
            SE_CharacterCreateSuccess->Raise(false);
        }
        co_return;
    }
    SetCombatMode(CombatMode::NonCombat, true);
    if (SO_ActivelyInCombat) {
        SO_ActivelyInCombat->Value = false;
    }
    // The character being left is saved while it is still the active one, since a successful
    // creation replaces it. With no active character this does nothing.
    SaveCharacter(Active());
    // Named locals rather than temporaries of the awaited call: with a
    // temporary, the callee's copy of a short name came out corrupted.
    std::shared_ptr<Race> race = ChosenRaceForCreate->Value;
    std::shared_ptr<CharacterClass> cls = ChosenClassForCreate->Value;
    std::string name = SO_ChosenCharacterName ? SO_ChosenCharacterName->Value : std::string();
    // When no gender choice is wired, the expression is false and the character is created as not
    // female.
    engine::Task<bool> creation = CreateNewCharacter(std::move(race), std::move(cls),
                                                     ChosenGenderForCreate && ChosenGenderForCreate->Value,
                                                     std::move(name));
    const bool created = co_await creation;
    if (!created) {
        if (SE_CharacterCreateSuccess) {
            SE_CharacterCreateSuccess->Raise(false);
        }
        co_return;
    }
    // Reached after a successful creation only, so a refused one leaves the current character's
    // moves alone.
    if (SE_RequestResetMoves) {
        SE_RequestResetMoves->Raise();
    }
    if (SE_CharacterCreateSuccess) {
        SE_CharacterCreateSuccess->Raise(true);
    }
    // The race and class are cleared so the next request needs a fresh choice. After a refusal
    // they stay, and the player can try again with the same ones.
    ChosenRaceForCreate->Value = nullptr;
    ChosenClassForCreate->Value = nullptr;
    co_await UpdateGameFromPlayerCharacter();
}

// Every refusal comes before the active character or the member list is changed, so a false result
// leaves both as they were. The parameters are taken by value because the coroutine uses them
// after it has been suspended. It does not load the new character into the game; the caller does
// that on true.
engine::Task<bool> PlayerCharacterTracker::CreateNewCharacter(std::shared_ptr<Race> chosenRace,
                                                              std::shared_ptr<CharacterClass> chosenClass,
                                                              bool genderFemale, std::string characterName) {
    const std::shared_ptr<CharacterParty> party = Party();
    IDataSource* gateway = gameDataGateway();
    if (!party || !gateway || !chosenRace || !chosenClass) {
        Debug::LogError("A character needs a party, a race and a class");
        co_return false;
    }
    // A blank name becomes the two default name keys joined by a space, so "A" for the race and
    // "B" for the class give "A B".
    if (IsBlankText(characterName)) {
        characterName = chosenRace->DefaultCharNameKey + " " + chosenClass->DefaultCharNameKey;
    }
    // The configuration can lower the limit but not raise it: 4 gives 4, 25 gives 10, and 0 or a
    // negative number leaves 10. Heroes are not counted, as the check below looks at members
    // alone.
    std::int32_t most = kMostMembers;
    if (SO_VersionConfig && SO_VersionConfig->Value &&
        SO_VersionConfig->Value->PartyConfig.BaseMaxCharacters > 0) {
        most = std::min(most, SO_VersionConfig->Value->PartyConfig.BaseMaxCharacters);
    }
    if (static_cast<std::int32_t>(party->members.size()) >= most) {
        Debug::LogWarningFormat("The party already has {0} characters, the most it may hold", most);
        co_return false;
    }
    // Everything that can fail is checked before anything changes.
    std::optional<std::vector<std::shared_ptr<InstancedItem>>> gear = StartingGear(*chosenClass, false);
    if (!gear) {
        co_return false;
    }
    // Asked after the party limit and the gear have been checked, so the player is not asked to
    // give up rewards for a character that those checks would refuse.
    if (!co_await MayDiscardPendingRewards()) {
        co_return false;
    }
    std::shared_ptr<PlayerCharacter> pc =
        gateway->CreatePlayerCharacter(party, chosenClass, chosenRace, genderFemale, characterName);
    if (!pc || !IsMemberKey(pc->KeyId)) {
        Debug::LogErrorFormat("Refused a new character with the key \"{0}\"", pc ? pc->KeyId : std::string());
        co_return false;
    }
    // Must stay ahead of the assignment to SO_ActivePlayerCharacter below, because it clears the
    // history of the character that is active now.
    ClearRewardHistory();
    // Gives the counter a proper zero when its text is empty, so later sums have a number to start
    // from.
    if (pc->goldSpent.ValueString.empty()) {
        pc->goldSpent = QMBigInteger(0);
    }
    SO_ActivePlayerCharacter->Value = pc;
    GiveGear(*pc, *gear);
    GiveStartingEnchants(*pc);
    // The character's own file is written before the party that names it, so the saved party does
    // not get ahead of the character.
    SaveCharacter(pc);
    party->ActivePlayerCharacterId = pc->KeyId;
    pc->CharRace = chosenRace;
    pc->CharClass = chosenClass;
    RequestStatsOf(*pc);
    FillEmptyStats(*pc);
    if (Neighbours.UpdateCharacterAttackFactor) {
        Neighbours.UpdateCharacterAttackFactor(pc);
    }
    if (Neighbours.UpdateCharacterDefenseFactor) {
        Neighbours.UpdateCharacterDefenseFactor(pc);
    }
    party->members.push_back(pc);
    gateway->SaveCharacterParty(party, true);
    // Follows the addition to the members, so the party count these milestones look at includes
    // the new character.
    co_await ProcessMilestonesOf(MilestoneCategory::PartyCount);
    // The first character of a party stays where it is; from the second on, the player is taken to
    // the character screen.
    if (party->AllCharacters().size() > 1 && SE_RequestSetSubscreenByName) {
        SE_RequestSetSubscreenByName->Raise(SubscreenName::CharacterScreen);
    }
    co_return true;
}

// Like CreateNewCharacter with its checks ahead of any change, but a hero has no party limit,
// brings up no question about rewards and does not become the active character. It is published as
// the new inactive character instead, and its key must have the hero form.
void PlayerCharacterTracker::CreateNewHero(const std::shared_ptr<Race>& chosenRace,
                                           const std::shared_ptr<HeroClass>& chosenClass) {
    const std::shared_ptr<CharacterParty> party = Party();
    IDataSource* gateway = gameDataGateway();
    if (!party || !gateway || !chosenRace || !chosenClass) {
        Debug::LogError("A hero needs a party, a race and a hero class");
        return;
    }
    std::optional<std::vector<std::shared_ptr<InstancedItem>>> gear = StartingGear(*chosenClass, true);
    if (!gear) {
        return;
    }
    const std::string name = chosenRace->DefaultCharNameKey + " " + chosenClass->DefaultCharNameKey;
    std::shared_ptr<PlayerCharacter> hero = gateway->CreateHero(party, chosenClass, chosenRace, false, name);
    if (!hero || !IsHeroKey(hero->KeyId)) {
        Debug::LogErrorFormat("Refused a new hero with the key \"{0}\"", hero ? hero->KeyId : std::string());
        return;
    }
    party->heroes.push_back(hero);
    GiveGear(*hero, *gear);
    GiveStartingEnchants(*hero);
    RequestStatsOf(*hero);
    FillEmptyStats(*hero);
    SaveCharacter(hero);
    hero->CharRace = chosenRace;
    hero->CharClass = chosenClass;
    if (SO_NewInactiveCharacter) {
        SO_NewInactiveCharacter->Value = hero;
    }
}

// Switches the active character in a fixed order: ask about pending rewards, save the old
// character, clear its history, publish and save the new choice, then load. The answer to the
// request is raised once the load is done, or as false when the player declines.
engine::FireAndForget PlayerCharacterTracker::OnActivatePlayerCharacter(
    const std::shared_ptr<PlayerCharacter>& pc) {
    if (!pc) {
        co_return;
    }
    // The question and the load both suspend, so a second request can arrive in between. It is
    // dropped rather than queued, as two switches running together would mix two characters' data.
    if (activating_) {
        Debug::LogWarningFormat("Activation of {0} ignored: another activation is running", pc->KeyId);
        co_return;
    }
    // While this is set, further activations are ignored. Each way out below resets it, and a new
    // early return must do so too.
    activating_ = true;
    // The parameter is a reference, which may no longer be valid once the coroutine has been
    // suspended. This copy owns the character and is used from here on.
    const std::shared_ptr<PlayerCharacter> next = pc;
    if (!co_await MayDiscardPendingRewards()) {
        activating_ = false;
        if (SE_ActivePlayerCharacterResponse) {
            SE_ActivePlayerCharacterResponse->Raise(false);
        }
        co_return;
    }
    if (const std::shared_ptr<PlayerCharacter> current = Active()) {
        // Raised before the save, so whatever its listeners change on the character while handling
        // it is saved as well.
        if (ForgingItemResetGameEvent) {
            ForgingItemResetGameEvent->Raise();
        }
        SaveCharacter(current);
    }
    ClearRewardHistory();
    if (SE_RequestResetMoves) {
        SE_RequestResetMoves->Raise();
    }
    activePlayerInitialized = false;
    Debug::LogFormat("New ActivePlayerCharacterId = {0}", next->KeyId);
    const std::shared_ptr<CharacterParty> party = Party();
    if (party) {
        party->ActivePlayerCharacterId = next->KeyId;
    }
    // SetActiveCharacter compares these times to find the most recently played character when the
    // stored id is blank or not in the party.
    next->LastActivatedDate = NowUnixSeconds();
    SO_ActivePlayerCharacter->Value = next;
    // Saved before the long load, so the stored party names the new character even if the load is
    // cut short.
    if (party && gameDataGateway()) {
        gameDataGateway()->SaveCharacterParty(party, true);
    }
    try {
        co_await UpdateGameFromPlayerCharacter();
    } catch (const std::exception& error) {
        // Without this reset, one failed load would block every later activation until the game is
        // restarted.
        activating_ = false;
        Debug::LogErrorFormat("Loading {0} failed: {1}", next->KeyId, error.what());
        co_return;
    }
    activating_ = false;
    if (SE_ActivePlayerCharacterResponse) {
        SE_ActivePlayerCharacterResponse->Raise(true);
    }
    if (SE_PartyMembersUpdated) {
        SE_PartyMembersUpdated->Raise();
    }
}

// Loads the same character object into the game again, without saving it or reading it from
// storage. With no active character there is nothing to do.
engine::FireAndForget PlayerCharacterTracker::OnRequestRelaodActiveChar() {
    if (Active()) {
        co_await UpdateGameFromPlayerCharacter();
    }
}

// The active character cannot be removed. It is compared by key as well as by object, because
// another object with the same key stands for the same file. Such a request ends without any
// event.
void PlayerCharacterTracker::OnRequestRemovePlayerCharacter(
    const std::shared_ptr<PlayerCharacter>& character) {
    const std::shared_ptr<PlayerCharacter> active = Active();
    if (!character || character == active || (active && active->KeyId == character->KeyId)) {
        return;
    }
    // The key decides which file is deleted, so a key of any other form is refused before storage
    // is asked.
    if (!IsCharacterFileKey(character->KeyId)) {
        Debug::LogErrorFormat("Refused to delete a character with the key \"{0}\"", character->KeyId);
        return;
    }
    if (IDataSource* gateway = gameDataGateway()) {
        gateway->DeletePlayerCharacterFile(character);
    }
    if (const std::shared_ptr<CharacterParty> party = Party()) {
        // Matches by key, so each object with that key leaves the party, even if the caller holds
        // a different copy of the character.
        const auto same = [&character](const auto& pc) { return pc && pc->KeyId == character->KeyId; };
        std::erase_if(party->members, same);
        // Its file is gone, so a hero must not stay on the party page until the next start.
        std::erase_if(party->heroes, same);
    }
    if (SE_PartyMembersUpdated) {
        SE_PartyMembersUpdated->Raise();
    }
    if (SE_RemoveCharacterSuccess) {
        SE_RemoveCharacterSuccess->Raise(true);
    }
}

}  // namespace vr
