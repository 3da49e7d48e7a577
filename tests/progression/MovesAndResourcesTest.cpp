/*
 * Checks how a class's move definitions become a character's moves and what changes them
 * afterwards: ordering and first allocation, levelling over time, returning points, unlocking with
 * gold, and the caps and amounts that limit spending. The fixtures stack: MovesTest fills the
 * class and binds the loader, MoveRowTest reduces that to one running move in a row widget, and
 * MovePurchaseTest adds a move with a price. State is shared through assets looked up by name, so
 * a test sets an asset and the widget, loader or handlers react to it. Events are raised on such
 * assets too, with Recorder capturing the answers. A row gets its move from MoveLoadedGameEvent,
 * so moves are loaded first and the event is raised after the row's index is set.
 */
#include "ProgressionFixture.h"
#include "common/Debug.h"
#include "platform/engine/Log.h"
#include "messages/records/MessageCategorizer.h"
#include "progression/InstancedMoveWidget.h"
#include "progression/MoveLoader.h"
#include "progression/ResourceAllocationHandlers.h"
#include "progression/ResourceInfoVariable.h"
#include "progression/StatTables.h"
#include "store/records/Products.h"

#include <gtest/gtest.h>

namespace vr::test {
namespace {

// Loading is left to each test, because what the character already holds decides whether the
// loader creates moves or binds saved ones.
class MovesTest : public ProgressionFixture {
protected:
    MovesTest() {
        loader.Bind(binder);
        // Listed out of order: the loader orders them by seconds per level.
        auto bought = MoveDefinition("Bought", 30, ResourceType::Stamina);
        // The price is what keeps this move locked after loading, although it has no prerequisite.
        bought->GoldCost = 100;
        auto chained = MoveDefinition("Chained", 20);
        // The prerequisite is given by id and comes later in the list, so the link can't depend on
        // the list order.
        chained->RequiresMoveId = "First";
        // Takes 20 seconds like Chained and is listed after it; the expected result keeps the two
        // in that order.
        auto tie = MoveDefinition("Tie", 20);
        charClass->Moves = {bought, chained, MoveDefinition("First", 10, ResourceType::Stamina), tie};
    }

    // Returns the ids in the character's own order, so a single comparison checks membership,
    // order and duplicates.
    std::vector<std::string> MoveIds() const {
        std::vector<std::string> ids;
        for (const auto& move : character->moves) {
            ids.push_back(move->MoveId);
        }
        return ids;
    }

