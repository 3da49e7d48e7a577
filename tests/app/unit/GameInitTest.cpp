/*
 * These tests drive a GameInit through pauses, resumes, a launch and simulated frames, and check
 * what it saves and how it accounts for time away. The fixture wires it to a fake storage, a fake
 * session and a fake reward calculator, then activates it. A typical test sets the server time,
 * pauses, moves the time on and raises the event that says server time has arrived. Results are
 * read from the recorded saves, the stored pause time, the variable holding the seconds away and
 * the list of payments.
 */
#include "app/GameInit.h"

#include "FakeDataSource.h"
#include "ShellFixture.h"
#include "app/records/VaultreachPlayerSettings.h"
#include "characters/records/PlayerCharacter.h"
#include "dungeons/records/InstancedDungeon.h"
#include "tower/records/TowerCombatStatus.h"
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "platform/engine/App.h"
#include "support/TestFolder.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace vr::test {
namespace {

// Reports a recorded user or none, as the test chooses, and counts requests for server time. A
// request gets no answer by itself: the test raises the arrival when it wants one.
class FakeSession : public SignInSession {
public:
    bool recorded = true;
    int requests = 0;
    bool HasRecordedCurrentUser() const override { return recorded; }
    void OnRequestUpdateServerTime() override { ++requests; }
};

// Plays the payer of the seconds away. A payment notes the current value and sets it to zero, so
// paying twice shows up as a second entry, of 0 if nothing new was added in between.
class FakeTracker : public WhileYouWereAwayCalculator {
public:
    // Has to point at the variable GameInit writes before the first payment, because it is
    // dereferenced unchecked.
    IntVariable* seconds = nullptr;
    // False imitates a calculator that is called too early: nothing is noted and the seconds stay
    // where they are for a later payment.
    bool pays = true;
    std::vector<int> paidSeconds;
    engine::Task<void> CalculateWhileYouWereAwayRewards(bool updateInventory) override {
        EXPECT_TRUE(updateInventory);
        if (pays) {
            paidSeconds.push_back(seconds->Value);
            seconds->Value = 0;
        }
        return engine::CompletedTask();
    }
};

class GameInitTest : public ShellFixture {
protected:
    // Wires everything while the node is inactive, so GameInit is not switched on before its
    // session, tracker and bound assets are in place. The tracker takes its variable from init
    // after Bind, which makes both work on the same one.
    GameInitTest()
        : dataFolder(vr::testing::TestFolderPath("appshell-gameinit")),
          app(MakeSettings(dataFolder)) {
        app.MakeCurrent();
        Asset<CurrentDataSource>("DataGateway").DataSource.Result = &gateway;
        engine::Node& node = engine.GetScene().CreateRoot("GameInit");
        node.SetActive(false);
        session = &node.AddComponent<FakeSession>();
        tracker = &node.AddComponent<FakeTracker>();
        init = &node.AddComponent<GameInit>();
        init->Bind(binder);
        init->FirebaseAuth = session;
        init->CharacterTracker = tracker;
        tracker->seconds = init->SO_WhileYouWereAwaySeconds;
        node.SetActive(true);
    }
    // The scene is cleared in the body because the gateway and app members are still alive here;
    // they are destroyed right after it, while the engine in the base class lives longer. Without
    // this, components could outlast the storage they point to.
    ~GameInitTest() override {
        engine.GetScene().Clear();
        std::filesystem::remove_all(dataFolder);
    }

    static engine::AppSettings MakeSettings(const std::filesystem::path& folder) {
        engine::AppSettings s;
        s.dataFolder = folder;
        s.assetsFolder = VR_ASSETS_DIR;
        // Inside the data folder, so removing that one folder at the end takes the cache with it.
        s.cacheFolder = folder / "cache";
        return s;
    }

