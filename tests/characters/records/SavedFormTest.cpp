/*
 * Pins the JSON text of the saved player records, so that a renamed, moved, added or lost key
 * shows up as a failing test. The first part is driven by a table: each row builds a record,
 * writes it with RecordJson, walks to one object in the text and compares its keys in order. A
 * separate test does the same for elements of a character's lists. The last part writes records,
 * reads them back and compares text and chosen values, including files with fewer or unknown keys
 * and members that exist only at run time.
 */
#include "app/records/VaultreachPlayerSettings.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "chests/records/GachaChests.h"
#include "chests/records/PartyChests.h"
#include "dungeons/records/InstancedDungeon.h"
#include "dungeons/records/PartyDungeons.h"
#include "events/records/InstancedEventCollectibles.h"
#include "events/records/InstancedEventDungeon.h"
#include "loot/records/RewardHistory.h"
#include "messages/records/MessageHistory.h"
#include "progress/records/PlayerAchievements.h"
#include "progress/records/PlayerDailies.h"
#include "progress/records/PlayerHistory.h"
#include "store/records/AdLadderStatus.h"
#include "tower/records/TowerCombatStatus.h"

#include "platform/engine/RecordJson.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace vr {
namespace {

using engine::RecordJson;

// Keys in the order they stand in the text.
std::vector<std::string> KeysOf(const nlohmann::ordered_json& node) {
    // Order survives only because the node is an ordered_json; the plain nlohmann::json type sorts
    // keys by name and would hide a moved key. The node should be an object, since key() throws on
    // an array element. A null or empty node gives an empty list.
    std::vector<std::string> keys;
    for (auto it = node.begin(); it != node.end(); ++it) {
        keys.push_back(it.key());
    }
    return keys;
}

std::vector<std::string> KeysOf(const std::string& json, const std::vector<std::string>& path = {}) {
    const nlohmann::ordered_json document = nlohmann::ordered_json::parse(json);
    const nlohmann::ordered_json* node = &document;
    // Follows the path one key at a time from the root; an empty path stays at the root. at()
    // throws on a missing key, so a lost object fails the test instead of comparing the wrong one.
    // The pointer refers into document, which must outlive the walk.
    for (const std::string& key : path) {
        node = &node->at(key);
    }
    return KeysOf(*node);
}

// One row of the table below. writeDefault gives the whole text of a record, path leads to the
// object inside it to look at, and keys are the names expected there. Several rows can share one
// writer and differ only in path.
struct SavedForm {
    const char* name;
    std::function<std::string()> writeDefault;
    std::vector<std::string> path;
    std::vector<std::string> keys;
};

// Returns a function rather than the text, so that T is built and written when the test runs and
// not while the static table is being set up.
template <class T>
std::function<std::string()> Default() {
    return [] { return RecordJson::ToJson(T{}); };
}

std::string PartyDungeonsWithOne() {
    PartyDungeons dungeons;
    // The table row for this writer checks only the outer key dungeonInfo; the keys of the element
    // itself are not compared.
    dungeons.dungeonInfo.push_back(std::make_shared<PartyDungeonInfo>());
    return RecordJson::ToJson(dungeons);
}

std::string HistoryWithOne() {
    RewardHistory history;
    history.historyItems.push_back(std::make_shared<RewardHistoryItem>());
    return RecordJson::ToJson(history);
}

std::string MessagesWithOne() {
    MessageHistory history;
    history.messages.push_back(std::make_shared<InstancedMessage>());
    return RecordJson::ToJson(history);
}

std::string AchievementsWithOne() {
    PlayerAchievements achievements;
    achievements.achieves.push_back(std::make_shared<PlayerAchievement>());
    // The threshold goes inside the achievement, so the achievement has to be in the list first;
    // achieves[0] does not exist before the push above.
    achievements.achieves[0]->rewards.push_back(std::make_shared<AchievementThreshold>());
    return RecordJson::ToJson(achievements);
}

std::string DailiesWithOne() {
    PlayerDailies dailies;
    dailies.dailies.push_back(std::make_shared<PlayerDaily>());
    return RecordJson::ToJson(dailies);
}

std::string TowerWithMember() {
    TowerCombatStatus status;
    status.partyMembers.push_back(std::make_shared<TowerPartyMember>());
    return RecordJson::ToJson(status);
}

// Serves three rows of the table: the run itself, its currentEncounter and its Boss. The last two
// are not set here, so they must be written as objects even for a run that has just been made.
std::string RunWithMember() {
    InstancedDungeon run;
    run.dungeonPartyMembers.push_back(std::make_shared<DungeonPartyMember>());
    return RecordJson::ToJson(run);
}

std::string CollectiblesWithOne() {
    InstancedEventCollectibles set;
    set.items.push_back(std::make_shared<InstancedEventCollectible>());
    return RecordJson::ToJson(set);
}

std::string LadderWithOne() {
    AdLadderStatus status;
    status.rewards.push_back(std::make_shared<InstancedAdPermBenefit>());
    return RecordJson::ToJson(status);
}

std::string HistoryMetricsWithOne() {
    PlayerHistory history;
    history.metrics.push_back(std::make_shared<PlayerHistoryMetric>());
    // Filled on purpose although the table row expects only metrics: derived metrics must stay out
    // of the text even when there are some. With an empty list here, a writer that skips empty
    // lists could hide the difference.
    history.derivedMetrics.push_back(std::make_shared<PlayerHistoryMetric>());
    return RecordJson::ToJson(history);
}

// The keys, in order, that files of earlier and later versions share.
const SavedForm kForms[] = {
    {"Character",
     Default<PlayerCharacter>(),
     {},
     {"tutorialStatus",
      "PP2x",
      "LastActivatedDate",
      "KeyId",
      "GenderFemale",
      "IsHero",
      "HeroInfo",
      "CharClassKeyId",
      "CharRaceKeyid",
      "DisplayName",
      "CurrentLevel",
      "ManaInfo",
      "StaminaInfo",
      "PPBalance",
      "xPEarned",
      "xpSpent",
      "goldEarned",
      "goldSpent",
      "inventory",
      "gearLoadout",
      "bonusGear",
      "enchants",
      "moves",
      "questBranches",
      "CurrentQuestBranch",
      "activePotions",
      "inventoryPotions",
      "activatedUpgrades",
      "purchasedChests",
      "earnedQuestingRewards",
      "earnedAuthoredDrops",
      "notifications",
      "moveLevelsOnPrestige",
      "StatsOnPrestige"}},
    {"CharacterTutorial",
     Default<PlayerCharacter>(),
     {"tutorialStatus"},
     {"EnchantedGearCount", "completedSteps"}},
    {"CharacterMana", Default<PlayerCharacter>(), {"ManaInfo"}, {"unlocked", "spent", "earned", "max"}},
    {"CharacterXp", Default<PlayerCharacter>(), {"xPEarned"}, {"ValueString"}},
    {"HeroInfo", Default<PlayerCharacter>(), {"HeroInfo"}, {"PendingNameCreate", "PendingGenderSelect"}},
    {"Party",
     Default<CharacterParty>(),
     {},
     {"KeyId",
      "tutorialStatus",
      "Renown",
      "PowerRatingBuff",
      "WYWABuff",
      "GameSpeedBuff",
      "achBoosts",
      "purchBoosts",
      "BonusLoadoutSlots",
      "AutoChestCount",
      "HasOwnedAutoChests",
      "AutoChestSecondsRemaining",
      "GoldDropFactor",
      "XPDropFactor",
      "PPBoostFactor",
      "DragonRubyBalance",
      "AutoEnchant",
      "ManaCapBuff",
      "ManaSpeedBuff",
      "StaminaCapBuff",
      "StaminaSpeedBuff",
      "purchasedChests",
      "currentPowerRating",
      "ActivePlayerCharacterId",
      "currentTowerNumber",
      "elementEarned",
      "elementSpent",
      "EverleriumEarned",
      "EverleriumSpent",
      "EveBoltsSpent",
      "EveBoltsAcquired",
      "tributeGold",
      "notifications",
      "acquiredCollectibles",
      "completedCollectibleSets",
      "completedEventCollectibleSets",
      "milestoneProgress",
      "huntsCompleted",
      "acquiredHuntRewards",
      "huntChoiceOptions",
      "CurrentHunt",
      "ownedKeys",
      "completedRewardMilestones",
      "towerStats",
      "acquiredPartyMoves",
      "activatedUpgrades"}},
    {"PartyTutorial",
     Default<CharacterParty>(),
     {"tutorialStatus"},
     {"completedSteps", "CompletedWelcomeTutorial"}},
    {"PartyTowerStats",
     Default<CharacterParty>(),
     {"towerStats"},
     {"Unlocked", "Attempts", "kills", "HighestLandingAchieved", "Sacrifices", "acquiredTreasures"}},
    {"PartyCurrentHunt",
     Default<CharacterParty>(),
     {"CurrentHunt"},
     {"KeyId", "completed", "AssociatedMilestoneId", "CompletedDateSeconds", "StartedDateSeconds", "Rewards",
      "Redeemed"}},
    {"Settings",
     Default<VaultreachPlayerSettings>(),
     {},
     {"DeviceAuthGuid", "ResourceAllocationType", "ResourceAllocationAmount", "NumericalResourceAllocAmount",
      "CurrentLanguage", "CurrentDifficulty", "TargetFrameRate", "WakeLockEnabled", "SFXDisabled",
      "MusicDisabled", "SFXVolume", "MusicVolume"}},
    {"Boosts", Default<PlayerCharacterBoosts>(), {}, {"items"}},
    {"PartyChests", Default<PartyChests>(), {}, {"purchasedChests"}},
    {"GachaChests", Default<GachaChests>(), {}, {"gachaChests", "eventEarnedChests"}},
    {"AdLadder", LadderWithOne, {}, {"BoostExpires", "TotalAdsWatched", "rewards"}},
    {"PartyDungeons", PartyDungeonsWithOne, {}, {"dungeonInfo"}},
    {"DungeonRun",
     RunWithMember,
     {},
     {"DungeonIdKey", "Boss", "CurrentRoomIndex", "usedRoomKeys", "LastEliteEncountered",
      "NextEliteEncounter", "dungeonPartyMembers", "currentEncounter", "opponentTurn",
      "CurrentRoomNumberMod"}},
    {"DungeonRunEncounter", RunWithMember, {"currentEncounter"}, {"ChosenEnemy", "Room", "BattleCommenced"}},
    {"DungeonRunBoss",
     RunWithMember,
     {"Boss"},
     {"IdKey", "NpcCategoryId", "ChosenNpcId", "TierNumber", "Quality", "QualityModifier", "TierModifier",
      "WeakAgainst", "AttackFactor", "DefenseFactor", "baseStats"}},
    {"EventDungeonRun",
     Default<InstancedEventDungeon>(),
     {},
     {"EventDungeonIdKey", "Boss", "CurrentRoomIndex", "usedRoomKeys", "LastEliteEncountered",
      "NextEliteEncounter", "dungeonPartyMembers", "currentEncounter", "opponentTurn",
      "CurrentRoomNumberMod"}},
    {"TowerRun", TowerWithMember, {}, {"currentEncounter", "partyMembers"}},
    {"TowerEncounter",
     TowerWithMember,
     {"currentEncounter"},
     {"BattleCommenced", "Landing", "Floor", "EncounterNumber", "CurrentOpponent", "OpponentTurn"}},
    {"RewardHistory", HistoryWithOne, {}, {"historyItems"}},
    {"MessageHistory", MessagesWithOne, {}, {"unsubscribedCategories", "unsubscribedIds", "messages"}},
    {"EventCollectibles", CollectiblesWithOne, {}, {"SetIdKey", "items"}},
    {"Dailies", DailiesWithOne, {}, {"dailies", "CurrentDayOfYear"}},
    {"Achievements", AchievementsWithOne, {}, {"achieves"}},
    {"History", HistoryMetricsWithOne, {}, {"metrics"}},
};

class SavedFormTest : public testing::TestWithParam<SavedForm> {};

// Compares whole lists, so an extra key fails just like a missing one, and two keys that swap
// places fail too. A new saved member therefore needs its key added to the matching row, at the
// place where it is written.
TEST_P(SavedFormTest, WritesExactlyTheSavedKeysInOrder) {
    const SavedForm& form = GetParam();
    EXPECT_EQ(KeysOf(form.writeDefault(), form.path), form.keys);
}

INSTANTIATE_TEST_SUITE_P(PlayerFiles, SavedFormTest, testing::ValuesIn(kForms),
                         [](const testing::TestParamInfo<SavedForm>& info) {
                             // GoogleTest builds the test name from this, so the name of a row may
                             // hold only letters, digits and underscores and must not occur twice
                             // in the table.
                             return std::string(info.param.name);
                         });

// Element keys of the lists, checked through one record that holds each.
TEST(SavedFormElements, ListElementsCarryTheirSavedKeys) {
    // These lists are empty in a default character, so the table cannot reach the keys of their
    // elements. One default element in each list is enough to have them written.
    PlayerCharacter pc;
    pc.inventory.push_back(std::make_shared<InstancedItem>());
    pc.inventory[0]->appliedStats.emplace_back();
    pc.enchants.push_back(std::make_shared<InstancedEnchantItem>());
    pc.moves.push_back(std::make_shared<InstancedMove>());
    pc.purchasedChests.push_back(std::make_shared<PurchasedChest>());
    pc.purchasedChests[0]->rewards.push_back(std::make_shared<RewardHistoryItem>());
    const nlohmann::ordered_json document = nlohmann::ordered_json::parse(RecordJson::ToJson(pc));
    // at(0) throws when the list was written empty, so a lost element ends the test with an error
    // instead of passing.
    auto keysOfFirst = [&](const char* list) { return KeysOf(document.at(list).at(0)); };
    EXPECT_EQ(keysOfFirst("inventory"),
              (std::vector<std::string>{"IdKey", "UniqueId", "ForgeLock", "Slot", "Deprecated", "Tier",
                                        "Rarity", "BoltsApplied", "SparksApplied", "rarityUpgradeProgress",
                                        "Level", "appliedStats"}));
    EXPECT_EQ(keysOfFirst("enchants"), (std::vector<std::string>{"UniqueId", "Stat", "Amount"}));
    EXPECT_EQ(keysOfFirst("moves"), (std::vector<std::string>{"MoveId", "ResourceAllocated", "CurrentLevel",
                                                              "HighestLevel", "IsUnlocked", "IsPurchased"}));
    EXPECT_EQ(keysOfFirst("purchasedChests"),
              (std::vector<std::string>{"DropTableId", "Quantity", "Category", "rewards"}));
    // The rewards sit inside the first chest, one level deeper than keysOfFirst can go, so the
    // path is written out.
    const std::vector<std::string> rewardKeys =
        KeysOf(document.at("purchasedChests").at(0).at("rewards").at(0));
    EXPECT_EQ(rewardKeys,
              (std::vector<std::string>{"RewardType", "Source", "SourceId", "RewardJson", "CreatedDate"}));
}

// A character whose values are hard to carry through JSON: quotes and a non-ASCII letter in the
// name, negative numbers, a number too long for 64 bits, enums, and objects nested in lists. The
// round trip tests rely on these exact values, so a change here may need one there.
PlayerCharacter FilledCharacter() {
    PlayerCharacter pc;
    pc.KeyId = "PlayerCharacter3";
    pc.DisplayName = "Ädna \"the\" Bold";
    pc.CharClassKeyId = "Warrior";
    pc.CharRaceKeyid = "Human";
    pc.CurrentLevel = 42;
    pc.LastActivatedDate = 1767225600;
    pc.PPBalance = -5;
    // Thirty digits, while a signed 64-bit integer holds at most nineteen, so the value comes back
    // whole only if it is saved as text. The table above shows ValueString as its single key.
    pc.xPEarned = QMBigInteger::FromValueString("123456789012345678901234567890");
    pc.goldSpent = QMBigInteger::FromValueString("-7");
    pc.ManaInfo = ResourceInfo{true, 3, 10, 50};
    pc.tutorialStatus.completedSteps = {TutorialSteps::EquipGear, TutorialSteps::LearnMove};
    auto item = std::make_shared<InstancedItem>();
    item->IdKey = "Sword";
    item->Slot = LootSlot::MainHand;
    item->Rarity = Rarity::Inconceivable;
    // The last number is the combatValue, which the round trip test expects to read back as 11.
    item->appliedStats.push_back(BaseStat{Stat::Str, 9, 10, 11});
    pc.gearLoadout.push_back(item);
    pc.earnedQuestingRewards = {"Q1_QL1_QLT1"};
    auto chest = std::make_shared<PurchasedChest>();
    chest->Category = ChestCategory::Gacha;
    auto reward = std::make_shared<RewardHistoryItem>();
    reward->RewardType = RewardType::Gear;
    // This is JSON kept as a plain string. Its quotes must be escaped when the character is
    // written, and it must come back as the same text, not as a nested object.
    reward->RewardJson = R"({"Item":{"IdKey":"Sword"}})";
    chest->rewards.push_back(reward);
    pc.purchasedChests.push_back(chest);
    pc.StatsOnPrestige = {BaseStat{Stat::HP, 1, 2, 3}};
    return pc;
}

TEST(SavedFormRoundTrip, CharacterReadBackWritesTheSameText) {
    const std::string first = RecordJson::ToJson(FilledCharacter());
    const std::optional<PlayerCharacter> back = RecordJson::FromJson<PlayerCharacter>(first);
    ASSERT_TRUE(back.has_value());
    // Equal text shows that reading loses nothing that writing puts out. It cannot show a member
    // that writing leaves out, because both texts would then lack it, so the checks below look at
    // some values directly.
    EXPECT_EQ(RecordJson::ToJson(*back), first);
    EXPECT_EQ(back->xPEarned.Value().ToString(), "123456789012345678901234567890");
    EXPECT_EQ(back->gearLoadout.at(0)->appliedStats.at(0).combatValue, 11);
    EXPECT_EQ(back->purchasedChests.at(0)->rewards.at(0)->RewardJson, R"({"Item":{"IdKey":"Sword"}})");
}

TEST(SavedFormRoundTrip, AnOlderNoticeKeepsItsCreationDate) {
    // The adjacent raw strings join into one text. The notice has five keys, and it is written
    // back with eight: TemplateId, NavToScreen and rewards are added at the end, after the keys it
    // already had.
    const std::string file =
        R"({"KeyId":"PlayerCharacterParty.json","notifications":[{"NotificationID":"N1","Priority":2,)"
        R"("CreatedDate":"2025-03-04T05:06:07+01:00","Relation":1,"Viewed":true}]})";
    const std::optional<CharacterParty> party = RecordJson::FromJson<CharacterParty>(file);
    ASSERT_TRUE(party.has_value());
    const nlohmann::ordered_json saved = nlohmann::ordered_json::parse(RecordJson::ToJson(*party));
    const auto& notice = saved.at("notifications").at(0);
    // The date must keep its own text, offset included. Turning it into UTC would give 04:06:07
    // for the same moment and change the file on the first save.
    EXPECT_EQ(notice.at("CreatedDate"), "2025-03-04T05:06:07+01:00");
    EXPECT_EQ(notice.at("NotificationID"), "N1");
    EXPECT_EQ(KeysOf(notice), (std::vector<std::string>{"NotificationID", "Priority", "CreatedDate", "Relation",
                                                        "Viewed", "TemplateId", "NavToScreen", "rewards"}));
}

TEST(SavedFormRoundTrip, RunTimeMembersAreNeitherWrittenNorRead) {
    PlayerCharacter pc = FilledCharacter();
    // Each member set here gets a value unlike its default, so that one which slipped into the
    // file would be seen after reading. For example appliedBuff is 3 before saving and must come
    // back as 1, although the stat that holds it is saved.
    pc.IsActive = true;
    pc.computedStats.push_back(BaseStat{Stat::Dam, 99, 99, 99});
    pc.Boosts = std::make_shared<PlayerCharacterBoosts>();
    pc.gearLoadout[0]->appliedStats[0].appliedBuff = 3.0f;
    const std::optional<PlayerCharacter> back = RecordJson::FromJson<PlayerCharacter>(RecordJson::ToJson(pc));
    ASSERT_TRUE(back.has_value());
    EXPECT_FALSE(back->IsActive);
    EXPECT_TRUE(back->computedStats.empty());
    EXPECT_EQ(back->Boosts, nullptr);
    EXPECT_FLOAT_EQ(back->gearLoadout[0]->appliedStats[0].appliedBuff, 1.0f);
}

TEST(SavedFormRoundTrip, MemberSavedAndReadHasHeroInfoWithBothFlagsFalse) {
    // HeroInfo is written for a character that is not a hero as well, so reading it back has to
    // give an object with both flags off.
    const auto back = RecordJson::FromJson<PlayerCharacter>(RecordJson::ToJson(PlayerCharacter{}));
    ASSERT_TRUE(back.has_value());
    EXPECT_FALSE(back->HeroInfo.PendingNameCreate);
    EXPECT_FALSE(back->HeroInfo.PendingGenderSelect);
}

TEST(SavedFormRoundTrip, OlderFileWithFewKeysKeepsDefaultsAndIgnoresUnknownKeys) {
    // The unknown key holds an object with a list inside and stands between two known keys. The
    // reader has to skip that whole value and go on, or CurrentLevel would not become 7. Members
    // without a key, such as inventory and xPEarned, stay empty or zero.
    const auto pc = RecordJson::FromJson<PlayerCharacter>(
        R"({"KeyId":"PlayerCharacter0","SomeFutureKey":{"x":[1,2]},"CurrentLevel":7})");
    ASSERT_TRUE(pc.has_value());
    EXPECT_EQ(pc->KeyId, "PlayerCharacter0");
    EXPECT_EQ(pc->CurrentLevel, 7);
    EXPECT_TRUE(pc->inventory.empty());
    EXPECT_TRUE(pc->xPEarned.Value().IsZero());
}

TEST(SavedFormRoundTrip, PartyReadBackWritesTheSameText) {
    CharacterParty party;
    party.KeyId = "PlayerCharacterParty.json";
    party.elementEarned = QMBigInteger(10);
    party.ownedKeys = {"K1", "K2"};
    party.CurrentHunt = std::make_shared<InstancedHunt>();
    party.CurrentHunt->KeyId = "Hunt1";
    party.CurrentHunt->Rewards.push_back(MotivationCollectible{"M1", "N", "I", "B", {}, Motivation::Glory});
    party.acquiredHuntRewards.push_back(std::make_shared<InstancedMotivationCollectible>());
    party.acquiredHuntRewards[0]->QuantityFound = 4;
    // Members are not part of the party's own text, so this one must be gone after reading. The
    // text comparison alone would not tell, as neither text mentions members.
    party.members.push_back(std::make_shared<PlayerCharacter>());
    const std::string first = RecordJson::ToJson(party);
    const auto back = RecordJson::FromJson<CharacterParty>(first);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(RecordJson::ToJson(*back), first);
    EXPECT_TRUE(back->members.empty());
    // Reaches through the hunt into its reward list to show that an enum stored two levels down
    // keeps its value.
    EXPECT_EQ(back->CurrentHunt->Rewards.at(0).Motivation, Motivation::Glory);
    EXPECT_EQ(back->elementEarned.Value().ToString(), "10");
}

}  // namespace
}  // namespace vr
