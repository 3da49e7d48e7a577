// What concerns the whole game rather than one character's progress: the
// quest branch, the game speed, the difficulty, the language and the tower
// number.

#include "characters/PlayerCharacterTracker.h"

#include "app/records/EarlySettingsChoices.h"
#include "platform/localisation/Localization.h"

#include "buffs/records/BoostRules.h"
#include "buffs/records/CharacterBoost.h"
#include "buffs/records/PlayerCharacterBoosts.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "common/Debug.h"
#include "data/gateway/IDataSource.h"
#include "dungeons/records/InstancedDungeon.h"
#include "events/records/InstancedEventDungeon.h"
#include "gear/records/GearLootTableItem.h"
#include "progression/records/StatRules.h"
#include "tower/records/TowerCombatStatus.h"
#include "platform/engine/Engine.h"
#include "questing/records/QuestDifficulty.h"
#include "questing/records/TapGaugeStatus.h"

#include <algorithm>
#include <cmath>

namespace vr {

namespace {

// Reads the game speed strength out of one character's boosts record; the gear share is read
// separately, so the caller can add the two at different points of its sum.
float GameSpeedBoost(const PlayerCharacter& pc) {
    return BoostStrength(pc.Boosts.get(), BoostType::GameSpeed);
}

float GameSpeedGear(const PlayerCharacter& pc) {
    return GearBoostByBonusType(pc.CombinedGearLoadout(), PartyBonusType::GameSpeed);
}

// The living members' boosts and gear; a member without a boosts record adds
// its gear only where `gearWithoutBoosts` says so.
template <class Member>
void AddRunMembers(const std::vector<std::shared_ptr<Member>>& members, bool gearWithoutBoosts, float& boosts,
                   float& gear) {
    // Adds onto the caller's totals instead of setting them, so both must start at zero. Missing
    // members, members without a character and members without health are skipped: with two living
    // members at 0.1 gear each and a fallen one at 0.3, gear grows by 0.2.
    for (const auto& member : members) {
        if (!member || !member->Character || !HpAboveZero(member->stats)) {
            continue;
        }
        const PlayerCharacter& pc = *member->Character;
        if (pc.Boosts) {
            boosts += GameSpeedBoost(pc);
            gear += GameSpeedGear(pc);
        } else if (gearWithoutBoosts) {
            gear += GameSpeedGear(pc);
        }
    }
}

}  // namespace

// Makes a branch current for the active character. It finds or creates the character's progress,
// binds a tileset to each quest line, publishes the chosen line and the branch, and raises the
// event last so that listeners read the new values. The pointer is taken by value, which keeps the
// branch alive while the coroutine is suspended.
engine::Task<void> PlayerCharacterTracker::UpdateCurrentQuestBranch(
    std::shared_ptr<QuestBranch> questBranch) {
    const std::shared_ptr<PlayerCharacter> active = Active();
    if (!active || !questBranch) {
        co_return;
    }
    std::shared_ptr<QuestBranchProgress> progress;
    for (const auto& p : active->questBranches) {
        if (p && p->BranchId == questBranch->IdKey) {
            progress = p;
            break;
        }
    }
    // A first visit starts a record at tier 1 and adds it to the character, so a later choice of
    // the same branch finds it and resumes. The list and the published value share one object, so
    // a change made through either shows in both.
    if (!progress) {
        progress = std::make_shared<QuestBranchProgress>();
        progress->BranchId = questBranch->IdKey;
        progress->CurrentQuestLineTier = 1;
        active->questBranches.push_back(progress);
    }
    if (SO_CurrentQuestBranchProgress) {
        SO_CurrentQuestBranchProgress->Value = progress;
    }
    active->CurrentQuestBranch = progress->BranchId;

    // One line without a tileset is enough to look up the tilesets of the whole branch again; when
    // all are bound, the lookups and the wait are skipped.
    bool unbound = false;
    for (const QuestLineData& line : questBranch->QuestLines) {
        unbound = unbound || !line.Tileset;
    }
    if (unbound) {
        // Each distinct id is looked up once, however many lines share it: lines with ids A, B, A
        // cause two lookups.
        std::vector<std::string> ids;
        for (const QuestLineData& line : questBranch->QuestLines) {
            if (std::find(ids.begin(), ids.end(), line.TilesetId) == ids.end()) {
                ids.push_back(line.TilesetId);
            }
        }
        std::vector<std::shared_ptr<Tileset>> kept;
        // The loaded tilesets are searched first and the gateway is asked only for a miss. The
        // wait can suspend here, when the progress is already published but the line and the
        // branch are not. An id found in neither place is left out.
        for (const std::string& id : ids) {
            std::shared_ptr<Tileset> found;
            if (SO_Tilesets) {
                for (const auto& t : *SO_Tilesets->Values()) {
                    if (t && t->IdKey == id) {
                        found = t;
                        break;
                    }
                }
            }
            if (!found) {
                if (IDataSource* gateway = gameDataGateway()) {
                    found = co_await gateway->GetTilesetById(id);
                }
            }
            if (found) {
                kept.push_back(found);
            }
        }
        // Each line is bound afresh by id. A line whose tileset was not found ends up null, which
        // makes the next call for this branch look again.
        for (QuestLineData& line : questBranch->QuestLines) {
            line.Tileset = nullptr;
            for (const auto& t : kept) {
                if (t->IdKey == line.TilesetId) {
                    line.Tileset = t;
                    break;
                }
            }
        }
    }
    if (SO_CurrentQuestLineData) {
        // The quest line at the index, taken modulo the number of lines.
        auto& lines = questBranch->QuestLines;
        std::shared_ptr<QuestLineData> line;
        if (!lines.empty()) {
            const int count = static_cast<int>(lines.size());
            // The remainder in C++ takes the sign of the dividend, so the count is added and the
            // remainder taken again. With 3 lines, index 7 gives 1, and index -1 gives -1, then 2,
            // then 2.
            const int index = ((progress->CurrentQuestLineIndex % count) + count) % count;
            // This pointer shares ownership of the branch while pointing at one of its lines, so
            // holding the line keeps the branch alive. It stays good only while the vector does
            // not reallocate. A branch without lines publishes null.
            line = std::shared_ptr<QuestLineData>(questBranch, &lines[static_cast<std::size_t>(index)]);
        }
        SO_CurrentQuestLineData->Value = line;
    }
    if (SO_CurrentQuestBranch) {
        SO_CurrentQuestBranch->Value = questBranch;
    }
    if (SE_QuestBranchUpdated) {
        SE_QuestBranchUpdated->Raise();
    }
}

engine::FireAndForget PlayerCharacterTracker::OnChooseQuestBranch(
    const std::shared_ptr<QuestBranch>& questBranch) {
    // The parameter is a reference, which a coroutine does not copy, so this local keeps the
    // branch alive across the wait.
    const std::shared_ptr<QuestBranch> chosen = questBranch;
    // Nobody awaits this coroutine, so a failure is caught and logged here instead of reaching a
    // caller.
    try {
        co_await UpdateCurrentQuestBranch(chosen);
    } catch (const std::exception& error) {
        Debug::LogErrorFormat("Choosing the quest branch failed: {0}", error.what());
    }
}

// Works out the engine's time scale from the chosen speed and the bonuses in force. Each call
// starts again from the setting's own amount, so repeated calls do not pile bonuses up. Without a
// current setting nothing changes.
void PlayerCharacterTracker::OnRequestUpdateCurrentTimescale() {
    if (!SO_CurrentTimescale || !SO_CurrentTimescale->Value) {
        return;
    }
    DebugTimescale* setting = nullptr;
    for (DebugTimescale* t : AvailableTimescales) {
        if (t && t->TimescaleSetting == SO_CurrentTimescale->Value->TimescaleSetting) {
            setting = t;
            break;
        }
    }
    if (!setting) {
        // The speed in force stays the one to compute from.
        setting = SO_CurrentTimescale->Value;
    }
    const std::shared_ptr<CharacterParty> party = Party();
    float achievement = 0.0f;
    if (party) {
        // Only the first game speed entry counts: entries of 0.1 and 0.2 give 0.1, not 0.3.
        for (const auto& boost : party->achBoosts) {
            if (boost.BoostType == BoostType::GameSpeed) {
                achievement = boost.Amount;
                break;
            }
        }
    }
    float boosts = 0.0f;
    float gear = 0.0f;
    // Without a mode record the game counts as out of combat, and then no character's boosts or
    // gear are added.
    const CombatMode mode = SO_CurrentCombatMode ? SO_CurrentCombatMode->Value() : CombatMode::NonCombat;
    if (mode == CombatMode::Questing) {
        if (const std::shared_ptr<PlayerCharacter> active = Active()) {
            boosts = GameSpeedBoost(*active);
            gear = GameSpeedGear(*active);
        }
    } else if (mode == CombatMode::Vaultreach && SO_CurrentDungeon && SO_CurrentDungeon->Value) {
        AddRunMembers(SO_CurrentDungeon->Value->dungeonPartyMembers, false, boosts, gear);
    } else if (mode == CombatMode::EventVaultreach && SO_CurrentEventDungeon &&
               SO_CurrentEventDungeon->Value) {
        // Event runs alone pass true, so a living member without a boosts record still adds its
        // gear here, while in the other two runs it adds nothing.
        AddRunMembers(SO_CurrentEventDungeon->Value->dungeonPartyMembers, true, boosts, gear);
    } else if (mode == CombatMode::Tower && SO_TowerCombatStatus) {
        AddRunMembers(SO_TowerCombatStatus->Value()->partyMembers, false, boosts, gear);
    }
    float tap = 0.0f;
    if (mode == CombatMode::Questing && SO_TapGaugeStatus) {
        tap = SO_TapGaugeStatus->Value()->SpeedBoost();
        if (tap > 0.0f) {
            Debug::LogFormat("TAP BUFF: {0}", tap);
        }
    }
    // Bonuses add to the setting and do not multiply it: a setting of 1.0 with gear 0.25 and
    // boosts 0.5 gives 1.75.
    float scale = (party ? party->GameSpeedBuff : 0.0f) + setting->TimescaleAmount;
    scale = (((scale + gear) + achievement) + boosts) + tap;
    scale += SO_AdLadderSpeedUp ? SO_AdLadderSpeedUp->Value : 0.0f;
    // The negated test also catches NaN, for which every ordered comparison is false. NaN and
    // negative sums become 0, and sums above the limit become the limit.
    if (!(scale >= 0.0f) || scale > kLargestTimeScale) {
        const float clamped = std::isnan(scale) || scale < 0.0f ? 0.0f : kLargestTimeScale;
        Debug::LogWarningFormat("A time scale of {0} is out of range; {1} is used", scale, clamped);
        scale = clamped;
    }
    // A stop is applied after the clamp and overrides the sum. The flags are read at call time, so
    // this method must run again to bring the speed back after a pause.
    const auto holds = [](const BoolVariable* stop) { return stop && stop->Value; };
    if (holds(SO_GamePaused) || holds(SO_GameTimeStoppedByPrompt)) {
        scale = 0.0f;
    }
    GetEngine().GetTime().setTimeScale(scale);
    // Compares the value read back from the engine with the last one logged, so calls that leave
    // the speed as it was add no log line.
    if (loggedTimeScale_ != GetEngine().GetTime().timeScale()) {
        loggedTimeScale_ = GetEngine().GetTime().timeScale();
        Debug::LogFormat("Updating Timescale to: {0}", *loggedTimeScale_);
    }
    // The chosen setting is stored, not the computed scale, so bonuses and pauses never alter the
    // player's choice.
    SO_CurrentTimescale->Value = setting;
    if (SO_PlayerSettings && SO_PlayerSettings->Value) {
        VaultreachPlayerSettings& settings = *SO_PlayerSettings->Value;
        if (settings.CurrentPubTimescale()->TimescaleSetting != setting->TimescaleSetting) {
            settings.SetCurrentPubTimescale(setting);
        }
    }
}

// The current difficulty is cleared before the search, so a value with no matching entry leaves
// null and not the previous one. The settings record takes the value either way.
void PlayerCharacterTracker::OnDifficultyUpdated(DebugDifficulty difficulty) {
    if (SO_CurrentDifficulty) {
        SO_CurrentDifficulty->Value = nullptr;
        for (QuestDifficulty* d : AvailableDifficulties) {
            if (d && d->Difficulty == difficulty) {
                SO_CurrentDifficulty->Value = d;
                break;
            }
        }
    }
    if (SO_PlayerSettings && SO_PlayerSettings->Value) {
        SO_PlayerSettings->Value->CurrentDifficulty = difficulty;
        SaveSettings();
    }
}

void PlayerCharacterTracker::OnLanguageSelected(const std::string& language) {
    if (!SO_PlayerSettings || !SO_PlayerSettings->Value) {
        // Chosen before the record is read: the texts change now, and the
        // record takes the choice when it arrives.
        auto& localization = localisation::Localization::Global();
        // A language the localisation lacks is ignored on this path: neither the early choice nor
        // the texts change.
        if (SO_EarlySettingsChoices && localization.HasLanguage(language)) {
            SO_EarlySettingsChoices->Language = language;
            localization.SetCurrentLanguage(language);
        }
        return;
    }
    SO_PlayerSettings->Value->CurrentLanguage = language;
    SaveSettings();
    // Raised after the record is changed and passed on for saving, so listeners read the new
    // language.
    if (SE_PlayerSettingsUpdated) {
        SE_PlayerSettingsUpdated->Raise();
    }
}

// The choices are saved at once, so they survive a restart.
void PlayerCharacterTracker::OnResourceAllocAmountUpdated(ResourceAmountType amount) {
    Resources.OnResourceAllocAmountUpdated(amount);
    SaveSettings();
}

void PlayerCharacterTracker::OnNumericalResourceAllocAmountUpdated(NumericalResourceAmountType amount) {
    Resources.OnNumericalResourceAllocAmountUpdated(amount);
    SaveSettings();
}

// Passes the request on without saving the settings, unlike the two handlers above.
void PlayerCharacterTracker::OnRequestResourceReallocate(ResourceType resource) {
    Resources.OnRequestResourceReallocate(resource);
}

// Does nothing without a gateway or a settings record, so callers need not check for the gateway;
// their change then stays in memory only.
void PlayerCharacterTracker::SaveSettings() {
    IDataSource* gateway = gameDataGateway();
    if (gateway && SO_PlayerSettings && SO_PlayerSettings->Value) {
        gateway->SavePlayerSettings(SO_PlayerSettings->Value);
    }
}

// Hands the current party to the gateway as it stands, so a change must already be in the record
// when this runs.
void PlayerCharacterTracker::OnTowerNumberUpdated() {
    IDataSource* gateway = gameDataGateway();
    if (const std::shared_ptr<CharacterParty> party = Party(); party && gateway) {
        gateway->SaveCharacterParty(party, true);
    }
}

}  // namespace vr
