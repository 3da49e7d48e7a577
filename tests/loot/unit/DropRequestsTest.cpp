/*
 * Sends requests to the loot object's handlers and checks what comes back, in which order, and
 * what is left in the current drops afterwards. The fixture hooks a listener to the answer events;
 * the listeners and the stub redemption write to one shared list, so a single comparison proves
 * the order between redeeming and answering. Authored drops answer through a separate quest event
 * with its own list. Key look-ups go to a stub source that replies at once or stays pending until
 * the test completes it. The recording lists grow for the whole test, so a test that sends several
 * requests clears them in between or counts on.
 */
#include "DropFixture.h"

#include "app/unit/FakeDataSource.h"
#include "data/gateway/CurrentDataSource.h"
#include "dungeons/records/DungeonKey.h"
#include "dungeons/records/KeyReward.h"
#include "dungeons/records/PartyDungeons.h"
#include "hunts/records/CollectibleReward.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
#include "questing/records/InstancedQuestingRewards.h"
#include "questing/records/QuestingAuthoredDrop.h"

#include <map>

namespace vr::test {
namespace {

// Answers key look-ups from a table, or holds them until released.
class KeySource : public FakeDataSource {
public:
    // An id that is not in this table is answered with a null key, not with an error.
    std::map<std::string, std::shared_ptr<DungeonKey>> keys;
    // While true, look-ups stay pending, which lets a test act in the middle of a request.
    bool hold = false;
    // Filled before the hold check, so pending look-ups are counted too.
    std::vector<std::string> asked;
    // One completion source serves all look-ups made while holding, so a single SetResult finishes
    // them together.
    engine::TaskCompletionSource<std::shared_ptr<DungeonKey>> held;

    // Records the id first, then returns either the shared pending task or one that is already
    // complete. Because of the complete one, tests that do not hold can check the answer right
    // after the handler returns.
    engine::Task<std::shared_ptr<DungeonKey>> GetDungeonKeyById(std::string id) override {
        asked.push_back(id);
        if (hold) {
            return held.GetTask();
        }
        const auto found = keys.find(id);
        return engine::Task<std::shared_ptr<DungeonKey>>::FromResult(found != keys.end() ? found->second
                                                                                         : nullptr);
    }
};

// Connects the loot object to recording listeners. The loot object, events and listeners keep raw
// addresses of members of this fixture, so those members must stay where they are for the whole
// test.
class DropRequestsTest : public DropFixture {
protected:
    // Runs before each test body. A test may still replace a hook such as RedeemDrop afterwards,
    // since the loot object reads it when a request comes in.
    DropRequestsTest() {
        for (auto* event :
             {&dungeonRewarded, &eventRewarded, &towerRewarded, &chestRewarded, &purchasedRewarded}) {
            // Held by pointer because the listener keeps the address of its response list, and the
            // event is given the listener itself. Objects stored directly in these vectors would
            // move as the vectors grow.
            listeners.push_back(std::make_unique<BasicGameEventListener<std::shared_ptr<RewardDrop>>>());
            responses.push_back(std::make_unique<ResponseList<std::shared_ptr<RewardDrop>>>());
            auto& listener = *listeners.back();
            listener.GameEvent = event;
            listener.Event = responses.back().get();
            // The event is recognised by its address; the one left over in this chain is the
            // purchased chest event, so a sixth event would need its own branch here.
            const std::string name = event == &dungeonRewarded ? "Dungeon"
                                     : event == &eventRewarded ? "EventDungeon"
                                     : event == &towerRewarded ? "Tower"
                                     : event == &chestRewarded ? "Chest"
                                                               : "PurchasedChest";
            // The name is captured by value because the local string ends with this pass of the
            // loop, while the callback runs much later.
            listener.Event->AddListener([this, name](const std::shared_ptr<RewardDrop>& drop) {
                answers.push_back(name);
                answered.push_back(drop);
                // Looked up at the moment of the answer, since the drop is gone from the current
                // drops once the handler has finished. Checking later could not tell whether
                // listeners still found it there.
                stillCurrent.push_back(std::find(currentDrops.Values()->begin(), currentDrops.Values()->end(),
                                                 drop) != currentDrops.Values()->end());
            });
            // Registered last, when the listener already has its event and its response list.
            event->RegisterListener(listener);
        }
        questingListener.GameEvent = &questingAnswer;
        questingListener.Event = &questingResponses;
        questingListener.Event->AddListener(
            [this](const std::shared_ptr<InstancedQuestingRewards>& r) { questingAnswers.push_back(r); });
        questingAnswer.RegisterListener(questingListener);
        loot.SE_DungeonDropRewarded = &dungeonRewarded;
        loot.SE_EventDungeonDropRewarded = &eventRewarded;
        loot.SE_TowerDropRewarded = &towerRewarded;
        loot.SE_ChestDropRewarded = &chestRewarded;
        loot.SE_PurchasedChestDropRewarded = &purchasedRewarded;
        loot.SE_InstancedQuestingRewardsResponse = &questingAnswer;
        // Stands in for redemption and finishes at once, so the rest of the handler follows
        // without waiting. The update flag goes into the recorded word: a test that expects
        // "Redeem" thereby also checks that the flag was true.
        loot.RedeemDrop = [this](std::shared_ptr<RewardDrop> drop, bool update) -> engine::Task<void> {
            answers.push_back(update ? "Redeem" : "RedeemNoUpdate");
            redeemed.push_back(drop);
            return engine::CompletedTask();
        };
        source.DataSource.Result = &keys;
        loot.CurrentDataSource = &source;
    }

