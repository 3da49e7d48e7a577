#pragma once

// A player for the real game composition: headless on one data folder with a
// fixed seed, it acts only through the UI driver (taps and reads of what is
// shown) and restarts the game now and then on the same folder. Every
// game-minute it writes down what a player would read.

#include "main/GameRoot.h"
#include "main/autoplay/Screen.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vr::autoplay {

// Who plays: an expert that equips, enchants and spends to climb fastest, or a newcomer that does only
// what the game points at (the first steps, notices, the lit level-up button, every modal's Collect).
enum class Profile { Expert, Newcomer };

struct AutoplayOptions {
    Profile profile = Profile::Expert;
    std::filesystem::path folder;
    std::uint64_t seed = 11;
    float dt = 0.2f;               // seconds of game time per frame
    double restartEveryMinutes = 15.0;
    // The calendar time of the first start (Unix seconds); the game's clock then follows the frames
    // played, across restarts, so the run does not depend on how fast it ran.
    std::int64_t clockStart = 1'800'000'000;
    // Game-minutes the phone lies unused before each restart (the game's clock moves on, the player's
    // schedule does not): long enough for the away modal.
    double awayMinutes = 11.0;
};

// What a player reads at one game-minute.
struct Sample {
    int minute = 0;
    int level = 0;
    double xp = 0;
    double xpToLevel = 0;
    double gold = 0;
    std::string tier;   // "Tier 1: Roadside Ambush"
    std::string quest;  // "Quest 2 of 4"
    int defeats = 0;    // so far
    std::map<std::string, int> drops;  // so far, by the notice or modal that paid them
    int dungeonsWon = 0;
    int dungeonsLost = 0;
};

class Autoplayer {
public:
    explicit Autoplayer(AutoplayOptions options);
    ~Autoplayer();

    // Plays until `minutes` of game time have passed; false when the game could not be started.
    bool Play(double minutes);

    // Ends the game as a phone does (to the background, then closed); Play starts it again.
    void Stop();

    const std::vector<Sample>& Samples() const { return samples_; }
    // Faults a player would see: raw keys, unfilled parameters, things lost over a restart.
    const std::vector<std::string>& Faults() const { return faults_; }
    // Game-minutes at which a target was met, if it was.
    std::optional<double> LevelTwoAt() const { return levelTwoAt_; }
    std::optional<double> KeyAt() const { return keyAt_; }
    std::optional<int> KeyLevel() const { return keyLevel_; }
    // Tries of the first dungeon up to and including its first win.
    std::optional<int> FirstWinTry() const { return firstWinTry_; }
    int DungeonTries() const { return dungeonTries_; }
    // The longest stretch, in game-minutes, that one quest held the hero.
    double LongestQuestMinutes() const { return longestQuest_; }
    int Restarts() const { return restarts_; }
    // Gear pieces equipped and enchants applied through their pages.
    int GearEquipped() const { return gearEquipped_; }
    int EnchantsApplied() const { return enchantsApplied_; }
    int HuntsBegun() const { return huntsBegun_; }
    int HuntsCollected() const { return huntsCollected_; }
    // The game-minute at which the hunt page first offered hunts, if it did.
    std::optional<double> HuntOfferedAt() const { return huntOfferedAt_; }
    int MovesLearned() const { return movesLearned_; }
    // Tower climbs begun from its page, and the highest landing the History page reads at the end.
    int TowerClimbs() const { return towerClimbs_; }
    int TowerLanding() const { return towerLanding_; }
    std::optional<double> TowerOpenAt() const { return towerOpenAt_; }
    // The game-minute at which the History page first read a landing, if it did.
    std::optional<double> TowerLandingAt() const { return towerLandingAt_; }
    // On the climb's page: tile chests and fountains opened, tributes paid, statistics read, lost-climb
    // notices closed, tops of the tower reached, and climbs begun from a landing picked in the chooser.
    int TowerChestsOpened() const { return towerChests_; }
    int TowerFountainsUsed() const { return towerFountains_; }
    int TributesPaid() const { return tributesPaid_; }
    int TowerStatsRead() const { return towerStatsRead_; }
    int TowerFailedClosed() const { return towerFailedClosed_; }
    int TowerTopsReached() const { return towerTops_; }
    int LandingsChosen() const { return landingsChosen_; }
    // Board chests tapped open (questing and dungeon boards) and royal chests opened from their list.
    int BoardChestsOpened() const { return boardChests_; }
    int RoyalChestsOpened() const { return royalChests_; }
    int RoyalChestsBought() const { return royalBought_; }
    // Auto-open charges bought on Element Upgrades and spent in dungeon fights.
    int AutoOpenChargesBought() const { return autoChargesBought_; }
    int AutoOpenChargesSpent() const { return autoChargesSpent_; }
    // Daily rolls thrown, and goals (achievements and dailies) whose rewards were collected.
    int RollsThrown() const { return rollsThrown_; }
    int AchievementsCollected() const { return achievementsCollected_; }
    int DailiesCollected() const { return dailiesCollected_; }
    // Timed events: joined from the Events page, runs of their dungeons begun, won and lost, won runs'
    // rewards collected or sold from the event rewards modal, and ended events' rewards claimed.
    int EventsJoined() const { return eventsJoined_; }
    int EventRunsStarted() const { return eventRunsStarted_; }
    int EventRunsWon() const { return eventRunsWon_; }
    int EventRunsLost() const { return eventRunsLost_; }
    int EventRewardsCollected() const { return eventRewardsCollected_; }
    int EventRewardsSold() const { return eventRewardsSold_; }
    int EventClaims() const { return eventClaims_; }
    // Store bundles and heroes bought (their results modal listed the goods), and the items it listed.
    int BundlesBought() const { return bundlesBought_; }
    int HeroesBought() const { return heroesBought_; }
    int PurchaseItemsShown() const { return purchasesShown_; }
    // Ladder videos watched, reward modals they opened, whether the ladder's boost was seen running,
    // merchant cards paid by a video and away gains doubled by one.
    int LadderWatches() const { return ladderWatches_; }
    int AdRewardsShown() const { return adRewardsShown_; }
    bool LadderHeld() const { return ladderHeld_; }
    int MerchantBuys() const { return merchantBuys_; }
    int AwayDoubled() const { return awayDoubled_; }

