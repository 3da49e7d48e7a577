// The game's dungeon fight on the frame loop: the special powers it runs,
// the shared leader the mana and stamina caps read, and what it raises for
// the rest of the game (countdown, combat status, elite drops, kills,
// sounds, the game speed, potions).

#include "dungeons/unit/DungeonFixture.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "framework/Variables.h"
#include "store/records/AdLadderStatus.h"

#include "app/modals/CountdownTimer.h"
#include "buffs/records/InstancedPotion.h"
#include "combat/CombatEngine.h"
#include "combat/DungeonCombatPolicy.h"
#include "dungeons/DungeonRunDriver.h"
#include "dungeons/screens/DungeonListScreen.h"
#include "app/navigation/NavigationInstaller.h"
#include "app/navigation/SubMatrixScreen.h"
#include "dungeons/records/DungeonBaseData.h"
#include "dungeons/records/DungeonPartyMember.h"
#include "forge/SpecialsRuntimeCalculator.h"
#include "forge/records/PlayerCharacterSpecialPowers.h"
#include "loot/records/DropRequest.h"
#include "loot/records/DropTable.h"
#include "progress/records/MetricCategory.h"
#include "questing/records/QuestDifficulty.h"

#include <ctime>

namespace vr::test {
namespace {

// Runs whole dungeon fights through the driver, on the fixture's engine and a fixed random source.
// Each test arranges shared assets, powers or stats, starts a run, steps frames, and then reads
// what was raised on the game events or what the combat engine and its policy hold. Assets are
// looked up by name, so the test and the driver meet at the same variable or event. Listeners have
// to exist before the run starts, or the raises of its opening are missed. Powers are likewise
// given to the active character before the start, as the run reads them through its leader.
void GivePower(PlayerCharacter& pc, SpecialPowerType kind, float amount, std::int64_t level) {
    auto special = std::make_shared<SpecialPower>();
    special->IdKey = "SP";
    special->PowerType = kind;
    special->Amount = amount;
    auto power = std::make_shared<InstancedSpecialPower>();
    power->SpecialIdKey = special->IdKey;
    power->Special = special;
    power->CurrentPowerLevel = level;
    pc.SpecialPowers()->Powers().push_back(power);
}

class DungeonRunDriverTest : public DungeonFixture {
protected:
    // The driver is added to a node that is still inactive, then bound and given its random
    // source, and only then switched on. Anything it does on becoming active can therefore rely on
    // its assets being there.
    DungeonRunDriverTest() {
        base->EliteDrop = std::make_shared<DropTable>();
        base->BaseRoomIndexModifier = 1.0f;
        // The gateway's dungeon points at the same record as the fixture member, so a test can
        // compare a drop's table with base->EliteDrop by pointer.
        gateway.dungeons["DG_A"]->BaseData = base;
        for (const auto& pc : party->members) {
            pc->computedStats.push_back(BaseStat(Stat::Dam, 10, 10, 10));
        }
        // A constant draw takes chance out of the special powers, so the numbers the tests expect
        // don't vary.
        Calculator().Draw = [] { return 0.0f; };
        engine::Node& node = engine.GetScene().CreateRoot("DungeonRunDriver");
        node.SetActive(false);
        driver = &node.AddComponent<DungeonRunDriver>();
        engine::AssetBinder forDriver = binder.ForComponent(driver->TypeName());
        driver->Bind(forDriver);
        driver->RandomSource = &random;
        engine::AssetBinder forCalculator = binder.ForComponent("SO_SpecialsCalculator");
        Calculator().Bind(forCalculator);
        node.SetActive(true);
    }