    // Builds a request whose result has a fixed size. Gold and XP weigh 5 each and two draws are
    // made; as a roll gives at most one gold and one XP, the drop holds exactly one of both,
    // whichever comes first.
    std::shared_ptr<DropRequest> Request(DropSource kind, std::string id = "") {
        auto request = std::make_shared<DropRequest>();
        request->DropTable = std::make_shared<DropTable>(Table(5, 5, 0, 0));
        request->Tier = 4;
        request->DropQuantity = 2;
        request->SourceInfo = RewardSource(kind, std::move(id));
        return request;
    }

    GameEventRewardDrop dungeonRewarded, eventRewarded, towerRewarded, chestRewarded, purchasedRewarded;
    GameEventOfInstancedQuestingRewards questingAnswer;
    std::vector<std::unique_ptr<BasicGameEventListener<std::shared_ptr<RewardDrop>>>> listeners;
    std::vector<std::unique_ptr<ResponseList<std::shared_ptr<RewardDrop>>>> responses;
    ResponseList<std::shared_ptr<InstancedQuestingRewards>> questingResponses;
    BasicGameEventListener<std::shared_ptr<InstancedQuestingRewards>> questingListener;
    // Mixes redemptions and answers in one sequence, so its indexes do not match those of the
    // answered list.
    std::vector<std::string> answers;
    // Gets one entry per answer and runs parallel to stillCurrent; redemptions are kept apart in
    // redeemed.
    std::vector<std::shared_ptr<RewardDrop>> answered;
    std::vector<bool> stillCurrent;
    std::vector<std::shared_ptr<RewardDrop>> redeemed;
    std::vector<std::shared_ptr<InstancedQuestingRewards>> questingAnswers;
    KeySource keys;
    vr::CurrentDataSource source;
};

// One row of the order table: the source of the request, the handler that takes it and the full
// sequence expected in answers.
struct OrderCase {
    DropSource source;
    int handler;  // 0 generic, 1 dungeon, 2 event dungeon, 3 tower, 4 chest
    std::vector<std::string> answers;
};

// The table shows the pattern: redemption comes first, then the event of the place, then the chest
// event for chest sources. A plain quest drop is redeemed without an answer, and a purchased chest
// is answered without being redeemed.
TEST_F(DropRequestsTest, EachRequestAnswersInItsOrderAndThenLeavesTheCurrentDrops) {
    const OrderCase cases[] = {
        {DropSource::Quest, 0, {"Redeem"}},
        {DropSource::QuestChest, 0, {"Redeem", "Chest"}},
        {DropSource::Dungeon, 1, {"Redeem", "Dungeon"}},
        {DropSource::DungeonChest, 1, {"Redeem", "Dungeon", "Chest"}},
        {DropSource::EventDungeon, 2, {"Redeem", "EventDungeon"}},
        {DropSource::EventDungeonChest, 2, {"Redeem", "EventDungeon", "Chest"}},
        {DropSource::TowerEncounter, 3, {"Redeem", "Tower"}},
        {DropSource::TowerChest, 3, {"Redeem", "Tower", "Chest"}},
        {DropSource::PurchasedChest, 4, {"PurchasedChest"}},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.source));
        // One fixture serves the whole table, so leftovers of the previous row would spoil the
        // comparison.
        answers.clear();
        answered.clear();
        redeemed.clear();
        stillCurrent.clear();
        const auto request = Request(c.source, "X1");
        switch (c.handler) {
            case 0:
                loot.OnDropRequestReceived(request);
                break;
            case 1:
                loot.OnDungeoenDropRequestReceived(request);
                break;
            case 2:
                loot.OnEventDungeoenDropRequestReceived(request);
                break;
            case 3:
                loot.OnTowerDropRequestReceived(request);
                break;
            default:
                loot.OnChestDropRequested(request);
                break;
        }
        EXPECT_EQ(answers, c.answers);
        for (std::size_t i = 0; i < answered.size(); ++i) {
            // Where two events fire, as for a dungeon chest, both must carry the same drop object
            // and not a second roll.
            EXPECT_EQ(answered[i], answered.front());
            EXPECT_TRUE(stillCurrent[i]);
            EXPECT_EQ(answered[i]->Rewards.size(), 2u);
        }
        // Quest rows have no answer and the purchased chest row has no redemption, so front()
        // would be undefined on the empty list there.
        if (!redeemed.empty() && !answered.empty()) {
            EXPECT_EQ(redeemed.front(), answered.front());
        }
        // The drop was present during the answers, so this proves that it is removed after the
        // last of them.
        EXPECT_TRUE(currentDrops.Values()->empty());
    }
}

