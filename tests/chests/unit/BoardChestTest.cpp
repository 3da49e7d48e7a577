// A chest on a combat board: it opens once, asks for one drop with the
// source and tier of the combat mode, counts itself, shows the first reward
// that answers it, and opens by itself with auto-open time left.

#include "ChestFixture.h"

#include "chests/screens/ChestRewardWidget.h"
#include "combat/screens/DungeonTileWidget.h"
#include "dungeons/records/Dungeon.h"
#include "dungeons/records/InstancedDungeon.h"
#include "events/records/DungeonEvent.h"
#include "events/records/InstancedEventDungeon.h"
#include "framework/CombatModeVariable.h"
#include "loot/records/DropRequest.h"
#include "loot/records/RewardDrop.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "progress/records/MetricCategory.h"
#include "questing/records/QuestBranchProgress.h"

namespace vr::test {
namespace {

// A test here places one chest with Place, listens with Heard on an event asset found by name,
// then drives the widget through its button or its handler. Widget and test meet in the same asset
// objects, so a value set through Asset is what the chest reads.
class BoardChestTest : public ChestFixture {
protected:
    BoardChestTest() {
        // The questing test expects this tier, 4, back in its request. ChestFixture's constructor
        // has already installed the chests when the alias is added, but no chest widget is made
        // before Place.
        auto progress = std::make_shared<QuestBranchProgress>();
        progress->CurrentQuestLineTier = 4;
        Asset<QuestBranchProgressVariable>("SO_CurrentQuestBranchProgress").Value = progress;
        aliases.Add("CurrentQuestBranchProgress", "SO_CurrentQuestBranchProgress");
        table->IdKey = "DT_QuestComplete";
    }
    // The mode is set before the maker runs, so the chest is built and has its first frame under
    // it. A second call adds another "Chest" root and leaves the earlier one in the scene. The
    // returned reference belongs to the scene's node and is good until the scene is cleared.
    ChestRewardWidget& Place(CombatMode mode) {
        Asset<CombatModeVariable>("SO_CurrentCombatMode").SetValue(mode);
        engine::Node& node = engine.GetScene().CreateRoot("Chest");
        // The maker is an asset that the chests' installation has to fill. ASSERT_TRUE cannot
        // stand in a function that returns a value, hence EXPECT_TRUE.
        auto* maker = engine.Assets().Find<BoardChestMakerVariable>("SO_BoardChestMaker");
        EXPECT_TRUE(maker && maker->Value);
        maker->Value(node, ChestDropTable{table, "ChestAAnimController"});
        // One short frame lets the new node's components get going before a test touches them.
        engine.Frame(0.02f);
        return *node.GetComponent<ChestRewardWidget>();
    }
    // Made before the constructor's body runs, which is why the body can set its key. It is shared
    // with the chest so that a request's table can be compared by pointer.
    std::shared_ptr<DropTable> table = std::make_shared<DropTable>();
};

// Two clicks go through the button and a third call goes straight to the handler. The third one
// shows that the chest itself remembers being spent and does not lean on the button being
// disabled.
TEST_F(BoardChestTest, TappedTwiceWhileQuestingItAsksOnceWithTheQuestLineTierAndCountsOnce) {
    ChestRewardWidget& chest = Place(CombatMode::Questing);
    // Declared before the listener, so it is still alive when the listener whose callback fills it
    // is destroyed.
    std::vector<std::shared_ptr<DropRequest>> requests;
    Heard<std::shared_ptr<DropRequest>> asked(&Asset<GameEventDropRequest>("SO_DropRequestGameEvent"));
    asked.onRaise = [&](const std::shared_ptr<DropRequest>& r) { requests.push_back(r); };
    int opened = 0;
    Heard<MetricCategory, int> metric(&Asset<GameEventOfMetricCategoryAndInt>("SE_RequestIncrementMetricCategory"));
    // Adds up the amounts for ChestsOpened and takes 0 for other categories. One raise of 2 would
    // fail the check for 1 just as two raises of 1 would.
    metric.onRaise = [&](MetricCategory category, int n) { opened += category == MetricCategory::ChestsOpened ? n : 0; };
    chest.OpenButton->onClick.Invoke();
    chest.OpenButton->onClick.Invoke();
    chest.OnOpenButtonSelected();
    // An assertion, not an expectation, because the lines below index the first request.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]->SourceInfo.SourceType, DropSource::QuestChest);
    EXPECT_EQ(requests[0]->Tier, 4);
    EXPECT_EQ(requests[0]->DropQuantity, 1);
    // Compared by address: the request has to carry the very table given to Place, not one with
    // equal contents.
    EXPECT_EQ(requests[0]->DropTable.get(), table.get());
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(chest.DropSpent());
    EXPECT_FALSE(chest.OpenButton->IsInteractable());
}

// Three answers are tried in turn: one before the opening, an empty one after it, and one after
// that. The reward picture has to stay hidden through all three.
TEST_F(BoardChestTest, TheFirstAnswerAfterTheOpeningShowsItsFirstRewardAndLaterOnesAreNotItsOwn) {
    ChestRewardWidget& chest = Place(CombatMode::Questing);
    auto& answer = Asset<GameEventRewardDrop>("SE_ChestDropRewarded");
    auto before = std::make_shared<RewardDrop>();
    before->Rewards.push_back(Record<GoldReward>(3));
    // This drop holds gold, so taking it would show a picture. The hidden picture therefore means
    // that an unopened chest ignored it.
    answer.Raise(before);
    EXPECT_FALSE(chest.RewardImage->GetNode().activeSelf());
    chest.OnOpenButtonSelected();
    auto empty = std::make_shared<RewardDrop>();
    answer.Raise(empty);
    // An empty drop shows no reward, and the chest's answer has come.
    EXPECT_FALSE(chest.RewardImage->GetNode().activeSelf());
    // The same gold drop comes again, now after the opening. It stays unseen because the empty
    // drop has already used up the chest's one answer.
    answer.Raise(before);
    EXPECT_FALSE(chest.RewardImage->GetNode().activeSelf());
}

TEST_F(BoardChestTest, ItsAnswerShowsThePictureOfTheFirstRewardsKind) {
    ChestRewardWidget& chest = Place(CombatMode::Questing);
    chest.OnOpenButtonSelected();
    auto drop = std::make_shared<RewardDrop>();
    // XP stands first and gold second, so a chest that showed the last reward would have the gold
    // picture and fail. The expected address is asked from RewardSprite, which keeps the test free
    // of a written-out path.
    drop->Rewards = {Record<XPReward>(3), Record<GoldReward>(3)};
    Asset<GameEventRewardDrop>("SE_ChestDropRewarded").Raise(drop);
    EXPECT_TRUE(chest.RewardImage->GetNode().activeSelf());
    EXPECT_EQ(chest.RewardImage->sprite().address, ChestRewardWidget::RewardSprite(RewardType::Xp));
}

// The opening is still counted and the chest still spent, so neither of these may depend on a
// request having been sent.
TEST_F(BoardChestTest, OutsideCombatItSpendsItselfWithoutADrop) {
    ChestRewardWidget& chest = Place(CombatMode::NonCombat);
    Heard<std::shared_ptr<DropRequest>> asked(&Asset<GameEventDropRequest>("SO_DropRequestGameEvent"));
    Heard<MetricCategory, int> metric(&Asset<GameEventOfMetricCategoryAndInt>("SE_RequestIncrementMetricCategory"));
    chest.OnOpenButtonSelected();
    EXPECT_EQ(asked.count, 0);
    EXPECT_EQ(metric.count, 1);
    EXPECT_TRUE(chest.DropSpent());
}

// A chest on a dungeon's or an event dungeon's board pays by that dungeon's
// tier, on the mode's own drop request.
TEST_F(BoardChestTest, OnADungeonsBoardItAsksWithThatDungeonsTierOnItsOwnRoad) {
    // Both dungeons are set before a chest is placed. Their tiers, 3 and 2, differ from each other
    // and from the quest line's 4, so a chest that read the wrong source would show a wrong
    // number.
    auto plain = std::make_shared<InstancedDungeon>();
    plain->DungeonIdKey = "DG_A";
    auto dungeon = std::make_shared<Dungeon>();
    dungeon->TierNumber = 3;
    plain->Item = dungeon;
    Asset<InstancedDungeonVariable>("SO_CurrentDungeon").Value = plain;
    auto event = std::make_shared<InstancedEventDungeon>();
    event->EventDungeonIdKey = "EVD_A";
    event->Item = std::make_shared<EventDungeon>();
    event->Item->TierNumber = 2;
    Asset<InstancedEventDungeonVariable>("SO_CurrentEventDungeon").Value = event;
    // One row for a mode: the event asset its request must arrive on, then the source, id and tier
    // the request must carry.
    struct Case {
        CombatMode mode;
        const char* road;
        DropSource source;
        const char* id;
        std::int32_t tier;
    };
    for (const Case& c : {Case{CombatMode::Vaultreach, "SE_RequestDungeonDrop", DropSource::DungeonChest, "DG_A", 3},
                          Case{CombatMode::EventVaultreach, "SE_EventDungeonDropRequest",
                               DropSource::EventDungeonChest, "EVD_A", 2}}) {
        // The first pass's chest is still in the scene during the second, already opened. The
        // listener and its list live for one pass, so requests start from empty again.
        ChestRewardWidget& chest = Place(c.mode);
        std::vector<std::shared_ptr<DropRequest>> requests;
        Heard<std::shared_ptr<DropRequest>> asked(&Asset<GameEventDropRequest>(c.road));
        asked.onRaise = [&](const std::shared_ptr<DropRequest>& r) { requests.push_back(r); };
        chest.OnOpenButtonSelected();
        // The road is printed on failure to tell which row of the table broke.
        ASSERT_EQ(requests.size(), 1u) << c.road;
        EXPECT_EQ(requests[0]->SourceInfo.SourceType, c.source);
        EXPECT_EQ(requests[0]->SourceInfo.SourceId, c.id);
        EXPECT_EQ(requests[0]->Tier, c.tier) << c.road;
    }
}

TEST_F(BoardChestTest, WithAutoOpenTimeLeftItOpensWhenTheTileAnimationsEnd) {
    ChestRewardWidget& chest = Place(CombatMode::Vaultreach);
    Heard<std::shared_ptr<DropRequest>> asked(&Asset<GameEventDropRequest>("SE_RequestDungeonDrop"));
    // No auto-open time has been set yet, so the end of the animations leaves the chest closed.
    Event("SE_DungeonTileAnimationsComplete")->Raise();
    EXPECT_FALSE(chest.DropSpent());
    // The party is the same object that the SO_CharacterParty asset holds, so the chest sees the
    // 30 seconds without a further event. The single request counted below covers both raises.
    party->AutoChestSecondsRemaining = 30.0f;
    Event("SE_DungeonTileAnimationsComplete")->Raise();
    EXPECT_TRUE(chest.DropSpent());
    EXPECT_EQ(asked.count, 1);
}

}  // namespace
}  // namespace vr::test
