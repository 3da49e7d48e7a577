/*
 * Builds the party of a dungeon run from the player's characters and ties a run that already
 * exists back to live data. A member takes its figures from its character when the party is built,
 * and a later refresh renews only the character link, avatar and name, so the run's own stats
 * carry on. EnsureRunLeader belongs after RefreshRunParty, because the refresh can drop the member
 * that led. RestoreEncounterEnemy works separately and finds the enemy's definition again from its
 * saved ids.
 */
#include "dungeons/RunParty.h"

#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "combat/records/InstancedNpcCharacter.h"
#include "combat/records/NpcCategory.h"
#include "common/Debug.h"
#include "data/gateway/IDataSource.h"
#include "dungeons/DungeonManagerParts.h"
#include "dungeons/records/Dungeon.h"
#include "dungeons/records/DungeonBoss.h"
#include "dungeons/records/DungeonPartyMember.h"
#include "dungeons/records/DungeonRunState.h"
#include "dungeons/records/Dungeonality.h"
#include "progression/records/StatRules.h"

#include <algorithm>
#include <array>

namespace vr {

using dungeon_manager_parts::RunStats;

// Adds up the flat bonuses of the dungeon's two traits whose collectible the party holds in
// sufficient number. With amounts 0.25 and 0.5, meeting both gives 0.75 and meeting only the
// second gives 0.5.
float CollectibleBonus(const Dungeon& dungeon, const CharacterParty& party) {
    float bonus = 0.0f;
    const std::array<const Dungeonality*, 2> traits{dungeon.Dungeonality1.get(), dungeon.Dungeonality2.get()};
    for (const Dungeonality* d : traits) {
        if (!d || !d->CollectibleBonus) {
            continue;
        }
        const DungeonCollectibleBonus& b = *d->CollectibleBonus;
        // The quantity is a threshold and not a multiplier: with a minimum of 3, two found give
        // nothing, while three and seven give the same bonus.
        const bool held = std::any_of(party.acquiredCollectibles.begin(), party.acquiredCollectibles.end(),
                                      [&](const auto& c) {
                                          return c && c->KeyId == b.CollectibleId && c->QuantityFound >= b.MinQuantity;
                                      });
        if (held) {
            bonus += b.FlatBonusAmount;
        }
    }
    return bonus;
}

// The leader comes first and the others follow in party order. Without an active character the
// result is empty, even if the party has members.
std::vector<std::shared_ptr<DungeonPartyMember>> BuildRunParty(const std::shared_ptr<PlayerCharacter>& active,
                                                               const CharacterParty& party, float bonus) {
    std::vector<std::shared_ptr<DungeonPartyMember>> members;
    if (!active) {
        return members;
    }
    const BigDecimal bonusFactor(static_cast<double>(bonus));
    auto leader = std::make_shared<DungeonPartyMember>();
    leader->isActive = true;
    leader->isLeader = true;
    leader->IdKey = active->KeyId;
    leader->CurrentLevel = active->CurrentLevel;
    leader->AvatarFilename = active->AvatarFilename();
    leader->GenderFemale = active->GenderFemale;
    leader->DisplayName = active->DisplayName;
    leader->CharacterClassId = active->CharClassKeyId;
    leader->RaceId = active->CharRaceKeyid;
    // The buff holds only the extra attack, not the total: attack 200 with a bonus of 0.25 gives
    // 50, and a bonus of 0 gives 0.
    leader->partyAFBuff.SetValue(active->Attack.Value() * bonusFactor);
    leader->stats = RunStats(*active);
    leader->Character = active;
    members.push_back(leader);
    for (const auto& pc : party.CurrentParty()) {
        // The active character is already in as leader. The test is by id, so another object for
        // the same character is left out too.
        if (!pc || pc->KeyId == active->KeyId) {
            continue;
        }
        auto member = std::make_shared<DungeonPartyMember>();
        member->Character = pc;
        member->IdKey = pc->KeyId;
        member->CharacterClassId = pc->CharClassKeyId;
        member->RaceId = pc->CharRaceKeyid;
        member->stats = RunStats(*pc);
        member->CurrentAF.SetValue(pc->Attack.Value());
        member->CurrentDF.SetValue(pc->Defense.Value());
        member->CurrentLevel = pc->CurrentLevel;
        member->AvatarFilename = pc->AvatarFilename();
        member->GenderFemale = pc->GenderFemale;
        member->DisplayName = pc->DisplayName;
        member->partyAFBuff.SetValue(pc->Attack.Value() * bonusFactor);
        members.push_back(member);
    }
    return members;
}

void RefreshRunParty(DungeonRunState& run, const CharacterParty* party) {
    // A null party counts as one without characters, so every member would then leave the run.
    const auto all = party ? party->AllCharacters() : std::vector<std::shared_ptr<PlayerCharacter>>{};
    std::vector<std::shared_ptr<DungeonPartyMember>> kept;
    for (const auto& member : run.dungeonPartyMembers) {
        if (!member) {
            continue;
        }
        const auto found =
            std::find_if(all.begin(), all.end(), [&](const auto& pc) { return pc && pc->KeyId == member->IdKey; });
        if (found == all.end()) {
            Debug::LogWarningFormat("Run member {0} has no character any more; it leaves the run", member->IdKey);
            continue;
        }
        // Level, stats and attack are left as the run holds them, so a resumed fight does not get
        // its hit points back from the character.
        member->Character = *found;
        member->AvatarFilename = (*found)->AvatarFilename();
        member->DisplayName = (*found)->DisplayName;
        kept.push_back(member);
    }
    run.dungeonPartyMembers = std::move(kept);
}

// A leader already set is kept even when down. Otherwise the first living member leads: with HP 0,
// 40 and 70 it is the second. If all are down, the front member is taken.
void EnsureRunLeader(DungeonRunState& run) {
    auto& members = run.dungeonPartyMembers;
    if (members.empty() ||
        std::any_of(members.begin(), members.end(), [](const auto& m) { return m && m->isLeader; })) {
        return;
    }
    const auto alive = std::find_if(members.begin(), members.end(), [](const auto& m) {
        return m && HpAboveZero(m->stats);
    });
    const auto& leader = alive != members.end() ? *alive : members.front();
    if (leader) {
        leader->isLeader = true;
    }
}

// The run and dungeon are taken by value so they survive the waits. The gateway and the categories
// are not owned and must outlive the task.
engine::Task<void> RestoreEncounterEnemy(std::shared_ptr<DungeonRunState> run, std::shared_ptr<const Dungeon> dungeon,
                                         IDataSource& gateway, const NpcCategoriesListVariable* categories) {
    if (!run || !dungeon || !run->currentEncounter || !run->currentEncounter->ChosenEnemy) {
        co_return;
    }
    // This copy keeps the enemy alive across the waits below, even if the run moves to another
    // encounter meanwhile.
    const std::shared_ptr<InstancedNpcCharacter> held = run->currentEncounter->ChosenEnemy;
    InstancedNpcCharacter& enemy = *held;
    if (enemy.Quality == EnemyQuality::Boss) {
        // The boss is sought by the enemy's saved id first, then as the one linked to the dungeon,
        // then by the dungeon's boss id. If all three fail, ChosenNpc becomes null.
        std::shared_ptr<DungeonBoss> boss;
        if (!IsBlankId(enemy.ChosenNpcId)) {
            boss = co_await gateway.GetDungeonBossByIdKey(enemy.ChosenNpcId);
        }
        if (!boss) {
            boss = dungeon->Boss;
        }
        if (!boss) {
            boss = co_await gateway.GetDungeonBossByIdKey(dungeon->BossIdKey);
        }
        enemy.ChosenNpc = boss;
    } else if (!IsBlankId(enemy.ChosenNpcId) && !IsBlankId(enemy.NpcCategoryId) && categories) {
        // Cleared first, so an id that is not found leaves no stale definition behind. With a
        // blank id or no categories this branch is not entered and the old value stays.
        enemy.ChosenNpc = nullptr;
        for (const auto& category : *categories->Values()) {
            if (!category || category->IdKey != enemy.NpcCategoryId) {
                continue;
            }
            for (const auto& npc : category->Npcs) {
                if (npc && npc->IdKey == enemy.ChosenNpcId) {
                    enemy.ChosenNpc = npc;
                    break;
                }
            }
            // Only the first category with the saved id is searched, whether or not it contained
            // the enemy.
            break;
        }
    }
}

}  // namespace vr