TEST_F(DropRequestsTest, AFailingRequestIsLoggedAndAnsweredWithAnEmptyDrop) {
    auto request = Request(DropSource::DungeonChest);
    // Without a table the roll fails before redemption, which is why "Redeem" is absent below.
    // Both events of a dungeon chest still fire, so whoever waits on either gets an answer.
    request->DropTable.reset();
    engine::Log::Capture log;
    loot.OnDungeoenDropRequestReceived(request);
    EXPECT_EQ(answers, (std::vector<std::string>{"Dungeon", "Chest"}));
    ASSERT_EQ(answered.size(), 2u);
    EXPECT_TRUE(answered[0]->Rewards.empty());
    EXPECT_TRUE(log.Contains("A drop request failed"));

    // A redemption that throws leaves no rolled drop behind either.
    loot.RedeemDrop = [](std::shared_ptr<RewardDrop>, bool) -> engine::Task<void> {
        // This lambda is no coroutine, so the exception leaves the call itself and not a returned
        // task. By now the drop has been rolled, hence the check that the current drops are empty
        // again.
        throw std::runtime_error("redeem broke");
    };
    answers.clear();
    answered.clear();
    loot.OnTowerDropRequestReceived(Request(DropSource::TowerEncounter));
    ASSERT_EQ(answered.size(), 1u);
    EXPECT_TRUE(answered[0]->Rewards.empty());
    EXPECT_TRUE(currentDrops.Values()->empty());
    EXPECT_TRUE(log.Contains("redeem broke"));

    answers.clear();
    // A null request has no source to read, yet this handler still answers on its own event.
    loot.OnChestDropRequested(nullptr);
    EXPECT_EQ(answers, (std::vector<std::string>{"PurchasedChest"}));
}

