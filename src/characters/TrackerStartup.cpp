// The start-up chain: consent and the game-data load with one timed retry,
// then the settings, the party and its characters, the active character
// (or the chooser, or the first run's character) and its loading into the
// game. Reset, cache clearing and account reload run the chain again.

#include "characters/PlayerCharacterTracker.h"

#include "app/records/EarlySettingsChoices.h"

#include "app/modals/IModalView.h"
#include "characters/records/CharacterKeys.h"
#include "characters/records/CharacterParty.h"
#include "data/catalogue/records/VersionConfig.h"
#include "characters/records/PlayerCharacter.h"
#include "common/AnalyticsManager.h"
#include "common/BlankText.h"
#include "common/Debug.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "data/gateway/IDataSource.h"
#include "dungeons/records/PartyDungeons.h"
#include "loot/records/RewardHistory.h"
#include "messages/records/MessageHistory.h"
#include "platform/engine/App.h"
#include "platform/localisation/Localization.h"

#include <algorithm>
#include <cctype>

namespace vr {

namespace {

// Works for lists of pointers whose items have a KeyId, here races, classes and characters. Null
// entries are passed over, the first match is returned, and the result is null when there is none,
// so callers must test it.
template <class List>
auto FindByKey(const List& list, const std::string& key) -> typename List::value_type {
    for (const auto& item : list) {
        if (item && item->KeyId == key) {
            return item;
        }
    }
    return nullptr;
}

}  // namespace

// Start of the chain, also called by the reset, cache and reload requests below. With an answer to
// the terms on record it starts the core data load, and OnCoreGameDataLoaded carries on from
// there. Without one it shows the terms and stops, so no game data is requested.
void PlayerCharacterTracker::OnDataGatewayInitialized() {
    if (SE_DisplayLoadingBar) {
        SE_DisplayLoadingBar->Raise(true);
    }
    if (SE_NavigateToSection) {
        SE_NavigateToSection->Raise(nullptr);
    }
    if (SE_RequestSetSubScreen) {
        SE_RequestSetSubScreen->Raise(nullptr);
    }
    Debug::Log("ONDATA GATEWAY INITIALIZEED");
    // A missing record is treated like one without an answer, and both lead to the terms modal.
    const FirebasePlayerData* record = SO_FirebasePlayerData && SO_FirebasePlayerData->HasValue()
                                           ? SO_FirebasePlayerData->Value().get()
                                           : nullptr;
    // Opting out is an answer as well: either flag lets the load start.
    if (record && (record->HasAcceptedTerms || record->HasOptedOut)) {
        // The old timer is stopped so that a repeated start has a single retry waiting. The new
        // one is started before the load, so a load that finishes at once still finds a timer to
        // stop.
        StopRoutine(delayRetryCoreDataLoad);
        delayRetryCoreDataLoad = StartRoutine(RetryCoreDataLoad());
        if (Neighbours.LoadCoreData) {
            Neighbours.LoadCoreData();
        }
        return;
    }
    // The loading display is taken down because the next move is the player's, not the load's.
    if (SE_DisplayLoadingBar) {
        SE_DisplayLoadingBar->Raise(false);
    }
    IModalView* modal = GDPRModalPrefab ? GDPRModalPrefab() : nullptr;
    if (!modal) {
        Debug::LogError("No terms modal: start-up waits for consent that cannot be given");
        return;
    }
    if (SE_AddModalViewStack) {
        SE_AddModalViewStack->Raise(modal, true);
    }
}

// Waits in real time, so the game speed does not stretch or shorten the delay, and asks once for
// the data that has not arrived. OnCoreGameDataLoaded stops this routine when everything came in
// time.
engine::Routine PlayerCharacterTracker::RetryCoreDataLoad() {
    co_await engine::WaitForSecondsRealtime{kRetryCoreDataAfter};
    if (Neighbours.RetryUnfinishedCoreData) {
        Neighbours.RetryUnfinishedCoreData();
    }
}

// Writes to the log and changes no game data. The fallbacks it mentions are made elsewhere, such
// as in OnFTUE for the first race and class.
void PlayerCharacterTracker::CheckCatalogue() {
    // Once per run: a missing entry is told here, and each use falls back.
    if (catalogueChecked_) {
        return;
    }
    catalogueChecked_ = true;
    if (SO_Races && !FindByKey(*SO_Races->Values(), kFirstRace)) {
        Debug::LogErrorFormat("The catalogue has no race \"{0}\"; a first character takes the first race",
                              kFirstRace);
    }
    if (SO_CharacterClasses && !FindByKey(*SO_CharacterClasses->Values(), kFirstClass)) {
        Debug::LogErrorFormat("The catalogue has no class \"{0}\"; a first character takes the first class",
                              kFirstClass);
    }
    bool branch = false;
    // A build without any branch list gets the same message as a list that lacks the starting
    // branch.
    if (SO_QuestBranches) {
        for (const auto& b : *SO_QuestBranches->Values()) {
            branch = branch || (b && b->IdKey == kStartingQuestBranch);
        }
    }
    if (!branch) {
        Debug::LogErrorFormat(
            "The catalogue has no quest branch \"{0}\"; new characters start on the first branch",
            kStartingQuestBranch);
    }
    const bool normal =
        std::any_of(AvailableTimescales.begin(), AvailableTimescales.end(),
                    [](const auto* t) { return t && t->TimescaleSetting == DebugTimescales::Normal; });
    if (!normal) {
        Debug::LogError("No Normal game speed is offered; the game runs at the stored speed");
    }
    if (SO_VersionConfig && SO_VersionConfig->Value) {
        WhileYouWereAwayGains::CheckConfig(SO_VersionConfig->Value->WywaConfig);
    }
    if (SO_VersionConfig && SO_VersionConfig->Value) {
        // The 10 matches kMostMembers in the roster code, which does the actual limiting; the two
        // must change together. A configured 12 is logged here and creation still stops at 10,
        // while a configured 10 passes silently.
        const std::int32_t most = SO_VersionConfig->Value->PartyConfig.BaseMaxCharacters;
        if (most > 10) {
            Debug::LogErrorFormat("BaseMaxCharacters is {0}; character keys allow 10, so 10 is the limit",
                                  most);
        }
    }
}

// Rebuilds the player's state in order: settings, party, characters, active character, event data,
// then the load into the game. It ends early when there is no storage, when the character chooser
// is opened, or when no character can be made.
engine::FireAndForget PlayerCharacterTracker::OnCoreGameDataLoaded() {
    // The data has arrived, so the waiting retry is called off before anything else is done.
    StopRoutine(delayRetryCoreDataLoad);
    delayRetryCoreDataLoad = {};
    CheckCatalogue();
    IDataSource* gateway = gameDataGateway();
    if (!gateway) {
        Debug::LogError("No storage: the player's state cannot load");
        co_return;
    }
    SO_PlayerSettings->Value = gateway->GetPlayerSettings();
    AnalyticsLogLoad("PlayerSettings");
    VaultreachPlayerSettings& settings = *SO_PlayerSettings->Value;
    // Merged before the language and the frame rate are read below, so these choices already take
    // effect in this start.
    if (SO_EarlySettingsChoices) {
        SO_EarlySettingsChoices->MoveInto(settings);
    }
    auto& localization = localisation::Localization::Global();
    // A blank language takes the one in use now. A stored language that is offered is switched to.
    // One that is not offered stays in the settings unchanged, and the texts keep their current
    // language.
    if (IsBlankText(settings.CurrentLanguage)) {
        settings.CurrentLanguage = localization.CurrentLanguage();
        Debug::Log("Saving Player SEttings");
    } else if (localization.HasLanguage(settings.CurrentLanguage)) {
        localization.SetCurrentLanguage(settings.CurrentLanguage);
    } else {
        Debug::LogWarningFormat("The stored language \"{0}\" is not offered; the texts stay in {1}",
                                settings.CurrentLanguage, localization.CurrentLanguage());
    }
    if (SelectedResourceAmount) {
        SelectedResourceAmount->CurrentSelection = settings.ResourceAllocationAmount;
        SelectedResourceAmount->CurrentNumericalSelection = settings.NumericalResourceAllocAmount;
        SelectedResourceAmount->CurrentAllocationType = settings.ResourceAllocationType;
    }
    // Ends by saving the settings, which also stores the language and the early choices filled in
    // above.
    ApplyPlayerSettings();
    if (SE_PlayerSettingsUpdated) {
        SE_PlayerSettingsUpdated->Raise();
    }
    Debug::Log("Retreive Character Party");
    SO_CharacterParty->Value = gateway->GetCharacterParty(true);
    AnalyticsLogLoad("CharacterPartyLoad");

    // Looks for the first Normal speed offered. If there is none, null is passed on to the
    // settings, and what they then report as current is published.
    DebugTimescale* normal = nullptr;
    for (DebugTimescale* t : AvailableTimescales) {
        if (t && t->TimescaleSetting == DebugTimescales::Normal) {
            normal = t;
            break;
        }
    }
    settings.SetCurrentPubTimescale(normal);
    if (SO_CurrentTimescale) {
        SO_CurrentTimescale->Value = settings.CurrentPubTimescale();
    }
    LoadPartyCharacters();
    if (SE_RequestUpdateCurrentTimescale) {
        SE_RequestUpdateCurrentTimescale->Raise();
    }
    if (SE_ElementBalanceUpdated) {
        SE_ElementBalanceUpdated->Raise();
    }
    if (SE_AnimateLoadingBar) {
        SE_AnimateLoadingBar->Raise(0.1f);
    }
    Debug::Log("Reset APC");
    ForgetResources();
    // After a reset or reload the old object is no longer part of the freshly loaded party. With
    // it cleared, the Active() tests below see only what SetActiveCharacter or the first run puts
    // there.
    SO_ActivePlayerCharacter->Value = nullptr;
    AnalyticsLogLoad("Load IAP Products async");
    gateway->LoadIAPProducts();
    Debug::Log("Checking for whether we need to create a new character");
    // Once the chooser is open, nothing below runs. The choice has to start the load by another
    // route, such as OnActivatePlayerCharacter.
    if (CheckActiveCharacterPresent()) {
        co_return;
    }
    SetActiveCharacter();
    if (SE_AnimateLoadingBar) {
        SE_AnimateLoadingBar->Raise(0.1f);
    }
    AnalyticsLogLoad("Get Party Chests");
    gateway->GetPartyChests();
    AnalyticsLogLoad("Get Gacha Chests");
    gateway->GetGachaChests();
    if (SE_GachaChestsUpdated) {
        SE_GachaChestsUpdated->Raise();
    }
    // Still empty after SetActiveCharacter means the party has no characters, so this is a first
    // run.
    if (!Active()) {
        AnalyticsLogLoad("LaunchFTUE");
        const std::shared_ptr<CharacterParty> party = Party();
        if (party && !party->tutorialStatus.CompletedWelcome()) {
            // Started without awaiting: the popup waits out its delay while the first character is
            // being made.
            StartRoutine(ShowWelcomePopup());
        }
        co_await OnFTUE();
        if (SE_AnimateLoadingBar) {
            SE_AnimateLoadingBar->Raise(0.05f);
        }
    }
    // Tested again because the first run can fail, for example when the catalogue has no race or
    // no class. The load below needs an active character.
    if (!Active()) {
        Debug::LogError("No character could be made; start-up stops here");
        co_return;
    }
    AnalyticsLogLoad("Load Event Data");
    if (Neighbours.LoadEventData) {
        // Awaited before the load, which reads the event status and the restored event dungeon to
        // set the combat mode and the first screen.
        co_await Neighbours.LoadEventData();
    }
    AnalyticsLogLoad("Call UpdateGameFromPlayerCharacter ");
    co_await UpdateGameFromPlayerCharacter();
}

// Replaces both lists with what storage returns, so character objects held from before are no
// longer the party's. The boosts are loaded last, when the characters they belong to are in place.
void PlayerCharacterTracker::LoadPartyCharacters() {
    const std::shared_ptr<CharacterParty> party = Party();
    IDataSource* gateway = gameDataGateway();
    if (!party || !gateway) {
        return;
    }
    party->heroes = gateway->GetHeroes();
    party->members = gateway->GetPlayerCharacters();
    for (const auto& pc : party->AllCharacters()) {
        if (pc) {
            FillEmptyStats(*pc);
        }
    }
    if (Neighbours.LoadPlayerCharacterBoosts) {
        Neighbours.LoadPlayerCharacterBoosts();
    }
}

// Adds one default entry for each stat from Str to Dam, both included. This relies on the enum
// values between them having no gaps, and a stat outside that range gets no entry. A list with any
// entry is left alone, so repeated calls add nothing.
void PlayerCharacterTracker::FillEmptyStats(PlayerCharacter& pc) const {
    if (!pc.computedStats.empty()) {
        return;
    }
    for (int s = static_cast<int>(Stat::Str); s <= static_cast<int>(Stat::Dam); ++s) {
        BaseStat stat;
        stat.Stat = static_cast<Stat>(s);
        pc.computedStats.push_back(stat);
    }
}

// True means that no character is chosen and the chooser has been opened, so the caller must stop.
// False covers the other cases: no party, an empty party, an active id already stored, or no
// chooser to open. The caller then goes on to SetActiveCharacter.
bool PlayerCharacterTracker::CheckActiveCharacterPresent() {
    const std::shared_ptr<CharacterParty> party = Party();
    if (!party || party->AllCharacters().empty() || !IsBlankText(party->ActivePlayerCharacterId)) {
        return false;
    }
    AnalyticsLogLoad("ForceChooseActiveCharacter");
    IModalView* chooser = PostPrestigeModalPrefab ? PostPrestigeModalPrefab() : nullptr;
    if (!chooser) {
        // Without a chooser the player could never go on: the most recent
        // character is taken instead.
        Debug::LogWarning("No character chooser in this build; the most recently played character is taken");
        return false;
    }
    if (AddModalViewGameEvent) {
        AddModalViewGameEvent->Raise(chooser);
    }
    if (SE_DisplayLoadingBar) {
        SE_DisplayLoadingBar->Raise(false);
    }
    if (Neighbours.ShowMainScreen) {
        Neighbours.ShowMainScreen();
    }
    return true;
}

// Takes the character whose key is stored, and failing that the one activated last. The choice is
// written back to the party in memory, but the party is not saved here.
void PlayerCharacterTracker::SetActiveCharacter() {
    const std::shared_ptr<CharacterParty> party = Party();
    if (!party) {
        return;
    }
    const auto all = party->AllCharacters();
    if (all.empty()) {
        return;
    }
    if (!IsBlankText(party->ActivePlayerCharacterId)) {
        SO_ActivePlayerCharacter->Value = FindByKey(all, party->ActivePlayerCharacterId);
        AnalyticsLogLoad("SetActiveCharacter");
    }
    // Covers a blank id as well as one that matched nobody, since the lookup above leaves null in
    // the second case.
    if (!Active()) {
        std::shared_ptr<PlayerCharacter> latest;
        for (const auto& pc : all) {
            // With times 100, 300 and 200 the second character is taken. The comparison is strict,
            // so among equal times the first in the list wins, and characters that were never
            // activated can still be chosen.
            if (pc && (!latest || pc->LastActivatedDate > latest->LastActivatedDate)) {
                latest = pc;
            }
        }
        if (!IsBlankText(party->ActivePlayerCharacterId)) {
            Debug::LogWarningFormat("The active character \"{0}\" is not in the party; {1} is taken",
                                    party->ActivePlayerCharacterId, latest ? latest->KeyId : std::string());
        }
        SO_ActivePlayerCharacter->Value = latest;
        if (latest) {
            party->ActivePlayerCharacterId = latest->KeyId;
        }
        AnalyticsLogLoad("SetActiveCharacter");
    }
}

// Makes the first character without asking the player for choices. The named race and class are
// preferred, with the first entry of each catalogue as the fallback, and the character is loaded
// into the game only if creation succeeded.
engine::Task<void> PlayerCharacterTracker::OnFTUE() {
    AnalyticsManager::LogEvent("FTUE");
    std::shared_ptr<Race> race = SO_Races ? FindByKey(*SO_Races->Values(), kFirstRace) : nullptr;
    std::shared_ptr<CharacterClass> charClass =
        SO_CharacterClasses ? FindByKey(*SO_CharacterClasses->Values(), kFirstClass) : nullptr;
    if (!race && SO_Races && !SO_Races->Values()->empty()) {
        race = SO_Races->Values()->front();
    }
    if (!charClass && SO_CharacterClasses && !SO_CharacterClasses->Values()->empty()) {
        charClass = SO_CharacterClasses->Values()->front();
    }
    // Also catches a fallback whose first catalogue entry is itself null.
    if (!race || !charClass) {
        Debug::LogError("The catalogue has no race or no class: no first character can be made");
        co_return;
    }
    const std::string name = race->DefaultCharNameKey + " " + charClass->DefaultCharNameKey;
    const bool created = co_await CreateNewCharacter(race, charClass, false, name);
    if (created) {
        co_await UpdateGameFromPlayerCharacter();
    }
}

engine::Routine PlayerCharacterTracker::ShowWelcomePopup() {
    co_await engine::WaitForSecondsRealtime{kWelcomeAfter};
    IModalView* welcome = FTUEWelcomeModal ? FTUEWelcomeModal() : nullptr;
    if (welcome && SE_AddModalViewStack) {
        SE_AddModalViewStack->Raise(welcome, true);
    }
    // The party is fetched after the wait, so the step is marked on the one in use now. It is
    // marked even when there is no modal to show, and the test keeps it from being added twice.
    const std::shared_ptr<CharacterParty> party = Party();
    if (party && !party->tutorialStatus.Has(PartyTutorialSteps::CompletedWelcomeTutorial)) {
        party->tutorialStatus.CompletedSteps().push_back(PartyTutorialSteps::CompletedWelcomeTutorial);
    }
}

// Clears storage first, then what is held in memory, and finally starts the chain again. Clearing
// memory matters because the running game would otherwise go on showing the old state.
void PlayerCharacterTracker::OnDebugResetGame() {
    IDataSource* gateway = gameDataGateway();
    if (gateway) {
        gateway->DebugResetGame();
    }
    SetCombatMode(CombatMode::NonCombat, true);
    activePlayerInitialized = false;
    if (const std::shared_ptr<PlayerCharacter> active = Active()) {
        // Reset in place, because the published mana and stamina pointers lead to these same
        // records. The events below then make listeners read the zeros.
        for (ResourceInfo* info : {&active->ManaInfo, &active->StaminaInfo}) {
            info->spent = 0;
            info->unlocked = false;
            info->earned = 0;
        }
        if (ResourceUpdatedGameEvent) {
            ResourceUpdatedGameEvent->Raise(ResourceType::Mana);
            ResourceUpdatedGameEvent->Raise(ResourceType::Stamina);
        }
        for (const auto& move : active->moves) {
            if (move) {
                move->Reset();
            }
        }
    }
    if (SE_RequestResetMoves) {
        SE_RequestResetMoves->Raise();
    }
    // The stored pause time and the seconds away are both set to zero, so time from before the
    // reset does not carry over.
    engine::App::Current().Prefs().SetString("APP_PAUSE_TIME", "0");
    if (SO_WhileYouWereAwaySeconds) {
        SO_WhileYouWereAwaySeconds->Value = 0;
    }
    if (SO_CurrentDungeon) {
        SO_CurrentDungeon->Value = nullptr;
    }
    if (const std::shared_ptr<CharacterParty> party = Party()) {
        party->SetCurrentHunt(nullptr);
    }
    if (SO_PartyDungeons) {
        SO_PartyDungeons->Value()->DungeonInfo().clear();
    }
    // Dropped only now, because the steps above still reach the character and the party through
    // Active() and Party().
    SO_ActivePlayerCharacter->Value = nullptr;
    SO_CharacterParty->Value = nullptr;
    ForgetResources();
    if (SO_RewardHistory) {
        SO_RewardHistory->Value()->historyItems.clear();
    }
    if (SO_DailyRollRewardHistory) {
        SO_DailyRollRewardHistory->Value()->historyItems.clear();
    }
    if (SO_MessageHistory) {
        SO_MessageHistory->Value()->messages.clear();
    }
    // The settings went with their folder: the next load starts from fresh ones.
    SO_PlayerSettings->Value = nullptr;
    // Goes back to the very start, so the answer to the terms is checked again before any data
    // loads.
    OnDataGatewayInitialized();
}

// A data version that is not a proper folder name keeps the cache from being cleared. The chain is
// run again in either case, so the player is not left without a loaded game.
void PlayerCharacterTracker::OnClearCachedDataRequested() {
    SetCombatMode(CombatMode::NonCombat, true);
    const std::string version = SO_PlayerDataVersion ? SO_PlayerDataVersion->Value : std::string();
    if (!version.empty() && !IsDataVersionFolderName(version)) {
        Debug::LogErrorFormat("Refused to clear the cache of the data version \"{0}\": not a folder name",
                              version);
    } else if (IDataSource* gateway = gameDataGateway()) {
        gateway->ClearCachedData();
    }
    OnDataGatewayInitialized();
}

// Clears nothing itself. The chain reads the settings, party and characters from storage again and
// puts them in place of the ones in memory.
void PlayerCharacterTracker::OnRequestReloadAccount() {
    SetCombatMode(CombatMode::NonCombat, true);
    Debug::Log("Reloading Account");
    OnDataGatewayInitialized();
}

}  // namespace vr
