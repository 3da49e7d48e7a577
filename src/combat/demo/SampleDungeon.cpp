/*
 * Builds a small dungeon, party and run entirely in memory, then plays them through the combat
 * engine without a screen and returns the events as text lines. MakeSampleDungeon assembles the
 * linked records with the local helpers. RunSampleDungeon attaches callbacks that append lines and
 * raise a shared flag, and RunSampleFrames advances the engine until that flag is set or the
 * frames run out.
 */
#include "combat/demo/SampleDungeon.h"

#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "combat/CombatEngine.h"
#include "combat/records/NpcBaseData.h"
#include "combat/records/NpcCategory.h"
#include "combat/records/Tileset.h"
#include "dungeons/records/Dungeon.h"
#include "dungeons/records/DungeonBaseData.h"
#include "dungeons/records/DungeonBoss.h"
#include "dungeons/records/Dungeonality.h"
#include "dungeons/records/InstancedDungeon.h"
#include "dungeons/records/PartyDungeons.h"
#include "loot/records/DropTable.h"
#include "platform/engine/Random.h"

#include <tuple>
#include <utility>

namespace vr {

namespace {

// The key doubles as the display name. Only hit points and damage vary between characters; the
// remaining stats are fixed, and each stat starts with its three numbers equal.
std::shared_ptr<PlayerCharacter> MakeCharacter(const std::string& key, const std::string& cls, int level,
                                               std::int64_t hp, std::int64_t dam, double af, double df) {
    auto pc = std::make_shared<PlayerCharacter>();
    pc->KeyId = key;
    pc->CharClassKeyId = cls;
    pc->CharRaceKeyid = "Human";
    pc->DisplayName = key;
    pc->CurrentLevel = level;
    pc->computedStats = {BaseStat(Stat::HP, hp, hp, hp), BaseStat(Stat::Dam, dam, dam, dam),
                         BaseStat(Stat::Con, 2, 2, 2), BaseStat(Stat::Reg, 4, 4, 4),
                         BaseStat(Stat::Lck, 10, 10, 10)};
    pc->Attack.SetValue(BigDecimal(af));
    pc->Defense.SetValue(BigDecimal(df));
    return pc;
}

// The active member is also made the leader, so a caller should pass true for just one. The link
// to the character itself is left for the caller to set.
std::shared_ptr<DungeonPartyMember> MakeMember(const PlayerCharacter& pc, bool active, const std::string& avatar) {
    auto member = std::make_shared<DungeonPartyMember>();
    member->IdKey = pc.KeyId;
    member->CharacterClassId = pc.CharClassKeyId;
    member->RaceId = pc.CharRaceKeyid;
    member->isActive = active;
    member->isLeader = active;
    member->CurrentLevel = pc.CurrentLevel;
    member->DisplayName = pc.DisplayName;
    member->AvatarFilename = avatar;
    // The computed value is copied into fresh stats, so wear on the member during a run leaves the
    // character's own stats alone.
    for (const BaseStat& s : pc.computedStats) {
        const std::int64_t value = s.ComputedCurrent();
        member->stats.emplace_back(s.Stat, value, value, value);
    }
    return member;
}

// The table has an id but no contents, enough to tell one chest from another.
std::shared_ptr<const DropTable> MakeDropTable(const std::string& id) {
    auto table = std::make_shared<DropTable>();
    table->IdKey = id;
    return table;
}

}  // namespace

std::shared_ptr<Tileset> MakeSampleTileset() {
    auto tileset = std::make_shared<Tileset>();
    tileset->IdKey = "SampleCellar";
    tileset->IconName = "Tileset Cellar";
    for (int i = 1; i <= 3; ++i) {
        CombatTile tile;
        tile.AssetName = "Tile Cellar " + std::to_string(i);
        // The packaged dungeon tiles' chest places, in tile units, above the party.
        tile.AvailableChestLocations = {{-0.45f, 1.05f}, {0.35f, 1.05f}};
        // The pairs are row first, while the quad takes the column first. Tiles 1 and 3 shift
        // their quads one column to the right: the pair 1, 7 becomes column 8 there and stays
        // column 7 on tile 2.
        for (const auto& [row, column] : {std::pair{1, 1}, {1, 7}, {4, 0}, {6, 8}, {7, 2}}) {
            tile.TileAnimQuads.push_back({AnimQuadType::LavaBubble, column + i % 2, row});
        }
        tile.QuadAnims = {{"TileAnim Glint A", AnimQuadType::LavaBubble}, {"TileAnim Glint B", AnimQuadType::LavaBubble}};
        tileset->Tiles.push_back(tile);
    }
    // This is a copy, so the new asset name does not touch the first tile; it needs the loop above
    // to have filled the list.
    tileset->FinalTile = tileset->Tiles.front();
    tileset->FinalTile.AssetName = "Tile Cellar Final";
    return tileset;
}

// The room count is used as given; the demo program replaces zero or a negative count before
// calling.
DungeonCombatContext MakeSampleDungeon(int roomCount) {
    auto table = std::make_shared<NpcBaseData>();
    table->IdKey = "SampleNpcs";
    table->BaseHitPoints = 60;
    table->BaseAttackFactor = 1.5f;
    table->BaseDefenseFactor = 0.8f;
    table->BaseDamage = 9.0f;
    table->BaseTierModifier = 1.2f;
    table->BaseTierFactor = 0.0f;
    table->NpcQualities = {{EnemyQuality::Minion, 1.0f}, {EnemyQuality::Elite, 1.5f}};
    // Starting from a copy keeps the base values equal to the ordinary table's, so the two differ
    // only in id and quality list.
    auto bossTable = std::make_shared<NpcBaseData>(*table);
    bossTable->IdKey = "SampleBosses";
    bossTable->NpcQualities = {{EnemyQuality::Boss, 2.5f}};

    // The dungeon and its boss share this one category object, so a change to it affects both.
    auto category = std::make_shared<NpcCategory>();
    category->IdKey = "Rats";
    category->HitPointsModifier = category->AttackFactorModifier = category->DefenseFactorModifier =
        category->BaseDamageModifier = 1.0f;
    for (const auto& [id, name, icon] : {std::tuple{"Rat", "VRC/VRC_NpcSewerRat", "Npc GiantRat"},
                                          std::tuple{"BigRat", "VRC/VRC_NpcBloatedRat", "Npc Boar"}}) {
        auto npc = std::make_shared<NpcCharacter>();
        npc->IdKey = id;
        npc->DisplayNameKey = name;
        npc->IconName = icon;
        category->Npcs.push_back(npc);
    }

    auto base = std::make_shared<DungeonBaseData>();
    base->IdKey = "SampleBase";
    base->NpcData = table;
    base->NpcBossData = bossTable;
    base->BaseRoomIndexModifier = 1.05f;
    base->RoomNames = {"VRC/VRC_RoomCellar", "VRC/VRC_RoomHall", "VRC/VRC_RoomCrypt"};
    base->RandomDrop = MakeDropTable("SampleChest");
    base->EliteDrop = MakeDropTable("SampleEliteChest");
    base->EliteChestChance = 0.2f;
    base->MinionChestChance = 0.6f;

    auto boss = std::make_shared<DungeonBoss>();
    boss->IdKey = "RatKing";
    boss->DisplayNameKey = "VRC/VRC_NpcRatKing";
    boss->IconName = "Npc RatKing";
    boss->BossCategory = category;
    boss->TierNumber = 2;

    auto trait = std::make_shared<Dungeonality>();
    trait->IdKey = "DampHalls";
    // Bram below is the party's only Cleric, so removing him or changing his class leaves this
    // requirement unmet.
    trait->NeededClassId = "Cleric";
    trait->IfHasEffect = DungeonEffect::HealthBetweenRooms;
    trait->HasAmount = 0.1f;
    trait->IfNotHasEffect = DungeonEffect::DamBetweenRooms;
    trait->NotHasAmount = -0.1f;

    auto dungeon = std::make_shared<Dungeon>();
    dungeon->IdKey = "SampleDungeon";
    dungeon->TierNumber = 1;
    dungeon->RoomCount = roomCount;
    dungeon->EliteInterval = 4;
    dungeon->EliteIntervalRange = 1;
    dungeon->BaseData = base;
    dungeon->npcCategories = {category};
    dungeon->Boss = boss;
    dungeon->Dungeonality1 = trait;
    dungeon->Tileset = MakeSampleTileset();

    auto party = std::make_shared<CharacterParty>();
    // The first entry matters: it becomes the active leader in the loop below and the context's
    // active character.
    party->members = {MakeCharacter("Aria", "Warrior", 12, 220, 30, 3.0, 2.0),
                      MakeCharacter("Bram", "Cleric", 9, 160, 18, 2.0, 2.5),
                      MakeCharacter("Cato", "Rogue", 10, 140, 24, 2.5, 1.5)};

    auto run = std::make_shared<InstancedDungeon>();
    run->DungeonIdKey = dungeon->IdKey;
    run->NextEliteEncounter = 3;
    for (std::size_t i = 0; i < party->members.size(); ++i) {
        // The index wraps, so a fourth member would reuse the first avatar instead of reading past
        // the array.
        static const char* const kAvatars[] = {"Human Warrior Female", "Dwarf Paladin Male", "Elf Ranger Female"};
        auto member = MakeMember(*party->members[i], i == 0, kAvatars[i % 3]);
        // The run member and the party point to the same character object.
        member->Character = party->members[i];
        run->dungeonPartyMembers.push_back(member);
    }

    DungeonCombatContext ctx;
    ctx.run = run;
    // The run, its id and the party info all carry the dungeon's key, so they refer to the same
    // dungeon.
    ctx.runId = run->DungeonIdKey;
    ctx.dungeon = dungeon;
    ctx.partyInfo = std::make_shared<PartyDungeonInfo>();
    ctx.partyInfo->DungeonIdKey = dungeon->IdKey;
    ctx.party = party;
    // Has to remain the character behind the member marked active above.
    ctx.activeCharacter = party->members[0];
    ctx.config.BaseRegenFactor = 0.5f;
    ctx.config.PartyAFMemberFactor = 0.1f;
    ctx.config.PartyAFLevelFactor = 0.01f;
    ctx.config.LuckDamageFactor.factorRanges = {{0, 0, 2}, {10, 1, 5}};
    ctx.activeRegenFactor = 2.0f;
    return ctx;
}

// A party strike by Aria on Rat for 30 that leaves 12 in room 2 reads "party Aria -> Rat 30 (12
// left) room 2".
std::string SampleStrikeLine(const StrikeRecord& r, int roomNumber) {
    return std::string(r.party ? "party " : "enemy ") + r.attacker + " -> " + r.target + " " +
           std::to_string(r.damage) + " (" + std::to_string(r.targetHpAfter) + " left) room " +
           std::to_string(roomNumber);
}

std::vector<std::string> RunSampleDungeon(std::uint64_t seed, int roomCount, int maxFrames) {
    std::vector<std::string> lines;
    DungeonCombatContext ctx = MakeSampleDungeon(roomCount);
    bool over = false;
    // The callbacks hold references to the locals lines and over, so they must not be called after
    // this function returns. They are set before the context goes to the policy.
    ctx.hooks.currentDungeonCompleted = [&] {
        lines.push_back("complete");
        over = true;
    };
    ctx.hooks.dungeonFailed = [&] {
        // Room indexes start at 0 and are printed from 1, here and in the strike lines.
        lines.push_back("failed in room " + std::to_string(ctx.run->CurrentRoomIndex + 1));
        over = true;
    };
    DungeonCombatPolicy policy(ctx);
    engine::Random random(seed);
    CombatEngine engine(policy, random);
    engine.OnStrike = [&](const StrikeRecord& r) {
        lines.push_back(SampleStrikeLine(r, policy.Context().run->CurrentRoomIndex + 1));
    };
    // Combat begins only after OnStrike is attached, so no strike goes unrecorded.
    engine.BeginCombatFallback();
    RunSampleFrames(engine, over, maxFrames, lines);
    return lines;
}

// The flag is taken by reference because a callback sets it during Update; a copy would stay false
// and the loop would use up every frame.
void RunSampleFrames(CombatEngine& engine, const bool& over, int maxFrames, std::vector<std::string>& lines) {
    // Each frame advances a sixtieth of a second whatever the real time, so 3600 frames amount to
    // one minute of combat.
    constexpr float kStep = 1.0f / 60.0f;
    for (int frame = 0; frame < maxFrames && !over; ++frame) {
        engine.Update(kStep, kStep);
    }
    // A run that ends on the last permitted frame is not marked unfinished, while a limit of zero
    // frames gives that line straight away.
    if (!over) {
        lines.push_back("unfinished");
    }
}

}  // namespace vr