// The redemption hook is optional: with none set, that step is left out and the answer and the
// clean-up go on as usual.
TEST_F(DropRequestsTest, WithoutRedemptionTheDropIsStillAnsweredAndForgotten) {
    loot.RedeemDrop = nullptr;
    loot.OnDropRequestReceived(Request(DropSource::QuestChest));
    EXPECT_EQ(answers, (std::vector<std::string>{"Chest"}));
    EXPECT_TRUE(currentDrops.Values()->empty());
}

// The source id travels from the request into the rewards, which shows that the answers came in
// request order and that neither roll wrote into the other's drop.
TEST_F(DropRequestsTest, TwoRequestsAreRolledInOrderEachIntoItsOwnDrop) {
    loot.OnDungeoenDropRequestReceived(Request(DropSource::Dungeon, "A"));
    loot.OnDungeoenDropRequestReceived(Request(DropSource::Dungeon, "B"));
    ASSERT_EQ(answered.size(), 2u);
    EXPECT_NE(answered[0], answered[1]);
    EXPECT_EQ(answered[0]->Rewards[0]->SourceId, "A");
    EXPECT_EQ(answered[1]->Rewards[0]->SourceId, "B");
}

// The three quest numbers differ, so a mix-up between them would show in the answer. The drop id
// is what gets recorded as earned.
std::shared_ptr<QuestingAuthoredDrop> Authored(const std::string& id) {
    auto q = std::make_shared<QuestingAuthoredDrop>();
    q->QuestNumber = 3;
    q->QuestLineNumber = 2;
    q->QuestLineTierNumber = 1;
    q->Drop.IdKey = id;
    return q;
}

TEST_F(DropRequestsTest, AnAuthoredDropIsEarnedOncePerCharacter) {
    auto q = Authored("Q3_QL2_QLT1");
    q->Drop.Element = 5;
    loot.OnAuthoredDropRequestReceived(q);
    ASSERT_EQ(questingAnswers.size(), 1u);
    ASSERT_EQ(questingAnswers[0]->rewards.size(), 1u);
    EXPECT_EQ(questingAnswers[0]->DropIdKey, "Q3_QL2_QLT1");
    EXPECT_EQ(As<ElementReward>(questingAnswers[0]->rewards[0])->Amount, 5);
    // Authored rewards carry no drop source, unlike the rolled ones.
    EXPECT_EQ(questingAnswers[0]->rewards[0]->Source, DropSource::NotSet);
    EXPECT_EQ(pc->EarnedQuestingRewards(), (std::vector<std::string>{"Q3_QL2_QLT1"}));

    // The id is now in the character's earned list, so the answer has no rewards and a blank drop
    // id. The quest numbers are still filled in, which lets a listener tell which quest was
    // answered.
    loot.OnAuthoredDropRequestReceived(q);
    ASSERT_EQ(questingAnswers.size(), 2u);
    EXPECT_TRUE(questingAnswers[1]->rewards.empty());
    EXPECT_TRUE(questingAnswers[1]->DropIdKey.empty());
    EXPECT_EQ(questingAnswers[1]->QuestNumber, 3);
    EXPECT_EQ(questingAnswers[1]->QuestLineNumber, 2);
    EXPECT_EQ(questingAnswers[1]->QuestLineTierNumber, 1);

    // The earned list belongs to the character, so another active character receives the same drop
    // again.
    auto other = std::make_shared<PlayerCharacter>();
    other->CurrentLevel = 2;
    active.Value = other;
    loot.OnAuthoredDropRequestReceived(q);
    ASSERT_EQ(questingAnswers.size(), 3u);
    EXPECT_EQ(questingAnswers[2]->rewards.size(), 1u);
}

