// The special power widgets: a power's tile redraws only for its own power
// object and opens the list of every catalogue power, the list builds its
// rows afresh in catalogue order, and a board marker goes after 0.75 s.

#include "forge/screens/SpecialPowerScreens.h"

#include "forge/records/PlayerCharacterSpecialPowers.h"
#include "forge/records/SpecialPower.h"
#include "framework/SubscreenName.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/UiSystem.h"
#include "support/EventRecorder.h"

#include <gtest/gtest.h>

namespace vr::test {
namespace {

// Builds the special power widgets on a bare canvas, with a small engine and a catalogue of three
// powers, and checks them through their labels, child nodes and raised events. Each test makes
// held powers, hands them to a widget and then calls its methods, raises an event or lets time
// pass. Powers made from the same id are equal in content but separate objects, and several tests
// rest on that difference. Modals are not shown by the widgets themselves: they are passed along
// in events, which recorders catch.
std::shared_ptr<SpecialPower> Power(const std::string& id) {
    auto power = std::make_shared<SpecialPower>();
    power->IdKey = id;
    power->DisplayNameKey = "SPC_" + id;
    power->DescriptionKey = "SPC_" + id + "Desc";
    return power;
}

class SpecialPowerScreensTest : public ::testing::Test {
protected:
    // The aliases are added before any widget is built, because the binder resolves fields through
    // them. The catalogue is filled first as well, so a modal made from the template finds its
    // three powers in this order.
    SpecialPowerScreensTest() : ui(engine), driver(engine, ui) {
        AddSpecialPowerScreenAliases(aliases);
        engine::Node& canvasNode = engine.GetScene().CreateRoot("Canvas");
        canvasNode.AddComponent<ui::RectTransform>();
        canvasNode.AddComponent<ui::Canvas>();
        canvas = &canvasNode;
        auto& catalogue = engine.Assets().GetOrCreate<SpecialPowersListVariable>("SO_SpecialPowers");
        for (const char* id : {"Crit", "Stun", "Poison"}) {
            catalogue.Values()->push_back(Power(id));
        }
        engine.LoadScene();
        list = MakeSpecialPowersModalTemplate(engine.GetScene(), binder);
    }
    // Clears the nodes while the UI system and the binder still exist. The engine is declared
    // first and so destroyed last, which would otherwise let its nodes outlive both.
    ~SpecialPowerScreensTest() override { engine.GetScene().Clear(); }

    // Makes a new held power around a new power at each call, so two calls with the same arguments
    // never return the same object.
    std::shared_ptr<InstancedSpecialPower> Held(const std::string& id, std::int64_t level) {
        auto held = std::make_shared<InstancedSpecialPower>();
        held->SpecialIdKey = id;
        held->Special = Power(id);
        held->CurrentPowerLevel = level;
        return held;
    }
    std::vector<std::string> Rows(SpecialPowersModal& modal) const {
        std::vector<std::string> rows;
        for (const auto& child : modal.Vert->Children()) {
            // A rebuild can leave old rows among the children until they are destroyed. Counting
            // those would make a correct second build look doubled.
            if (!child->IsDestroyPending()) {
                rows.push_back(child->GetComponent<SpecialsDetailsScript>()->Item->IdKey);
            }
        }
        return rows;
    }