    MoveLoader loader;
};

TEST_F(MovesTest, ANewCharacterGetsTheClassMovesInOrderWithTheFirstAllocation) {
    loader.LoadCharacterMoves();
    // Sorted by seconds: 10, then the two at 20, then 30.
    EXPECT_EQ(MoveIds(), (std::vector<std::string>{"First", "Chained", "Tie", "Bought"}));
    const auto& moves = character->moves;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        // The index must equal the position, because move events carry it and a row selects its
        // move by it.
        EXPECT_EQ(moves[i]->MoveIndex, static_cast<int>(i));
        EXPECT_EQ(moves[i]->BaseAbility->KeyId, moves[i]->MoveId);
        // This holds for First too: the points it receives on loading don't raise its level.
        EXPECT_EQ(moves[i]->CurrentLevel, 0);
    }
    // First uses stamina, so its 50 points must also appear as spent stamina. The two numbers move
    // together, and a change to one without the other would break the balance.
    EXPECT_EQ(moves[0]->ResourceAllocated, 50);
    EXPECT_EQ(character->StaminaInfo.spent, 50);
    EXPECT_EQ(character->ManaInfo.spent, 0);
    EXPECT_TRUE(moves[0]->IsUnlocked);
    EXPECT_FALSE(moves[1]->IsUnlocked);  // needs another move first
    EXPECT_TRUE(moves[2]->IsUnlocked);
    EXPECT_FALSE(moves[3]->IsUnlocked);  // costs gold
    // Requires is a weak link, hence the lock. It must lead to the character's own instance of
    // First, whose level is what gets tested later, and not to the shared definition.
    EXPECT_EQ(moves[1]->Requires.lock(), moves[0]);
    EXPECT_TRUE(character->StaminaInfo.unlocked);
    EXPECT_TRUE(character->ManaInfo.unlocked);
    EXPECT_EQ(Asset<CombatModeVariable>("SO_CurrentCombatMode").Value(), CombatMode::Questing);
}

TEST_F(MovesTest, SavedMovesBindByPositionAndAMismatchedIdIsLogged) {
    engine::Log::Capture log;
    // Position 1 has an id that doesn't match the class, and position 4 lies beyond the four
    // definitions.
    for (const char* id : {"First", "Renamed", "Tie", "Bought", "Extra"}) {
        auto saved = std::make_shared<InstancedMove>();
        saved->MoveId = id;
        saved->CurrentLevel = 4;
        character->moves.push_back(saved);
    }
    loader.LoadCharacterMoves();
    // Binding overwrites the saved id with the definition's, so Renamed becomes Chained. Extra has
    // no definition at its position and is kept under its own id instead of being dropped.
    EXPECT_EQ(MoveIds(), (std::vector<std::string>{"First", "Chained", "Tie", "Bought", "Extra"}));
    // Progress belongs to the position: the saved level survives the change of id.
    EXPECT_EQ(character->moves[1]->CurrentLevel, 4);
    // A surplus saved move has an empty BaseAbility, so code walking the list has to allow for
    // that.
    EXPECT_FALSE(character->moves[4]->BaseAbility);
    // Nothing allocated again for saved moves, and nothing allocated in the save.
    EXPECT_EQ(character->StaminaInfo.spent, 0);
    // The switch to Questing accompanies the first allocation, and none was made here.
    EXPECT_EQ(Asset<CombatModeVariable>("SO_CurrentCombatMode").Value(), CombatMode::NonCombat);
    EXPECT_TRUE(log.Contains("saved move Renamed at position 1 is bound to Chained"));
    EXPECT_FALSE(log.Contains("saved move First"));
}

TEST_F(MovesTest, AnotherCharactersMovesDoNotChangeTheCombatMode) {
    auto other = NewCharacter("PlayerCharacter2");
    // An explicit argument loads that character instead of the active one. Its moves are created
    // as usual, but the combat mode is tied to the active character and stays as it was.
    loader.LoadCharacterMoves(other);
    EXPECT_EQ(other->moves.size(), 4u);
    EXPECT_EQ(Asset<CombatModeVariable>("SO_CurrentCombatMode").Value(), CombatMode::NonCombat);
    // Without a class there are no definitions to create moves from, so the list has to stay empty
    // and the call must not fail.
    other->CharClass.reset();
    other->moves.clear();
    loader.LoadCharacterMoves(other);
    EXPECT_TRUE(other->moves.empty());
}

TEST_F(MovesTest, MoveLevelsCountAndFactor) {
    loader.LoadCharacterMoves();
    character->moves[0]->CurrentLevel = 3;
    character->moves[2]->CurrentLevel = 4;
    Version().PowerRatingConfig.MoveFactorModifier = 2.0f;
    // Levels 3 and 4 add up to 7, and the modifier 2 makes the factor 14.
    EXPECT_EQ(loader.CurrentMoveFactor(), BigDecimal(14));
    // Computing the factor also publishes the plain level total, before the modifier, for readers
    // of this asset.
    EXPECT_EQ(Asset<QMBigIntegerVariable>("SO_MovesLevelsCount").Value->ValueString, "7");
}

TEST_F(MovesTest, ReallocationReturnsThePointsOfOneResourceOnly) {
    loader.LoadCharacterMoves();
    auto& mana = Asset<ResourceInfoVariable>("SO_ResourceInfo_Mana");
    mana.SetFrom(character);
    auto& moves = character->moves;
    moves[1]->ResourceAllocated = 30;  // a mana move
    // A level above zero beside the 30 points shows that returning points does not undo progress.
    moves[1]->CurrentLevel = 4;
    character->ManaInfo.spent = 30;
    ResourceAllocationHandlers handlers;
    handlers.Bind(binder);
    // Recorders start after loading, so they count just what the reallocation itself raises.
    Recorder<int, std::shared_ptr<InstancedMove>> reloaded(
        Asset<GameEventIntAndInstancedMove>("MoveLoadedGameEvent"));
    Recorder<bool> success(Asset<GameEventBool>("SE_ResourcReallocateSuccess"));
    handlers.OnRequestResourceReallocate(ResourceType::Mana);
    EXPECT_EQ(character->ManaInfo.spent, 0);
    EXPECT_EQ(moves[1]->ResourceAllocated, 0);
    EXPECT_EQ(moves[1]->CurrentLevel, 4);
    // Chained was locked by its prerequisite on loading, yet at level 4 it comes out unlocked and
    // purchased. Tie, also a mana move but at level 0, is not marked purchased.
    EXPECT_TRUE(moves[1]->IsUnlocked && moves[1]->IsPurchased);
    EXPECT_FALSE(moves[2]->IsPurchased);
    EXPECT_EQ(moves[0]->ResourceAllocated, 50);  // stamina stays
    // One reload for each mana move, at positions 1 and 2, including Tie, which had no points to
    // return. The stamina moves at 0 and 3 are not announced.
    ASSERT_EQ(reloaded.raises.size(), 2u);
    EXPECT_EQ(std::get<0>(reloaded.raises[0]), 1);
    EXPECT_EQ(std::get<0>(reloaded.raises[1]), 2);
    ASSERT_EQ(success.raises.size(), 1u);
    EXPECT_TRUE(std::get<0>(success.raises[0]));
}

TEST_F(MovesTest, AllocationChoicesGoToTheSettingsRecord) {
    auto& settings = Asset<PlayerSettingsVariable>("SO_PlayerSettings");
    // The handlers write into the record held by the variable, so one has to be in place before
    // they are called.
    settings.Value = std::make_shared<VaultreachPlayerSettings>();
    ResourceAllocationHandlers handlers;
    handlers.Bind(binder);
    handlers.OnResourceAllocAmountUpdated(ResourceAmountType::FiftyPercent);
    handlers.OnNumericalResourceAllocAmountUpdated(NumericalResourceAmountType::Hundred);
    // The percentage choice and the numerical choice are stored in separate fields, so setting one
    // must leave the other intact.
    EXPECT_EQ(settings.Value->ResourceAllocationAmount, ResourceAmountType::FiftyPercent);
    EXPECT_EQ(settings.Value->NumericalResourceAllocAmount, NumericalResourceAmountType::Hundred);
}

class ResourceCapTest : public ProgressionFixture {};

TEST_F(ResourceCapTest, StaminaCapAddsThePartyAndHeroClassBuffs) {
    auto& stamina = Asset<ResourceInfoVariable>("SO_ResourceInfo_Stanima");
    stamina.ResourceType = ResourceType::Stamina;
    stamina.SO_CharacterParty = &Asset<CharacterPartyVariable>("SO_CharacterParty");
    stamina.SO_ActivePlayerCharacter =
        &Asset<ValueVariable<std::shared_ptr<PlayerCharacter>>>("SO_ActivePlayerCharacter");
    // No record has been set yet, and the cap then reads as 0.
    EXPECT_EQ(stamina.ComputedMax(), 0);
    stamina.SetFrom(character);
    // Changed after SetFrom and still seen by the cap: the record refers to the character's live
    // data and is not a snapshot. The sum is 100 + 20 = 120.
    character->StaminaInfo.max = 100;
    party->StaminaCapBuff = 20;
    // A large decoy: if the mana buff leaked into the stamina cap, the result would be far from
    // 120.
    party->ManaCapBuff = 999;
    EXPECT_EQ(stamina.ComputedMax(), 120);
    auto hero = std::make_shared<HeroClass>();
    hero->StaminaCapBuff = 5;
    // A hero class brings its own buff on top of the party's, so 120 + 5 = 125.
    character->CharClass = hero;
    EXPECT_EQ(stamina.ComputedMax(), 125);

    // The return value tells whether the bonus applies. For stamina the Vigor bonus of 7 counts,
    // giving 125 + 7 = 132.
    struct Vigor : IResourceCapSpecials {
        bool CalculateVigor(std::int32_t& bonus) const override {
            bonus = 7;
            return true;
        }
        bool CalculateWisdom(std::int32_t& bonus) const override {
            bonus = 0;
            return false;
        }
    } vigor;
    stamina.SO_SpecialsCalculator = &vigor;
    EXPECT_EQ(stamina.ComputedMax(), 132);
    // A missing party makes the whole cap 0; it doesn't merely take away the party's 20.
    stamina.SO_CharacterParty->Value.reset();
    EXPECT_EQ(stamina.ComputedMax(), 0);
}

TEST_F(ResourceCapTest, TheRecordOutlivesAReplacedCharacter) {
    auto& mana = Asset<ResourceInfoVariable>("SO_ResourceInfo_Mana");
    mana.SetFrom(character);
    character->ManaInfo.earned = 12;
    std::weak_ptr<PlayerCharacter> old = character;
    // Drops the fixture's reference, and the next line drops the asset's. The character must still
    // be alive, since mana.Value points at its ManaInfo and would otherwise dangle.
    character.reset();
    Asset<ValueVariable<std::shared_ptr<PlayerCharacter>>>("SO_ActivePlayerCharacter").Value.reset();
    EXPECT_FALSE(old.expired());
    EXPECT_EQ(mana.Value->earned, 12);
}

TEST(SelectedResourceEnum, AmountsOfEveryChoice) {
    SelectedResourceEnum choice;
    choice.CurrentAllocationType = ResourceAllocationType::Percent;
    // Percentages are cut down to whole points: 10% of 9 is 0.9 and gives 0, 10% of 95 is 9.5 and
    // gives 9, half of 7 gives 3. A small balance can therefore yield a tap of nothing.
    const struct {
        ResourceAmountType type;
        std::int32_t balance;
        std::int32_t amount;
    } percent[] = {{ResourceAmountType::One, 9, 1},         {ResourceAmountType::TenPercent, 9, 0},
                   {ResourceAmountType::TenPercent, 95, 9}, {ResourceAmountType::FiftyPercent, 7, 3},
                   {ResourceAmountType::Max, 0, 0},         {ResourceAmountType::Max, 41, 41}};
    for (const auto& c : percent) {
        choice.CurrentSelection = c.type;
        EXPECT_EQ(choice.AmountFor(c.balance), c.amount) << static_cast<int>(c.type) << " of " << c.balance;
    }
    choice.CurrentAllocationType = ResourceAllocationType::Numerical;
    // Numerical amounts are fixed and ignore the balance, except Max, which takes all 333.
    const struct {
        NumericalResourceAmountType type;
        std::int32_t amount;
    } numerical[] = {{NumericalResourceAmountType::One, 1},
                     {NumericalResourceAmountType::Ten, 10},
                     {NumericalResourceAmountType::Fifty, 50},
                     {NumericalResourceAmountType::Hundred, 100},
                     {NumericalResourceAmountType::Max, 333}};
    for (const auto& c : numerical) {
        choice.CurrentNumericalSelection = c.type;
        EXPECT_EQ(choice.AmountFor(333), c.amount);
    }
    // An allocation type outside the known ones must yield 0, so a bad stored value spends
    // nothing.
    choice.CurrentAllocationType = static_cast<ResourceAllocationType>(7);
    EXPECT_EQ(choice.AmountFor(333), 0);

    VaultreachPlayerSettings settings;
    settings.ResourceAllocationType = ResourceAllocationType::Percent;
    settings.ResourceAllocationAmount = ResourceAmountType::TenPercent;
    // The copy has to bring the allocation type along with the amount. The choice still holds the
    // invalid type from above, which would give 0 instead of 9.
    choice.CopyFrom(settings);
    EXPECT_EQ(choice.AmountFor(95), 9);
}

// One stamina move at level 1 with one point in it, already handed to the row, so the tests can
// start with a tick or a tap.
class MoveRowTest : public MovesTest {
protected:
    MoveRowTest() : row(AddComponent<InstancedMoveWidget>("Row")) {
        row.MoveIndex = 0;
        // Each tap on the row's add button now stands for 10 points.
        Asset<SelectedResourceEnum>("CurrentResourceAmount").CurrentNumericalSelection =
            NumericalResourceAmountType::Ten;
        Version().MovesConfig.MovePaceFactor = 0.0f;
        // Replaces the four base definitions before anything is loaded, so the character ends up
        // with a single move at position 0.
        charClass->Moves = {MoveDefinition("First", 10, ResourceType::Stamina)};
        loader.LoadCharacterMoves();
        move = character->moves[0];
        move->ResourceAllocated = 1;
        move->CurrentLevel = 1;
        // Raised after the index and the move's values are set, because this event is what gives
        // the row its move. The 0 matches row.MoveIndex.
        Asset<GameEventIntAndInstancedMove>("MoveLoadedGameEvent").Raise(0, move);
    }