    // The newcomer's marks: level 5, the first quest line left behind, the first hunt's prizes collected,
    // the landing its first climb reached, and the first-steps tasks it did (in the order done).
    std::optional<double> LevelFiveAt() const { return levelFiveAt_; }
    std::optional<double> FirstLineLeftAt() const { return firstLineLeftAt_; }
    std::optional<double> HuntDoneAt() const { return huntDoneAt_; }
    std::optional<int> FirstClimbLanding() const { return firstClimbLanding_; }
    const std::string& FirstStepsOrder() const { return firstStepsOrder_; }

    // The table of the samples, one row per 10 game-minutes (and the last).
    std::string Table() const;

private:
    bool Start();
    void Tick();
    void Step(int frames);
    Screen Look();
    bool TapShown(const Screen& screen, const std::string& suffix);
    void OpenPage(const std::string& section, const std::string& screen);
    void BackToQuests();
    bool HandleModals(const Screen& screen);
    void CollectNotices(const Screen& screen);
    void LevelUpWhenAble();
    void TendMoves();
    void TendGear();
    void TendEnchants();
    void TendHunts();
    void TendTower();
    bool ChooseLanding();
    void TendClimb(const Screen& screen);
    void EndOfClimb();
    bool CloseTowerFailed(const Screen& screen);
    std::optional<Screen> OpenTowerModal(const std::string& button);
    void PayTribute(const std::string& button);
    void ReadTowerStats(const std::string& button);
    void OpenBoardChests(const Screen& screen);
    void TendRoyalChests();
    void BuyAutoOpenCharges();
    void SpendAutoOpenCharge();
    void TendRoll();
    void TendGoals();
    void TendEvents();
    bool TendEventRun(const Screen& screen);
    bool SettleEventRewards(const Screen& screen);
    int CollectGoals(const std::string& filter);
    double ReadHistory(const std::string& metric);
    void TendStore();
    void TendAds();
    bool DoubleAwayGains(const Screen& screen);
    bool Pressable(const Screen& screen, const std::string& suffix);
    void WatchVideo();
    double ElementShown();
    double GoldShown();
    std::vector<std::string> ReadPurchaseResults();
    void PushListUp(const ShownNode& list);
    void Drag(const ui::RectF& from, const ui::RectF& to);
    int ItemPower(const std::string& tileOrSlot);
    void TryDungeon();
    void TakeSample();
    void CheckTexts(const Screen& screen);
    void Restart();
    std::string HeaderText(const std::string& part) const;
    bool Expert() const { return options_.profile == Profile::Expert; }
    void TendAsNewcomer(const Screen& screen);
    void FollowFirstSteps();
    bool AddToAMove();
    bool WearFirstPiece();
    bool EnchantFirstPiece();
    void FollowNotice(const std::string& notice);
    void BeginClimb();
    void WatchClimb();
    void LevelUpWhenLit();
    void FollowHuntButton();
    void NoticeKeyInLatestDrops();
    void MarkLevel();