TEST_F(DropRequestsTest, AuthoredGoldTakesThePartyFactorAndTheAdBoostButXPNoAdBoost) {
    auto q = Authored("G");
    q->Drop.Gold = 100;
    q->Drop.XP = 100;
    // A party factor is added to one: 0.5 means half as much again.
    party->GoldDropFactor = 0.5f;
    party->XPDropFactor = 0.5f;
    StartAdBoost();
    loot.OnAuthoredDropRequestReceived(q);
    ASSERT_EQ(questingAnswers.size(), 1u);
    ASSERT_EQ(questingAnswers[0]->rewards.size(), 2u);
    // Gold is 100 x 1.5 x 2 for the ad boost = 300; XP stops at 100 x 1.5 = 150.
    EXPECT_EQ(As<GoldReward>(questingAnswers[0]->rewards[0])->Amount, 300);
    EXPECT_EQ(As<XPReward>(questingAnswers[0]->rewards[1])->Amount, 150);
}

TEST_F(DropRequestsTest, AuthoredGearPicksItsSlotItemAndRarity) {
    // Offers one item per slot, so the item id alone tells which slot was chosen.
    auto groups = std::make_shared<std::vector<std::shared_ptr<GearLootTableLootSlot>>>();
    for (int slot = static_cast<int>(LootSlot::Head); slot <= static_cast<int>(LootSlot::Trinket); ++slot) {
        // Hides the fixture's loot object inside this loop; after the loop the name means the loot
        // object again.
        const auto loot = static_cast<LootSlot>(slot);
        groups->push_back(
            Slot(loot, slot == static_cast<int>(LootSlot::Chest) ? "Vest" : "Any" + std::to_string(slot)));
    }
    gear.SetValues(groups);
    auto q = Authored("Gear");
    // An entry without slot and id takes an item from any slot, and without listed rarities it
    // comes out Common.
    q->Drop.SlotIdKeys.push_back({LootSlot::NotSet, "", {}});
    q->Drop.SlotIdKeys.push_back({LootSlot::Chest, "Vest", {Rarity::Epic}});
    // An unknown id is logged and passed over, so three entries give two rewards and the other two
    // are unaffected.
    q->Drop.SlotIdKeys.push_back({LootSlot::Head, "Missing", {}});
    engine::Log::Capture log;
    loot.OnAuthoredDropRequestReceived(q);
    ASSERT_EQ(questingAnswers.size(), 1u);
    const auto& rewards = questingAnswers[0]->rewards;
    ASSERT_EQ(rewards.size(), 2u);
    const auto* any = As<GearReward>(rewards[0]);
    // The range check relies on the slots from Head to Trinket being consecutive enum values, as
    // does the loop above.
    EXPECT_GE(any->Item->Slot, LootSlot::Head);
    EXPECT_LE(any->Item->Slot, LootSlot::Trinket);
    EXPECT_EQ(any->Item->Rarity, Rarity::Common);
    EXPECT_EQ(any->Item->Tier, pc->CurrentLevel);
    EXPECT_EQ(any->Item->Level, 1);
    EXPECT_EQ(As<GearReward>(rewards[1])->Item->IdKey, "Vest");
    EXPECT_EQ(As<GearReward>(rewards[1])->Item->Rarity, Rarity::Epic);
    EXPECT_TRUE(log.Contains("Attempting to award a non-existent item: Head - Missing"));
}

TEST_F(DropRequestsTest, AuthoredKeysAreGrantedAtOnceUnlessOwnedAndUnlocked) {
    auto key = std::make_shared<DungeonKey>();
    key->DungeonId = "D2";
    keys.keys["D2"] = key;
    // Present in the table so that a missing D3 reward can't be blamed on a failed look-up.
    keys.keys["D3"] = key;
    party->ownedKeys = {"D2", "D3"};
    auto info = std::make_shared<PartyDungeonInfo>();
    // D3 is now both owned and listed among the party's dungeons, while D2 is owned but not
    // listed. That difference decides which of them is awarded.
    info->DungeonIdKey = "D3";
    partyDungeons.Value()->dungeonInfo.push_back(info);
    auto q = Authored("Keys");
    q->Drop.Keys = {"D2", "D3", "Nope"};
    engine::Log::Capture log;
    loot.OnAuthoredDropRequestReceived(q);
    ASSERT_EQ(questingAnswers.size(), 1u);
    ASSERT_EQ(questingAnswers[0]->rewards.size(), 1u);
    EXPECT_EQ(As<KeyReward>(questingAnswers[0]->rewards[0])->Item, key);
    // D3 is dropped before the source is asked, so it costs no look-up; the unknown id is asked
    // for, comes back null and is logged.
    EXPECT_EQ(keys.asked, (std::vector<std::string>{"D2", "Nope"}));
    EXPECT_TRUE(log.Contains("DUNGEON KEY NOT FOUND Nope"));
    // D2 was owned already and must not be listed twice after the grant.
    EXPECT_EQ(party->ownedKeys, (std::vector<std::string>{"D2", "D3"}));
}