    SpecialsRuntimeCalculator& Calculator() { return Asset<SpecialsRuntimeCalculator>("SO_SpecialsCalculator"); }
    DungeonPartyMemberVariable& Leader() { return Asset<DungeonPartyMemberVariable>("SO_CurrentPartyLeader"); }
    // Starts a run and steps past the 4-second start of its fight.
    std::shared_ptr<InstancedDungeon> Fighting() {
        auto run = Started();
        Frames(45);
        return run;
    }
    // Hands back the member's own stat rather than a copy, so a write through it changes the
    // health the running fight uses. A member without the stat throws, which fails the test at
    // once.
    BaseStat& Hp(DungeonPartyMember& member) {
        for (BaseStat& stat : member.stats) {
            if (stat.Stat == Stat::HP) {
                return stat;
            }
        }
        throw std::logic_error("no HP");
    }
    // Builds a potion marked for dungeons, with the given number in stock. A stock of zero is what
    // sends a button press to the shop instead of using the potion.
    std::shared_ptr<InstancedPotion> Potion(PotionTypes kind, int stacks) {
        // Inside this class the plain name means the helper itself, so the record type needs its
        // namespace.
        auto item = std::make_shared<vr::Potion>();
        item->DungeonExclusive = true;
        item->PotionType = kind;
        item->Quantity = 2.0f;
        auto potion = std::make_shared<InstancedPotion>();
        potion->Item = item;
        potion->Inventory = std::make_shared<InventoryPotion>();
        potion->Inventory->Stacks = stacks;
        return potion;
    }