    // The row is a component held by reference, while the move is shared with the character, so
    // tests can read changes on either path.
    InstancedMoveWidget& row;
    std::shared_ptr<InstancedMove> move;
};

TEST_F(MoveRowTest, AMoveLevelsOnceItsTimeHasRunAndDropsTheSurplus) {
    Recorder<> levelled(Asset<GameEvent>("MoveLeveledUpGameEvent"));
    Recorder<MetricCategory, int> metric(
        Asset<GameEventOfMetricCategoryAndInt>("SE_RequestIncrementMetricCategory"));
    // One second short of the move's 10, so the time is only accumulated.
    row.Tick(9.0f);
    EXPECT_EQ(move->CurrentLevel, 1);
    // One long frame: still a single level, and the clock starts again at 0.
    row.Tick(100.0f);
    // The clock had reached 109 seconds, far past the threshold, but a tick grants at most one
    // level and the rest is discarded. Carrying it over would let a long pause pay out several
    // levels.
    EXPECT_EQ(move->CurrentLevel, 2);
    // The highest level follows the current one upwards.
    EXPECT_EQ(move->HighestLevel, 2);
    EXPECT_EQ(row.AccumulatedTime(), 0.0f);
    EXPECT_EQ(levelled.raises.size(), 1u);
    ASSERT_EQ(metric.raises.size(), 1u);
    EXPECT_EQ(std::get<0>(metric.raises[0]), MetricCategory::MoveLevels);
}

TEST_F(MoveRowTest, NothingLevelsWithoutDexterityOrAfterAReset) {
    // Removes Dexterity, without which even 100 seconds bring no level.
    character->computedStats.clear();
    row.Tick(100.0f);
    EXPECT_EQ(move->CurrentLevel, 1);
    // Dexterity is put back first, so that the reset alone explains why the second tick does
    // nothing.
    character->computedStats.emplace_back(Stat::Dex);
    Asset<GameEvent>("SE_RequestResetMoves").Raise();
    row.Tick(100.0f);
    EXPECT_EQ(move->CurrentLevel, 1);
    // The reset detaches the row from its move; it stays idle until a move is loaded again.
    EXPECT_FALSE(row.Loaded());
}

TEST_F(MoveRowTest, TheFirstAllocationOnALevelZeroMoveLevelsItAtOnce) {
    move->CurrentLevel = 0;
    move->ResourceAllocated = 0;
    // Stamina is unlocked, with 25 points to spend and none spent, enough for two taps of 10 but
    // not three.
    character->StaminaInfo = {true, 0, 25, 100};
    Recorder<> levelled(Asset<GameEvent>("MoveLeveledUpGameEvent"));
    row.OnAddResourceClicked();
    EXPECT_EQ(move->ResourceAllocated, 10);
    EXPECT_EQ(character->StaminaInfo.spent, 10);
    // No tick has run: leaving level 0 comes from the allocation itself.
    EXPECT_EQ(move->CurrentLevel, 1);
    EXPECT_EQ(levelled.raises.size(), 1u);
    EXPECT_EQ(Asset<CombatModeVariable>("SO_CurrentCombatMode").Value(), CombatMode::Questing);
    row.OnAddResourceClicked();
    // 5 left: a tap of 10 is more than the balance and does nothing.
    row.OnAddResourceClicked();
    EXPECT_EQ(move->ResourceAllocated, 20);
    // The second tap added points to a move already at level 1, so it raised no further level
    // event.
    EXPECT_EQ(levelled.raises.size(), 1u);
}

TEST_F(MoveRowTest, AFreeMoveUnlocksItselfAndItsResource) {
    move->IsUnlocked = false;
    character->StaminaInfo.unlocked = false;
    // This query changes state: asking about a move without a price unlocks both the move and the
    // resource it uses.
    EXPECT_TRUE(row.GetIsUnlockled());
    EXPECT_TRUE(move->IsUnlocked);
    EXPECT_TRUE(character->StaminaInfo.unlocked);
}

TEST_F(MoveRowTest, AChainedMoveBecomesPurchasableOnceItsPrerequisiteLevelIsReached) {
    auto first = MoveDefinition("First", 10, ResourceType::Stamina);
    auto second = MoveDefinition("Second", 20);
    second->RequiresMoveId = "First";
    second->AtLevel = 5;
    second->GoldCost = 10;
    charClass->Moves = {first, second};
    // The old list must go first, or the loader would bind the existing move by position instead
    // of creating a new set.
    character->moves.clear();
    loader.LoadCharacterMoves();
    // Set before the event, so that the raise for position 1 is meant for this row.
    row.MoveIndex = 1;
    Asset<GameEventIntAndInstancedMove>("MoveLoadedGameEvent").Raise(1, character->moves[1]);
    Recorder<std::shared_ptr<MessageCategorizer>> notices(
        Asset<GameEventOfMessageCategorizer>("SE_AddMessageForNotification"));
    EXPECT_FALSE(row.CanPurchaseMove());
    // Exactly the required level, which is enough: the test is "at least 5".
    character->moves[0]->CurrentLevel = 5;
    row.Tick(0.1f);
    row.Tick(0.1f);
    // Two ticks but one notice: it's sent when the move becomes purchasable and isn't repeated
    // while that stays true.
    ASSERT_EQ(notices.raises.size(), 1u);
    const auto& notice = std::get<0>(notices.raises[0]);
    EXPECT_EQ(notice->Category, MessageCategory::Notification);
    EXPECT_EQ(notice->SubCategory, MessageSubCategory::Move);
    EXPECT_EQ(notice->DisplayReferenceId, "Second");
    character->moves[1]->IsPurchased = true;
    // A purchased move is no longer on offer, although its prerequisite is still met.
    EXPECT_FALSE(row.CanPurchaseMove());
}

// Points the row at a move costing 300 while the balance is 1000 - 800 = 200, so the default state
// is 100 gold short.
class MovePurchaseTest : public MoveRowTest {
protected:
    MovePurchaseTest() {
        auto first = MoveDefinition("First", 10, ResourceType::Stamina);
        auto bought = MoveDefinition("Bought", 20);
        bought->GoldCost = 300;
        charClass->Moves = {first, bought};
        character->moves.clear();
        loader.LoadCharacterMoves();
        bought_ = character->moves[1];
        row.MoveIndex = 1;
        Asset<GameEventIntAndInstancedMove>("MoveLoadedGameEvent").Raise(1, bought_);
        Gold("SO_GoldEarned", 1000);
        Gold("SO_GoldSpent", 800);
        // Stands in for the shortfall dialog. It captures the fixture, so the callback may only
        // run while the fixture lives.
        row.OpenInsufficientFunds = [this](const BigInteger& amount, PurchaseCurrency currency) {
            shortfalls.push_back(amount);
            EXPECT_EQ(currency, PurchaseCurrency::Gold);
        };
    }

