// The owned-gear detail and the catalogue entry's modal filled from records,
// the display tables, the stat bolt and the drag part's zone list.

#include "../unit/GearFixture.h"
#include "app/navigation/SubMatrixScreen.h"
#include "forge/records/ForgeConfig.h"
#include "forge/records/SpecialPower.h"
#include "gear/records/GearLootTableItem.h"
#include "gear/screens/BaseItemDetailsModal.h"
#include "gear/screens/DragTile.h"
#include "gear/screens/GearDisplayTables.h"
#include "gear/screens/InstancedItemDetailView.h"
#include "gear/screens/LightningBoltWidget.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <optional>

namespace vr::test {
namespace {

// Fills the detail and catalogue modals from records built by hand and checks what they hand to
// their labels. The comparisons mostly use a label's term and parameters, fetched here by name, so
// they do not depend on translated sentences. A missing label or parameter comes back as an empty
// optional, which fails a comparison instead of crashing. The modal tests share one catalogue
// entry and one set of config numbers, from which the expected values follow. The bolt tests wire
// a widget and renderer by hand, and the last test gives a drag its own drop zones.
std::optional<std::string> Param(const ui::LocalizedText* text, const std::string& name) {
    if (!text)
        return std::nullopt;
    for (const auto& [key, value] : text->Parameters()) {
        if (key == name)
            return value;
    }
    return std::nullopt;
}

class GearDetailTest : public GearFixture {
protected:
    // The numbers here are the source of the expected values: 5 is the "y" of the forge progress,
    // 1.2 the modifier of a Rare item, 3.0 and 0.5 together make the ultimate modifier, and 0.15
    // becomes a party bonus of 15 percent.
    GearDetailTest() {
        Asset<ForgeConfigVariable>("SO_ForgeConfig").Value = std::make_shared<ForgeConfig>();
        Asset<ForgeConfigVariable>("SO_ForgeConfig").Value->UpgradeRequiredCount = 5;
        Version().SpecialsConfig.BonusModPerGearUpgrade = 0.5f;
        Drop().GearRarity.rarityStatModifiers = {{Rarity::Rare, 1.2f}, {Rarity::Inconceivable, 3.0f}};
        entry = std::make_shared<GearLootTableItem>();
        entry->IdKey = "GR_Crown";
        // Two stages, from item level 1 and from 10; the catalogue test expects one chip for each.
        entry->LevelInfo = {{1, "GR/GR_Crown", "Gear Crown"}, {10, "GR/GR_CrownFine", "Gear Crown Fine"}};
        entry->SpecialPowerId = "SP_Crit";
        entry->SpecialPower = std::make_shared<SpecialPower>();
        entry->SpecialPower->IdKey = "SP_Crit";
        entry->SpecialPower->DisplayNameKey = "SPC/SPC_Crit";
        entry->UltimateItemData = std::make_shared<GearLevelInfo>(GearLevelInfo{0, "GR/GR_CrownUltimate", "Gear Crown Ultimate"});
        entry->PartyBonus = std::make_shared<GearPartyBonus>(GearPartyBonus{PartyBonusType::AttackFactor, 0.15f});
        entry->AwardedStats = {Stat::Str, Stat::Con};
    }

    // Builds the template on the first call and makes a new view from it on each call. Item and
    // reward are set before UpdateVisual, which fills the view from them. A pending reward is
    // shown by passing a null item together with the reward.
    InstancedItemDetailView& Open(const std::shared_ptr<InstancedItem>& item, std::shared_ptr<GearReward> reward = {}) {
        if (!modalTemplate)
            modalTemplate = MakeGearDetailModalTemplate(engine.GetScene(), binder, {});
        InstancedItemDetailView* view = modalTemplate.Instantiate();
        view->Item = item;
        view->Reward = std::move(reward);
        view->UpdateVisual();
        return *view;
    }
    // A tier 2, level 3 helmet with Str at 1 and HP at 30. It refers to the shared entry, not to a
    // copy, so a test that changes the entry changes what the next UpdateVisual shows.
    std::shared_ptr<InstancedItem> Crown(Rarity rarity) {
        auto item = Gear("GR_Crown", LootSlot::Head, 2, 3, {{Stat::Str, 1, 2}, {Stat::HP, 30, 30}}, rarity);
        item->BaseItem = entry;
        return item;
    }

