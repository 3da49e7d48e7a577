#include "support/GameScreens.h"

#include "chests/records/GachaChests.h"
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "data/gateway/IDataSource.h"
#include "events/EventClaimCollection.h"
#include "events/EventManager.h"
#include "events/records/EventHolders.h"
#include "platform/cloud/LocalCloud.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>

namespace vr::testing {
namespace {

using namespace std::chrono_literals;

// The timed events as the executable composes them: the seeded event runs at
// the first launch; the player joins it, earns a key over time, runs its
// dungeons, and claims the top tier after its end, once, across restarts.
class EventsGameTest : public GameScreenTest {
protected:
    EventsGameTest() : GameScreenTest("vr-events-game") {}

    EventManager& Events() {
        engine::Node* node = root->GetEngine().GetScene().FindRoot("EventManager");
        EXPECT_NE(node, nullptr);
        return *node->GetComponent<EventManager>();
    }
    EventClaimCollection& Claim() {
        engine::Node* node = root->GetEngine().GetScene().FindRoot("EventClaimCollection");
        EXPECT_NE(node, nullptr);
        return *node->GetComponent<EventClaimCollection>();
    }
    PlayerEventStatusVariable& Status() { return Asset<PlayerEventStatusVariable>("SO_PlayerEventStatus"); }
    DungeonEventListVariable& Schedule() { return Asset<DungeonEventListVariable>("SO_DungeonEvents"); }
    FirebasePlayerData& Player() { return *Asset<FirebasePlayerDataVariable>("SO_FirebasePlayerData").Value(); }
    IDataSource& Gateway() { return *Asset<CurrentDataSource>("CurrentDataSource").GameDataGateway(); }

    nlohmann::json CloudValue(const std::string& path) {
        auto read = root->GetCloud().GetDatabase().GetReference(path).GetValueAsync();
        EXPECT_TRUE(WaitFor([&] { return read.IsCompleted(); }));
        return read.IsCompletedSuccessfully() && read.Result().Exists()
                   ? nlohmann::json::parse(read.Result().RawJson())
                   : nlohmann::json();
    }
    template <class T>
    T Wait(engine::Task<T> task) {
        EXPECT_TRUE(WaitFor([&] { return task.IsCompleted(); }));
        return task.Result();
    }
    // Moves the server clock on and lets the game learn it, as coming back
    // from the background does.
    void ServerTimePasses(std::chrono::seconds by) {
        skew_ += by;
        root->GetCloud().AdvanceServerClock(by);
        RefreshServerTime();
    }
    void RefreshServerTime() {
        engine::App::Current().Pause(true);
        driver->Frames(3);
        engine::App::Current().Pause(false);
        driver->Frames(3);
    }
    void RestartKeepingTheServerClock() {
        Restart();
        root->GetCloud().AdvanceServerClock(skew_);
        RefreshServerTime();
    }