    engine::Engine engine;
    engine::AssetAliases aliases;
    engine::AssetBinder binder{engine.Assets(), aliases};
    ui::UiSystem ui;
    ui::UiDriver driver;
    engine::Node* canvas = nullptr;
    ModalTemplate<SpecialPowersModal> list;
};

TEST_F(SpecialPowerScreensTest, ATileShowsItsPowerAndRedrawsOnlyForThatVeryObject) {
    InstancedSpecialWidget& tile = BuildInstancedSpecialWidget(*canvas, binder, nullptr);
    tile.Item = Held("Crit", 12345);
    tile.UpdateVisual();
    EXPECT_EQ(tile.SpecialNameLocalize->Term(), "SPC/SPC_Crit");
    const std::string shortLevel = tile.LevelText->text();
    EXPECT_EQ(shortLevel, SpecialLevelText(12345));
    EXPECT_LE(shortLevel.size(), 5u) << shortLevel;
    // The number 12345 is itself five characters long, so the length check alone would accept it
    // unshortened.
    EXPECT_NE(shortLevel, "12345");

    auto& updated = engine.Assets().GetOrCreate<GameEventOfInstancedSpecialPower>("SE_InstancedSpecialPowerUpdated");
    tile.Item->CurrentPowerLevel = 7;
    // The raised power matches the tile's in id and level. A tile that compared ids would redraw
    // here and show 7, whereas it has to keep the old text until its own object is announced.
    updated.Raise(Held("Crit", 7));
    EXPECT_EQ(tile.LevelText->text(), shortLevel) << "another object of the same kind";
    updated.Raise(tile.Item);
    EXPECT_EQ(tile.LevelText->text(), "7");
}

TEST_F(SpecialPowerScreensTest, TheListShowsEveryCataloguePowerInOrderAndIsBuiltAfreshEachTime) {
    vr::testing::EventRecorder<IModalView*, bool> global(
        engine.Assets().GetOrCreate<GameEventOfIModalViewBool>("SE_AddModalViewStack"));
    vr::testing::EventRecorder<IModalView*, SubscreenName, bool> party(
        engine.Assets().GetOrCreate<GameEventOfIModalViewSubscreenNameBool>("SE_AddModalViewScreenToStack"));
    InstancedSpecialWidget& tile =
        BuildInstancedSpecialWidget(*canvas, binder, [this] { return list.Instantiate(); });
    tile.Item = Held("Stun", 1);
    tile.UpdateVisual();

    tile.OnSpecialsButtonSelected();
    ASSERT_EQ(global.raises.size(), 1u);
    // The event carries the modal as its interface, so it is cast back before its rows can be
    // read.
    auto* modal = dynamic_cast<SpecialPowersModal*>(std::get<0>(global.raises[0]));
    ASSERT_NE(modal, nullptr);
    EXPECT_EQ(Rows(*modal), (std::vector<std::string>{"Crit", "Stun", "Poison"}));
    // A second update that merely appended would give six rows, so the old ones have to go first.
    modal->UpdateVisual();
    EXPECT_EQ(Rows(*modal), (std::vector<std::string>{"Crit", "Stun", "Poison"}));

    // The flag changes the route: the modal now goes out on the screen stack's event together with
    // PartyScreen, and no longer on the global one.
    tile.IsScreenModal = true;
    tile.OnSpecialsButtonSelected();
    ASSERT_EQ(party.raises.size(), 1u);
    EXPECT_EQ(std::get<1>(party.raises[0]), SubscreenName::PartyScreen);
}

TEST_F(SpecialPowerScreensTest, ARowReadsNameDashDescriptionAndTheCloseButtonAsksForTheTopModalToGo) {
    vr::testing::EventRecorder<> top(engine.Assets().GetOrCreate<GameEvent>("SE_RemoveTopModalInStack"));
    SpecialPowersModal* modal = list.Instantiate();
    modal->UpdateVisual();
    const auto* first = modal->Vert->Children().front()->GetComponent<SpecialsDetailsScript>();
    EXPECT_EQ(first->SpecialsDesc->text(), "SPC/SPC_Crit - SPC/SPC_CritDesc");
    // The button removes nothing itself. It raises a request, and whoever keeps the modal stack
    // acts on it.
    modal->XButtonSelected();
    EXPECT_EQ(top.raises.size(), 1u);
}

TEST_F(SpecialPowerScreensTest, ABoardMarkerNamesThePowerAndGoesAfterThreeQuartersOfASecond) {
    engine::Node& column = canvas->AddChild("Markers");
    column.AddComponent<ui::RectTransform>();
    SpecialsMapWidget& marker = BuildSpecialsMapWidget(column, Held("Poison", 3));
    EXPECT_EQ(marker.SpecialNameLocalize->Term(), "SPC/SPC_Poison");
    BuildSpecialsMapWidget(column, Held("Stun", 3));
    // At 0.6 s both markers must still be there, and after another 0.3 s the total of 0.9 s is
    // past their 0.75 s life.
    driver.Wait(0.6);
    EXPECT_EQ(column.Children().size(), 2u);
    driver.Wait(0.3);
    // Accepts a marker that is already gone or one still waiting to be destroyed, since either can
    // hold at the frame where the wait ends.
    EXPECT_TRUE(column.Children().empty() ||
                std::all_of(column.Children().begin(), column.Children().end(),
                            [](const auto& c) { return c->IsDestroyPending(); }));
}

TEST_F(SpecialPowerScreensTest, TheHomeRowFollowsTheActivePowersByObjectAndKeepsItsTilesOtherwise) {
    std::vector<std::shared_ptr<InstancedSpecialPower>> active = {Held("Crit", 1), Held("Stun", 2)};
    // The source captures the list by reference, so assigning to it later changes what the row
    // reads, with no event raised.
    SpecialPowersRow& row = BuildSpecialPowersRow(*canvas, binder, [&active] { return active; }, nullptr);
    const auto tiles = [&row] {
        std::vector<engine::Node*> out;
        for (const auto& child : row.GetNode().Children()) {
            if (!child->IsDestroyPending()) {
                out.push_back(child.get());
            }
        }
        return out;
    };
    const auto first = tiles();
    ASSERT_EQ(first.size(), 2u);
    // Waits twice as long as the change below is given to show. Comparing node pointers then
    // reveals a row that rebuilt its tiles for unchanged powers, which a count of two would hide.
    driver.Wait(1.2);
    EXPECT_EQ(tiles(), first) << "the same power objects keep their tiles";
    active = {Held("Poison", 4)};
    driver.Wait(0.6);
    ASSERT_EQ(tiles().size(), 1u);
    EXPECT_EQ(tiles()[0]->GetComponent<InstancedSpecialWidget>()->Item, active[0]);
}

}  // namespace
}  // namespace vr::test