    std::shared_ptr<GearLootTableItem> entry;
    ModalTemplate<InstancedItemDetailView> modalTemplate;
};

TEST_F(GearDetailTest, ACommonItemShowsNoRarityLineAndItsForgeProgress) {
    auto& view = Open(Crown(Rarity::Common));
    EXPECT_FALSE(view.RarityTextLocalize->GetNode().activeSelf());
    EXPECT_EQ(view.SpecialLocalize->Term(), "Forge");
    // The required count set in the fixture's forge config.
    EXPECT_EQ(Param(view.SpecialInfoLocalize.Get(), "y"), "5");
    EXPECT_EQ(Param(view.TierLevelParams.Get(), "tiernum"), "2");
    EXPECT_EQ(Param(view.TierLevelParams.Get(), "lvlnum"), "3");
    EXPECT_FALSE(view.SellForRenownRect->activeSelf());
    EXPECT_TRUE(view.ForgeLockRect->activeSelf());
}

TEST_F(GearDetailTest, ARareItemShowsItsStatModifierWithOneDecimal) {
    auto& view = Open(Crown(Rarity::Rare));
    EXPECT_TRUE(view.RarityTextLocalize->GetNode().activeSelf());
    EXPECT_EQ(Param(view.RarityTextLocalize.Get(), "rmod"), "1.2");
}

TEST_F(GearDetailTest, AnUltimateItemShowsTheUltimateModifierAndTier) {
    auto item = Crown(Rarity::Inconceivable);
    item->BoltsApplied = 10;  // two upgrades of five bolts
    auto& view = Open(item);
    EXPECT_EQ(view.RarityTextLocalize->Term(), "UltimateTierStatMods");
    // The base of 3.0 plus two upgrades at 0.5 each gives 4.0.
    EXPECT_EQ(Param(view.RarityTextLocalize.Get(), "rmod"), "4.0");
    EXPECT_EQ(Param(view.RarityTextLocalize.Get(), "tiernum"), "2");
    EXPECT_TRUE(view.SellForRenownRect->activeSelf());
}

TEST_F(GearDetailTest, AnInconceivableItemShowsItsSparksTowardsTheNextSpecialLevel) {
    auto item = Crown(Rarity::Inconceivable);
    item->SparksApplied = 23;
    auto power = std::make_shared<InstancedSpecialPower>();
    // The id matches the entry's special power; that is how the item's level is found among the
    // character's powers.
    power->SpecialIdKey = "SP_Crit";
    power->CurrentPowerLevel = 4;
    character->SpecialPowers()->Powers().push_back(power);
    auto& view = Open(item);
    EXPECT_EQ(view.SpecialLocalize->Term(), "SpecialLevel");
    EXPECT_EQ(Param(view.SpecialLocalize.Get(), "lvlnum"), "4");
    // 23 sparks are two full tens and 3 more, so the line reads 3 of 10. The level itself is not
    // derived from the sparks: 4 comes from the character's power, and the next one is 5.
    EXPECT_EQ(Param(view.SpecialInfoLocalize.Get(), "x"), "3");
    EXPECT_EQ(Param(view.SpecialInfoLocalize.Get(), "y"), "10");
    EXPECT_EQ(Param(view.SpecialInfoLocalize.Get(), "nxtlvl"), "5");
}

TEST_F(GearDetailTest, AForgeProgressOfALegendaryItemPointsAtInconceivable) {
    auto item = Crown(Rarity::Legendary);
    // Three of the five steps the config requires.
    item->SetRarityUpgradeProgress(3);
    auto& view = Open(item);
    EXPECT_EQ(Param(view.SpecialInfoLocalize.Get(), "x"), "3");
    EXPECT_EQ(Param(view.SpecialInfoLocalize.Get(), "y"), "5");
    EXPECT_EQ(Param(view.SpecialInfoLocalize.Get(), "nxtRarity"),
              RarityLocalized::GetRarityLocalizedName(Rarity::Inconceivable));
}

TEST_F(GearDetailTest, APartyBonusShowsWholePercentAndItsKind) {
    auto& view = Open(Crown(Rarity::Common));
    EXPECT_TRUE(view.PartyBonusHeader->activeSelf());
    EXPECT_EQ(Param(view.PartyBonusParams.Get(), "x"), "15");
    // The view's item refers to this entry, so refreshing the same view is enough to make the
    // header disappear.
    entry->PartyBonus->BonusType = PartyBonusType::None;
    view.UpdateVisual();
    EXPECT_FALSE(view.PartyBonusHeader->activeSelf());
    // Halves go to the even neighbour: 12.5 becomes 12 and 13.5 becomes 14. Cutting off would turn
    // the second into 13, and rounding halves up would turn the first into 13.
    EXPECT_EQ(PartyBonusPercent(0.125f), 12);
    EXPECT_EQ(PartyBonusPercent(0.135f), 14);
}

// The two sides of the limit: 50 items fill the inventory, 49 leave one place free.
struct PendingCase {
    int inventory;
    bool collect;
};

class GearDetailPendingTest : public GearDetailTest, public ::testing::WithParamInterface<PendingCase> {};

TEST_P(GearDetailPendingTest, APendingRewardOffersCollectOnlyWithRoomAndNeverTheForgeLock) {
    for (int i = 0; i < GetParam().inventory; ++i)
        character->inventory.push_back(Gear("Helm" + std::to_string(i), LootSlot::Head, 1, 1));
    auto reward = std::make_shared<GearReward>();
    reward->Item = Crown(Rarity::Common);
    // No owned item is passed, so the view has to take the crown from the reward.
    auto& view = Open(nullptr, reward);
    EXPECT_EQ(view.CollectRect->activeSelf(), GetParam().collect);
    // The warning stands in exactly when collecting is not offered, so one of the two is always
    // visible.
    EXPECT_EQ(view.WarningTextRect->activeSelf(), !GetParam().collect);
    EXPECT_FALSE(view.ForgeLockRect->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Room, GearDetailPendingTest, ::testing::Values(PendingCase{50, false}, PendingCase{49, true}));

TEST_F(GearDetailTest, TheStatLinesShowTheirCapsAndAFullStatInGreen) {
    auto& view = Open(Crown(Rarity::Common));
    engine::Node* str = view.Vert->Find("Stat Str");
    engine::Node* hp = view.Vert->Find("Stat HP");
    ASSERT_NE(str, nullptr);
    ASSERT_NE(hp, nullptr);
    // Cap: 2 x (3 - 1) + 10 x 2 = 24.
    EXPECT_EQ(str->GetComponent<ui::Text>()->text(), "Str: 1 / 24");
    // 30 is above the cap of 24. The number is shown as it is, not cut to the cap, and the colour
    // tags mark the stat as full; Str at 1 gets none.
    EXPECT_EQ(hp->GetComponent<ui::Text>()->text(), "<color=#008000>HP: 30 / 24<color=#FFFFFF>");
}

TEST_F(GearDetailTest, ASaleHidesBothSellButtonsAndTheRemovalClosesTheModal) {
    auto item = Crown(Rarity::Inconceivable);
    character->inventory = {item};
    // Attached before the sale, so that a request to close made at any later point of the test is
    // counted.
    Recorder<> removeTop(Event<>("SE_RemoveTopModalInStack"));
    auto& view = Open(item);
    view.OnSellForButtonSelected();
    // Both buttons disappear with the first sale, whichever was used, so the same item cannot be
    // offered for sale a second time.
    EXPECT_FALSE(view.SellButton->activeSelf());
    EXPECT_FALSE(view.SellForRenownButton->activeSelf());
    Event<std::shared_ptr<InstancedItem>>("SE_InstancedItemRemoved").Raise(item);
    // The removal is announced again, but the view may ask to close just once: the request takes
    // the top modal off the stack, and a repeat could take off another one.
    Event<std::shared_ptr<InstancedItem>>("SE_InstancedItemRemoved").Raise(item);
    EXPECT_EQ(removeTop.raises.size(), 1u);
}

TEST_F(GearDetailTest, TheCatalogueModalShowsOneChipPerStageAndLeavesAnEntryWithoutStagesAlone) {
    auto catalogue = MakeBaseItemDetailsModalTemplate(engine.GetScene(), binder, {});
    BaseItemDetailsModal* modal = catalogue.Instantiate();
    modal->item = entry;
    modal->UpdateVisual();
    EXPECT_NE(modal->IconHorz->Find("Level 1"), nullptr);
    // The entry also has ultimate data, but that adds no third chip; chips come from LevelInfo.
    EXPECT_EQ(modal->IconHorz->Find("Level 2"), nullptr);
    EXPECT_EQ(Param(modal->PartyBonusParams.Get(), "x"), "15");
    EXPECT_NE(modal->BaseStatHorz->Find("Stat Con"), nullptr);

    // A second view from the same template, so nothing the first one filled in may appear here.
    BaseItemDetailsModal* empty = catalogue.Instantiate();
    auto bare = std::make_shared<GearLootTableItem>();
    empty->item = bare;
    empty->UpdateVisual();
    EXPECT_TRUE(empty->IconHorz->Children().empty());
    EXPECT_FALSE(Param(empty->HeaderLocalize.Get(), "name").has_value());
}

TEST(GearDisplayTables, EveryRarityAndStatHasItsRowAndOtherValuesTheLast) {
    EXPECT_EQ(RarityBackgroundFilename::GetRarityBackgroundFilename(Rarity::Epic), "Item Backing Epic 40x40");
    // 9 lies outside the enum. Each table answers such a value with its own fallback: the
    // deactivated backing here, a fully transparent colour and an empty name further down.
    EXPECT_EQ(RarityBackgroundFilename::GetRarityBackgroundFilename(static_cast<Rarity>(9)),
              "Item Backing Deactivated 40x40");
    EXPECT_EQ(RarityColor::GetRarityColor(Rarity::Legendary), (ui::Color{1.0f, 215.0f / 255.0f, 0.0f, 1.0f}));
    EXPECT_EQ(RarityColor::GetRarityColor(static_cast<Rarity>(-1)), (ui::Color{0.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(RarityLocalized::GetRarityTerm(Rarity::Inconceivable), "inconceivable");
    EXPECT_EQ(RarityLocalized::GetRarityLocalizedName(static_cast<Rarity>(7)), "");
    EXPECT_EQ(StatEnchantFilename::GetStatEnchantFilename(Stat::Lck), "Luck Enchant");
    EXPECT_EQ(StatEnchantFilename::GetStatEnchantFilename(Stat::NotSet), "");
    const auto& first = LootSLotUtilities::NonRewardableLootSlots();
    // Both calls return the same vector, not a new one, so a change made by one caller would be
    // seen by the others.
    EXPECT_EQ(first.get(), LootSLotUtilities::NonRewardableLootSlots().get());
    EXPECT_EQ(*first, (std::vector<LootSlot>{LootSlot::NotSet, LootSlot::Eleven, LootSlot::Twelve}));
}

// A bolt widget with its renderer and a single stat box. The node stays inactive until the fields
// are set and the events are bound, so the widget is complete when it becomes active.
class BoltTest : public GearFixture {
protected:
    BoltTest() {
        engine::Node& node = engine.GetScene().CreateRoot("Bolt");
        node.SetActive(false);
        node.AddComponent<ui::RectTransform>();
        renderer = &node.AddComponent<ui::LightningBoltRenderer>();
        bolt = &node.AddComponent<LightningBoltWidget>();
        bolt->Renderer = engine::Handle<ui::LightningBoltRenderer>(*renderer);
        // Returns one fixed colour for whatever stat it is given, which lets the test recognise it
        // on the arc.
        bolt->Stats.Colour = [](Stat) { return ui::Color{0.2f, 0.4f, 0.6f, 1.0f}; };
        engine::Node& box = engine.GetScene().CreateRoot("StatBox Str");
        box.AddComponent<ui::RectTransform>().SetPosition({100.0f, 200.0f});
        // Str is the only stat with a box; the test of a stat without one uses Dex.
        bolt->StatBoxes[Stat::Str] = engine::Handle<engine::Node>(box);
        engine::AssetBinder forBolt = binder.ForComponent(bolt->TypeName());
        bolt->Bind(forBolt);
        node.SetActive(true);
    }
    ui::LightningBoltRenderer* renderer = nullptr;
    LightningBoltWidget* bolt = nullptr;
};

TEST_F(BoltTest, AStatBoltRunsFromTheSlotToTheStatsBoxInItsColour) {
    // The empty last argument gives no end point, so the widget looks up the box of the stat.
    bolt->SE_ShowStatLightningBolt->Raise(Stat::Str, {10.0f, 20.0f}, {});
    ASSERT_EQ(renderer->StartedArcCount(), 1u);
    EXPECT_EQ(renderer->Arcs()[0].start, (ui::Vec2{10.0f, 20.0f}));
    EXPECT_EQ(renderer->Arcs()[0].end, (ui::Vec2{100.0f, 200.0f}));
    EXPECT_EQ(renderer->Arcs()[0].line, (ui::Color{0.2f, 0.4f, 0.6f, 1.0f}));
    EXPECT_EQ(renderer->Arcs()[0].glow, (ui::Color{1.0f, 1.0f, 1.0f, 1.0f}));
}

TEST_F(BoltTest, AStatWithoutABoxKeepsThePreviousEndAndAGivenEndWins) {
    bolt->ShowStatBolt(Stat::Str, {10.0f, 20.0f}, {});
    // Longer than an arc lives, so index 0 refers to the next bolt in the check that follows.
    engine.Frame(1.5f);  // the first arc's life is over
    bolt->ShowStatBolt(Stat::Dex, {30.0f, 40.0f}, {});
    // Dex has no box, so the end stays where the Str bolt left it, at 100, 200.
    EXPECT_EQ(renderer->Arcs()[0].end, (ui::Vec2{100.0f, 200.0f}));
    engine.Frame(1.5f);
    // Str does have a box, yet the end given here is used instead.
    bolt->ShowStatBolt(Stat::Str, {30.0f, 40.0f}, {5.0f, 6.0f});
    EXPECT_EQ(renderer->Arcs()[0].end, (ui::Vec2{5.0f, 6.0f}));
}

TEST_F(BoltTest, ABoltAskedForInsideABoltsStartIsDropped) {
    // The sound hook asks for another bolt while the first is still starting. Without a guard each
    // start would begin the next one without end.
    bolt->ThunderAudio = [this] { bolt->ShowStatBolt(Stat::Str, {1.0f, 1.0f}, {}); };
    auto& screen = engine.GetScene().CreateRoot("Enchants").AddComponent<SubMatrixScreen>();
    screen.SubscreenName = SubscreenName::EnchantsScreen;
    bolt->SE_CurrentScreenUpdated->Raise(&screen);
    bolt->ShowStatBolt(Stat::Str, {10.0f, 20.0f}, {});
    EXPECT_EQ(renderer->StartedArcCount(), 1u);
    // The playing mark must be cleared once the start is over, or later bolts would be dropped as
    // well.
    EXPECT_FALSE(bolt->isPlaying());
    // Takes the address of the test's own screen back out of the widget before the test ends.
    bolt->SE_CurrentScreenUpdated->Raise(nullptr);
}

TEST_F(BoltTest, TheRendererStartsArcsOnlyInsideABoltsStart) {
    // Called from outside a bolt's start, this must leave both the started and the live count at
    // 0.
    renderer->Generate();
    EXPECT_EQ(renderer->StartedArcCount(), 0u);
    EXPECT_EQ(renderer->LiveArcCount(), 0u);
}

TEST_F(GearDetailTest, ADragForgetsTheZonesOfTheDragBeforeAndSkipsZonesDestroyedSince) {
    engine::Node& tileNode = engine.GetScene().CreateRoot("Tile");
    auto& tileRect = tileNode.AddComponent<ui::RectTransform>();
    // The rectangle reaches from -1000 to 2000 on both axes and covers the area tested below, so a
    // zone is missing from the hits just when the drag has dropped it.
    struct Zone : engine::Component, IDropZone {
        DropZoneType ZoneType() const override { return DropZoneType::Sell; }
        ui::RectF ZoneRect() const override { return {-1000.0f, -1000.0f, 3000.0f, 3000.0f}; }
        engine::Component& ZoneComponent() override { return *this; }
        std::string TypeName() const override { return "Zone"; }
    };
    engine::Node& a = engine.GetScene().CreateRoot("A");
    engine::Node& b = engine.GetScene().CreateRoot("B");
    auto& zoneA = a.AddComponent<Zone>();
    auto& zoneB = b.AddComponent<Zone>();
    DragTile drag;
    drag.Begin(tileRect, {});
    drag.OnDropZone(&zoneA, true);
    // A new drag starts with an empty list; otherwise a zone from the previous drag could receive
    // this drop.
    drag.Begin(tileRect, {});
    EXPECT_EQ(drag.ZoneCount(), 0u);
    drag.OnDropZone(&zoneA, true);
    drag.OnDropZone(&zoneB, true);
    a.Destroy();
    // The frame carries out the destruction, so the drag now holds an entry for a zone that no
    // longer exists and has to skip it without touching it.
    engine.Frame(0.016f);
    const auto hits = drag.Hits({0.0f, 0.0f, 10.0f, 10.0f});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], &zoneB);
}

}  // namespace
}  // namespace vr::test
