/*
 * Checks that the composed game has its callbacks, modal templates and view builders filled in.
 * Each test starts a game, finds the components by node name or by type, and turns their members
 * into pairs of a name and a set flag. Unset reduces the pairs to the names left empty, which are
 * compared with an empty list, so a failure prints exactly what is missing. The second test also
 * walks the sub-screens to check their info buttons.
 */
#include "main/GameRoot.h"
#include "main/Presentation.h"

#include "app/TutorialInfoButtonScript.h"
#include "app/navigation/SubscreenName.h"
#include "characters/PlayerCharacterTracker.h"
#include "combat/screens/DungeonFightView.h"
#include "combat/screens/EventDungeonCombatScreen.h"
#include "dungeons/screens/DungeonListScreen.h"
#include "loot/RewardsManager.h"
#include "messages/MessagesManager.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/ui/UiDriver.h"
#include "store/AdManager.h"
#include "tower/screens/TowerScreen.h"
#include "support/ComposedGame.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vr::test {
namespace {

using Connections = std::vector<std::pair<const char*, bool>>;

// Keeps the names whose flag is false, in the order given. A fully connected list yields an empty
// vector, while {"A", true}, {"B", false} yields just "B". Returning names instead of a single
// bool lets one failed comparison show every gap in its group at once.
std::vector<std::string> Unset(const Connections& connections) {
    std::vector<std::string> unset;
    for (const auto& [name, set] : connections) {
        if (!set) {
            unset.emplace_back(name);
        }
    }
    return unset;
}

// Shared by the three owners of a LootNeighbours checked below: the tracker's redemption, the
// rewards manager and the ads. A callback added to that struct needs a row here, and the row then
// covers all three owners. The casts are explicit because a callable's conversion to bool is not
// taken implicitly inside a braced list.
Connections OfLoot(const LootNeighbours& n) {
    return {
        {"ProcessCollectibleReward", static_cast<bool>(n.ProcessCollectibleReward)},
        {"ProcessEventCollectibleReward", static_cast<bool>(n.ProcessEventCollectibleReward)},
        {"ProcessDungeonKeyReward", static_cast<bool>(n.ProcessDungeonKeyReward)},
        {"ProcessTowerTreasureReward", static_cast<bool>(n.ProcessTowerTreasureReward)},
        {"AutoEnchantIfPossible", static_cast<bool>(n.AutoEnchantIfPossible)},
        {"UpdateEnchantsAndFactor", static_cast<bool>(n.UpdateEnchantsAndFactor)},
        {"AddReward", static_cast<bool>(n.AddReward)},
    };
}

// Looks a component up through the name or path of its node. It gives null both when the node is
// absent and when the node lacks the component, so callers need one null check for the two cases.
template <class C>
const C* ComponentOf(ui::UiDriver& driver, const char* node) {
    engine::Node* found = driver.FindNode(node);
    return found ? found->GetComponent<C>() : nullptr;
}

// Searches depth first: the node itself, then each child's whole subtree in order, stopping at the
// first match. With several components of the type, the one earliest in that walk wins. It suits
// components whose node name the test does not want to depend on. Null means that the whole
// subtree has none.
template <class C>
const C* FirstComponent(const engine::Node& node) {
    if (const C* here = node.GetComponent<C>()) {
        return here;
    }
    for (const auto& child : node.Children()) {
        if (const C* found = FirstComponent<C>(*child)) {
            return found;
        }
    }
    return nullptr;
}

// Runs the node search over the scene's roots in their order, so a match under an earlier root
// hides those under later ones. Nodes are not filtered by their active state here, which lets the
// test reach pages that are not open.
template <class C>
const C* FirstComponent(engine::Scene& scene) {
    for (const auto& root : scene.Roots()) {
        if (const C* found = FirstComponent<C>(*root)) {
            return found;
        }
    }
    return nullptr;
}

// Every neighbour a feature calls through is connected in the game as the
// executable composes it: an unset one leaves its feature silently undone.
TEST(NeighbourWiringGameTest, EveryNeighbourOfTheComposedGameIsConnected) {
    // The driver and the components found through it belong to this game, so root has to stay
    // alive until the last check. Each test uses a folder name of its own, which keeps the data of
    // the two games apart.
    auto root = vr::testing::StartComposedGame(vr::testing::TestFolderPath("vr-neighbour-wiring"), 2);
    ASSERT_NE(root, nullptr);
    ui::UiDriver& driver = root->GetPresentation().Driver();

    const auto* trackerFound = ComponentOf<PlayerCharacterTracker>(driver, "PlayerCharacterTracker");
    const auto* rewards = ComponentOf<RewardsManager>(driver, "RewardsManager");
    const auto* ads = ComponentOf<AdManager>(driver, "AdManager");
    const auto* messagesFound = ComponentOf<MessagesManager>(driver, "MessagesManager");
    // All four pointers are dereferenced below. The assertion ends the test if one is null,
    // instead of letting the checks crash.
    ASSERT_TRUE(trackerFound && rewards && ads && messagesFound);
    const auto& tracker = *trackerFound;
    const auto& messages = *messagesFound;
    // The rows are written by hand, so a neighbour added to the tracker is checked only once it
    // has a row here. The groups are compared with EXPECT, not ASSERT, so that a gap in the
    // tracker's does not hide gaps in the redemption's, the ads' or the messages'.
    EXPECT_EQ(Unset({
        {"LoadCoreData", static_cast<bool>(tracker.Neighbours.LoadCoreData)},
        {"RetryUnfinishedCoreData", static_cast<bool>(tracker.Neighbours.RetryUnfinishedCoreData)},
        {"CalculateStatDataForCharacter", static_cast<bool>(tracker.Neighbours.CalculateStatDataForCharacter)},
        {"UpdateCharacterAttackFactor", static_cast<bool>(tracker.Neighbours.UpdateCharacterAttackFactor)},
        {"UpdateCharacterDefenseFactor", static_cast<bool>(tracker.Neighbours.UpdateCharacterDefenseFactor)},
        {"ResetCombatStats", static_cast<bool>(tracker.Neighbours.ResetCombatStats)},
        {"CreateLootByIdKey", static_cast<bool>(tracker.Neighbours.CreateLootByIdKey)},
        {"LoadEventData", static_cast<bool>(tracker.Neighbours.LoadEventData)},
        {"LoadCurrentDungeon", static_cast<bool>(tracker.Neighbours.LoadCurrentDungeon)},
        {"LoadDungeons", static_cast<bool>(tracker.Neighbours.LoadDungeons)},
        {"LoadMessageHistory", static_cast<bool>(tracker.Neighbours.LoadMessageHistory)},
        {"LoadHuntInfo", static_cast<bool>(tracker.Neighbours.LoadHuntInfo)},
        {"LoadRewardHistory", static_cast<bool>(tracker.Neighbours.LoadRewardHistory)},
        {"LoadAdLadder", static_cast<bool>(tracker.Neighbours.LoadAdLadder)},
        {"LoadDailyRoll", static_cast<bool>(tracker.Neighbours.LoadDailyRoll)},
        {"ProcessPotions", static_cast<bool>(tracker.Neighbours.ProcessPotions)},
        {"LoadPlayerCharacterBoosts", static_cast<bool>(tracker.Neighbours.LoadPlayerCharacterBoosts)},
        {"ProcessTowerData", static_cast<bool>(tracker.Neighbours.ProcessTowerData)},
        {"LoadPlayerHistory", static_cast<bool>(tracker.Neighbours.LoadPlayerHistory)},
        {"LoadPlayerAchievements", static_cast<bool>(tracker.Neighbours.LoadPlayerAchievements)},
        {"ConfirmDiscardPendingRewards", static_cast<bool>(tracker.Neighbours.ConfirmDiscardPendingRewards)},
        {"ShowMainScreen", static_cast<bool>(tracker.Neighbours.ShowMainScreen)},
        {"RewardMilestoneReward", static_cast<bool>(tracker.Neighbours.RewardMilestoneReward)},
        {"ProcessMilestone", static_cast<bool>(tracker.Neighbours.ProcessMilestone)},
        {"ReloadLoadout", static_cast<bool>(tracker.Neighbours.ReloadLoadout)},
        {"PlayPrestigeSound", static_cast<bool>(tracker.Neighbours.PlayPrestigeSound)},
        {"GetCharacterSpecialPowers", static_cast<bool>(tracker.Neighbours.GetCharacterSpecialPowers)},
        {"RebuildActiveSpecialPowers", static_cast<bool>(tracker.Neighbours.RebuildActiveSpecialPowers)},
              }),
              std::vector<std::string>{}) << "the tracker's";
    EXPECT_EQ(Unset(OfLoot(tracker.Redemption.Neighbours)), std::vector<std::string>{}) << "the redemption's";
    EXPECT_EQ(Unset(OfLoot(rewards->Neighbours)),
              std::vector<std::string>{})
        << "the rewards manager's";
    // The ads keep their loot callbacks one level deeper, inside Hooks, as a separate set from the
    // rewards manager's. Connecting one set does not connect the other.
    EXPECT_EQ(Unset(OfLoot(ads->Hooks.Loot)), std::vector<std::string>{})
        << "the ads'";
    EXPECT_EQ(Unset({
        {"CurrentSubscreenName", static_cast<bool>(messages.Neighbours.CurrentSubscreenName)},
        {"CurrentEventId", static_cast<bool>(messages.Neighbours.CurrentEventId)},
        {"PreviousEventId", static_cast<bool>(messages.Neighbours.PreviousEventId)},
        {"PlayerEventId", static_cast<bool>(messages.Neighbours.PlayerEventId)},
        {"PlayerParticipating", static_cast<bool>(messages.Neighbours.PlayerParticipating)},
        {"HuntDisplayName", static_cast<bool>(messages.Neighbours.HuntDisplayName)},
        {"PurchaseModalFor", static_cast<bool>(messages.Neighbours.PurchaseModalFor)},
              }),
              std::vector<std::string>{}) << "the messages'";
}

// Every template and hook the pages open through is set in the game as the
// executable composes it: an unset one leaves its button silently dead.
TEST(NeighbourWiringGameTest, EveryTemplateAndHookThePagesOpenThroughIsSet) {
    auto root = vr::testing::StartComposedGame(vr::testing::TestFolderPath("vr-template-wiring"), 2);
    ASSERT_NE(root, nullptr);
    ui::UiDriver& driver = root->GetPresentation().Driver();
    engine::Scene& scene = root->GetEngine().GetScene();
    // The three screens are found by type in the scene, while the tracker is found by its node
    // name. The searches need the pages to exist, not to be open.
    const auto* dungeons = FirstComponent<DungeonListScreen>(scene);
    const auto* tower = FirstComponent<TowerScreenScript>(scene);
    const auto* eventFight = FirstComponent<DungeonEventCombatScript>(scene);
    const auto* tracker = ComponentOf<PlayerCharacterTracker>(driver, "PlayerCharacterTracker");
    ASSERT_TRUE(dungeons && tower && eventFight && tracker);
    const EventDungeonCombatOptions& event = eventFight->Options;
    // The prefixes tell apart members that share a name: SettingsModal, RewardsModal and
    // FailedModal occur for both the dungeon list and the event fight, and BuyPotionModal for both
    // the dungeon list and the tower.
    EXPECT_EQ(Unset({
        {"dungeons.Fight", static_cast<bool>(dungeons->Fight)},
        {"dungeons.BuyPotionModal", static_cast<bool>(dungeons->BuyPotionModal)},
        {"dungeons.BuildView", static_cast<bool>(dungeons->BuildView)},
        {"dungeons.RewardsModal", static_cast<bool>(dungeons->RewardsModal)},
        {"dungeons.FailedModal", static_cast<bool>(dungeons->FailedModal)},
        {"dungeons.SettingsModal", static_cast<bool>(dungeons->SettingsModal)},
        {"dungeons.DungeonTutorialModal", static_cast<bool>(dungeons->DungeonTutorialModal)},
        {"tower.BuyPotionModal", static_cast<bool>(tower->BuyPotionModal)},
        {"tower.AlertModal", static_cast<bool>(tower->AlertModal)},
        {"event.BuildFightView", static_cast<bool>(event.BuildFightView)},
        {"event.CurrentFight", static_cast<bool>(event.CurrentFight)},
        {"event.UsePotion", static_cast<bool>(event.UsePotion)},
        {"event.PotionStock", static_cast<bool>(event.PotionStock)},
        {"event.SettingsModal", static_cast<bool>(event.SettingsModal)},
        {"event.RewardsModal", static_cast<bool>(event.RewardsModal)},
        {"event.FailedModal", static_cast<bool>(event.FailedModal)},
        {"tracker.GDPRModalPrefab", static_cast<bool>(tracker->GDPRModalPrefab)},
        {"tracker.FTUEWelcomeModal", static_cast<bool>(tracker->FTUEWelcomeModal)},
              }),
              std::vector<std::string>{});

    // Every page with an explanation carries its button, and the button opens one.
    std::vector<std::string> withoutExplanation;
    // Walks the enum by number, from 1 up to and including HuntScreen. A sub-screen given a higher
    // value than HuntScreen would fall outside the walk, so the bound must move with the enum's
    // last entry.
    for (int value = 1; value <= static_cast<int>(SubscreenName::HuntScreen); ++value) {
        const auto name = static_cast<SubscreenName>(value);
        const InfoCategory category = InfoCategoryOf(name);
        // A page without an explanation has no category and needs no button, so it is passed over
        // and not counted as a gap.
        if (category == InfoCategory::NotSet) {
            continue;
        }
        const std::string path = std::string(SubscreenNameText(name)) + "/InfoButton";
        const auto* button = ComponentOf<TutorialInfoButtonScript>(driver, path.c_str());
        // A missing button makes this false before any member is read. Otherwise the button must
        // carry its own page's category, the event that puts a modal on the stack, and the view it
        // opens. For the quest page that view is questBranchViewPrefab; for the other categories
        // it is ModalPrefab. A button copied from another page with its old category therefore
        // counts as missing.
        const bool set = button && button->InfoCategory == category &&
                         (category == InfoCategory::QuestScreen ? static_cast<bool>(button->questBranchViewPrefab)
                                                                : static_cast<bool>(button->ModalPrefab)) &&
                         button->SE_AddModalToStack;
        if (!set) {
            withoutExplanation.push_back(path);
        }
    }
    // The paths are gathered through the whole walk and compared once, so one failure lists all
    // the pages concerned.
    EXPECT_EQ(withoutExplanation, std::vector<std::string>{});
}

}  // namespace
}  // namespace vr::test
