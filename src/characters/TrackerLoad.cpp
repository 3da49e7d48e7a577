// Bringing the game in line with the active character: its names, class,
// race and balances published, its moves bound, the other features' stores
// loaded, its stats computed, the loading screen hidden and the first
// screen chosen. Features not in this build are skipped.

#include "characters/PlayerCharacterTracker.h"

#include "app/navigation/SubscreenName.h"
#include "buffs/BuffRules.h"
#include "characters/ClassView.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "common/BlankText.h"
#include "common/Debug.h"
#include "data/gateway/IDataSource.h"
#include "events/records/InstancedEventDungeon.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/services/DeviceServices.h"
#include "questing/records/QuestDifficulty.h"

#include <algorithm>
#include <cctype>

namespace vr {

namespace {

// The holder of a counter that lives inside the character: the same object,
// kept alive by the character.
std::shared_ptr<QMBigInteger> Inside(const std::shared_ptr<PlayerCharacter>& pc, QMBigInteger& counter) {
    // The aliasing constructor shares the character's reference count but points at the counter.
    // Whoever holds the result keeps the whole character alive, and a change made through it lands
    // in the character's own counter. No second copy exists to fall out of step.
    return std::shared_ptr<QMBigInteger>(pc, &counter);
}

}  // namespace

// Runs twice in a start, once when the settings are read and again in each character load. The
// second run finds the gaps already filled, so it applies the same values again. Without a
// settings object it returns before touching the engine or the device.
void PlayerCharacterTracker::ApplyPlayerSettings() {
    if (!SO_PlayerSettings || !SO_PlayerSettings->Value) {
        return;
    }
    VaultreachPlayerSettings& settings = *SO_PlayerSettings->Value;
    // Filled in before the character load looks for a matching difficulty, so that lookup compares
    // against Normal rather than NotSet.
    if (settings.CurrentDifficulty == DebugDifficulty::NotSet) {
        settings.CurrentDifficulty = DebugDifficulty::Normal;
    }
    // Zero and negative rates both become 60, while a stored 1 or 30 is kept as it is.
    if (settings.TargetFrameRate < 1) {
        settings.TargetFrameRate = 60;
    }
    GetEngine().GetTime().setTargetFrameRate(settings.TargetFrameRate);
    services::DeviceServices::Current().SetScreenNeverSleeps(settings.WakeLockEnabled);
    // What was filled in here is kept, so the next start reads what this one applied.
    SaveSettings();
}

// Turns the stored class and race keys into catalogue objects. Heroes are looked up among the hero
// classes and other characters among the ordinary ones, so the same key in the wrong list is not
// found. The keys themselves are not changed, and the method can be repeated on a character that
// is already bound.
void PlayerCharacterTracker::BindClassAndRace(PlayerCharacter& pc) const {
    std::shared_ptr<ICharacterClass> found;
    if (pc.IsHero) {
        if (SO_HeroClasses) {
            // The search runs to the end of the list, so if two entries share a key the later one
            // is taken. The class and race searches below work the same way.
            for (const auto& c : *SO_HeroClasses->Values()) {
                if (c && c->KeyId == pc.CharClassKeyId) {
                    found = c;
                }
            }
        }
    } else if (SO_CharacterClasses) {
        for (const auto& c : *SO_CharacterClasses->Values()) {
            if (c && c->KeyId == pc.CharClassKeyId) {
                found = c;
            }
        }
    }
    // A class or race the catalogue no longer has keeps the character's keys;
    // only the steps that need the definition are skipped.
    if (found) {
        // A fresh match replaces the earlier binding. When there is no match, a binding the
        // character already has stays in place and no error is logged; the error is for a
        // character left with no class at all.
        pc.CharClass = found;
    } else if (!pc.CharClass) {
        Debug::LogErrorFormat("{0}: the class \"{1}\" is not in the catalogue", pc.KeyId, pc.CharClassKeyId);
    }
    std::shared_ptr<Race> race;
    if (SO_Races) {
        for (const auto& r : *SO_Races->Values()) {
            if (r && r->KeyId == pc.CharRaceKeyid) {
                race = r;
            }
        }
    }
    if (race) {
        pc.CharRace = race;
    } else if (!pc.CharRace) {
        Debug::LogErrorFormat("{0}: the race \"{1}\" is not in the catalogue", pc.KeyId, pc.CharRaceKeyid);
    }
}

// Shared last step of start-up, creation, activation and reload. The order carries dependencies:
// classes and races are bound before moves, stats and special powers, values are stored before the
// events that announce them, and the loading screen goes away near the end. The local shared
// pointers keep the character and party alive across the awaits, even if the published active
// character is changed meanwhile.
engine::Task<void> PlayerCharacterTracker::UpdateGameFromPlayerCharacter() {
    const std::shared_ptr<PlayerCharacter> active = Active();
    const std::shared_ptr<CharacterParty> party = Party();
    if (!active || !party) {
        Debug::LogError("No active character to load");
        co_return;
    }
    // The amounts raised through this helper in one load add up to 0.6: four times 0.1 and four
    // times 0.05. A step added or dropped below changes that total.
    const auto bar = [this](float amount) {
        if (SE_AnimateLoadingBar) {
            SE_AnimateLoadingBar->Raise(amount);
        }
    };
    // An event that is not wired in this build is skipped, so the load goes on without its
    // listeners.
    const auto raise = [](GameEvent* event) {
        if (event) {
            event->Raise();
        }
    };
    if (Neighbours.LoadMessageHistory) {
        Neighbours.LoadMessageHistory();
    }
    Debug::Log("Messages Loaded");
    // The hunt feature loads its own data when it is present. Otherwise the party binds the
    // rewards straight from the collectibles, and with neither available the step is left out.
    if (Neighbours.LoadHuntInfo) {
        Neighbours.LoadHuntInfo(SE_AnimateLoadingBar);
    } else if (SO_MotivationCollectibles) {
        party->BindHuntRewards(*SO_MotivationCollectibles->Values());
    }
    AnalyticsLogLoad("PopulateHuntInfo");
    raise(SE_PartyAndCharacterLoaded);
    if (SO_AlreadyShownLevelMessage) {
        SO_AlreadyShownLevelMessage->Value = false;
    }
    // Every load starts out of combat. A restored event dungeon run changes the mode again further
    // down, once the dungeons are loaded.
    SetCombatMode(CombatMode::NonCombat, false);
    Debug::Log("Dispatch PartyMembers Updated");
    raise(SE_PartyMembersUpdated);
    Debug::Log("PartyMembers Updated Dispatched");
    if (Neighbours.LoadAdLadder) {
        Neighbours.LoadAdLadder();
    }
    AnalyticsLogLoad("LoadAdLadder");
    if (Neighbours.LoadDailyRoll) {
        co_await Neighbours.LoadDailyRoll();
    }
    // Has to come before the difficulty lookup, because it replaces NotSet with Normal in the
    // settings that the lookup reads.
    ApplyPlayerSettings();
    bar(0.1f);

    if (SO_CurrentDifficulty) {
        // Cleared first, so a stored difficulty that is not offered publishes null instead of
        // leaving the earlier choice in place.
        SO_CurrentDifficulty->Value = nullptr;
        for (QuestDifficulty* d : AvailableDifficulties) {
            if (d && d->Difficulty == SO_PlayerSettings->Value->CurrentDifficulty) {
                SO_CurrentDifficulty->Value = d;
                break;
            }
        }
    }
    AnalyticsLogLoad("SetQuestDifficulty");

    // Here and below, the value is stored first and its event raised after, so a listener that
    // reads the value while handling the event gets the new character's.
    if (SO_PlayerCharacterName) {
        SO_PlayerCharacterName->Value = active->DisplayName;
    }
    raise(SE_ActiveCharacterNameUpdated);
    if (SO_ActiveCharacterKeyId) {
        SO_ActiveCharacterKeyId->Value = active->KeyId;
    }
    raise(SE_ActiveCharLevelUpdated);
    // The active character is bound ahead of the party loop because its class and race names are
    // published next. The loop binds it a second time, which gives the same result.
    BindClassAndRace(*active);
    AnalyticsLogLoad(active->IsHero ? "GetActiveHeroClass" : "GetActiveCharClass");
    if (SO_ActiveCharacterClassName) {
        // With no class bound an empty name is published, so the class of the character played
        // before does not stay on display. The race name below follows the same rule.
        SO_ActiveCharacterClassName->Value = active->CharClass ? active->CharClass->CCDisplayNameKey() : "";
    }
    raise(SE_ActiveCharacterClassUpdated);
    Debug::Log("Active Char Class Updated");
    AnalyticsLogLoad("GetActiveCharRace");
    if (SO_ActiveCharacterRaceName) {
        SO_ActiveCharacterRaceName->Value = active->CharRace ? active->CharRace->DisplayNameKey : "";
    }
    raise(SE_ActiveCharacterRaceUpdated);
    AnalyticsLogLoad("Active Char Race Updated");

    // Earned and spent gold are published as pointers into the character. Later changes to its
    // counters are visible through them without publishing again, but a switch of character has to
    // replace both pointers, as it does here.
    if (SO_GoldEarned) {
        SO_GoldEarned->Value = Inside(active, active->goldEarned);
    }
    if (SO_GoldSpent) {
        SO_GoldSpent->Value = Inside(active, active->goldSpent);
    }
    raise(SE_GoldEarnedUpdated);
    raise(SE_GoldBalanceUpdated);
    AnalyticsLogLoad("Gold Balance Updated");
    bar(0.1f);
    if (SO_ActiveCharacterXPEarned) {
        SO_ActiveCharacterXPEarned->Value = Inside(active, active->xPEarned);
    }
    if (SO_ActiveCharacterXPSpent) {
        SO_ActiveCharacterXPSpent->Value = Inside(active, active->xpSpent);
    }
    if (SO_ActiveCharacterXPBalance) {
        // Unlike the earned and spent counters, the balance is a computed value in an object of
        // its own. It does not follow later changes and must be published again after XP is earned
        // or spent.
        SO_ActiveCharacterXPBalance->Value = std::make_shared<QMBigInteger>(active->XPBalance());
    }
    raise(XPBalanceUpdatedEvent);
    AnalyticsLogLoad("XP Balance Updated");

    // First pass over the whole party, so inactive characters get their moves and upgrades too.
    // The stats pass further down relies on the classes and races bound here.
    for (const auto& pc : party->AllCharacters()) {
        if (!pc) {
            continue;
        }
        // Compares objects, not keys. The active character must be the very object held in the
        // party, or no member is marked active.
        pc->IsActive = pc == active;
        BindClassAndRace(*pc);
        // A character whose class is missing from the catalogue loads no moves here, but its
        // upgrades are still processed.
        if (pc->CharClass) {
            Moves.LoadCharacterMoves(pc);
        }
        Upgrades.ProcessUpgrades(pc);
        Debug::LogFormat("Moves and Upgrades Processed for {0}", pc->DisplayName);
    }

    // Waits for the loop above, since it reads the active character's class and announces the
    // moves loaded there.
    PublishActiveResourcesAndMoves(active);
    AnalyticsLogLoad("Moves Loaded");

    for (const auto& item : active->inventory) {
        if (!item) {
            continue;
        }
        // Only a blank id is replaced. An id given earlier is kept, so loading the same character
        // again does not rename its items.
        if (IsBlankText(item->UniqueId)) {
            item->UniqueId = engine::Random::Game().NewGuid();
        }
        // The base item is looked up anew from the slot and the id key on each load, and is null
        // when the gear catalogue is not in this build.
        item->BaseItem = SO_SlottedGear ? SO_SlottedGear->GetBySlotAndId(item->Slot, item->IdKey) : nullptr;
    }
    AnalyticsLogLoad("Inventory Loaded");
    for (const auto& enchant : active->enchants) {
        if (enchant && IsBlankText(enchant->UniqueId)) {
            enchant->UniqueId = engine::Random::Game().NewGuid();
        }
    }
    AnalyticsLogLoad("EnchantsLoaded");
    if (party->AutoEnchant) {
        raise(SE_AutoEnchantUpdated);
    }
    bar(0.1f);
    if (SE_DoLockQuestScreen) {
        // The quest screen is locked until the first move has a level: an empty list, a null first
        // move or level 0 gives true, level 1 gives false. The tests must stay in this order,
        // because front() may not be called on an empty list.
        const bool locked =
            active->moves.empty() || !active->moves.front() || active->moves.front()->CurrentLevel <= 0;
        SE_DoLockQuestScreen->Raise(locked);
    }
    if (Neighbours.ReloadLoadout) {
        Neighbours.ReloadLoadout();
    }
    AnalyticsLogLoad("Loadout Loaded");
    UpdateAllGearTiersToCharacterLevel();
    bar(0.05f);

    // A character with no stored branch looks for the starting branch, others for their own. If
    // the catalogue holds only A and B, a blank character gets A by the fallback below, while one
    // stored on C gets no branch and an error is logged.
    std::shared_ptr<QuestBranch> branch;
    if (SO_QuestBranches) {
        const auto& branches = *SO_QuestBranches->Values();
        const std::string wanted = IsBlankText(active->CurrentQuestBranch) ? std::string(kStartingQuestBranch)
                                                                           : active->CurrentQuestBranch;
        for (const auto& b : branches) {
            if (b && b->IdKey == wanted) {
                branch = b;
                break;
            }
        }
        // The fallback is limited to characters with no stored branch, so one whose branch has
        // left the catalogue is not quietly moved to another.
        if (!branch && IsBlankText(active->CurrentQuestBranch) && !branches.empty()) {
            branch = branches.front();
        }
    }
    if (branch) {
        // Awaited so that the branch change is finished before the progress lookup below reads
        // CurrentQuestBranch.
        co_await UpdateCurrentQuestBranch(branch);
    } else {
        Debug::LogErrorFormat("{0}: no quest branch \"{1}\" to play", active->KeyId,
                              active->CurrentQuestBranch);
    }
    AnalyticsLogLoad("CurrentQuestBranchUpdated");
    Debug::Log("Current Quest Branch Updated");
    if (Neighbours.ResetCombatStats) {
        Neighbours.ResetCombatStats();
    }
    AnalyticsLogLoad("CombatStatsReset");
    Debug::Log("Combat Stats Reset");
    bar(0.05f);

    if (SO_CurrentQuestBranchProgress) {
        // Cleared first: a character with no progress record on its branch publishes null, not the
        // record of the character played before.
        SO_CurrentQuestBranchProgress->Value = nullptr;
        for (const auto& progress : active->questBranches) {
            if (progress && progress->BranchId == active->CurrentQuestBranch) {
                SO_CurrentQuestBranchProgress->Value = progress;
                break;
            }
        }
    }
    raise(SE_QuestBranchProgressUpdated);
    AnalyticsLogLoad("QuestBranchProgressUpdated");
    if (SO_HighestQuestLineTier) {
        // Starts at 0, which is what a character without progress records publishes. Records with
        // tiers 2, 5 and 3 publish 5.
        std::int32_t highest = 0;
        for (const auto& progress : active->questBranches) {
            if (progress) {
                highest = std::max(highest, progress->HighestCompletedQuestLineTier);
            }
        }
        SO_HighestQuestLineTier->Value = highest;
    }
    raise(SE_HighestQuestLineTierUpdated);
    if (Neighbours.ProcessPotions) {
        Neighbours.ProcessPotions();
    }
    AnalyticsLogLoad("PotionsLoaded");

    // Second pass, run once every character has its class, race, moves and upgrades from the
    // first. Empty stat lists are filled before the calculation, as the loop would otherwise have
    // nothing to compute.
    for (const auto& pc : party->AllCharacters()) {
        if (!pc) {
            continue;
        }
        FillEmptyStats(*pc);
        if (Neighbours.CalculateStatDataForCharacter && pc->CharClass && pc->CharRace) {
            // The loop walks computedStats itself, so the called feature must not add or remove
            // entries in that list while it runs.
            for (BaseStat& stat : pc->computedStats) {
                Neighbours.CalculateStatDataForCharacter(stat, pc);
            }
        }
        if (Neighbours.UpdateCharacterAttackFactor) {
            Neighbours.UpdateCharacterAttackFactor(pc);
        }
        if (Neighbours.UpdateCharacterDefenseFactor) {
            Neighbours.UpdateCharacterDefenseFactor(pc);
        }
        Debug::LogFormat("Stats updated for {0}", pc->DisplayName);
    }
    AnalyticsLogLoad("CharacterStatsComputed");
    raise(SE_RequestUpdateGearFactor);
    AnalyticsLogLoad("GearFactorUpdated");
    raise(SE_RequestUpdateEnchantFactor);
    AnalyticsLogLoad("EnchantFactorUpdated");
    bar(0.1f);

    Debug::Log("About to load dungeons");
    if (Neighbours.LoadDungeons) {
        Neighbours.LoadDungeons();
    }
    AnalyticsLogLoad("DungeonsLoaded");
    Debug::Log("Dungeons Loaded");
    if (Neighbours.LoadCurrentDungeon) {
        co_await Neighbours.LoadCurrentDungeon();
    }
    Debug::Log("CurrentDungeonLoaded");
    // An event dungeon run restored with the event status earlier in the
    // start-up goes on in its own mode.
    if (SO_CurrentEventDungeon && SO_CurrentEventDungeon->Value && SO_CurrentEventDungeon->Value->Item &&
        SO_CurrentEventDungeon->Value->AnyMembersAlive()) {
        // Replaces the NonCombat mode set near the top of the load. Without a restored run, or
        // when AnyMembersAlive() is false, that earlier mode stands.
        SetCombatMode(CombatMode::EventVaultreach, false);
    }
    bar(0.05f);
    raise(SE_CharacterAvatarUpdated);
    // Set before SE_ActiveCharacterLoaded is raised, so its listeners already find the character
    // marked as ready. Activation and the debug reset turn it off again.
    activePlayerInitialized = true;
    bar(0.05f);
    BuildSpecialPowers(active, party);
    raise(SE_ActiveCharacterLoaded);
    AnalyticsLogLoad("ActiveCharacterLoaded");
    if (Neighbours.LoadRewardHistory) {
        Neighbours.LoadRewardHistory();
    }
    AnalyticsLogLoad("RewardHistoryLoaded");
    Debug::Log("Reward History Loaded");
    raise(SE_RewardHistoryUpdated);
    raise(SE_RequestUpdateInventoryItems);
    AnalyticsLogLoad("Inventory Items Updated");
    raise(SE_RequestUpdateEnchants);
    AnalyticsLogLoad("Enchants Updated");
    raise(SE_RenownUpdated);
    raise(SE_SparksBalanceUpdated);
    raise(SE_BoltsBalanceUpdated);
    if (Neighbours.ProcessTowerData) {
        Neighbours.ProcessTowerData();
    }
    AnalyticsLogLoad("TowerDataLoaded");
    raise(SE_CombatModeUpdated);
    AnalyticsLogLoad("CombatModeUpdated");
    // From here on the player sees the game. The history, achievements and away rewards below load
    // after the main screen has been asked for.
    if (SE_DisplayLoadingBar) {
        SE_DisplayLoadingBar->Raise(false);
    }
    if (Neighbours.ShowMainScreen) {
        Neighbours.ShowMainScreen();
    }
    if (SE_RequestSetSubscreenByName) {
        // Shown on top of the main screen: the character screen for a party of two or more whose
        // active character has not learned a move, otherwise the events screen if an event is
        // running and the player has a record for it. When neither applies no subscreen is
        // requested. A party of one skips the first case even without a learned move.
        if (!active->tutorialStatus.LearnedMove() && party->AllCharacters().size() >= 2) {
            SE_RequestSetSubscreenByName->Raise(SubscreenName::CharacterScreen);
        } else if (SO_DungeonEvents && SO_DungeonEvents->CurrentEvent() && SO_PlayerEventStatus &&
                   SO_PlayerEventStatus->PlayerEvent) {
            SE_RequestSetSubscreenByName->Raise(SubscreenName::EventsScreen);
        }
    }
    pendingCloudSave = false;
    if (Neighbours.LoadPlayerHistory) {
        Neighbours.LoadPlayerHistory();
    }
    AnalyticsLogLoad("Player History Loaded");
    if (Neighbours.LoadPlayerAchievements) {
        Neighbours.LoadPlayerAchievements();
    }
    AnalyticsLogLoad("PLayer Achievements Loaded");
    // Calculated after the stats, factors and resource records are in place. The load does not
    // count as finished, for a caller awaiting it, until this is done.
    co_await CalculateWhileYouWereAwayRewards(true);
    AnalyticsLogLoad("WYWACalculated");
    Debug::Log("WYWA Calculated");
    raise(SE_MerchantDataLoaded);
    raise(SE_PrestigePointBalanceUpdated);
}

// The active character's mana and stamina records and moves, published to
// every listener; the load and the level-up both end with this.
void PlayerCharacterTracker::PublishActiveResourcesAndMoves(const std::shared_ptr<PlayerCharacter>& active) {
    // The speed modifier and the record are stored before the resource event, so a listener that
    // recalculates on the event reads this character's values. Stamina below follows the same
    // order.
    if (ManaSpeedMod) {
        ManaSpeedMod->Value = ClassView::Of(active->CharClass.get()).ManaSpeedMod;
        CheckSpeedModifier("ManaSpeedMod", ManaSpeedMod->Value);
    }
    if (SO_ResourceInfo_Mana) {
        // Points at the record inside the character, as with the gold counters: it keeps the
        // character alive, and changes made through it are the character's own.
        SO_ResourceInfo_Mana->Value = std::shared_ptr<ResourceInfo>(active, &active->ManaInfo);
    }
    if (ResourceUpdatedGameEvent) {
        ResourceUpdatedGameEvent->Raise(ResourceType::Mana);
    }
    AnalyticsLogLoad("UpdateMana");
    if (StaminaSpeedMod) {
        StaminaSpeedMod->Value = ClassView::Of(active->CharClass.get()).StaminaSpeedMod;
        CheckSpeedModifier("StaminaSpeedMod", StaminaSpeedMod->Value);
    }
    if (SO_ResourceInfo_Stanima) {
        SO_ResourceInfo_Stanima->Value = std::shared_ptr<ResourceInfo>(active, &active->StaminaInfo);
    }
    if (ResourceUpdatedGameEvent) {
        ResourceUpdatedGameEvent->Raise(ResourceType::Stamina);
    }
    AnalyticsLogLoad("UpdateStamina");
    AnalyticsLogLoad("ActiveCharMoveLoaded");
    if (MoveLoadedGameEvent) {
        for (const auto& move : active->moves) {
            if (move) {
                // The index sent is the move's own MoveIndex, not its place in the list, so
                // skipping a null entry does not shift the moves after it.
                MoveLoadedGameEvent->Raise(move->MoveIndex, move);
            }
        }
    }
}

}  // namespace vr
