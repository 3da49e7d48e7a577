/*
 * Checks how the prizes a party has won turn into counts per motivation, and those counts into a
 * two-word party title. A prize holds only an id and a quantity, and binding it to the catalogue
 * gives it its motivation. MotivationCounts adds up the quantities, the top motivations are taken
 * from those sums, and the title joins the first one's prefix with the second one's suffix. The
 * words come from the global localisation, so the language has to be set before a title is read.
 */
#include "characters/records/CharacterParty.h"
#include "hunts/records/MotivationHelpers.h"
#include "platform/localisation/Localization.h"
#include "support/GlobalTerms.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vr::test {
namespace {

// Builds a small catalogue with one entry for each motivation value from 1 to 7, so the tests do
// not depend on the game's own prize data.
class PartyMotivationTest : public ::testing::Test {
protected:
    // The loading stands here and not in a constructor because the ASSERT macros return from the
    // function, which a constructor does not allow.
    void SetUp() override {
        auto& terms = localisation::Localization::Global();
        ASSERT_EQ(terms.LoadFolder(std::string(VR_ASSETS_DIR) + "/i18n"), 5u);
        ASSERT_TRUE(terms.SetCurrentLanguage("English"));
        for (int value = 1; value <= 7; ++value) {
            auto entry = std::make_shared<MotivationCollectible>();
            // The id is made from the number, MC_1 to MC_7. Win builds its ids the same way, and a
            // prize finds its entry through this match.
            entry->keyId = "MC_" + std::to_string(value);
            entry->Motivation = static_cast<Motivation>(value);
            catalogue.push_back(entry);
        }
    }

    // Prizes of (motivation, quantity), bound as the load binds them.
    void Win(const std::vector<std::pair<Motivation, int>>& prizes) {
        for (const auto& [motivation, quantity] : prizes) {
            auto prize = std::make_shared<InstancedMotivationCollectible>();
            prize->KeyId = "MC_" + std::to_string(static_cast<int>(motivation));
            prize->QuantityFound = quantity;
            party.acquiredHuntRewards.push_back(prize);
        }
        // Binding comes after the prizes are added and covers the party's whole list, including
        // prizes a test put there itself.
        party.BindHuntRewards(catalogue);
    }

    // A member, so it is in place before SetUp loads texts into the global localisation.
    vr::testing::ScopedGlobalTerms globalTerms;
    std::vector<std::shared_ptr<MotivationCollectible>> catalogue;
    CharacterParty party;
};

TEST_F(PartyMotivationTest, CountsAddUpPerMotivationInTheOrderEachFirstAppears) {
    Win({{Motivation::Honor, 2}, {Motivation::Glory, 1}, {Motivation::Honor, 3}});
    const std::vector<MotivationCount> counts = party.MotivationCounts();
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_EQ(counts[0].Motivation, Motivation::Honor);
    // Honor was won twice, 2 and then 3, with Glory between them. The sum is 5 and Honor keeps the
    // place of its first prize.
    EXPECT_EQ(counts[0].Count, 5);
    EXPECT_EQ(counts[1].Motivation, Motivation::Glory);
    EXPECT_EQ(counts[1].Count, 1);
    ASSERT_TRUE(party.TopMotivation());
    EXPECT_EQ(party.TopMotivation()->Motivation, Motivation::Honor);
    // "Honorable" is the prefix of the first motivation and "Champions" the suffix of the second.
    EXPECT_EQ(party.PartyTitle(), "Honorable Champions");
}

TEST_F(PartyMotivationTest, EqualCountsKeepTheEarlierMotivationFirst) {
    // All three end at 4. Blood gets there only with its second prize, after Revenge, yet leads
    // because it appeared first, and Plunder, the last to appear, drops out of the top two.
    Win({{Motivation::Blood, 1}, {Motivation::Revenge, 4}, {Motivation::Blood, 3}, {Motivation::Plunder, 4}});
    const std::vector<MotivationCount> top = party.Top2Motivations();
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].Motivation, Motivation::Blood);
    EXPECT_EQ(top[1].Motivation, Motivation::Revenge);
    EXPECT_EQ(party.PartyTitle(), "Bloodthirsty Avengers");
}

TEST_F(PartyMotivationTest, OneMotivationOrNoneGivesNoTitle) {
    EXPECT_TRUE(party.MotivationCounts().empty());
    EXPECT_FALSE(party.TopMotivation());
    EXPECT_EQ(party.PartyTitle(), "");
    // Two prizes but one motivation: there is no second one to supply the suffix, so the title
    // stays empty.
    Win({{Motivation::Justice, 2}, {Motivation::Justice, 1}});
    EXPECT_EQ(party.Top2Motivations().size(), 1u);
    EXPECT_EQ(party.PartyTitle(), "");
}

TEST_F(PartyMotivationTest, APrizeMissingFromTheCatalogueCountsForNothing) {
    auto stray = std::make_shared<InstancedMotivationCollectible>();
    stray->KeyId = "MC_Gone";
    // With 9 it would outnumber Glory's 1, so counting it by mistake could not go unnoticed.
    stray->QuantityFound = 9;
    party.acquiredHuntRewards.push_back(stray);
    // Called after the stray prize is added, so the binding meets it and finds no entry.
    Win({{Motivation::Glory, 1}});
    ASSERT_EQ(party.MotivationCounts().size(), 1u);
    EXPECT_EQ(party.MotivationCounts()[0].Motivation, Motivation::Glory);
}

TEST_F(PartyMotivationTest, EveryMotivationIsNamedInEveryLanguageAndNoneOrAnUnknownValueIsBlank) {
    auto& terms = localisation::Localization::Global();
    for (const std::string& language : localisation::Localization::SupportedLanguages()) {
        ASSERT_TRUE(terms.SetCurrentLanguage(language));
        for (int value = 1; value <= 7; ++value) {
            const auto motivation = static_cast<Motivation>(value);
            for (const std::string& text :
                 {MotivationHelpers::LocalizedString(motivation), MotivationHelpers::LocalizedPartyPrefix(motivation),
                  MotivationHelpers::LocalizedPartySuffix(motivation)}) {
                EXPECT_FALSE(text.empty()) << language << " " << value;
                // A slash is the mark of a term's key, as in CLS/CLS_WarriorName, so a text with
                // one is taken for a key that came back in place of its translation.
                EXPECT_EQ(text.find('/'), std::string::npos) << language << ": untranslated " << text;
            }
        }
        // 8 lies just past the last motivation. Like None it must give empty text, not a
        // neighbour's name.
        for (const Motivation blank : {Motivation::None, static_cast<Motivation>(8)}) {
            EXPECT_EQ(MotivationHelpers::LocalizationTerm(blank), "");
            EXPECT_EQ(MotivationHelpers::LocalizedString(blank), "");
            EXPECT_EQ(MotivationHelpers::LocalizedPartyPrefix(blank), "");
            EXPECT_EQ(MotivationHelpers::LocalizedPartySuffix(blank), "");
        }
    }
    // The loop leaves the last language set, so English is chosen again before exact words are
    // compared.
    ASSERT_TRUE(terms.SetCurrentLanguage("English"));
    EXPECT_EQ(MotivationHelpers::LocalizedPartySuffix(Motivation::Blood), "Reavers");
    EXPECT_EQ(MotivationHelpers::LocalizationTerm(Motivation::Adventure), "Adventure");
}

}  // namespace
}  // namespace vr::test