TEST_F(DropRequestsTest, AnAuthoredDropInFlightIsNotRequestedAgain) {
    keys.hold = true;
    auto q = Authored("Slow");
    q->Drop.Keys = {"D9"};
    loot.OnAuthoredDropRequestReceived(q);
    // The first call is still waiting for its key, so nothing is recorded as earned yet. The
    // repeat must be refused because the drop is in flight, or the key would be asked for and
    // granted twice.
    loot.OnAuthoredDropRequestReceived(q);
    EXPECT_TRUE(questingAnswers.empty());
    EXPECT_EQ(keys.asked.size(), 1u);
    auto key = std::make_shared<DungeonKey>();
    key->DungeonId = "D9";
    keys.held.SetResult(key);
    // Runs the work queued for the main thread, so that the waiting request can finish before the
    // checks.
    engine::MainThread::Get().Drain();
    ASSERT_EQ(questingAnswers.size(), 1u);
    EXPECT_EQ(questingAnswers[0]->rewards.size(), 1u);
    EXPECT_EQ(party->ownedKeys, (std::vector<std::string>{"D9"}));
}

TEST_F(DropRequestsTest, AuthoredCollectiblesAndChestsComeAsListed) {
    auto rope = std::make_shared<Collectible>();
    rope->keyId = "Rope";
    collectibles.SetValues(std::make_shared<std::vector<std::shared_ptr<Collectible>>>(
        std::vector<std::shared_ptr<Collectible>>{rope}));
    auto q = Authored("Things");
    // The unknown collectible is left out of the answer, which leaves one collectible followed by
    // the chest.
    q->Drop.CollectibleIds = {"Rope", "Unknown"};
    // The chest is handed over with its category, quantity and table id unchanged; its contents
    // are not rolled here.
    q->Drop.Chests.push_back({ChestCategory::Gacha, 2, "GachaTable"});
    loot.OnAuthoredDropRequestReceived(q);
    ASSERT_EQ(questingAnswers.size(), 1u);
    const auto& rewards = questingAnswers[0]->rewards;
    ASSERT_EQ(rewards.size(), 2u);
    EXPECT_EQ(As<CollectibleReward>(rewards[0])->Item, rope);
    const auto* chest = As<TreasureChestReward>(rewards[1]);
    EXPECT_EQ(chest->Category, ChestCategory::Gacha);
    EXPECT_EQ(chest->Quantity, 2);
    EXPECT_EQ(chest->DropTableId, "GachaTable");
    EXPECT_EQ(rewards[1]->RewardType, RewardType::TreasureChest);
}

TEST_F(DropRequestsTest, AFailingAuthoredDropIsAnsweredEmptyAndNotRecorded) {
    // Without an active character the request can't be carried out. The quest event still answers
    // once, with no rewards, and the log names the drop.
    active.Value = nullptr;
    engine::Log::Capture log;
    loot.OnAuthoredDropRequestReceived(Authored("Broken"));
    ASSERT_EQ(questingAnswers.size(), 1u);
    EXPECT_TRUE(questingAnswers[0]->rewards.empty());
    EXPECT_TRUE(log.Contains("Authored drop Broken failed"));
}

}  // namespace
}  // namespace vr::test
