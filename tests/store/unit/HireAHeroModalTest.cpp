// The hire-a-hero modal: it starts with the first race, lists that race's hero
// bundles by priority (a bundle whose date has not come is listed here, unlike
// on the hero page), follows a race picked on its buttons, and goes with
// everything below it once a purchase succeeds, not on a failure.

#include "app/modals/IModalView.h"
#include "framework/BasicGameEvent.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/purchasing/PurchasingService.h"
#include "platform/ui/Button.h"
#include "store/records/IAPProduct.h"
#include "store/records/StoreHolders.h"
#include "store/screens/CharacterBundlesScreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vr {
namespace {

// Builds a purchasable hero bundle. The race sits in the item's OptionId, which is what the modal
// groups by, and availableFrom is in seconds, with 0 for a bundle without a future date.
std::shared_ptr<IAPProduct> Hero(const std::string& id, const std::string& race, int priority,
                                 std::int64_t availableFrom = 0) {
    auto product = std::make_shared<IAPProduct>();
    product->IdKey = id;
    product->IAPType = IAPType::CharacterBundle;
    product->Priority = priority;
    product->AvailableDateSeconds = availableFrom;
    IAPItem hero;
    hero.ItemType = IAPItemType::Hero;
    hero.OptionId = race;
    hero.ItemId = "Paladin";
    product->Items().push_back(hero);
    product->CueProduct = std::make_shared<StoreProduct>();
    product->CueProduct->availableToPurchase = true;
    product->CueProduct->metadata.localizedTitle = id + " (Vaultreach)";
    product->CueProduct->metadata.localizedPriceString = "$2.99";
    return product;
}

// Fills the qualified list and records the two modal-removal events in one shared log, so that a
// test can check their order as well as their number.
class HireAHeroModalTest : public ::testing::Test {
protected:
    HireAHeroModalTest() : binder(engine.Assets(), aliases) {
        engine.LoadScene();
        // The list is deliberately out of priority order and mixes in another race, a bundle dated
        // far ahead and one with no race.
        auto& list = engine.Assets().GetOrCreate<IAPProductListVariable>("SO_QualifiedIAPs");
        *list.Values() = {Hero("HumanLate", "Human", 5), Hero("ElfOne", "Elf", 1),
                          Hero("HumanSoon", "Human", 2, 4'102'444'800), Hero("NoRace", "", 0)};
        Record(removed, onRemoved, "SE_RemoveModalView", "one ");
        Record(below, onBelow, "SE_RemoveAllBelowModalInStack", "below ");
    }
    // The listeners are members of this fixture, so they leave the events before they are
    // destroyed, and the scene is cleared while the engine is still there.
    ~HireAHeroModalTest() override {
        removed.GameEvent->UnregisterListener(removed);
        below.GameEvent->UnregisterListener(below);
        engine.GetScene().Clear();
    }

    // Joins one event to the log. The label is captured by value because the lambda outlives this
    // call, and the listener keeps the address of the response list, so both must be members.
    void Record(BasicGameEventListener<IModalView*>& listener, ResponseList<IModalView*>& responses,
                const std::string& event, const std::string& what) {
        responses.AddListener([this, what](IModalView* modal) { removals.push_back(what + Name(modal)); });
        listener.GameEvent = &engine.Assets().GetOrCreate<GameEventIModalView>(event);
        listener.Event = &responses;
        listener.GameEvent->RegisterListener(listener);
    }

    // Tells just whether the event carried a modal or null, so a log entry such as "one hire"
    // means a modal was passed.
    static std::string Name(IModalView* modal) { return modal ? "hire" : "none"; }

    // Makes a fresh instance from the template and runs one frame, so the modal has started and
    // drawn its first race before a test looks at it.
    HireAHeroModal& Open() {
        const auto made = MakeHireAHeroModalTemplate(engine.GetScene(), binder, nullptr);
        HireAHeroModal* modal = made.Instantiate();
        EXPECT_NE(modal, nullptr);
        engine.Frame(0.016f);
        return *modal;
    }

    // Returns the names in display order and skips inactive children, so cards put away by an
    // earlier draw are not counted.
    std::vector<std::string> Cards(HireAHeroModal& modal) const {
        std::vector<std::string> names;
        for (const auto& child : modal.BundlesVert->Children()) {
            if (child->activeSelf()) {
                names.push_back(child->Name());
            }
        }
        return names;
    }

    engine::Engine engine;
    engine::AssetAliases aliases;
    engine::AssetBinder binder;
    ResponseList<IModalView*> onRemoved;
    ResponseList<IModalView*> onBelow;
    BasicGameEventListener<IModalView*> removed;
    BasicGameEventListener<IModalView*> below;
    std::vector<std::string> removals;
};

// Human is shown first although the elf bundle has the lower priority number; priority orders the
// cards within a race, so 2 comes before 5.
TEST_F(HireAHeroModalTest, ItStartsWithTheFirstRaceByPriorityWhateverTheDatesAndFollowsTheRaceButtons) {
    HireAHeroModal& modal = Open();
    EXPECT_EQ(Cards(modal), (std::vector<std::string>{"Hero HumanSoon", "Hero HumanLate"}));
    EXPECT_TRUE(modal.GetNode().FindDeep("Race Human")->FindDeep("Hightlight")->activeSelf());
    engine::Node* elf = modal.GetNode().FindDeep("Race Elf");
    ASSERT_NE(elf, nullptr);
    // Invokes the click handler directly, with no pointer input or layout needed. The cards and
    // highlights are checked without another frame, so the switch must take effect at once.
    elf->FindDeep("Face")->GetComponent<ui::Button>()->onClick.Invoke();
    EXPECT_EQ(Cards(modal), (std::vector<std::string>{"Hero ElfOne"}));
    EXPECT_TRUE(elf->FindDeep("Hightlight")->activeSelf());
    EXPECT_FALSE(modal.GetNode().FindDeep("Race Human")->FindDeep("Hightlight")->activeSelf());
}

// Success is raised twice, yet one pair of removals is expected, and what lies below must go
// before the modal itself.
TEST_F(HireAHeroModalTest, ASuccessfulPurchaseRemovesItAndAllBelowAFailureOrTheCloseButtonOnlyWhatTheyShould) {
    HireAHeroModal& modal = Open();
    auto& result = engine.Assets().GetOrCreate<GameEventIAPProduct>("SE_IAPPurchaseSuccess");
    // Copies the pointer to the first listed bundle, HumanLate, to serve as the product in the
    // result events.
    const auto product = (*engine.Assets().GetOrCreate<IAPProductListVariable>("SO_QualifiedIAPs").Values())[0];
    result.Raise(product, false);
    EXPECT_TRUE(removals.empty()) << "a failed purchase leaves the modal open";
    result.Raise(product, true);
    result.Raise(product, true);
    EXPECT_EQ(removals, (std::vector<std::string>{"below hire", "one hire"}));
    // The log is emptied so that the second modal's entries stand alone. Closing by the button
    // asks for that modal's removal and leaves those below in place.
    removals.clear();
    HireAHeroModal& second = Open();
    second.OnXButtonSelected();
    EXPECT_EQ(removals, (std::vector<std::string>{"one hire"}));
    (void)modal;
}

}  // namespace
}  // namespace vr
