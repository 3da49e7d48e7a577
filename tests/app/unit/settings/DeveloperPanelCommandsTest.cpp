/*
 * Calls the developer panel's command handlers and checks what they change in the account or raise
 * as events. The fixture puts a character, a party and a small catalogue into shared assets, then
 * makes the panel and unlocks it. Most tests listen through Raises, call a handler and read what
 * was seen. Currency is added to the records directly, while collectibles, gear and the level are
 * only requested through events for others to carry out. A new panel starts locked and grants
 * nothing until its password entry is accepted.
 */
#include "app/AppAssetAliases.h"
#include "app/QM_TMP_Dropdown.h"
#include "app/SecretSauceModal.h"
#include "app/SettingsScreenInstaller.h"
#include "app/records/DebugTimescale.h"
#include "app/records/VaultreachPlayerSettings.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "data/catalogue/records/CatalogueHolders.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "hunts/records/CollectibleReward.h"
#include "gear/records/GearLootTableItem.h"
#include "loot/records/RewardHistoryItem.h"
#include "loot/records/TypedRewards.h"
#include "platform/localisation/Localization.h"
#include "platform/ui/InputField.h"
#include "progress/records/MetricCategory.h"
#include "questing/records/QuestDifficulty.h"
#include "app/unit/ShellFixture.h"
#include "app/unit/settings/Raises.h"
#include "support/GlobalTerms.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace vr::test {
namespace {

// Only the key is filled in, as the tests tell collectibles apart by it.
std::shared_ptr<Collectible> MakeCollectible(const std::string& keyId) {
    auto collectible = std::make_shared<Collectible>();
    collectible->keyId = keyId;
    return collectible;
}

// The packaged panel, unlocked by hand, over a one-character account and a
// small collectibles catalogue.
class DeveloperPanelCommandsTest : public ShellFixture {
protected:
    DeveloperPanelCommandsTest() {
        AddAppAssetAliases(aliases);
        // The balances start above zero so that adding can be told from overwriting: 250 plus 1000
        // has to read 1250.
        character->xPEarned.SetValue(BigInteger(250));
        party->members.push_back(character);
        party->elementEarned.SetValue(BigInteger(40));
        party->EverleriumEarned = 7;
        party->EveBoltsAcquired = 3;
        Asset<ValueVariable<std::shared_ptr<PlayerCharacter>>>("SO_ActivePlayerCharacter").Value = character;
        Asset<CharacterPartyVariable>("SO_CharacterParty").Value = party;
        auto collectibles = std::make_shared<std::vector<std::shared_ptr<Collectible>>>();
        for (const char* key : {"Feather", "Rock", "Rope"}) {
            collectibles->push_back(MakeCollectible(key));
        }
        Asset<CollectiblesListVariable>("SO_AvailableCollectibles").SetValues(collectibles);
        auto set = std::make_shared<CollectibleSet>();
        set->KeyId = "OddsAndEnds";
        set->Collectibles = {MakeCollectible("Button"), MakeCollectible("Thimble")};
        auto other = std::make_shared<CollectibleSet>();
        other->KeyId = "Shiny";
        other->Collectibles = {MakeCollectible("Coin")};
        // The wanted set stands second, behind Shiny, so a handler that simply took the first set
        // would grant Coin and fail.
        Asset<CollectibleSetListVariable>("SO_CollectibleSets")
            .SetValues(std::make_shared<std::vector<std::shared_ptr<CollectibleSet>>>(
                std::vector<std::shared_ptr<CollectibleSet>>{other, set}));
        // A fatal assertion cannot be used in a constructor, so a null panel is let through here
        // and left for a test to assert.
        panel = MakeSecretSauceModalTemplate(engine.GetScene(), binder, {}).Instantiate();
        // Through the panel's own lock, as a player holding the password would.
        if (panel) {
            // The lock belongs to this one panel and has to be in place before the entry is
            // submitted. Another panel made from the template starts locked again.
            panel->Lock = services::DeveloperPanelSettings{u"}h|s{rllwly", 7};
            panel->PasswordEntry->SetText("VaultKeeper");
            panel->OnPasswordSubmitButtonSelected();
        }
    }

