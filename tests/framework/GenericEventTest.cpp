/*
 * Generic events with one, two or three argument types are used here through their alias names,
 * and the tests show that an alias and its generic form are interchangeable. Values, lists and big
 * integers travel from an event through its listeners to response lists, and the tests check that
 * they arrive whole or as the same object. The last test creates alias events by menu path and
 * checks which requests are refused.
 */
#include "common/BigInteger.h"
#include "framework/EventAssetMenu.h"
#include "framework/GameEventAliases.h"
#include "framework/ResponseLists.h"
#include "loot/records/RewardHistoryItem.h"
#include "platform/engine/Asset.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace vr {
namespace {

// These must be the same type, not derived ones. Otherwise a listener written for the generic form
// could not be relied on to fit an event declared by its alias.
static_assert(std::is_same_v<GameEventOfLong, GameEventOfT<std::int64_t>>);
static_assert(std::is_same_v<GameEventOfStringAndString, GameEventOfTAndR<std::string, std::string>>);
static_assert(std::is_same_v<GameEventOfMesageRewardList,
                             GameEventOfTAndRAndS<std::shared_ptr<MessageCategorizer>, std::string,
                                                  ListRef<std::shared_ptr<RewardHistoryItem>>>>);
// The listener interface follows from the event's argument types in the same order, here the list
// first and the string second.
static_assert(
    std::is_same_v<GameEventOfRewardHistoryItemListAndString::Listener,
                   IGameEventOfTAndRListener<ListRef<std::shared_ptr<RewardHistoryItem>>, std::string>>);

TEST(GenericEventTest, ListenerMadeForTheGenericBaseWorksWithTheAlias) {
    engine::AssetRegistry registry;
    auto& event = registry.Create<GameEventOfLong>("SE_TotalGold");
    CueEventOfLong responses;
    std::vector<std::int64_t> seen;
    responses.AddListener([&seen](std::int64_t v) { seen.push_back(v); });
    GameEventOfTListener<std::int64_t> listener(&event, responses);
    // Looking the name up by the generic type must return the asset created above. If a second
    // asset were made, the listener would sit on that one and the raise below would record
    // nothing.
    registry.GetOrCreate<GameEventOfT<std::int64_t>>("SE_TotalGold").RegisterListener(listener);
    // The value exceeds 32 bits: cut down to its low 32 bits it would arrive as 705,032,704.
    event.Raise(5'000'000'000LL);
    EXPECT_EQ(seen, (std::vector<std::int64_t>{5'000'000'000LL}));
}

TEST(GenericEventTest, ListArgumentIsOneObjectAndEarlierChangesReachLaterListeners) {
    GameEventOfRewardHistoryItemListAndString event;
    CueEventOfRewardHistoryItemListAndString first;
    CueEventOfRewardHistoryItemListAndString second;
    using Items = ListRef<std::shared_ptr<RewardHistoryItem>>;
    std::vector<const void*> lists;
    std::size_t sizeSeenBySecond = 0;
    first.AddListener([&](const Items& items, const std::string&) {
        lists.push_back(items.get());
        // The list is passed as a shared handle, so this append is visible to the second handler,
        // which sees size 1, and to the caller after the raise.
        items->push_back(std::make_shared<RewardHistoryItem>());
    });
    second.AddListener([&](const Items& items, const std::string& source) {
        lists.push_back(items.get());
        sizeSeenBySecond = items->size();
        EXPECT_EQ(source, "Dungeon");
    });
    GameEventOfTAndRListener<Items, std::string> l1(&event, first);
    GameEventOfTAndRListener<Items, std::string> l2(&event, second);
    event.RegisterListener(l1);
    event.RegisterListener(l2);

    auto items = std::make_shared<std::vector<std::shared_ptr<RewardHistoryItem>>>();
    event.Raise(items, "Dungeon");
    EXPECT_EQ(lists, (std::vector<const void*>{items.get(), items.get()}));
    EXPECT_EQ(sizeSeenBySecond, 1u);
    EXPECT_EQ(items->size(), 1u);
}

TEST(GenericEventTest, BigIntegerBeyondSixtyFourBitsArrivesWholeAtEveryListener) {
    GameEventOfMetricCategoryAndBigInt event;
    CueEventOfMetricCategoryAndBigInt responses;
    std::vector<std::string> seen;
    responses.AddListener([&seen](MetricCategory category, const BigInteger& amount) {
        seen.push_back(std::to_string(static_cast<int>(category)) + ":" + amount.ToString());
    });
    GameEventOfTAndRListener<MetricCategory, BigInteger> first(&event, responses);
    GameEventOfTAndRListener<MetricCategory, BigInteger> second(&event, responses);
    event.RegisterListener(first);
    event.RegisterListener(second);

    // Thirty digits, while an unsigned 64-bit integer holds at most twenty, so any narrowing on
    // the way would change the text.
    const std::string digits = "123456789012345678901234567890";
    event.Raise(static_cast<MetricCategory>(4), BigInteger::Parse(digits));
    EXPECT_EQ(seen, (std::vector<std::string>{"4:" + digits, "4:" + digits}));
}

TEST(GenericEventTest, AliasesAreCreatedByTheirMenuPath) {
    // The menu has one path for each alias, so adding an alias means raising this number as well
    // as the alias count in NamesTest.
    EXPECT_EQ(EventAssetMenu::Paths().size(), 79u);
    EXPECT_EQ(EventAssetMenu::Paths().front(), "Events/GameEventOfAchievementFilterType");

    engine::AssetRegistry registry;
    engine::Asset& asset =
        EventAssetMenu::Create(registry, "Events/GameEventOfAttackSoundCategory", "SE_PlayAttack");
    EXPECT_EQ(asset.Name(), "SE_PlayAttack");
    EXPECT_NE(registry.Find<GameEventOfAttackSoundCategory>("SE_PlayAttack"), nullptr);
    EXPECT_THROW(EventAssetMenu::Create(registry, "Events/GameEventOfNothing", "SE_X"), engine::AssetError);
    // The path is valid this time, but the asset name is already taken by the event created above.
    EXPECT_THROW(EventAssetMenu::Create(registry, "Events/GameEventOfLong", "SE_PlayAttack"),
                 engine::AssetError);
}

}  // namespace
}  // namespace vr