    // Initialised before the constructor's body runs, which already fills it in and hands it to
    // the gateway.
    std::shared_ptr<DungeonBaseData> base = std::make_shared<DungeonBaseData>();
    DungeonRunDriver* driver = nullptr;
};

TEST_F(DungeonRunDriverTest, TheLeaderIsSharedSoItsCapPowersCountInTheRun) {
    // Level 9 is chosen to leave a fraction: 0.5 x 9 is 4.5, which cutting off would turn into 4,
    // so the 5 below proves the rounding.
    GivePower(*Active(), SpecialPowerType::ManaCapBuff, 0.5f, 9);
    std::int32_t buff = 0;
    EXPECT_FALSE(Calculator().CalculateWisdom(buff)) << "no leader before the run";
    Fighting();
    ASSERT_TRUE(Leader().Value);
    EXPECT_EQ(Leader().Value->IdKey, "Hero");
    ASSERT_TRUE(Calculator().CalculateWisdom(buff));
    EXPECT_EQ(buff, 5) << "0.5 x 9 rounded up";
}

TEST_F(DungeonRunDriverTest, TheLeadersSpecialPowersActOnItsStrikes) {
    GivePower(*Active(), SpecialPowerType::DamageMod, 1000.0f, 1000);
    Started();
    Frames(1);
    ASSERT_TRUE(driver->Engine());
    std::vector<std::int64_t> partyHits;
    // The engine's own handler is kept and called from the replacement, so the test listens in
    // without cutting off the work already attached to a strike.
    auto saving = driver->Engine()->OnStrike;
    driver->Engine()->OnStrike = [&](const StrikeRecord& strike) {
        // Enemy strikes pass through the same handler and would blur the comparison, so only the
        // party's are collected.
        if (strike.party) {
            partyHits.push_back(strike.damage);
        }
        saving(strike);
    };
    // Fighting needs 45 frames to pass the start of the fight, so sixty leave some over for the
    // first strikes.
    Frames(60);
    ASSERT_FALSE(partyHits.empty());
    // Without the crit power a strike of this party deals at most a few
    // hundred; with it a thousand times that.
    EXPECT_GE(partyHits.front(), 10000);
}

TEST_F(DungeonRunDriverTest, AWholeRunRaisesOneEliteDropAKillPerRoomAndTheClassSounds) {
    Heard<std::shared_ptr<DropRequest>> drops(Asset<GameEventDropRequest>("SO_DropRequestGameEvent"));
    Heard<MetricCategory, int> kills(Asset<GameEventOfMetricCategoryAndInt>("SE_RequestIncrementMetricCategory"));
    Heard<std::string> classSounds(Asset<GameEventString>("SE_RequestPlayCharacterClassAttack"));
    Heard<> status(Asset<GameEvent>("SE_ActiveCombatStatusUpdated"));
    Heard<> completed(Asset<GameEvent>("SE_CurrentDungeonCompleted"));
    Fighting();
    // Steps until the run reports completion. The limit of 400 frames makes a run that never ends
    // fail on the count below instead of looping forever.
    for (int i = 0; i < 400 && completed.raises.empty(); ++i) {
        Frames(1);
    }
    ASSERT_EQ(completed.raises.size(), 1u);
    ASSERT_EQ(drops.raises.size(), 1u) << "one elite room in four";
    const DropRequest& drop = *std::get<0>(drops.raises.front());
    EXPECT_EQ(drop.DropTable, base->EliteDrop);
    EXPECT_EQ(drop.Tier, 3);
    EXPECT_EQ(drop.DropQuantity, 1);
    EXPECT_FALSE(drop.UsePlayerSlotProbability);
    EXPECT_EQ(drop.SourceInfo.SourceType, DropSource::Dungeon);
    EXPECT_EQ(drop.SourceInfo.SourceId, "DG_A");
    // Four rooms give four kills, each raised on its own with an amount of 1 rather than as one
    // sum at the end.
    ASSERT_EQ(kills.raises.size(), 4u);
    EXPECT_EQ(kills.raises.front(), std::make_tuple(MetricCategory::EnemiesKilled, 1));
    ASSERT_FALSE(classSounds.raises.empty());
    EXPECT_EQ(std::get<0>(classSounds.raises.front()), "Warrior");
    // The combat flag is still set once the run has completed, and its event came once for the
    // whole run, not once for each room.
    EXPECT_TRUE(Asset<BoolVariable>("SO_ActivelyInCombat").Value);
    EXPECT_EQ(status.raises.size(), 1u);
}

TEST_F(DungeonRunDriverTest, EachDeathPlaysItsSoundAndRecomputesTheGameSpeed) {
    Heard<bool> deaths(Asset<GameEventBool>("SE_RequestPlayPlayerDeath"));
    Heard<> speed(Asset<GameEvent>("SE_RequestUpdateCurrentTimescale"));
    Heard<> failed(Asset<GameEvent>("SE_DungeonFailed"));
    // The return to questing after the failure recomputes the speed too.
    std::size_t speedBeforeFailure = 0;
    // The count is taken inside the raise itself. Read after the loop, it could already hold the
    // recomputation that belongs to the return to questing.
    failed.onRaise = [&] { speedBeforeFailure = speed.raises.size(); };
    auto run = Started();
    Frames(1);
    // The start of the run recomputes it on its own.
    const std::size_t speedAtStart = speed.raises.size();
    // One member of three is made female so that the flag sent with the death sounds has to differ
    // between members.
    run->dungeonPartyMembers[1]->GenderFemale = true;
    // Every member is left with a single point of health and no Reg, so the party falls within the
    // frames allowed.
    for (const auto& member : run->dungeonPartyMembers) {
        Hp(*member).combatValue = 1;
        for (BaseStat& stat : member->stats) {
            if (stat.Stat == Stat::Reg) {
                stat.combatValue = 0;
            }
        }
    }
    // The enemy gets a million health so that the party can't clear the room before all three
    // members have died.
    for (BaseStat& stat : run->currentEncounter->ChosenEnemy->baseStats) {
        if (stat.Stat == Stat::HP) {
            stat.current = stat.max = 1000000;
        }
    }
    for (int i = 0; i < 300 && failed.raises.empty(); ++i) {
        Frames(1);
    }
    ASSERT_EQ(failed.raises.size(), 1u);
    ASSERT_EQ(deaths.raises.size(), 3u);
    int female = 0;
    // A raise is stored as a tuple of its arguments, here a single bool, which the binding
    // unpacks.
    for (const auto& [isFemale] : deaths.raises) {
        female += isFemale ? 1 : 0;
    }
    EXPECT_EQ(female, 1);
    // Three deaths account for three recomputations, once those of the start and of the failure
    // are left out of the count.
    EXPECT_EQ(speedBeforeFailure - speedAtStart, 3u);
}

TEST_F(DungeonRunDriverTest, TheCountdownIsShownAndItsEndStartsTheFight) {
    engine::Node& label = engine.GetScene().CreateRoot("Countdown");
    auto& countdown = label.AddComponent<CountdownTimer>();
    engine::AssetBinder forCountdown = binder.ForComponent(countdown.TypeName());
    countdown.Bind(forCountdown);
    // The timer is handed over before the run starts, so that the first room's countdown already
    // has something to show it.
    driver->CombatCountdownTimer = &countdown;
    Started();
    Frames(1);
    ASSERT_TRUE(driver->Engine());
    EXPECT_TRUE(countdown.TimerEnabled());
    EXPECT_EQ(countdown.TimerName(), "DungeonCombatTimer");
    EXPECT_EQ(countdown.CurrentSeconds(), 3);
    // All timers report their end on one event and are told apart by name. The end of a quest's
    // timer must leave the dungeon fight waiting; only the name the driver gave its own timer
    // starts it.
    Asset<GameEventString>("SE_TimerFinished").Raise("QuestCombatTimer");
    EXPECT_FALSE(driver->Engine()->combatStarted);
    Asset<GameEventString>("SE_TimerFinished").Raise("DungeonCombatTimer");
    EXPECT_TRUE(driver->Engine()->combatStarted);
}

TEST_F(DungeonRunDriverTest, ThePotionButtonsBuyAnEmptyStockAndUseAFullOne) {
    auto heal = Potion(PotionTypes::CombatHeal, 0);
    auto rage = Potion(PotionTypes::CombatDAM, 1);
    // The questing heal stands first and has five in stock. A search by kind alone would pick it
    // and use it, so the purchase expected below proves that the dungeon flag is looked at too.
    auto potions = std::make_shared<std::vector<std::shared_ptr<InstancedPotion>>>(
        std::vector<std::shared_ptr<InstancedPotion>>{Potion(PotionTypes::CombatHeal, 5), heal, rage});
    // The helper marks every potion for dungeons, so the flag is taken back from the first one
    // here.
    std::const_pointer_cast<vr::Potion>(potions->front()->Item)->DungeonExclusive = false;
    Asset<InstancedPotionListVariable>("SO_Potions").SetValues(potions);
    Heard<std::shared_ptr<InstancedPotion>> used(Asset<GameEventInstancedPotion>("SE_UseConsumablePotion"));
    std::vector<std::shared_ptr<InstancedPotion>> bought;
    // Purchases end in this list, so the test sees which potion the driver asked for without any
    // shop.
    driver->BuyPotion = [&](const std::shared_ptr<InstancedPotion>& potion) { bought.push_back(potion); };

    driver->OnPotionButtonSelected(PotionTypes::CombatHeal);
    EXPECT_TRUE(bought.empty()) << "no fight, no potion";
    auto run = Fighting();
    driver->OnPotionButtonSelected(PotionTypes::CombatHeal);
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_EQ(bought.front(), heal) << "the dungeon's heal, not the questing one";
    EXPECT_TRUE(used.raises.empty());
    // With one in stock the press raises a request to use the potion. The effect on the fight
    // waits for the separate event raised further down.
    driver->OnPotionButtonSelected(PotionTypes::CombatDAM);
    ASSERT_EQ(used.raises.size(), 1u);
    EXPECT_EQ(std::get<0>(used.raises.front()), rage);

    // The bookkeeping's answer reaches the fight: a heal restores the living.
    heal->Inventory->Stacks = 1;
    BaseStat& hp = Hp(*run->dungeonPartyMembers[1]);
    hp.combatValue = 1;
    Asset<GameEventInstancedPotion>("SE_ConsumablePotionUsed").Raise(heal);
    // A member brought down to 1 is back at the stat's current value, so the heal fills up
    // completely.
    EXPECT_EQ(hp.combatValue, hp.current);
    Asset<GameEventInstancedPotion>("SE_ConsumablePotionUsed").Raise(rage);
    // The potion's quantity of 2.0 becomes two turns of rage.
    EXPECT_EQ(driver->Engine()->RageActiveTurns, 2);
}

// The second ad boost adds a quarter to the party's defence while more than
// two hours of it are left at the server's time, and nothing before that time is known.
TEST_F(DungeonRunDriverTest, TheFightsDefenceBonusFollowsTheAdBoostsTimeLeft) {
    auto& player = Asset<FirebasePlayerDataVariable>("SO_FirebasePlayerData");
    auto status = std::make_shared<AdLadderStatus>();
    Asset<AdLadderStatusVariable>("SO_AdLadderStatus").SetValue(status);
    Started();
    Frames(1);
    ASSERT_TRUE(driver->Policy());
    // Asks the policy anew at each call, so later changes to the status or the server time show
    // without restarting the fight. On a base of 100 a quarter reads directly as 25.
    const auto bonus = [&] { return driver->Policy()->AdDefenseBoost(BigDecimal(100)).ToString(); };
    // Three hours are enough for the bonus, so the zero that follows can only come from the
    // missing server time.
    status->BoostExpires = std::time(nullptr) + 3 * 3600;
    EXPECT_EQ(bonus(), BigDecimal().ToString()) << "no server time yet";
    player.Value();
    player.ServerTimeOffsetSet = true;
    EXPECT_EQ(bonus(), BigDecimal(25).ToString());
    // The record is changed in place while the fight goes on. One hour is below the two-hour
    // limit, so the bonus falls from 25 back to nothing.
    status->BoostExpires = std::time(nullptr) + 3600;
    EXPECT_EQ(bonus(), BigDecimal().ToString()) << "an hour left is the first tier only";
}

TEST_F(DungeonRunDriverTest, TheFightTakesTheCurrentDifficulty) {
    QuestDifficulty hard;
    hard.DifficultyModifier = 3.0f;
    // The asset is given the address of the local record, which therefore has to outlive the
    // frames stepped here. It is set before the start so that the fight's context is built with
    // it.
    Asset<DifficultyVariable>("SO_CurrentDifficulty").Value = &hard;
    Started();
    Frames(1);
    ASSERT_TRUE(driver->Policy());
    EXPECT_FLOAT_EQ(driver->Policy()->Context().difficultyModifier, 3.0f);
}

}  // namespace
}  // namespace vr::test

