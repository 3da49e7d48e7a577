// Milestones, the three hunts on offer, beginning, completing and redeeming
// a hunt, and the guards of the load chain.

#include "HuntFixture.h"

#include "gear/records/InstancedItem.h"

#include <algorithm>
#include <set>

namespace vr::test {
namespace {

// Begin goes through the event a player's choice would raise, while Redeem calls the manager
// directly. Finished writes straight into the party's history, so a test can set up past hunts
// without playing them.
class HuntChoicesTest : public HuntFixture {
protected:
    // Looks each offered id up in the catalogue and collects its primary motivation in offer
    // order. An id missing from SO_Hunts adds nothing, so the result is then shorter than the
    // offer.
    std::vector<Motivation> OfferedPrimaries() {
        std::vector<Motivation> out;
        for (const auto& id : party->huntChoiceOptions) {
            for (const auto& h : *Asset<HuntListVariable>("SO_Hunts").Values()) {
                if (h->KeyId == id) {
                    out.push_back(h->PrimaryMotivation);
                }
            }
        }
        return out;
    }
    void Begin(const std::string& id) { Asset<GameEventOfT<std::string>>("SE_RequestBeginHunt").Raise(id); }
    // The task must be complete on return, since no test here runs engine frames to finish it
    // later. A failing ASSERT leaves only this helper; the test itself goes on.
    void Redeem() {
        auto task = hunts->OnRedeemHuntRewardsAsync();
        ASSERT_TRUE(task.IsCompleted());
    }
    // Sets only the id, the flag and the completion stamp. Item stays unset, and the id need not
    // be in the catalogue.
    void Finished(const std::string& id, std::int64_t completed) {
        auto done = std::make_shared<InstancedHunt>();
        done->KeyId = id;
        done->completed = true;
        done->CompletedDateSeconds = completed;
        party->huntsCompleted.push_back(done);
    }
};

TEST_F(HuntChoicesTest, TheFirstOfferHasThreeHuntsOfDifferentPrimaryMotivations) {
    AddMilestone("MS_Level3", MilestoneCategory::CharacterLevel, 3);
    AddHunt("H1", Motivation::Honor, Motivation::Glory);
    AddHunt("H2", Motivation::Honor, Motivation::Blood);
    AddHunt("G1", Motivation::Glory, Motivation::Honor);
    AddHunt("B1", Motivation::Blood, Motivation::Plunder);
    AddHunt("P1", Motivation::Plunder, Motivation::Honor);
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        random.Seed(seed);
        // Offer does not empty the old options, so they are cleared here for the checks to see
        // only what this seed produced.
        party->huntChoiceOptions.clear();
        Offer();
        const auto primaries = OfferedPrimaries();
        ASSERT_EQ(primaries.size(), 3u) << seed;
        // H1 and H2 share Honor, so five hunts carry four primaries. An offer holding both would
        // still have three entries but a set of only two.
        EXPECT_EQ(std::set<Motivation>(primaries.begin(), primaries.end()).size(), 3u) << seed;
        // The list asset is never cleared by the test, so staying at three over twenty rounds
        // means each offer replaces its content instead of adding to it.
        EXPECT_EQ(Asset<HuntListVariable>("SO_HuntChoiceOptions").Values()->size(), 3u);
    }
}

TEST_F(HuntChoicesTest, TheFirstOfferedHuntContinuesTheLastFinishedHuntsMotivation) {
    AddMilestone("MS_Level3", MilestoneCategory::CharacterLevel, 3);
    AddHunt("Done1", Motivation::Glory, Motivation::Honor);
    AddHunt("Done2", Motivation::Blood, Motivation::Honor);
    AddHunt("G2", Motivation::Glory, Motivation::Justice);
    AddHunt("X1", Motivation::Honor, Motivation::Glory);
    AddHunt("X2", Motivation::Justice, Motivation::Revenge);
    AddHunt("X3", Motivation::Plunder, Motivation::Adventure);
    // Done1 is the latest by stamp, 200 against 100, and also by position, so Glory is the
    // motivation to continue. G2 is the one unfinished hunt with Glory as its primary.
    Finished("Done2", 100);
    Finished("Done1", 200);
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
        random.Seed(seed);
        party->huntChoiceOptions.clear();
        Offer();
        ASSERT_FALSE(party->huntChoiceOptions.empty());
        EXPECT_EQ(party->huntChoiceOptions.front(), "G2") << seed;
        // Done1 has Glory as its primary too, so only its being finished keeps it out of the
        // offer.
        EXPECT_EQ(std::count(party->huntChoiceOptions.begin(), party->huntChoiceOptions.end(), "Done1"), 0);
    }
    // Without a primary match, a secondary one comes first.
    Asset<HuntListVariable>("SO_Hunts").Values()->erase(Asset<HuntListVariable>("SO_Hunts").Values()->begin() + 2);
    party->huntChoiceOptions.clear();
    Offer();
    // The erased index 2 was G2, after Done1 and Done2. The one Glory primary left is the finished
    // Done1, so X1 leads through its secondary Glory.
    EXPECT_EQ(party->huntChoiceOptions.front(), "X1");
}