    AutoplayOptions options_;
    std::unique_ptr<GameRoot> root_;
    double clock_ = 0;  // game seconds played
    double nextSample_ = 60;
    double nextMoves_ = 20;
    double nextDungeon_ = 30;
    double nextLevelCheck_ = 5;
    double nextGear_ = 40;
    double nextHunt_ = 90;
    double nextTower_ = 150;
    double nextRoll_ = 45;
    double nextGoals_ = 100;
    double nextRoyal_ = 200;
    double nextEvents_ = 120;
    bool inEvent_ = false;          // an event run is held
    bool eventRunStarted_ = false;  // ...and was started by this player (not only found on the page)
    std::string eventRow_;          // the row of the run held
    std::string lastEventLoss_;     // the row of the last run lost, if the next run is still to choose
    double nextStore_ = 360;
    double nextAds_ = 600;
    double played_ = 0;  // seconds on the game's own clock, all runs together
    double away_ = 0;    // game seconds the phone lay unused, all restarts together
    bool inTower_ = false;
    double nextRestart_ = 0;
    bool inDungeon_ = false;
    bool bannerShown_ = false;
    bool firstStart_ = true;
    int defeats_ = 0;
    int dungeonsWon_ = 0;
    int dungeonsLost_ = 0;
    int dungeonTries_ = 0;
    int restarts_ = 0;
    std::map<std::string, int> drops_;
    std::vector<Sample> samples_;
    std::vector<std::string> faults_;
    std::optional<double> levelTwoAt_;
    std::optional<double> keyAt_;
    std::optional<int> keyLevel_;
    std::optional<int> firstWinTry_;
    std::string questKey_;
    double questSince_ = 0;
    double longestQuest_ = 0;
    std::string lastNotice_;
    // What a player learns by trying: the loadout slot an item's tile fits, and the slots it does not.
    std::map<std::string, std::string> fits_;
    std::map<std::string, std::vector<std::string>> misfits_;
    std::map<std::string, int> held_;  // what each loadout slot's piece gives, as its detail read
    int gearEquipped_ = 0;
    int movesLearned_ = 0;
    bool learnPending_ = false;  // the first steps ask for a move
    double saveForMove_ = 0;  // the price of a move the hero may learn once it has the gold
    int enchantsApplied_ = 0;
    int huntsBegun_ = 0;
    int huntsCollected_ = 0;
    std::optional<double> huntOfferedAt_;
    int towerClimbs_ = 0;
    int towerLanding_ = 0;
    std::optional<double> towerOpenAt_;
    std::optional<double> towerLandingAt_;
    double nextTribute_ = 0;
    double nextTowerStats_ = 0;
    int towerChests_ = 0;
    int towerFountains_ = 0;
    int tributesPaid_ = 0;
    int towerStatsRead_ = 0;
    int towerFailedClosed_ = 0;
    int towerTops_ = 0;
    int landingsChosen_ = 0;
    std::string climbLine_;  // the climb's landing and floor as last read
    int boardChests_ = 0;
    int royalChests_ = 0;
    int royalBought_ = 0;
    int autoChargesBought_ = 0;
    int autoChargesSpent_ = 0;
    int rollsThrown_ = 0;
    int achievementsCollected_ = 0;
    int dailiesCollected_ = 0;
    int eventsJoined_ = 0;
    int eventKeys_ = 0;
    int eventRunsStarted_ = 0;
    int eventRunsWon_ = 0;
    int eventRunsLost_ = 0;
    int eventRewardsCollected_ = 0;
    int eventRewardsSold_ = 0;
    int eventClaims_ = 0;
    int bundlesBought_ = 0;
    int heroesBought_ = 0;
    int purchasesShown_ = 0;
    int ladderWatches_ = 0;
    int adRewardsShown_ = 0;
    bool ladderHeld_ = false;
    int merchantBuys_ = 0;
    int awayDoubled_ = 0;
    double goldCoarseness_ = 1.0;  // what the header's last gold text may hide
    std::optional<double> levelFiveAt_;
    std::optional<double> firstLineLeftAt_;
    std::string firstLine_;  // the quest line the hero began on ("Roadside Ambush")
    std::optional<double> huntDoneAt_;
    std::optional<int> firstClimbLanding_;
    std::string firstStepsOrder_;
    std::set<std::string> stepsDone_;
    std::set<std::string> stepsUndoable_;
    double nextSteps_ = 0;
    int keysCollected_ = 0;
};

}  // namespace vr::autoplay
