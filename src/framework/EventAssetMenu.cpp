/*
 * Turns a menu path given as text into a newly created event asset of the matching C++ type. One
 * static table pairs each path with a factory function made from the same alias, so text and type
 * cannot drift apart. Listing the paths and creating an asset both read that table, which is built
 * on first use and never changes afterwards. Creation looks the path up first and touches the
 * registry only when it is found.
 */
#include "framework/EventAssetMenu.h"

#include "framework/GameEventAliases.h"

#include <algorithm>
#include <utility>

namespace vr::EventAssetMenu {

namespace {

using Factory = engine::Asset& (*)(engine::AssetRegistry&, std::string);

// Gives every alias a factory of the same signature, so that one function pointer type can stand
// for all of them. The typed reference from the registry converts to the base class on return,
// which requires T to derive from engine::Asset.
template <class T>
engine::Asset& Make(engine::AssetRegistry& registry, std::string name) {
    return registry.Create<T>(std::move(name));
}

// One menu entry: the full path that is compared as text, and the factory that runs when it
// matches.
struct Item {
    std::string path;
    Factory make;
};

// The # operator turns the alias into text as it is spelled, not the type behind it, so two
// aliases of one type would still have separate paths. GameEventOfLong, for example, gives
// "Events/GameEventOfLong" and &Make<GameEventOfLong>. Renaming an alias therefore changes its
// path, and data that names the old path no longer finds it.
#define VR_EVENT_MENU_ITEM(Alias)      \
    Item {                             \
        "Events/" #Alias, &Make<Alias> \
    }

// A new alias becomes creatable by adding one line here; the lookup and the path list pick it up
// from there. The order of the lines is the order callers see in the path list.
const std::vector<Item>& Items() {
    // A function-local static is built on the first call, so other static initialisers can use the
    // menu without depending on initialisation order between source files.
    static const std::vector<Item> items{
        VR_EVENT_MENU_ITEM(GameEventOfAchievementFilterType),
        VR_EVENT_MENU_ITEM(GameEventOfAchievementReward),
        VR_EVENT_MENU_ITEM(GameEventOfAchievementThreshold),
        VR_EVENT_MENU_ITEM(GameEventOfAttackSoundCategory),
        VR_EVENT_MENU_ITEM(GameEventOfAudioSource),
        VR_EVENT_MENU_ITEM(GameEventOfBoltDraggableWidget),
        VR_EVENT_MENU_ITEM(GameEventOfBoostType),
        VR_EVENT_MENU_ITEM(GameEventOfDailyRollCountdownItemList),
        VR_EVENT_MENU_ITEM(GameEventOfEnemyWidget),
        VR_EVENT_MENU_ITEM(GameEventOfEventDungeon),
        VR_EVENT_MENU_ITEM(GameEventOfFirebaseSignInInfo),
        VR_EVENT_MENU_ITEM(GameEventOfGearItemRequest),
        VR_EVENT_MENU_ITEM(GameEventOfIAPProduct),
        VR_EVENT_MENU_ITEM(GameEventOfInstancedDailyRewardDrop),
        VR_EVENT_MENU_ITEM(GameEventOfInstancedEventCollectible),
        VR_EVENT_MENU_ITEM(GameEventOfInstancedHunt),
        VR_EVENT_MENU_ITEM(GameEventOfInstancedMessage),
        VR_EVENT_MENU_ITEM(GameEventOfInstancedMessageList),
        VR_EVENT_MENU_ITEM(GameEventOfInstancedMove),
        VR_EVENT_MENU_ITEM(GameEventOfInstancedNPCCharacter),
        VR_EVENT_MENU_ITEM(GameEventOfInstancedQuestingRewards),
        VR_EVENT_MENU_ITEM(GameEventOfInstancedSpecialPower),
        VR_EVENT_MENU_ITEM(GameEventOfInstancedTowerTreasure),
        VR_EVENT_MENU_ITEM(GameEventOfIReward),
        VR_EVENT_MENU_ITEM(GameEventOfLightningBolt),
        VR_EVENT_MENU_ITEM(GameEventOfListString),
        VR_EVENT_MENU_ITEM(GameEventOfLong),
        VR_EVENT_MENU_ITEM(GameEventOfMessageCategorizer),
        VR_EVENT_MENU_ITEM(GameEventOfMessageDeepLink),
        VR_EVENT_MENU_ITEM(GameEventOfMetricCategory),
        VR_EVENT_MENU_ITEM(GameEventOfNavScreenSection),
        VR_EVENT_MENU_ITEM(GameEventOfNumericalResourceAmountType),
        VR_EVENT_MENU_ITEM(GameEventOfPartyDungeonInfo),
        VR_EVENT_MENU_ITEM(GameEventOfPlayerAchievement),
        VR_EVENT_MENU_ITEM(GameEventOfPlayerDailyAchievement),
        VR_EVENT_MENU_ITEM(GameEventOfPlayerEventDungeon),
        VR_EVENT_MENU_ITEM(GameEventOfPurchasedChest),
        VR_EVENT_MENU_ITEM(GameEventOfQMNotification),
        VR_EVENT_MENU_ITEM(GameEventOfQuestingAuthoredDrop),
        VR_EVENT_MENU_ITEM(GameEventOfRenownEarningType),
        VR_EVENT_MENU_ITEM(GameEventOfResourceAmountType),
        VR_EVENT_MENU_ITEM(GameEventOfRewardHistoryItem),
        VR_EVENT_MENU_ITEM(GameEventOfRewardHistoryItemList),
        VR_EVENT_MENU_ITEM(GameEventOfSparkDraggableWidget),
        VR_EVENT_MENU_ITEM(GameEventOfSpecialPowersList),
        VR_EVENT_MENU_ITEM(GameEventOfSpecialsDraggableGear),
        VR_EVENT_MENU_ITEM(GameEventOfStat),
        VR_EVENT_MENU_ITEM(GameEventOfStatList),
        VR_EVENT_MENU_ITEM(GameEventOfSubMatrixScreen),
        VR_EVENT_MENU_ITEM(GameEventOfSubscreenName),
        VR_EVENT_MENU_ITEM(GameEventOfSubscreenSubsection),
        VR_EVENT_MENU_ITEM(GameEventOfTowerDropRewardList),
        VR_EVENT_MENU_ITEM(GameEventOfTowerLanding),
        VR_EVENT_MENU_ITEM(GameEventOfAudioClipAndSubscreenName),
        VR_EVENT_MENU_ITEM(GameEventOfCharacterBoostAndPC),
        VR_EVENT_MENU_ITEM(GameEventOfDailyAchCatAndInt),
        VR_EVENT_MENU_ITEM(GameEventOfDailyAchCatAndLong),
        VR_EVENT_MENU_ITEM(GameEventOfDailyAchieveAndInt),
        VR_EVENT_MENU_ITEM(GameEventOfHistoryMetricAndInt),
        VR_EVENT_MENU_ITEM(GameEventOfIModalViewAndSubMatrixScreen),
        VR_EVENT_MENU_ITEM(GameEventOfIModalViewBool),
        VR_EVENT_MENU_ITEM(GameEventOfInstancedItemAndInt),
        VR_EVENT_MENU_ITEM(GameEventOfInstancedItemAndSlot),
        VR_EVENT_MENU_ITEM(GameEventOfInstancedItemAndStat),
        VR_EVENT_MENU_ITEM(GameEventOfMessageCatAndSubCat),
        VR_EVENT_MENU_ITEM(GameEventOfMetricCategoryAndBigInt),
        VR_EVENT_MENU_ITEM(GameEventOfMetricCategoryAndInt),
        VR_EVENT_MENU_ITEM(GameEventOfMetricCategoryAndLong),
        VR_EVENT_MENU_ITEM(GameEventOfRaceAndHeroClass),
        VR_EVENT_MENU_ITEM(GameEventOfRewardHistoryItemAndString),
        VR_EVENT_MENU_ITEM(GameEventOfRewardHistoryItemListAndString),
        VR_EVENT_MENU_ITEM(GameEventOfStringAndString),
        VR_EVENT_MENU_ITEM(GameEventOfSubMatrixScreenAndBool),
        VR_EVENT_MENU_ITEM(GameEventOfDailyAchCatAndLongAndString),
        VR_EVENT_MENU_ITEM(GameEventOfIModalViewStringBool),
        VR_EVENT_MENU_ITEM(GameEventOfIModalViewSubscreenNameBool),
        VR_EVENT_MENU_ITEM(GameEventOfMesageRewardList),
        VR_EVENT_MENU_ITEM(GameEventOfMessageCatAndSubCatTrigger),
        VR_EVENT_MENU_ITEM(GameEventOfStatVector2AndVector2),
    };
    return items;
}

#undef VR_EVENT_MENU_ITEM

}  // namespace

// The returned reference stays valid until static objects are destroyed at program exit, so
// callers need not copy the list.
const std::vector<std::string>& Paths() {
    // The lambda runs once, on the first call, and copies each path out of the table; position i
    // here is the path of entry i there.
    static const std::vector<std::string> paths = [] {
        std::vector<std::string> result;
        for (const Item& item : Items()) {
            result.push_back(item.path);
        }
        return result;
    }();
    return paths;
}

// The match is exact and case-sensitive, prefix included: "GameEventOfLong" alone is not found,
// while "Events/GameEventOfLong" is. The scan is linear over the whole table, and the first match
// wins.
engine::Asset& Create(engine::AssetRegistry& registry, std::string_view menuPath, std::string name) {
    const auto& items = Items();
    const auto it =
        std::find_if(items.begin(), items.end(), [menuPath](const Item& i) { return i.path == menuPath; });
    // Thrown before the registry is called, so an unknown or empty path leaves it unchanged.
    if (it == items.end()) {
        throw engine::AssetError("No event asset type under the menu path '" + std::string(menuPath) + "'");
    }
    // The name is handed on unchecked; a clash with an existing asset is for the registry to
    // report.
    return it->make(registry, std::move(name));
}

}  // namespace vr::EventAssetMenu