TEST_F(HuntChoicesTest, FewerThanThreeLeftAreAllOfferedAndNoneLeftOffersNothing) {
    AddMilestone("MS_Level3", MilestoneCategory::CharacterLevel, 3);
    AddHunt("A", Motivation::Honor, Motivation::Glory);
    AddHunt("B", Motivation::Glory, Motivation::Honor);
    Offer();
    EXPECT_EQ(party->huntChoiceOptions.size(), 2u);
    Finished("A", 10);
    Finished("B", 20);
    // With both hunts finished the next offer must come out empty, which shows only if the two
    // options of the first offer are gone beforehand.
    party->huntChoiceOptions.clear();
    Offer();
    EXPECT_TRUE(party->huntChoiceOptions.empty());
}

TEST_F(HuntChoicesTest, WithMaxHuntsCompletedACompletedMilestoneOffersNothing) {
    AddMilestone("MS_Level3", MilestoneCategory::CharacterLevel, 3);
    AddHunt("A", Motivation::Honor, Motivation::Glory);
    Asset<VersionConfigVariable>("SO_VersionConfig").Value->HuntConfig.MaxHunts = 1;
    // This id is not in the catalogue, yet it counts towards the cap: one finished hunt reaches
    // MaxHunts of 1, so A is withheld although it was never played.
    Finished("Other", 5);
    Offer();
    EXPECT_TRUE(party->huntChoiceOptions.empty());
}

TEST_F(HuntChoicesTest, ALevelUpReachingTheMilestoneOffersHuntsAndAnotherCharacterCounts) {
    AddMilestone("MS_Level3", MilestoneCategory::CharacterLevel, 3);
    AddHunt("A", Motivation::Honor, Motivation::Glory);
    // Loads directly instead of through Offer, which would mark the milestone completed and skip
    // the level check under test.
    hunts->LoadHuntInfo(nullptr);
    ASSERT_EQ(party->milestoneProgress.size(), 1u);
    const auto progress = party->milestoneProgress.front();
    // The only character is level 1 and the target is 3, so processing has to leave the entry
    // open.
    ASSERT_TRUE(hunts->ProcessMilestone(progress).IsCompleted());
    EXPECT_FALSE(progress->Completed);
    // A hero above the target completes it while the active character is below.
    auto hero = std::make_shared<PlayerCharacter>();
    hero->CurrentLevel = 4;
    party->heroes.push_back(hero);
    ASSERT_TRUE(hunts->ProcessMilestone(progress).IsCompleted());
    EXPECT_TRUE(progress->Completed);
    EXPECT_TRUE(progress->HuntChoicesGenerated);
    EXPECT_EQ(party->huntChoiceOptions, std::vector<std::string>{"A"});
}

TEST_F(HuntChoicesTest, AllLoadoutRarityNeedsEverySlotFromHeadToTrinket) {
    // For this category the milestone's quantity carries a rarity, cast to int, instead of a
    // count.
    AddMilestone("MS_Rare", MilestoneCategory::AllLoadoutRarity, static_cast<int>(Rarity::Rare));
    hunts->LoadHuntInfo(nullptr);
    const auto progress = party->milestoneProgress.front();
    // Steps through the slots by number, so it relies on Head to Ring being consecutive enum
    // values with Trinket outside that range. All items are Epic, above the Rare target, so the
    // empty trinket slot alone holds the milestone back.
    for (int slot = static_cast<int>(LootSlot::Head); slot <= static_cast<int>(LootSlot::Ring); ++slot) {
        auto item = std::make_shared<InstancedItem>();
        item->Slot = static_cast<LootSlot>(slot);
        item->Rarity = Rarity::Epic;
        character->gearLoadout.push_back(item);
    }
    ASSERT_TRUE(hunts->ProcessMilestone(progress).IsCompleted());
    EXPECT_FALSE(progress->Completed);
    auto trinket = std::make_shared<InstancedItem>();
    trinket->Slot = LootSlot::Trinket;
    // Exactly the target rarity, which shows that the comparison includes the target itself.
    trinket->Rarity = Rarity::Rare;
    character->gearLoadout.push_back(trinket);
    ASSERT_TRUE(hunts->ProcessMilestone(progress).IsCompleted());
    EXPECT_TRUE(progress->Completed);
}