    std::chrono::seconds skew_{0};
};

TEST_F(EventsGameTest, JoinEarnKeysRunRestartAndClaimTheTierOnce) {
    ASSERT_TRUE(WaitFor([&] { return Status().Status == EventStatus::Avaialable; }));
    const auto harvest = Schedule().CurrentEvent();
    ASSERT_NE(harvest, nullptr);
    EXPECT_EQ(harvest->IdKey, "EV_Harvest");
    const std::string uid = Player().UID;
    ASSERT_FALSE(uid.empty());

    // Joining: the free keys in the player's cloud record, the join time under the event.
    Asset<GameEvent>("SE_RequestJoinCurrentEvent").Raise();
    ASSERT_TRUE(WaitFor([&] { return Status().Status == EventStatus::Participating; }));
    EXPECT_EQ(Player().EventKeyBalance, 3);
    EXPECT_EQ(CloudValue("Players/" + uid + "/EventKeyBalance"), 3);
    const auto joinedAt = CloudValue("Events/EV_Harvest/Players/" + uid + "/LastKeyAwardedTime");
    ASSERT_TRUE(joinedAt.is_number_integer());
    Asset<GameEvent>("SE_RequestJoinCurrentEvent").Raise();
    driver->Frames(10);
    EXPECT_EQ(Player().EventKeyBalance, 3) << "a second join adds nothing";

    // Four hours later one key has been earned.
    ServerTimePasses(4h + 30s);
    ASSERT_TRUE(WaitFor([&] { return Player().EventKeyBalance == 4; }));
    ASSERT_TRUE(WaitFor([&] { return CloudValue("Players/" + uid + "/EventKeyBalance") == 4; }));
    EXPECT_EQ(CloudValue("Events/EV_Harvest/Players/" + uid + "/LastKeyAwardedTime").get<std::int64_t>(),
              joinedAt.get<std::int64_t>() + 4 * 3600);

    // Two runs of the first dungeon, recorded through the back end.
    auto record = std::make_shared<PlayerEventDungeon>();
    record->DungeonId = "EVD_Field1";
    record->Attempts = 1;
    ASSERT_TRUE(Wait(Gateway().StartEventDungeon(record)));
    record->Runs = 2;
    record->Attempts = 2;
    ASSERT_TRUE(Wait(Gateway().UpdateEventDungeon(record)));
    EXPECT_EQ(Player().EventKeyBalance, 3);
    ASSERT_TRUE(WaitFor([&] { return CloudValue("Events/EV_Harvest/totalruns") == 2; }));
    EXPECT_EQ(CloudValue("Events/EV_Harvest/Rankings/overall/RankList/" + uid), 1);
    EXPECT_EQ(CloudValue("Events/EV_Harvest/Rankings/EVD_Field1/PlayerCount"), 1);

    // A restart keeps the status, the record and the keys.
    RestartKeepingTheServerClock();
    ASSERT_TRUE(WaitFor([&] { return Status().Status == EventStatus::Participating; }));
    ASSERT_NE(Status().PlayerEvent, nullptr);
    ASSERT_EQ(Status().PlayerEvent->Dungeons().size(), 1u);
    EXPECT_EQ(Status().PlayerEvent->Dungeons()[0]->Runs, 2);
    EXPECT_EQ(Player().EventKeyBalance, 3);
    EXPECT_FALSE(Claim().ClaimOffered());

    // After the end and the grace period the back end finalises the rankings: the top tier is claimed once.
    const std::int64_t untilFinal = harvest->EndSec - Events().NowSeconds() + 3600 + 120;
    ASSERT_GT(untilFinal, 0);
    ServerTimePasses(std::chrono::seconds(untilFinal));
    ASSERT_TRUE(WaitFor([&] { return CloudValue("Events/EV_Harvest/finalized") == true; }));
    ASSERT_TRUE(WaitFor([&] { return Status().Status == EventStatus::Ended && Claim().ClaimOffered(); }))
        << "finalised: " << (Schedule().PreviousEvent() ? Schedule().PreviousEvent()->LeaderboardFinalized : false);
    const auto party = Asset<CharacterPartyVariable>("SO_CharacterParty").Value;
    const std::int32_t renownBefore = party->Renown;
    const std::size_t chestsBefore = Asset<GachaChestsVariable>("SO_GachaChests").Value()->gachaChests.size();
    EXPECT_EQ(Wait(Claim().CollectEventRewards()), ClaimResult::Paid);
    EXPECT_EQ(party->Renown, renownBefore + 550);  // overall champion 500, first dungeon's top three 50
    EXPECT_EQ(Asset<GachaChestsVariable>("SO_GachaChests").Value()->gachaChests.size(), chestsBefore + 3);
    EXPECT_EQ(CloudValue("Events/EV_Harvest/Players/" + uid + "/EventRewardsCollected"), true);
    EXPECT_EQ(Wait(Claim().CollectEventRewards()), ClaimResult::AlreadyCollected);
    EXPECT_EQ(party->Renown, renownBefore + 550);

    // Another restart: the claim stays made, its renown and chests stay paid.
    RestartKeepingTheServerClock();
    ASSERT_TRUE(WaitFor([&] { return Status().Status == EventStatus::Ended; }));
    ASSERT_NE(Status().PlayerEvent, nullptr);
    EXPECT_TRUE(Status().PlayerEvent->EventRewardsCollected);
    EXPECT_FALSE(Claim().ClaimOffered());
    EXPECT_EQ(Wait(Claim().CollectEventRewards()), ClaimResult::AlreadyCollected);
    EXPECT_EQ(Asset<CharacterPartyVariable>("SO_CharacterParty").Value->Renown, renownBefore + 550);
    EXPECT_EQ(Asset<GachaChestsVariable>("SO_GachaChests").Value()->gachaChests.size(), chestsBefore + 3);
}

}  // namespace
}  // namespace vr::testing
