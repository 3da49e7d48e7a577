#pragma once

// The party rules a dungeon run and an event-dungeon run share: the
// collectible bonus of the dungeon's traits, the members built at a start
// (the active character leads, then the current party without it), the
// refresh of a restored run's members and its leader, and the enemy of a
// restored encounter linked again to its definition.

#include "data/catalogue/records/GameDataHolders.h"
#include "platform/engine/Task.h"

#include <memory>
#include <vector>

namespace vr {

class IDataSource;
struct CharacterParty;
struct Dungeon;
struct DungeonPartyMember;
struct DungeonRunState;
struct PlayerCharacter;

// The sum of the traits' bonuses whose collectible the party holds enough of.
float CollectibleBonus(const Dungeon& dungeon, const CharacterParty& party);

// The leader from the active character, then every other character of the
// current party in its order; each gets a party attack buff of its attack
// times the bonus.
std::vector<std::shared_ptr<DungeonPartyMember>> BuildRunParty(const std::shared_ptr<PlayerCharacter>& active,
                                                               const CharacterParty& party, float bonus);

// Binds each member to its character among all of the party's characters,
// refreshes its name and picture, and drops members without one.
void RefreshRunParty(DungeonRunState& run, const CharacterParty* party);

// A run without a leader gets one: its first living member, else its first.
void EnsureRunLeader(DungeonRunState& run);

// A boss is found by its id, else the dungeon's boss; another enemy by its
// category and id among the enemy categories.
engine::Task<void> RestoreEncounterEnemy(std::shared_ptr<DungeonRunState> run, std::shared_ptr<const Dungeon> dungeon,
                                         IDataSource& gateway, const NpcCategoriesListVariable* categories);

}  // namespace vr