    // Puts a new number object into the asset rather than altering the one it held.
    void Gold(const std::string& name, int amount) {
        Asset<QMBigIntegerVariable>(name).Value = std::make_shared<QMBigInteger>(BigInteger(amount));
    }

    std::shared_ptr<InstancedMove> bought_;
    std::vector<BigInteger> shortfalls;
};

TEST_F(MovePurchaseTest, ShortOfGoldOpensTheShortfallAndAsksForNoPurchase) {
    Recorder<std::shared_ptr<Purchase>> requests(Asset<GameEventPurchase>("SE_PurchaseRequest"));
    row.OnPurchaseWithGold();
    EXPECT_TRUE(requests.raises.empty());
    // The dialog receives the missing part, 300 - 200 = 100, not the full price.
    EXPECT_EQ(shortfalls, std::vector<BigInteger>{BigInteger(100)});
    Gold("SO_GoldSpent", 2000);  // more spent than earned reads as no gold at all
    // The balance is held at 0 instead of going to -1000; otherwise the next shortfall would be
    // 1300 rather than 300.
    EXPECT_EQ(row.GoldBalance(), BigInteger(0));
    row.OnPurchaseWithGold();
    EXPECT_EQ(shortfalls.back(), BigInteger(300));
}

TEST_F(MovePurchaseTest, APaidPurchaseUnlocksTheMoveAndItsResourceAndWithdrawsTheNotice) {
    // Leaves 1000 gold, so the price of 300 is covered and a request goes out.
    Gold("SO_GoldSpent", 0);
    // Bought uses mana, so its purchase has to unlock that resource as well.
    character->ManaInfo.unlocked = false;
    Recorder<std::shared_ptr<Purchase>> requests(Asset<GameEventPurchase>("SE_PurchaseRequest"));
    Recorder<std::shared_ptr<MessageCategorizer>> withdrawn(
        Asset<GameEventOfMessageCategorizer>("SE_RequestRemoveMessageByCategorizer"));
    row.OnPurchaseWithGold();
    ASSERT_EQ(requests.raises.size(), 1u);
    const std::shared_ptr<Purchase> purchase = std::get<0>(requests.raises[0]);
    EXPECT_EQ(purchase->Currency, PurchaseCurrency::Gold);
    EXPECT_EQ(purchase->LongAmount, 300);
    ASSERT_TRUE(purchase->Product);
    EXPECT_EQ(purchase->Product->VaultreachProductType(), VaultreachProductTypes::Unlock);

    // Another row's answer is not this row's.
    auto other = std::make_shared<Purchase>(*purchase);
    // The copy matches in every field and even reports success, yet it is ignored. The row
    // recognises its own request by the object, not by its contents.
    other->PurchaseSuccess = true;
    Asset<GameEventPurchase>("SE_PurchaseRequestSuccess").Raise(other);
    EXPECT_FALSE(bought_->IsUnlocked);

    // The flag must be set before the event, since the row reads it while handling the raise.
    purchase->PurchaseSuccess = true;
    Asset<GameEventPurchase>("SE_PurchaseRequestSuccess").Raise(purchase);
    EXPECT_TRUE(bought_->IsUnlocked);
    EXPECT_TRUE(bought_->IsPurchased);
    EXPECT_TRUE(character->ManaInfo.unlocked);
    // The earlier "can be purchased" notice is taken back once, as it no longer applies.
    ASSERT_EQ(withdrawn.raises.size(), 1u);
    EXPECT_EQ(std::get<0>(withdrawn.raises[0])->SubCategory, MessageSubCategory::Move);
    EXPECT_TRUE(shortfalls.empty());
}

TEST_F(MovePurchaseTest, ARefusedPurchaseLeavesTheMoveLockedAndOpensTheShortfall) {
    Recorder<std::shared_ptr<Purchase>> requests(Asset<GameEventPurchase>("SE_PurchaseRequest"));
    Gold("SO_GoldSpent", 0);
    row.OnPurchaseWithGold();
    ASSERT_EQ(requests.raises.size(), 1u);
    // The balance falls to 100 between the request and the answer.
    Gold("SO_GoldSpent", 900);  // spent elsewhere before the payment
    // The flag is still unset, and the row goes by it despite the event's name: nothing is
    // unlocked, and the shortfall is worked out afresh as 300 - 100 = 200.
    Asset<GameEventPurchase>("SE_PurchaseRequestSuccess").Raise(std::get<0>(requests.raises[0]));
    EXPECT_FALSE(bought_->IsUnlocked);
    EXPECT_FALSE(bought_->IsPurchased);
    EXPECT_EQ(shortfalls, std::vector<BigInteger>{BigInteger(200)});
}

TEST(StatTables, EveryStatHasItsColourIconAndTerm) {
    EXPECT_EQ(StatColor::GetStatColor(Stat::Str), StatColor::GetStatColor(Stat::Dam));
    // NotSet is fully transparent, so it draws nothing.
    EXPECT_EQ(StatColor::GetStatColor(Stat::NotSet), (ui::Color{0, 0, 0, 0}));
    // Colour channels are stored as fractions of 255.
    EXPECT_FLOAT_EQ(StatColor::GetStatColor(Stat::Con).g, 173.0f / 255.0f);
    EXPECT_EQ(StatIconFilename::GetStatIconFilename(Stat::Lck), "Luck Icon");
    EXPECT_EQ(StatIconFilename::GetStatIconFilename(Stat::NotSet), "");
    EXPECT_EQ(StatLocalizedString::GetLocalizedTermForStat(Stat::HP), "Hit Points");
    // A value without an entry gives an empty term instead of failing.
    EXPECT_EQ(StatLocalizedString::GetLocalizedTermForStat(static_cast<Stat>(9)), "");
}

}  // namespace
}  // namespace vr::test
