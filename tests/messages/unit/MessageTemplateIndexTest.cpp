/*
 * Checks a template index against a plain search of the catalogue from the front. The index is
 * told to Follow a catalogue, which is then changed without notice; after the next Follow its
 * answers must match the search again. Its Generation must rise by one for a real change and stay
 * put otherwise. A table of changes drives the main test, and a separate one covers duplicates,
 * null entries and a missing catalogue.
 */
#include "messages/MessageTemplateIndex.h"

#include "data/catalogue/records/GameDataHolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vr::test {
namespace {

using Catalogue = std::vector<std::shared_ptr<VrcMessage2>>;

// The version tells two templates with the same id apart when a test fails.
std::shared_ptr<VrcMessage2> Made(const std::string& id, int version = 1) {
    auto item = std::make_shared<VrcMessage2>();
    item->IdKey = id;
    item->Version = version;
    return item;
}

// A change made to the catalogue in place after the index was built, as its
// owners and the tests make them, with no word to the index.
struct CatalogueChange {
    // Becomes part of the test's name, so it must be unique in the table and made of letters and
    // digits.
    const char* name;
    std::function<void(Catalogue&)> change;
    bool changed = true;  // false: the same templates, ids and order as before
};

// The positions refer to the list the test starts with: Hunt, Gift 1, Gift 2, Daily. Erasing
// begin() + 1 thus drops Gift 1, and Gift 2 becomes the answer for "Gift". Rewriting an id keeps
// both the list's size and its pointers, so neither can reveal that change.
const CatalogueChange kChanges[] = {
    {"Unchanged", [](Catalogue&) {}, false},
    {"AddedAtTheEnd", [](Catalogue& c) { c.push_back(Made("Story")); }},
    {"DuplicateAddedInFront", [](Catalogue& c) { c.insert(c.begin(), Made("Hunt", 9)); }},
    {"DuplicateAddedBehind", [](Catalogue& c) { c.push_back(Made("Hunt", 9)); }},
    {"FirstOfADuplicateRemoved", [](Catalogue& c) { c.erase(c.begin() + 1); }},
    {"TemplateRemoved", [](Catalogue& c) { c.erase(c.begin()); }},
    {"ReplacedInPlace", [](Catalogue& c) { c[0] = Made("Hunt", 5); }},
    {"EarlierReplacedByADuplicate", [](Catalogue& c) { c[0] = Made("Gift", 7); }},
    {"IdRewrittenInPlace", [](Catalogue& c) { c[0]->IdKey = "Renamed"; }},
    {"IdRewrittenToADuplicate", [](Catalogue& c) { c[0]->IdKey = "Gift"; }},
    {"BlankIdGiven", [](Catalogue& c) { c[0]->IdKey.clear(); }},
    {"NoneAdded", [](Catalogue& c) { c.insert(c.begin(), nullptr); }},
    {"Emptied", [](Catalogue& c) { c.clear(); }},
    {"Reversed", [](Catalogue& c) { std::reverse(c.begin(), c.end()); }},
};

class MessageTemplateIndexTest : public ::testing::TestWithParam<CatalogueChange> {};

// After any change, the index answers every id as a search of the list from the front does.
TEST_P(MessageTemplateIndexTest, AnswersAsTheSearchOfTheChangedCatalogueAndCountsEachRebuild) {
    VrcMessageListVariable templates;
    templates.Values()->assign({Made("Hunt"), Made("Gift", 1), Made("Gift", 2), Made("Daily")});
    MessageTemplateIndex index;
    index.Follow(&templates);
    // Taken after the first Follow, so the count below covers just what the change causes.
    const std::uint64_t built = index.Generation();
    // Includes ids that appear through a change, such as "Story" and "Renamed", and one that is in
    // no list.
    const std::vector<std::string> ids{"Hunt", "Gift", "Daily", "Story", "Renamed", "", "Missing"};
    for (const std::string& id : ids) {
        EXPECT_EQ(index.Find(id), FindTemplate(&templates, id)) << "before the change: " << id;
    }
    GetParam().change(*templates.Values());
    // The index is compared after this call, which is where it notices the change.
    index.Follow(&templates);
    for (const std::string& id : ids) {
        EXPECT_EQ(index.Find(id), FindTemplate(&templates, id)) << id;
        EXPECT_EQ(index.Find(id), FindTemplate(&templates, id)) << "asked again: " << id;
    }
    const std::uint64_t expected = built + (GetParam().changed ? 1 : 0);
    EXPECT_EQ(index.Generation(), expected) << "a rebuild for a change and none without";
    index.Follow(&templates);
    EXPECT_EQ(index.Generation(), expected) << "a second look finds nothing new";
}

INSTANTIATE_TEST_SUITE_P(Changes, MessageTemplateIndexTest, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MessageTemplateIndexSearchTest, TheFirstOfAnIdWinsAndABlankIdOrNoCatalogueFindsNothing) {
    VrcMessageListVariable templates;
    auto first = Made("Gift", 1);
    auto blank = Made("");
    // The null and blank entries stand in front, so a search has to pass over them to reach the
    // first Gift.
    templates.Values()->assign({nullptr, blank, first, Made("Gift", 2)});
    MessageTemplateIndex index;
    index.Follow(&templates);
    EXPECT_EQ(index.Find("Gift"), first);
    EXPECT_EQ(FindTemplate(&templates, "Gift"), first);
    EXPECT_EQ(index.Find(""), nullptr);
    EXPECT_EQ(FindTemplate(&templates, ""), nullptr);
    EXPECT_EQ(FindTemplate(nullptr, "Gift"), nullptr);
    // Following no catalogue must also drop the entries built from the previous one.
    index.Follow(nullptr);
    EXPECT_EQ(index.Find("Gift"), nullptr) << "no catalogue is an empty one";
}

}  // namespace
}  // namespace vr::test