TEST_F(HuntChoicesTest, BeginCompleteAndRedeemFileTheHuntWithItsPrizesAndSaveTheParty) {
    AddMilestone("MS_Level3", MilestoneCategory::CharacterLevel, 3);
    const auto pelt = AddCollectible("Pelt", DropRestriction::Quests);
    // The hunt needs two pelts and promises three Adventure prizes and one Blood prize. Only an
    // Adventure prize is put in the catalogue.
    AddHunt("Pelts", Motivation::Adventure, Motivation::Plunder, {{"Pelt", 2}},
            {{3, Motivation::Adventure}, {1, Motivation::Blood}});
    AddPrize("MC_Adventure", Motivation::Adventure);
    Offer();
    // An id that was not offered starts nothing and leaves the offer standing, so the real one can
    // still begin afterwards.
    Begin("Nope");
    EXPECT_EQ(party->GetCurrentHunt(), nullptr);
    Begin("Pelts");
    const auto hunt = party->GetCurrentHunt();
    ASSERT_NE(hunt, nullptr);
    EXPECT_TRUE(party->huntChoiceOptions.empty());
    EXPECT_EQ(hunt->AssociatedMilestoneId, "MS_Level3");
    EXPECT_TRUE(party->milestoneProgress.front()->HuntCommenced);
    // The start is the server's clock, an hour ahead of the device here.
    EXPECT_EQ(hunt->StartedDateSeconds, hunts->NowSeconds());
    ASSERT_EQ(hunt->collectibles.size(), 1u);
    // No pelt has been found yet, so beginning the hunt must itself have made the counter at zero;
    // without it this would dereference null.
    EXPECT_EQ(Counter("Pelt")->QuantityFound, 0);
    // The list holds one entry per piece still missing, not per kind: two for a need of two pelts,
    // then one after the first is received.
    EXPECT_EQ(hunts->NeededCollectibles().size(), 2u);
    Receive(pelt);
    EXPECT_FALSE(hunt->completed);
    EXPECT_EQ(hunts->NeededCollectibles().size(), 1u);
    // Starts listening only before the last pelt, so the single raise counted below belongs to the
    // completing step.
    Heard<RenownEarningType> renown(&Asset<GameEventOfRenownEarningType>("SE_EarnRenownRequest"));
    Receive(pelt);
    EXPECT_TRUE(hunt->completed);
    EXPECT_GE(hunt->CompletedDateSeconds, hunt->StartedDateSeconds);
    // Three prizes of the one adventure prize; the blood line has no prize.
    ASSERT_EQ(hunt->Rewards.size(), 3u);
    EXPECT_EQ(renown.count, 1);
    Redeem();
    EXPECT_EQ(party->GetCurrentHunt(), nullptr);
    ASSERT_EQ(party->huntsCompleted.size(), 1u);
    EXPECT_EQ(CompletedHuntCount(party.get()), 1);
    ASSERT_EQ(party->acquiredHuntRewards.size(), 1u);
    // The three equal prizes are merged into one acquired entry with a quantity of 3.
    EXPECT_EQ(party->acquiredHuntRewards.front()->QuantityFound, 3);
    // The gateway has counted since the fixture was built, so this is one save for the whole
    // course from offer to redemption.
    EXPECT_EQ(gateway.partySaves, 1);
    // A second request finds no current hunt.
    Redeem();
    EXPECT_EQ(party->acquiredHuntRewards.front()->QuantityFound, 3);
    EXPECT_EQ(gateway.partySaves, 1);
}