    // Server time, in whole Unix seconds, as RealCurrentTime will read it.
    void SetServerTime(std::int64_t seconds) {
        // Away from a second's end, so the reading a moment later falls in the same second.
        while (DateTimeOffset::UtcNow().UnixMilliseconds % 1000 > 900) {
            // Sleeps in short steps until the next second begins, which leaves at least about 100
            // ms before the second changes again.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        auto& data = *init->SO_FirebasePlayerData;
        // The record is made once; later calls in a test only move the offset, as if the clock had
        // advanced.
        if (!data.HasValue()) {
            data.SetValue(std::make_shared<FirebasePlayerData>());
        }
        data.ServerTimeOffsetSet = true;
        // The offset is the wanted time minus the device time. With the device at 1,700,000,000
        // and 1,000,000 wanted it is -1,699,000,000, and adding the device time gives 1,000,000
        // again.
        data.DeviceTimeServerTimeOffset = seconds - DateTimeOffset::UtcNow().ToUnixTimeSeconds();
    }

    // Empty if no pause time was ever stored, "0" if it was unknown or has been used up, otherwise
    // Unix seconds as text.
    std::string PauseTime() const {
        return engine::App::Current().Prefs().GetString(GameInit::kPauseTimeKey);
    }
    void ServerTimeArrives() { init->SE_ServerTimeOffsetUpdated->Raise(); }

    // Declared before app, since members are initialised in this order and the app's settings are
    // built from this path.
    std::filesystem::path dataFolder;
    engine::App app;
    FakeDataSource gateway;
    FakeSession* session = nullptr;
    FakeTracker* tracker = nullptr;
    GameInit* init = nullptr;
};

TEST_F(GameInitTest, PauseStoresServerTimeThenSavesEachHeldRecordInOrder) {
    SetServerTime(1'000'000);
    auto character = std::make_shared<PlayerCharacter>();
    character->KeyId = "hero-1";
    init->SO_ActivePlayerCharacter->Value = character;
    init->SO_CurrentDungeon->Value = std::make_shared<InstancedDungeon>();
    // A run with no party members is not written on a pause, so one is needed for
    // "SaveCurrentDungeon" to appear.
    init->SO_CurrentDungeon->Value->dungeonPartyMembers.push_back(std::make_shared<DungeonPartyMember>());
    init->SO_PlayerSettings->Value = std::make_shared<VaultreachPlayerSettings>();
    init->SO_ActivelyInCombat->Value = true;
    init->SO_WhileYouWereAwaySeconds->Value = 5;
    // A climb under way: its party is on its second encounter.
    auto climb = std::make_shared<TowerCombatStatus>();
    climb->partyMembers.push_back(std::make_shared<TowerPartyMember>());
    climb->currentEncounter = std::make_shared<TowerEncounter>();
    climb->currentEncounter->EncounterNumber = 2;
    init->SO_TowerCombatStatus->SetValue(climb);

    app.Pause(true);

    EXPECT_EQ(PauseTime(), "1000000");
    EXPECT_EQ(init->SO_WhileYouWereAwaySeconds->Value, 0);
    EXPECT_FALSE(init->SO_ActivelyInCombat->Value);
    // Compares the whole list, so an extra, missing or reordered save fails. The party entry
    // without "(cloud)" also shows that the flag was false.
    EXPECT_EQ(gateway.calls,
              (std::vector<std::string>{"SavePlayerCharacter", "SaveCharacterParty", "SaveCurrentDungeon",
                                        "SavePartyDungeons", "SaveRewardHistory(hero-1)",
                                        "SavePlayerSettings", "SaveTowerCombatStatus"}));
}

TEST_F(GameInitTest, WhileTheAppRunsThePlayersStateIsSavedAsOnAPauseEveryHalfMinute) {
    auto character = std::make_shared<PlayerCharacter>();
    character->KeyId = "hero-1";
    init->SO_ActivePlayerCharacter->Value = character;
    init->SO_ActivelyInCombat->Value = true;
    const auto saves = [this] {
        return std::count(gateway.calls.begin(), gateway.calls.end(), "SavePlayerCharacter");
    };
    // At 60 frames a second this stops 5 frames short of a round; the next 10 end 5 past it. For a
    // round of 1800 frames the checks fall at frames 1795, 1805 and 3605.
    Frames(static_cast<int>(GameInit::kAutosaveSeconds * 60) - 5);
    EXPECT_EQ(saves(), 0);
    Frames(10);
    EXPECT_EQ(saves(), 1);
    EXPECT_EQ(std::count(gateway.calls.begin(), gateway.calls.end(), "SaveRewardHistory(hero-1)"), 1);
    EXPECT_TRUE(init->SO_ActivelyInCombat->Value) << "saving is no pause for the fight";
    EXPECT_TRUE(PauseTime().empty()) << "nor for the time away";
    Frames(static_cast<int>(GameInit::kAutosaveSeconds * 60));
    EXPECT_EQ(saves(), 2);

    app.Pause(true);
    EXPECT_EQ(saves(), 3);
    // Two full rounds pass while paused, so a timer that kept running would have saved at least
    // once more.
    Frames(static_cast<int>(GameInit::kAutosaveSeconds * 60) * 2);
    EXPECT_EQ(saves(), 3) << "nothing changes in the background";
}

TEST_F(GameInitTest, NoAutosaveBeforeACharacterIsLoaded) {
    // The whole round is skipped, not just the character: a pause in the same state would still
    // save the party and its dungeons.
    Frames(static_cast<int>(GameInit::kAutosaveSeconds * 60) + 10);
    EXPECT_TRUE(gateway.calls.empty());
}

TEST_F(GameInitTest, PauseDoesNotWriteACompletedRunThatHasNoPartyLeft) {
    init->SO_CurrentDungeon->Value = std::make_shared<InstancedDungeon>();
    app.Pause(true);
    EXPECT_EQ(std::count(gateway.calls.begin(), gateway.calls.end(), "SaveCurrentDungeon"), 0);
}

TEST_F(GameInitTest, PauseWithoutCharacterStillOffersThePartyAndSkipsTheCharacterSaves) {
    app.Pause(true);
    EXPECT_EQ(gateway.calls, (std::vector<std::string>{"SaveCharacterParty", "SavePartyDungeons"}))
        << "no tower run is held: none is written";
    EXPECT_FALSE(init->SO_TowerCombatStatus->HasValue()) << "and none is made";
}

TEST_F(GameInitTest, PauseWithoutServerTimeKeepsNoPauseTimeAndTheNextResumePaysNothing) {
    // An old pause time is planted first. If the pause left it alone, the resume at 1,000,360
    // would count 1,360 seconds.
    engine::App::Current().Prefs().SetString(GameInit::kPauseTimeKey, "999000");
    app.Pause(true);
    EXPECT_EQ(PauseTime(), "0") << "an unknown moment is stored as absent";

    SetServerTime(1'000'360);
    app.Pause(false);
    ServerTimeArrives();
    EXPECT_EQ(init->SO_WhileYouWereAwaySeconds->Value, 0);
    // Either no payment or a payment of zero is accepted; what matters is that no seconds are
    // paid.
    EXPECT_TRUE(tracker->paidSeconds.empty() || tracker->paidSeconds == std::vector<int>{0});
}

TEST_F(GameInitTest, LaunchWithoutSignedInUserStartsTheDataConnection) {
    int reinit = 0;
    CueEvent responses;
    responses.AddListener([&] { ++reinit; });
    GameEventListener listener(init->SE_RequestReInitializeDataConnection, responses);
    init->SE_RequestReInitializeDataConnection->RegisterListener(listener);
    session->recorded = false;
    app.ReportLaunch();
    EXPECT_EQ(reinit, 1);
    EXPECT_EQ(session->requests, 0);
    app.Pause(true);
    session->recorded = true;
    app.Pause(false);
    EXPECT_EQ(reinit, 1);
    EXPECT_EQ(session->requests, 1);
    // The listener is a local object, so it must be taken off the event before the test ends.
    init->SE_RequestReInitializeDataConnection->UnregisterListener(listener);
}

TEST_F(GameInitTest, ResumeComputesSecondsAwayAndPaysThemOnlyOnce) {
    SetServerTime(1'000'000);
    app.Pause(true);
    SetServerTime(1'000'360);
    ServerTimeArrives();
    // 1,000,360 minus the stored 1,000,000 gives 360.
    EXPECT_EQ(tracker->paidSeconds, std::vector<int>{360});
    EXPECT_EQ(PauseTime(), "0") << "the paid pause time is consumed";
    ServerTimeArrives();
    // The second arrival still calls the calculator, but finds zero seconds because the pause time
    // was used up by the first.
    EXPECT_EQ(tracker->paidSeconds, (std::vector<int>{360, 0}));
}

TEST_F(GameInitTest, SecondsPaidLaterByTheLoadChainAreNotPaidAgain) {
    SetServerTime(1'000'000);
    app.Pause(true);
    tracker->pays = false;  // characters not loaded yet
    SetServerTime(1'000'100);
    ServerTimeArrives();
    EXPECT_EQ(init->SO_WhileYouWereAwaySeconds->Value, 100);
    init->SO_WhileYouWereAwaySeconds->Value = 0;  // the load chain paid them
    tracker->pays = true;
    SetServerTime(1'000'200);
    ServerTimeArrives();
    // If the pause time had survived the first arrival, this would be 200, counted from 1,000,000
    // again.
    EXPECT_EQ(tracker->paidSeconds, std::vector<int>{0});
}

TEST_F(GameInitTest, FirstLaunchWithoutPauseTimeLeavesSecondsAwayUntouched) {
    // Keeps the tracker from clearing the 7, so a change could only come from GameInit.
    tracker->pays = false;
    init->SO_WhileYouWereAwaySeconds->Value = 7;
    SetServerTime(2'000'000);
    EXPECT_EQ(init->ProcessAppResumeWywa(), 0);
    ServerTimeArrives();
    EXPECT_EQ(init->SO_WhileYouWereAwaySeconds->Value, 7);
}

TEST_F(GameInitTest, PurchaseInProgressKeepsTheSecondsButSkipsThePayment) {
    SetServerTime(1'000'000);
    app.Pause(true);
    init->ProcessingPurchase->Value = true;
    SetServerTime(1'000'050);
    ServerTimeArrives();
    EXPECT_TRUE(tracker->paidSeconds.empty());
    EXPECT_EQ(init->SO_WhileYouWereAwaySeconds->Value, 50);
    EXPECT_EQ(session->requests, 0);
}

TEST_F(GameInitTest, NegativeSecondsAskForServerTimeAgainWithGrowingPauses) {
    SetServerTime(1'000'000);
    app.Pause(true);
    SetServerTime(999'000);
    ServerTimeArrives();
    // 999,000 minus 1,000,000. The value staying negative also shows that no payment ran, as one
    // would have set it to zero.
    EXPECT_EQ(init->SO_WhileYouWereAwaySeconds->Value, -1000);
    EXPECT_EQ(session->requests, 0) << "no request without a pause";
    // Just over one second. The second wait takes two, so 61 frames are too few and 122 are
    // enough.
    Frames(61);
    EXPECT_EQ(session->requests, 1);
    ServerTimeArrives();
    Frames(61);
    EXPECT_EQ(session->requests, 1) << "the second pause is two seconds";
    Frames(61);
    EXPECT_EQ(session->requests, 2);
}

TEST_F(GameInitTest, ServerTimeWithoutRecordedUserAsksAgain) {
    session->recorded = false;
    ServerTimeArrives();
    Frames(61);
    EXPECT_EQ(session->requests, 1);
}


TEST_F(GameInitTest, AFailedAutosaveIsLoggedAndTheNextRoundSavesAgain) {
    auto character = std::make_shared<PlayerCharacter>();
    character->KeyId = "hero-1";
    init->SO_ActivePlayerCharacter->Value = character;
    bool failing = true;
    // The hook runs after the call is recorded, so the failed attempt counts as well: one entry
    // after the first round, two after the second.
    gateway.onCall = [&failing](const std::string& call) {
        if (failing && call == "SavePlayerCharacter") {
            throw std::runtime_error("the disk is full");
        }
    };
    const auto count = [this](const char* call) {
        return std::count(gateway.calls.begin(), gateway.calls.end(), call);
    };
    const int round = static_cast<int>(GameInit::kAutosaveSeconds * 60);
    Frames(round + 5);
    EXPECT_EQ(count("SavePlayerCharacter"), 1);
    EXPECT_EQ(count("SaveCharacterParty"), 1) << "the other files are still saved";
    EXPECT_EQ(init->LastSaveSucceeded(), false);
    failing = false;
    Frames(round);
    EXPECT_EQ(count("SavePlayerCharacter"), 2) << "the autosave goes on after a failed round";
    EXPECT_EQ(init->LastSaveSucceeded(), true);
}

TEST_F(GameInitTest, APauseWritesTheSavesAnOpenGroupHolds) {
    // Held open across the pause and released when the test body ends, before the fixture destroys
    // the gateway.
    const auto group = gateway.GroupSaves();
    app.Pause(true);
    EXPECT_EQ(gateway.heldSavesWritten, 1);
    EXPECT_EQ(init->LastSaveSucceeded(), true);
}

}  // namespace
}  // namespace vr::test
