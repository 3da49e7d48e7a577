/*
 * Builds the objects the questing tests share, with small numbers and factors of 1 so that results
 * can be worked out by hand. The Make functions return a new shared object on each call, and
 * QuestWorld holds a set of them. Its Context() and Hooks() give the policy lambdas that read from
 * the world and record into it. Those lambdas capture this, so the world must outlive the policy
 * and must not move. They read the members when called, so a test may replace the hero or the
 * branch after the policy has been built.
 */
#pragma once

// A questing world made in code: one character, a branch with small counts,
// NPC categories and the context and hooks the questing fight reads.

#include "characters/records/PlayerCharacter.h"
#include "combat/records/NpcBaseData.h"
#include "combat/records/NpcCategory.h"
#include "loot/records/DropRequest.h"
#include "questing/QuestingCombatPolicy.h"
#include "questing/records/QuestBranch.h"
#include "questing/records/QuestBranchProgress.h"
#include "questing/records/QuestingAuthoredDrop.h"
#include "questing/records/TapGaugeStatus.h"

#include <memory>
#include <string>
#include <vector>

namespace vr::test {

inline std::shared_ptr<NpcCategory> MakeCategory(const std::string& id) {
    auto category = std::make_shared<NpcCategory>();
    category->IdKey = id;
    // Factors of 1 leave the base values as they are; tests raise one, such as BaseDamageModifier,
    // to tip a fight.
    category->HitPointsModifier = category->AttackFactorModifier = category->DefenseFactorModifier =
        category->BaseDamageModifier = 1.0f;
    auto npc = std::make_shared<NpcCharacter>();
    npc->IdKey = id + "_Npc";
    // With a single NPC in the category, drawing the category also settles which NPC is fought.
    category->Npcs = {npc};
    return category;
}

inline std::shared_ptr<NpcBaseData> MakeBaseTable(std::int32_t hp = 100) {
    auto table = std::make_shared<NpcBaseData>();
    table->IdKey = "NPC_Quest";
    table->BaseHitPoints = hp;
    table->BaseAttackFactor = 1.0f;
    table->BaseDefenseFactor = 1.0f;
    table->BaseDamage = 2.0f;
    table->BaseTierModifier = 1.0f;
    table->BaseTierFactor = 0.0f;
    table->NpcQualities = {{EnemyQuality::Minion, 1.0f}, {EnemyQuality::Elite, 1.0f}, {EnemyQuality::Boss, 1.0f}};
    return table;
}

// The counts go from the smallest unit up: MakeBranch(3, 2, 2) needs 3 × 2 × 2 = 12 wins for a
// tier. lineCount is separate: it sets how many lines are listed, and the default of three may
// differ from the number of lines a tier needs.
inline std::shared_ptr<QuestBranch> MakeBranch(int encounters, int quests, int lines, int lineCount = 3) {
    auto branch = std::make_shared<QuestBranch>();
    branch->IdKey = "B1";
    branch->BaseDataTable = MakeBaseTable();
    branch->EncountersPerQuest = encounters;
    branch->QuestsPerQuestLine = quests;
    branch->QuestLinesPerQuestLineTier = lines;
    for (int i = 0; i < lineCount; ++i) {
        QuestLineData line;
        line.QuestLineIndex = i;
        line.DisplayNameKey = "Line" + std::to_string(i);
        branch->QuestLines.push_back(line);
    }
    // The two tables get an id and nothing else; tests tell by the id which of them a drop request
    // names.
    auto quest = std::make_shared<DropTable>();
    quest->IdKey = "DT_Quest";
    auto questLine = std::make_shared<DropTable>();
    questLine->IdKey = "DT_Line";
    branch->QuestCompleteDrop = quest;
    branch->QuestLineCompleteDrop = questLine;
    return branch;
}

inline std::shared_ptr<PlayerCharacter> MakeHero(std::int64_t hp, std::int64_t dam, double af = 1.0,
                                                 double df = 1.0) {
    auto pc = std::make_shared<PlayerCharacter>();
    pc->KeyId = "PlayerCharacter1";
    pc->CharRaceKeyid = "Human";
    pc->CharClassKeyId = "Warrior";
    pc->CurrentLevel = 1;
    // The order matters, because tests reach HP as computedStats[0] and Con as computedStats[2].
    // Each HP field gets the same value, so the hero starts at full health, and Con 0 takes
    // nothing off the enemy's damage.
    pc->computedStats = {BaseStat(Stat::HP, hp, hp, hp), BaseStat(Stat::Dam, dam, dam, dam),
                         BaseStat(Stat::Con, 0, 0, 0),      BaseStat(Stat::Lck, 0, 0, 0),
                         BaseStat(Stat::Reg, 1, 1, 1),      BaseStat(Stat::Str, 1, 1, 1)};
    pc->Attack.SetValue(BigDecimal(af));
    pc->Defense.SetValue(BigDecimal(df));
    return pc;
}

// The questing world and what the fight told it.
struct QuestWorld {
    std::shared_ptr<PlayerCharacter> pc = MakeHero(1000, 200);
    std::shared_ptr<QuestBranch> branch = MakeBranch(3, 2, 2);
    // Uses the id that MakeBranch gives its branch, so progress and branch belong together.
    std::shared_ptr<QuestBranchProgress> progress =
        std::make_shared<QuestBranchProgress>(QuestBranchProgress::ForBranch("B1"));
    std::vector<std::shared_ptr<NpcCategory>> categories{MakeCategory("C0"), MakeCategory("C1"), MakeCategory("C2"),
                                                         MakeCategory("C3")};
    std::vector<std::shared_ptr<QuestingAuthoredDrop>> authored;
    std::shared_ptr<TapGaugeStatus> tap = std::make_shared<TapGaugeStatus>();
    bool questing = true;
    QuestCombatConfig questConfig;
    float regenFactor = 0.0f;