namespace vr::test {
namespace {

// The page's countdown is the fight's from the page's making, so even the
// first room of a run resumed at start-up counts down instead of waiting
// for the fallback.
TEST_F(DungeonRunDriverTest, ThePagesCountdownCountsDownTheFirstRoom) {
    NavigationBuildOptions navigation;
    DungeonScreenOptions options;
    // The page gets a function that returns the driver, not the driver itself.
    options.Fight = [this] { return driver; };
    AddDungeonScreenMaker(navigation, binder, options);
    engine::Node& page = engine.GetScene().CreateRoot("DungeonsPage");
    // The page is made before the run starts, and nothing here assigns the timer to the driver. If
    // the countdown runs below, the page's making has connected the two.
    navigation.Makers[SubscreenName::DungeonsScreen](page);
    auto* screen = page.FindDeep("Dungeons")->GetComponent<DungeonListScreen>();
    ASSERT_NE(screen, nullptr);
    // No frame is stepped after the start, so the timer has to be running as soon as the run is
    // there.
    Started();
    ASSERT_TRUE(driver->Engine());
    CountdownTimer* countdown = screen->CombatCountdownTimer.Get();
    ASSERT_NE(countdown, nullptr);
    EXPECT_TRUE(countdown->TimerEnabled());
    EXPECT_EQ(countdown->TimerName(), "DungeonCombatTimer");
}

}  // namespace
}  // namespace vr::test