    // Gives the key of the collectible inside a history record, or an empty string when the reward
    // is missing or of another kind, so a wrong reward fails the comparison instead of crashing.
    // The record itself must not be null.
    static std::string CollectibleOf(const std::shared_ptr<RewardHistoryItem>& item) {
        EXPECT_EQ(item->RewardType, RewardType::Collectible);
        const auto reward = std::dynamic_pointer_cast<CollectibleReward>(item->RewardItem());
        return reward && reward->Item ? reward->Item->keyId : "";
    }

    // Shared with the asset variables, so a test sees here what the panel changed through them.
    std::shared_ptr<PlayerCharacter> character = std::make_shared<PlayerCharacter>();
    std::shared_ptr<CharacterParty> party = std::make_shared<CharacterParty>();
    SecretSauceModal* panel = nullptr;
};

TEST_F(DeveloperPanelCommandsTest, CurrencyGrantsChangeTheAccountAndAnnounceIt) {
    ASSERT_NE(panel, nullptr);
    Raises<MetricCategory, int> metrics(panel->SE_RequestIncrementMetricCategory);
    Raises<> xp(panel->XPBalanceUpdatedEvent);
    Raises<> element(panel->SE_ElementBalanceUpdated);
    Raises<> sparks(panel->SE_EveSparksBalanceUpdated);
    Raises<> bolts(panel->SE_EveBoltsBalanceUpdated);

    panel->OnAdd1000XPButtonSelected();
    EXPECT_EQ(character->xPEarned.Value().ToString(), "1250");
    ASSERT_EQ(metrics.seen.size(), 1u);
    // The metric gets the amount added, 1000, and not the new balance of 1250.
    EXPECT_EQ(metrics.seen[0], std::make_tuple(MetricCategory::XPAccrued, 1000));
    EXPECT_EQ(xp.seen.size(), 1u);

    panel->OnAdd1000EButtonSelected();
    EXPECT_EQ(party->elementEarned.Value().ToString(), "1040");
    EXPECT_EQ(element.seen.size(), 1u);

    // One press grants two currencies, 7 + 1000 and 3 + 500, and announces each on its own event.
    panel->OnGet1000SparksAnd500BoltsSelected();
    EXPECT_EQ(party->EverleriumEarned, 1007);
    EXPECT_EQ(party->EveBoltsAcquired, 503);
    EXPECT_EQ(sparks.seen.size(), 1u);
    EXPECT_EQ(bolts.seen.size(), 1u);
}

TEST_F(DeveloperPanelCommandsTest, CollectibleGrantsRedeemFreshRewardsOfTheCatalogue) {
    Raises<std::shared_ptr<RewardHistoryItem>> single(panel->SE_RewardRedeemRequest);
    Raises<ListRef<std::shared_ptr<RewardHistoryItem>>> lists(panel->SE_RedeemRewardsList);

    // Rock stands between two other entries in the catalogue, so it has to be found by its key and
    // not by its place.
    panel->OnAddRockButtonSelected();
    ASSERT_EQ(single.seen.size(), 1u);
    EXPECT_EQ(CollectibleOf(std::get<0>(single.seen[0])), "Rock");

    single.seen.clear();
    // A set is granted as one request per member, in the order the set lists them.
    panel->OnCompleteSetButtonSelected();
    ASSERT_EQ(single.seen.size(), 2u);
    EXPECT_EQ(CollectibleOf(std::get<0>(single.seen[0])), "Button");
    EXPECT_EQ(CollectibleOf(std::get<0>(single.seen[1])), "Thimble");

    // The ropes travel as one list in a single event, unlike the set, which raises one event for
    // each member.
    panel->OnAdd25RopesButtonSelected();
    ASSERT_EQ(lists.seen.size(), 1u);
    const auto& ropes = *std::get<0>(lists.seen[0]);
    ASSERT_EQ(ropes.size(), 25u);
    std::set<std::string> ids;
    for (const auto& item : ropes) {
        EXPECT_EQ(CollectibleOf(item), "Rope");
        // One reward repeated 25 times would leave a single id in the set. A count of 25 shows
        // that each rope is a separate reward.
        ids.insert(item->RewardItem()->UniqueId());
    }
    EXPECT_EQ(ids.size(), 25u);
}

TEST_F(DeveloperPanelCommandsTest, GrantsOfCollectiblesTheCatalogueLacksDoNothing) {
    // The lists are replaced after the panel was made, and its handlers then find nothing, so they
    // read the catalogue when pressed and hold no earlier copy.
    Asset<CollectiblesListVariable>("SO_AvailableCollectibles")
        .SetValues(std::make_shared<std::vector<std::shared_ptr<Collectible>>>());
    Asset<CollectibleSetListVariable>("SO_CollectibleSets")
        .SetValues(std::make_shared<std::vector<std::shared_ptr<CollectibleSet>>>());
    Raises<std::shared_ptr<RewardHistoryItem>> single(panel->SE_RewardRedeemRequest);
    Raises<ListRef<std::shared_ptr<RewardHistoryItem>>> lists(panel->SE_RedeemRewardsList);
    panel->OnAddRockButtonSelected();
    panel->OnCompleteSetButtonSelected();
    panel->OnAdd25RopesButtonSelected();
    EXPECT_TRUE(single.seen.empty());
    EXPECT_TRUE(lists.seen.empty());
}

TEST_F(DeveloperPanelCommandsTest, LevelCommandAsksForLevelSeven) {
    Raises<int> level(panel->SE_Debug_SetCharacterLevel);
    panel->OnSetCharLevel7ButtonSelected();
    ASSERT_EQ(level.seen.size(), 1u);
    EXPECT_EQ(std::get<0>(level.seen[0]), 7);
}

TEST_F(DeveloperPanelCommandsTest, GearCommandsRaiseTheInventorysEquipAndSaleRequests) {
    using Item = std::shared_ptr<InstancedItem>;
    Raises<Item, LootSlot> equip(panel->SE_AssignLootItemGameEvent);
    Raises<Item> sell(panel->SellItemGameEvent);
    auto vest = std::make_shared<InstancedItem>();
    vest->IdKey = "GR_LeatherVest";
    vest->Slot = LootSlot::Chest;
    auto sword = std::make_shared<InstancedItem>();
    sword->IdKey = "GR_IronSword";
    sword->Slot = LootSlot::MainHand;

    // Inventory and loadout are both still empty, so the handlers have to return without raising
    // anything.
    panel->OnEquipFirstItemSelected();
    panel->OnSellFirstItemSelected();
    EXPECT_TRUE(equip.seen.empty()) << "nothing to equip";
    EXPECT_TRUE(sell.seen.empty()) << "nothing to sell";

    character->inventory = {vest};
    // With both places filled, equipping has to take the vest from the inventory and pass on the
    // vest's own slot, Chest, not the sword's MainHand.
    character->gearLoadout = {sword};
    panel->OnEquipFirstItemSelected();
    ASSERT_EQ(equip.seen.size(), 1u);
    EXPECT_EQ(std::get<0>(equip.seen[0]), vest);
    EXPECT_EQ(std::get<1>(equip.seen[0]), LootSlot::Chest);

    // Emptying the inventory leaves the loadout as the only source for the sale.
    character->inventory.clear();
    panel->OnSellFirstItemSelected();
    ASSERT_EQ(sell.seen.size(), 1u);
    EXPECT_EQ(std::get<0>(sell.seen[0]), sword) << "the first equipped item once the inventory is empty";
}

TEST_F(DeveloperPanelCommandsTest, DropdownsOpenOnTheCurrentValuesSilentlyAndReportChoices) {
    QuestDifficulty hard;
    hard.Difficulty = DebugDifficulty::Hard;
    DebugTimescale fast;
    fast.TimescaleSetting = DebugTimescales::LightSpeed;
    // The variables hold plain pointers to the locals above, and the panel reads them when it is
    // enabled.
    panel->SO_CurrentDifficulty->Value = &hard;
    panel->SO_CurrentDebugTimescale->Value = &fast;
    const auto addDropdown = [this](const char* name, int count) {
        engine::Node& node = panel->GetNode().AddChild(name);
        node.AddComponent<ui::RectTransform>();
        auto& dropdown = node.AddComponent<QM_TMP_Dropdown>();
        // Blank options are enough here, since the test works with indexes and never reads the
        // text.
        dropdown.options.resize(static_cast<std::size_t>(count));
        return &dropdown;
    };
    // The panel sets the dropdowns and attaches its responses when it is enabled, so it is
    // switched off while they are put in and then on again.
    panel->GetNode().SetActive(false);
    panel->DifficultyDropdown = addDropdown("Difficulty", 5);
    panel->SpeedDropDown = addDropdown("Speed", 5);
    Raises<DebugDifficulty> difficulty(panel->SE_CurrentDebugDifficulty);
    Raises<DebugTimescales> speed(panel->SE_CurrentDebugTimescale);
    panel->GetNode().SetActive(true);
    // Difficulty options count from TooEasy at 0, which puts Hard at 3. Speed options count from
    // Normal at 0, which puts LightSpeed at 1.
    EXPECT_EQ(panel->DifficultyDropdown->value(), 3);
    EXPECT_EQ(panel->SpeedDropDown->value(), 1);
    // A raise at this point would report a choice that nobody made.
    EXPECT_TRUE(difficulty.seen.empty());
    EXPECT_TRUE(speed.seen.empty());

    struct Case {
        int option;
        DebugDifficulty difficulty;
        DebugTimescales speed;
    };
    // The dropdowns start at 3 and 1 and then go through 2, 0 and 4, so each SetValue is a real
    // change and has to raise exactly one event.
    for (const Case c : {Case{2, DebugDifficulty::Normal, DebugTimescales::RidiculousSpeed},
                         Case{0, DebugDifficulty::TooEasy, DebugTimescales::Normal},
                         Case{4, DebugDifficulty::Brutal, DebugTimescales::SlothSpeed}}) {
        difficulty.seen.clear();
        speed.seen.clear();
        panel->DifficultyDropdown->SetValue(c.option);
        panel->SpeedDropDown->SetValue(c.option);
        ASSERT_EQ(difficulty.seen.size(), 1u) << c.option;
        EXPECT_EQ(std::get<0>(difficulty.seen[0]), c.difficulty);
        ASSERT_EQ(speed.seen.size(), 1u) << c.option;
        EXPECT_EQ(std::get<0>(speed.seen[0]), c.speed);
    }
    // Enabled again, the responses are not attached twice.
    panel->GetNode().SetActive(false);
    panel->GetNode().SetActive(true);
    difficulty.seen.clear();
    panel->DifficultyDropdown->SetValue(1);
    EXPECT_EQ(difficulty.seen.size(), 1u);
}

TEST_F(DeveloperPanelCommandsTest, PackagedPanelHasBothDropdownsWithOneTranslatedOptionPerValue) {
    // Loading the folder changes terms that are global to the process. This guard is made before
    // the load, so its destructor can put the old terms back when the test ends.
    const vr::testing::ScopedGlobalTerms restore;
    localisation::Localization::Global().LoadFolder(std::filesystem::path(VR_ASSETS_DIR) / "i18n");
    QuestDifficulty hard;
    hard.Difficulty = DebugDifficulty::Hard;
    DebugTimescale sloth;
    sloth.TimescaleSetting = DebugTimescales::SlothSpeed;
    panel->SO_CurrentDifficulty->Value = &hard;
    panel->SO_CurrentDebugTimescale->Value = &sloth;
    // The panel was made before the values and terms above were set, and enabling it again makes
    // it take them up.
    panel->GetNode().SetActive(false);
    panel->GetNode().SetActive(true);

    ASSERT_TRUE(panel->DifficultyDropdown);
    ASSERT_TRUE(panel->SpeedDropDown);
    // From TooEasy and from Normal on, one option per value.
    EXPECT_EQ(panel->DifficultyDropdown->options.size(), 5u);
    EXPECT_EQ(panel->SpeedDropDown->options.size(), 5u);
    EXPECT_EQ(panel->DifficultyDropdown->value(), 3);
    // Counting from Normal at 0, SlothSpeed is the fifth value and so has index 4.
    EXPECT_EQ(panel->SpeedDropDown->value(), 4);
    // Reading the text at the selected index ties the order of the translated options to the order
    // of the values. A shifted list would still have five entries but show the wrong words here.
    EXPECT_EQ(panel->DifficultyDropdown->options[3].text, "Difficulty: hard");
    EXPECT_EQ(panel->SpeedDropDown->options[4].text, "Speed: sloth");
}

TEST_F(DeveloperPanelCommandsTest, TheGearGrantHandsOneCatalogueItemToRedemption) {
    auto item = std::make_shared<GearLootTableItem>();
    item->IdKey = "GR_IronSword";
    item->Slot = LootSlot::Head;
    auto slot = std::make_shared<GearLootTableLootSlot>();
    slot->Slot = LootSlot::Head;
    slot->Items() = {item};
    // One slot with one item leaves a single possible outcome, however the handler picks from the
    // catalogue.
    Asset<GearLootTableLootSlotListVariable>("SO_SlottedGear")
        .SetValues(std::make_shared<std::vector<std::shared_ptr<GearLootTableLootSlot>>>(1, slot));
    Raises<std::shared_ptr<RewardHistoryItem>> single(panel->SE_RewardRedeemRequest);
    panel->OnGrantGearButtonSelected();
    ASSERT_EQ(single.seen.size(), 1u);
    const auto& record = std::get<0>(single.seen[0]);
    EXPECT_EQ(record->RewardType, RewardType::Gear);
    const auto gear = std::dynamic_pointer_cast<GearReward>(record->RewardItem());
    ASSERT_TRUE(gear && gear->Item);
    EXPECT_EQ(gear->Item->IdKey, "GR_IronSword");
    // The panel only asks for the redemption, so the reward must still be unredeemed when the
    // request goes out.
    EXPECT_FALSE(gear->IsRedeemed());
}

TEST_F(DeveloperPanelCommandsTest, ALockedPanelGrantsAndCollectsNothing) {
    // A second panel over the same account and catalogue, made without the fixture's password
    // steps.
    SecretSauceModal* locked = MakeSecretSauceModalTemplate(engine.GetScene(), binder, {}).Instantiate();
    ASSERT_NE(locked, nullptr);
    ASSERT_FALSE(locked->Unlocked());
    Raises<std::shared_ptr<RewardHistoryItem>> single(locked->SE_RewardRedeemRequest);
    Raises<ListRef<std::shared_ptr<RewardHistoryItem>>> lists(locked->SE_RedeemRewardsList);
    Raises<ListRef<std::shared_ptr<RewardHistoryItem>>> collect(locked->SE_CollectRewardHistoryItems);
    // The fixture's catalogue holds the rock, the set and the rope, so on an unlocked panel these
    // grants would raise events. Silence here is due to the lock and not to missing entries.
    locked->OnAddRockButtonSelected();
    locked->OnCompleteSetButtonSelected();
    locked->OnAdd25RopesButtonSelected();
    locked->OnGrantGearButtonSelected();
    locked->OnCollectPendingButtonSelected();
    locked->OnAdd1000XPButtonSelected();
    EXPECT_TRUE(single.seen.empty());
    EXPECT_TRUE(lists.seen.empty());
    EXPECT_TRUE(collect.seen.empty());
    // Still the starting balance. XP is added straight to the character, so an event listener
    // alone would not show that the lock held.
    EXPECT_EQ(character->xPEarned.Value().ToString(), "250");
}

}  // namespace
}  // namespace vr::test