    // The hooks append to these lists in the order of the calls, so tests can check the sequence
    // as well as the content.
    std::vector<DropRequest> drops;
    std::vector<std::pair<std::string, AuthoredDropKind>> authoredAsked;
    std::vector<std::int32_t> tiers;
    int defeats = 0;
    int wins = 0;

    QuestingCombatContext Context() {
        QuestingCombatContext c;
        c.activeCharacter = [this] { return pc; };
        c.progress = [this] { return progress; };
        c.branch = [this] { return branch; };
        c.questing = [this] { return questing; };
        c.categories = [this] { return categories; };
        c.authoredDrops = [this] { return authored; };
        c.questConfig = [this] { return questConfig; };
        // This and the difficulty modifier are fixed and don't read the world, so a test that
        // needs other values has to replace the lambda in the context.
        c.combatConfig = [] { return CombatConfig{}; };
        c.difficultyModifier = [] { return 1.0f; };
        c.regenFactor = [this] { return regenFactor; };
        c.tapGauge = [this] { return tap; };
        return c;
    }
    QuestingCombatHooks Hooks() {
        QuestingCombatHooks h;
        h.dropRequested = [this](const DropRequest& r) { drops.push_back(r); };
        h.authoredDropRequested = [this](std::shared_ptr<QuestingAuthoredDrop> d, AuthoredDropKind kind) {
            // The request is only noted. Nothing is granted here, and the hero's earned rewards
            // stay as the test set them.
            authoredAsked.emplace_back(d->IdKey(), kind);
        };
        h.tierCompleted = [this](std::int32_t tier) { tiers.push_back(tier); };
        // A test that installs its own defeated hook has to raise this count itself, because the
        // fight loops stop on it.
        h.defeated = [this] { ++defeats; };
        h.encounterWon = [this] { ++wins; };
        return h;
    }
    void AddAuthored(int quest, int line, int tier) {
        auto drop = std::make_shared<QuestingAuthoredDrop>();
        drop->QuestNumber = quest;
        drop->QuestLineNumber = line;
        drop->QuestLineTierNumber = tier;
        // IdKey() is built from the three numbers, so they have to be set before this copy is
        // taken.
        drop->Drop.IdKey = drop->IdKey();
        authored.push_back(drop);
    }
};

}  // namespace vr::test