TEST_F(HuntChoicesTest, AHuntAlreadyMetWhenItBeginsCompletesAtOnce) {
    AddMilestone("MS_Level3", MilestoneCategory::CharacterLevel, 3);
    const auto pelt = AddCollectible("Pelt", DropRestriction::Quests);
    AddHunt("Pelts", Motivation::Adventure, Motivation::Plunder, {{"Pelt", 2}}, {{1, Motivation::Adventure}});
    AddPrize("MC_Adventure", Motivation::Adventure);
    // Both pelts arrive while no hunt is running, so the counter already stands at 2. Nothing is
    // received after Begin, so beginning has to check the needs itself.
    Receive(pelt, 2);
    Offer();
    Begin("Pelts");
    ASSERT_NE(party->GetCurrentHunt(), nullptr);
    EXPECT_TRUE(party->GetCurrentHunt()->completed);
    EXPECT_EQ(party->GetCurrentHunt()->Rewards.size(), 1u);
}

TEST_F(HuntChoicesTest, AHuntThatLeftTheCatalogueIsKeptButNeverCompletes) {
    auto stale = std::make_shared<InstancedHunt>();
    stale->KeyId = "Gone";
    party->SetCurrentHunt(stale);
    Finished("AlsoGone", 50);
    hunts->LoadHuntInfo(nullptr);
    // Compares pointers: loading must keep the very same object, not replace it with a new one of
    // the same id.
    ASSERT_EQ(party->GetCurrentHunt(), stale);
    EXPECT_FALSE(stale->completed);
    EXPECT_EQ(party->huntsCompleted.size(), 1u);
    Redeem();
    // An uncompleted hunt cannot be redeemed, so it remains the current one.
    EXPECT_EQ(party->GetCurrentHunt(), stale);
}

TEST_F(HuntChoicesTest, LoadingLinksCountersMakesMilestoneEntriesAndAnnouncesTheEnd) {
    AddMilestone("MS_A", MilestoneCategory::Custom, 1);
    AddMilestone("MS_B", MilestoneCategory::PartyCount, 9);
    AddCollectible("Pelt", DropRestriction::Quests);
    auto counter = std::make_shared<InstancedCollectible>();
    counter->KeyId = "Pelt";
    counter->QuantityFound = 4;
    party->acquiredCollectibles.push_back(counter);
    // An entry for the milestone listed second in the catalogue. Loading must keep it in place and
    // append only the missing MS_A, which gives the order MS_B, MS_A.
    auto old = std::make_shared<PartyMilestoneProgress>();
    old->KeyId = "MS_B";
    party->milestoneProgress.push_back(old);
    Heard<> loaded(&Asset<GameEvent>("SE_HuntCoreDataLoaded"));
    Heard<float> bar(&Asset<GameEventFloat>("SE_AnimateLoadingBar"));
    hunts->LoadHuntInfo(&Asset<GameEventFloat>("SE_AnimateLoadingBar"));
    EXPECT_EQ(loaded.count, 1);
    // One load moves the bar three times. The later load is given no bar event.
    EXPECT_EQ(bar.count, 3);
    ASSERT_NE(counter->Collectible, nullptr);
    ASSERT_EQ(party->milestoneProgress.size(), 2u);
    EXPECT_EQ(party->milestoneProgress[0], old);
    EXPECT_NE(old->Milestone, nullptr);
    EXPECT_EQ(party->milestoneProgress[1]->KeyId, "MS_A");
    // Without a party the end is still announced.
    Asset<CharacterPartyVariable>("SO_CharacterParty").Value = nullptr;
    hunts->LoadHuntInfo(nullptr);
    EXPECT_EQ(loaded.count, 2);
}

TEST_F(HuntChoicesTest, TheCompletionIsNeverStampedBeforeTheStart) {
    // Made without a manager or catalogue. Its empty Hunt needs no collectibles, so Completed
    // succeeds at once, and the time of 4000 is raised to the start of 5000.
    InstancedHunt hunt;
    hunt.Item = std::make_shared<Hunt>();
    hunt.StartedDateSeconds = 5000;
    EXPECT_TRUE(hunt.Completed(4000));
    EXPECT_EQ(hunt.CompletedDateSeconds, 5000);
}

TEST(HuntIds, OnlyLettersDigitsUnderscoreAndDashNameAFile) {
    EXPECT_TRUE(IsFileSafeId("HT_Pelt-Trade2"));
    // Each of these holds a character outside the allowed set, or none at all. A dot is refused
    // even without a slash, so an id cannot bring its own extension.
    for (const std::string bad : {"", "../x", "a/b", "a b", "a.json", "a\\b"}) {
        EXPECT_FALSE(IsFileSafeId(bad)) << bad;
    }
}

}  // namespace
}  // namespace vr::test
