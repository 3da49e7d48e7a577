// The potion, upgrade and boost pages in the game as the executable composes
// it, driven by taps: buying and drinking from a potion card, buying an
// upgrade from its card, the cards that must not sell, the count and balance
// animations cut short, and a boost row's total.

#include "support/GameScreens.h"

#include "app/ExternalLinks.h"
#include "buffs/records/BuffProducts.h"
#include "buffs/records/CharacterBoost.h"
#include "buffs/records/InstancedPotion.h"
#include "buffs/records/InstancedUpgrade.h"
#include "buffs/records/PlayerCharacterBoosts.h"
#include "buffs/screens/BoostScreens.h"
#include "buffs/screens/PotionsFooterButton.h"
#include "buffs/screens/UpgradeScreens.h"
#include "common/LocalizedStringExtensions.h"
#include "dungeons/screens/DungeonListScreen.h"
#include "framework/TypedEvents.h"
#include "platform/engine/Log.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "store/records/Products.h"
#include "support/RectChecks.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vr::test {
namespace {

// The helpers here lead from what the player sees to what a test can touch: CardOf turns a shown
// name into a node path, ComponentAt turns a path into a component, and Potion fetches the record
// behind a card. Tests mostly set up the wallet or records first, then open the page, so that its
// cards are built from the prepared state.
class BuffScreensGameTest : public vr::testing::GameScreenTest {
protected:
    // Each test counts the wallet from a hero who has earned nothing yet and is
    // done within seconds, long before a first run's welcome would come.
    BuffScreensGameTest() : GameScreenTest("vr-buff-screens") { meetWelcome = false; }

    // Returns the shared record held in the list, not a copy, so a test that changes its stacks
    // changes what the game reads. Entries without an item are passed over, and an unknown id
    // gives null.
    std::shared_ptr<InstancedPotion> Potion(const std::string& id) {
        for (const auto& potion : *Asset<InstancedPotionListVariable>("SO_Potions").Values())
            if (potion && potion->Item && potion->Item->IdKey == id)
                return potion;
        return nullptr;
    }
    // The path of the card whose name shows `name`.
    std::string CardOf(const std::string& list, const std::string& cardName, const std::string& name) {
        engine::Node* content = driver->FindNode(list + "/Content");
        if (!content)
            return {};
        for (const auto& card : content->Children()) {
            // A list that has just been rebuilt can still hold its old cards, waiting to be
            // destroyed. Without this check the path of a dying card could be returned.
            if (card->IsDestroyPending())
                continue;
            engine::Node* text = card->Find("NameRect/Name");
            if (text && text->GetComponent<ui::Text>()->text() == name)
                return card->Path();
        }
        // An empty path means that no live card shows the name; tests assert on it before they
        // build child paths from it.
        return {};
    }
    template <class T>
    T* ComponentAt(const std::string& path) {
        // Gives null both for a missing node and for a node without the component.
        engine::Node* node = driver->FindNode(path);
        return node ? node->GetComponent<T>() : nullptr;
    }
    void Grant(std::int64_t gold, std::int64_t xp, std::int64_t element) {
        // Raises the earned totals rather than writing a balance, so what was spent before stays
        // spent. Gold and XP belong to the hero, element to the party.
        pc->goldEarned.SetValue(pc->goldEarned.Value() + BigInteger(gold));
        pc->xPEarned.SetValue(pc->xPEarned.Value() + BigInteger(xp));
        party->elementEarned.SetValue(party->elementEarned.Value() + BigInteger(element));
    }
};

TEST_F(BuffScreensGameTest, APotionCardBuysWithGoldDrinksAndIsOffAtMaxActive) {
    Grant(1000, 0, 0);
    OpenPage("Upgrades", "PotionsScreen");
    const std::string card = CardOf("PotionList", "PotionCard", "Potion of Might");
    ASSERT_FALSE(card.empty()) << driver->DumpTree();
    EXPECT_EQ(Text(card + "/PriceButton/Price"), "200");
    EXPECT_EQ(Text(card + "/OwnedRect/Owned"), "0");
    EXPECT_FALSE(driver->Read(card + "/DrinkButton").interactable) << "nothing owned";
    EXPECT_EQ(Text(card + "/DescriptionRect/Description"), "Attack +10% until the next level. Active 0/5.");

    ASSERT_TRUE(driver->Tap(card + "/PriceButton"));
    driver->Frames(2);
    EXPECT_EQ(Text(card + "/OwnedRect/Owned"), "1");
    // 1000 gold granted less the price of 200.
    EXPECT_EQ(pc->GoldBalance(), BigInteger(800));
    EXPECT_TRUE(driver->Read(card + "/DrinkButton").interactable);

    ASSERT_TRUE(driver->Tap(card + "/DrinkButton"));
    driver->Frames(2);
    // Drinking moves the one stack from owned to active, so the owned count falls from 1 to 0
    // while the page's active count rises to 1.
    EXPECT_EQ(Text(card + "/OwnedRect/Owned"), "0");
    EXPECT_EQ(Text("ActivePotionsRect/ActivePotions"), "Active potions: 1");

    const auto might = Potion("PT_Might");
    ASSERT_NE(might, nullptr);
    // With ten in stock, an empty inventory can't be what switches the drink button off; the
    // active stacks at their limit must be.
    might->Inventory->Stacks = 10;
    might->Activated->Stacks = might->Item->MaxActive;
    // The stacks above are plain field writes, so the card learns of them through this event.
    Asset<GameEventInstancedPotion>("SE_InstancedPotionUpdated").Raise(might);
    driver->Frames(2);
    EXPECT_EQ(Text(card + "/OwnedRect/Owned"), "10");
    EXPECT_FALSE(driver->Read(card + "/DrinkButton").interactable) << "at MaxActive";
}

// A fight's window for buying a potion it has none of: its price shows the gold coin it is paid in, beside and
// clear of the number and the caption, and the window ends a little below its buttons, with no empty band.
TEST_F(BuffScreensGameTest, TheFightsPotionWindowShowsItsGoldPriceAndEndsBelowItsButtons) {
    engine::Node* holder = driver->FindNode("Dungeons");
    auto* dungeons = holder ? holder->GetComponent<DungeonListScreen>() : nullptr;
    ASSERT_TRUE(dungeons && dungeons->BuyPotionModal);
    const auto heal = Potion("PT_Healing");
    ASSERT_NE(heal, nullptr);
    IModalView* modal = dungeons->BuyPotionModal(heal);
    ASSERT_NE(modal, nullptr);
    // No fight is run: the window is built through the dungeon list's own callback and put on the
    // modal stack by hand.
    Asset<GameEventOfIModalViewBool>("SE_AddModalViewStack").Raise(modal, true);
    driver->Frames(3);
    const std::string window = "BuyPotionModal (Clone)/Container";
    ASSERT_TRUE(driver->Read(window).active) << driver->DumpTree();
    const ui::NodeState coin = driver->Read(window + "/BuyButton/CurrencyIcon");
    ASSERT_TRUE(coin.active);
    EXPECT_EQ(coin.sprite, "Gold Icon 40x40");
    EXPECT_EQ(Text(window + "/BuyButton/Cost"), "150");
    const ui::RectF button = driver->Read(window + "/BuyButton").rect;
    vr::testing::ExpectWithin(coin.rect, button, "the coin stands on the button");
    for (const char* part : {"/BuyButton/Cost", "/BuyButton/Label"}) {
        ui::RectF drawn = driver->Read(window + part).rect;
        vr::testing::ExpectApart(coin.rect, drawn, std::string("the coin covers ") + part);
    }
    const ui::RectF container = driver->Read(window).rect;
    const ui::RectF close = driver->Read(window + "/CloseButton").rect;
    // A rectangle's y grows downwards here, so y + h is its lower edge and the larger of the two
    // is the lower button. With a window ending at 500 and that button at 480, the gap would be
    // 20, inside the allowed 8 to 32.
    const float lowest = std::max(button.y + button.h, close.y + close.h);
    EXPECT_LE(container.y + container.h - lowest, 32.0f) << "an empty band under the buttons";
    EXPECT_GE(container.y + container.h - lowest, 8.0f) << "the buttons touch the window's rim";
}

TEST_F(BuffScreensGameTest, CombatPotionsShowUnderTheirHeaderWithoutDrinkButton) {
    OpenPage("Upgrades", "PotionsScreen");
    EXPECT_EQ(Text("PotionsHeader/Header"), "Dungeon potions");
    const std::string card = CardOf("PotionList", "PotionCard", "Healing Potion");
    ASSERT_FALSE(card.empty());
    // Reads active, not interactable: a dungeon potion has no drink button on show at all, where a
    // potion that is merely not owned has a disabled one.
    EXPECT_FALSE(driver->Read(card + "/DrinkButton").active);
    EXPECT_FALSE(driver->Read(card + "/GaugeBackground").active);
    EXPECT_TRUE(driver->Read(card + "/PriceButton").active);
}

TEST_F(BuffScreensGameTest, AnXPUpgradeCardShowsCountAndPriceAndBuysTheNextStack) {
    Grant(0, 1000, 0);
    OpenPage("Upgrades", "XPUpgradesScreen");
    const std::string card = CardOf("XPUpgradeList", "UpgradeCard", "Mana reserve");
    ASSERT_FALSE(card.empty()) << driver->DumpTree();
    EXPECT_EQ(Text(card + "/QuantityContainer/Purchased"), "0");
    EXPECT_EQ(Text(card + "/PurchaseButton/PriceRect/Price"), "500");

    ASSERT_TRUE(driver->Tap(card + "/PurchaseButton"));
    driver->Frames(2);
    // The purchase may rebuild the list, so the card is looked up again by name instead of
    // trusting the path from before the tap.
    const std::string rebuilt = CardOf("XPUpgradeList", "UpgradeCard", "Mana reserve");
    EXPECT_EQ(Text(rebuilt + "/QuantityContainer/Purchased"), "5") << "one stack of five";
    EXPECT_EQ(Text(rebuilt + "/PurchaseButton/PriceRect/Price"), "700");
    // 1000 XP less 500. The next stack costs 700, so the price has moved on with the count.
    EXPECT_EQ(pc->XPBalance(), BigInteger(500));
}

TEST_F(BuffScreensGameTest, ACurrencyCardThatCannotGrantItsGoodsIsUnavailableChargesNothingAndLogsADataError) {
    Grant(0, 5000, 0);
    // Capturing starts before the page opens, so the error is caught whether it is logged while
    // the card is built or at the purchase.
    engine::Log::Capture log;
    auto data = std::make_shared<Upgrade>();
    data->IdKey = "UP_BadPack";
    data->DisplayNameKey = "UPG/UPG_GoldPack";
    data->UpgradeType = UpgradeTypes::CurrencyPurchase;
    data->Currency = PurchaseCurrency::XP;
    data->ToCurrency = PurchaseCurrency::Gold;
    // Far below the 5000 XP granted, so a lack of funds can't be the reason the card is off.
    data->BaseCost = 10;
    data->CostStackFactor = 1.0f;
    data->SortOrder = -1;
    auto upgrade = std::make_shared<InstancedUpgrade>();
    upgrade->Item = data;
    // Has to be in the hero's list before the page opens, or the card would not be there to find.
    pc->instancedUpgrades.push_back(upgrade);
    OpenPage("Upgrades", "XPUpgradesScreen");
    const std::string card = CardOf("XPUpgradeList", "UpgradeCard", "Gold pack");
    ASSERT_FALSE(card.empty()) << driver->DumpTree();
    EXPECT_FALSE(driver->Read(card + "/PurchaseButton").interactable);
    // Calls the handler directly because the button is disabled. The refusal must hold in the
    // purchase itself and not rest on the button's state.
    ComponentAt<StoreUpgradeWidget>(card)->OnPurchase();
    driver->Frames(2);
    EXPECT_EQ(pc->XPBalance(), BigInteger(5000));
    // Still null, so the refused purchase left no record of a stack behind.
    EXPECT_EQ(upgrade->Activated, nullptr);
    EXPECT_TRUE(log.Contains("[error] The upgrade UP_BadPack buys Gold, which a purchase cannot grant"))
        << log.Text();
}

// The packaged gold pack on the element page: a player holding its price buys
// its gold with one press; one short of it is told so by the conversion modal.
TEST_F(BuffScreensGameTest, TheGoldPackSellsItsGoldForElementAndSaysWhenElementIsShort) {
    // Exactly the price of one pack, which covers the edge where balance and price are equal.
    Grant(0, 0, 10);
    OpenPage("Upgrades", "ElementUpgradesScreen");
    const std::string card = CardOf("ElementUpgradeList", "UpgradeCard", "Gold pack");
    ASSERT_FALSE(card.empty()) << driver->DumpTree();
    EXPECT_TRUE(driver->Read(card + "/PurchaseButton").interactable);
    // Both amounts are noted before the tap, so the checks measure the change: 5000 gold gained
    // for 10 element.
    const BigInteger gold = pc->goldEarned.Value();
    const BigInteger element = party->ElementBalance().Value();
    ASSERT_TRUE(driver->Tap(card + "/PurchaseButton"));
    driver->Frames(3);
    EXPECT_EQ(pc->goldEarned.Value(), gold + BigInteger(5000));
    EXPECT_EQ(party->ElementBalance().Value(), element - BigInteger(10));
    EXPECT_EQ(driver->FindNode("PurchaseConversionModalView (Clone)"), nullptr);

    // Five element short of the next pack: a press says so and buys nothing.
    party->elementEarned.SetValue(party->elementEarned.Value() - (party->ElementBalance().Value() - BigInteger(5)));
    const std::string again = CardOf("ElementUpgradeList", "UpgradeCard", "Gold pack");
    // Being short does not disable this button. It has to stay pressable, since the press is what
    // brings up the explanation.
    EXPECT_TRUE(driver->Read(again + "/PurchaseButton").interactable);
    ASSERT_TRUE(driver->Tap(again + "/PurchaseButton"));
    driver->Frames(2);
    EXPECT_TRUE(driver->Read("PurchaseConversionModalView (Clone)").active) << "short of element, the player is told";
    EXPECT_EQ(pc->goldEarned.Value(), gold + BigInteger(5000));
}

TEST_F(BuffScreensGameTest, ThePotionsFooterButtonBringsThePotionsPageFromTheCombatSection) {
    engine::Node* quests = driver->FindNode("QuestsScreen");
    ASSERT_NE(quests, nullptr);
    engine::Node& holder = quests->AddChild("FooterSlot");
    holder.AddComponent<ui::RectTransform>().Stretch({20.0f, 20.0f}, {-360.0f, -680.0f});
    // The binder is made from the running game's assets and aliases, so the added button is bound
    // to the same assets as the rest of the game.
    BuildPotionsFooterButton(holder, engine::AssetBinder(root->GetEngine().Assets(), root->Aliases()));
    driver->Frames(2);
    EXPECT_EQ(Text("FooterSlot/PotionsFooterButton/Label"), "Potions");

    ASSERT_TRUE(driver->Tap("FooterSlot/PotionsFooterButton"));
    // Gives the page change time to finish; the position read below would otherwise be that of a
    // page still moving.
    driver->Wait(1.5f);
    const ui::RectF page = driver->Read("PotionsScreen").rect;
    EXPECT_NEAR(page.x, 0.0f, 1.0f) << "the potions page is the one in view";
}

TEST_F(BuffScreensGameTest, ARefusedElementPurchaseLeavesTheBuyButtonPressable) {
    Grant(0, 0, 1000);
    OpenPage("Upgrades", "ElementUpgradesScreen");
    const std::string card = CardOf("ElementUpgradeList", "UpgradeCard", "Quick time");
    ASSERT_FALSE(card.empty()) << driver->DumpTree();
    auto* widget = ComponentAt<ElementUpgradeWidget>(card);
    ASSERT_NE(widget, nullptr);
    // What a press leaves while the answer is awaited, then the payer's refusal.
    auto purchase = std::make_shared<Purchase>();
    purchase->Currency = PurchaseCurrency::Element;
    purchase->Product = std::make_shared<UpgradeProduct>();
    // The widget holds the very object that the event carries below, as it would after a real
    // press.
    widget->currentPurchase = purchase;
    widget->PurchaseButton->SetInteractable(false);
    // Despite its name, this event also brings a refusal: the purchase is left as constructed,
    // with nothing marking it as paid, and the widget must take that as a no.
    Asset<GameEventPurchase>("SE_PurchaseRequestSuccess").Raise(purchase);
    driver->Frames(1);
    EXPECT_TRUE(driver->Read(card + "/PurchaseButton").interactable);
    // The refusal is answered, never a silent tap: the insufficient-funds modal.
    ASSERT_TRUE(driver->Read("PurchaseConversionModalView (Clone)").active) << driver->DumpTree();
    ASSERT_TRUE(driver->Tap("PurchaseConversionModalView (Clone)/Container/CloseButton"));
    // The closed modal needs a moment to leave the tree, and it must be gone before the card
    // beneath is tapped again.
    driver->Wait(0.5f);
    EXPECT_EQ(driver->FindNode("PurchaseConversionModalView (Clone)"), nullptr);

    const BigInteger before = party->ElementBalance().Value();
    ASSERT_TRUE(driver->Tap(card + "/PurchaseButton"));
    driver->Frames(2);
    // The card's price is 50 element. A button or a pending purchase left stuck by the refusal
    // would leave the balance unchanged.
    EXPECT_EQ(party->ElementBalance().Value(), before - BigInteger(50)) << "the card buys again";
}

TEST_F(BuffScreensGameTest, AnInterruptedCountStillShowsItsFinalValueAndClearsItsFlag) {
    OpenPage("Upgrades", "ElementUpgradesScreen");
    const std::string card = CardOf("ElementUpgradeList", "UpgradeCard", "Quick time");
    auto* widget = ComponentAt<ElementUpgradeWidget>(card);
    ASSERT_NE(widget, nullptr);
    auto activated = std::make_shared<ActivatedUpgrade>();
    activated->Stacks = 4;
    activated->Quantity = 1.0f;
    // Puts the record straight on the widget's item, so the stack count can be set to chosen
    // values without buying.
    widget->Item->Activated = activated;
    widget->UpdateVisual();
    EXPECT_EQ(Text(card + "/QuantityContainer/Purchased"), "4");
    activated->Stacks = 13;
    widget->UpdateVisual();
    // No frame has run since UpdateVisual, so the text must already be final: from 4 to 13 is too
    // small a change to animate.
    EXPECT_EQ(Text(card + "/QuantityContainer/Purchased"), "13") << "a change of 9 jumps";
    // From 13 to 40 is a change of 27, large enough to start the count.
    activated->Stacks = 40;
    widget->UpdateVisual();
    driver->Frames(3);
    EXPECT_TRUE(widget->IsAnimating());
    EXPECT_NE(Text(card + "/QuantityContainer/Purchased"), "40");

    // Switching the card off stops its count midway. With no frames in between, the checks below
    // require the final number and the cleared flag to be set at that moment.
    driver->FindNode(card)->SetActive(false);
    EXPECT_FALSE(widget->IsAnimating());
    EXPECT_EQ(Text(card + "/QuantityContainer/Purchased"), "40");
}

// The start-up's balance update comes before the page is first built.
TEST_F(BuffScreensGameTest, TheElementBalanceShowsTheBalanceWhenThePageIsFirstOpened) {
    OpenPage("Upgrades", "ElementUpgradesScreen");
    // Guards the next check, which two empty strings would also pass.
    EXPECT_FALSE(party->ElementBalance().DisplayString(7, true).empty());
    EXPECT_EQ(Text("ElementBalance/Balance"), party->ElementBalance().DisplayString(7, true));
}

TEST_F(BuffScreensGameTest, TheElementBalanceCountsUpAndAStoppedCountShowsTheBalance) {
    OpenPage("Upgrades", "ElementUpgradesScreen");
    auto* balance = ComponentAt<ElementBalanceScript>("ElementBalance");
    ASSERT_NE(balance, nullptr);
    const auto raise = [&] { Asset<GameEvent>("SE_ElementBalanceUpdated").Raise(); };
    // Lets a count that may start with the first update run out, so that the rises below are
    // measured from a settled number.
    raise();
    driver->Wait(1.2f);
    Grant(0, 0, 50);
    raise();
    EXPECT_FALSE(balance->IsAnimating()) << "a rise of 50 shows at once";
    // One more than the rise of 50 that showed at once, which pins the limit: 50 jumps, 51 counts.
    Grant(0, 0, 51);
    raise();
    EXPECT_TRUE(balance->IsAnimating());
    // Kept now because the balance moves on before the count is cut. From a starting balance b,
    // this is b + 101.
    const std::string firstTarget = party->ElementBalance().DisplayString(7, true);
    driver->Frames(5);
    EXPECT_NE(Text("ElementBalance/Balance"), firstTarget) << "still counting";
    // This update arrives while the count to b + 101 is still running. The text has to land on
    // that target first, and then a new count runs to b + 501.
    Grant(0, 0, 400);
    raise();
    EXPECT_EQ(Text("ElementBalance/Balance"), firstTarget) << "the cut count lands on its own target first";
    driver->Wait(1.2f);
    EXPECT_FALSE(balance->IsAnimating());
    EXPECT_EQ(Text("ElementBalance/Balance"), party->ElementBalance().DisplayString(7, true));
    Grant(0, 0, 300);
    raise();
    driver->Frames(5);
    // The last rise of 300 is cut by hiding the node instead of by another update; the text must
    // then show the whole balance, not the number it had reached.
    driver->FindNode("ElementBalance")->SetActive(false);
    EXPECT_FALSE(balance->IsAnimating());
    EXPECT_EQ(Text("ElementBalance/Balance"), party->ElementBalance().DisplayString(7, true));
}

TEST_F(BuffScreensGameTest, ABoostRowShowsTheCharactersBoughtLevelsInPercent) {
    auto entry = std::make_shared<PlayerCharacterBoost>();
    entry->IdKey = "BST_XPDrops";
    // Each level of this boost is worth 5%, so three levels give the +15% expected in the row and
    // in the modal.
    entry->CurrentLevel = 3;
    if (!pc->Boosts)
        pc->Boosts = std::make_shared<PlayerCharacterBoosts>();
    // Added before the page opens, so the row is built with these levels.
    pc->Boosts->items.push_back(entry);
    OpenPage("Upgrades", "BoostsScreen");
    driver->Wait(0.6f);
    engine::Node* content = driver->FindNode("BoostList/Content");
    ASSERT_NE(content, nullptr);
    std::string row;
    for (const auto& child : content->Children())
        if (!child->IsDestroyPending() && child->Find("TitleRect/Title") &&
            child->Find("TitleRect/Title")->GetComponent<ui::Text>()->text() == "XP drops")
            row = child->Path();
    ASSERT_FALSE(row.empty()) << driver->DumpTree();
    EXPECT_EQ(Text(row + "/AmountRect/Amount"), "+15%");

    pc->PPBalance = 0;
    // PPBalance is a plain number whose change nobody hears, so the event has to follow each write
    // before the button or text is read.
    Asset<GameEvent>("SE_PrestigePointBalanceUpdated").Raise();
    driver->Frames(2);
    EXPECT_FALSE(driver->Read("PPBalance/BuyLevelsButton").interactable) << "nothing to spend";
    pc->PPBalance = 1;
    Asset<GameEvent>("SE_PrestigePointBalanceUpdated").Raise();
    driver->Frames(2);
    EXPECT_EQ(Text("PPBalance/BalanceRect/Balance"), "Prestige points: 1");
    ASSERT_TRUE(driver->Read("PPBalance/BuyLevelsButton").interactable);
    ASSERT_TRUE(driver->Tap("PPBalance/BuyLevelsButton"));
    driver->Wait(0.3f);
    engine::Node* rows = driver->FindNode("BoostPurchaseModal (Clone)/Container/Rows/Content");
    ASSERT_NE(rows, nullptr);
    bool found = false;
    for (const auto& child : rows->Children()) {
        // The title in the modal names the gain of one level, while the level text shows the total
        // already bought.
        if (child->Find("TitleRect/Title")->GetComponent<ui::Text>()->text() == "XP drops +5%") {
            found = true;
            EXPECT_EQ(child->Find("LevelRect/Level")->GetComponent<ui::Text>()->text(), "+15%");
        }
    }
    // Without this, a modal lacking the row would pass, as the check inside the loop would never
    // run.
    EXPECT_TRUE(found);
}

// A new player's first visit: the chooser names the hero and the list shows
// its boosts as soon as the page slides in, not only after the chooser's
// delayed choice.
TEST_F(BuffScreensGameTest, TheBoostsPageNamesTheHeroAndListsTheBoostsAsItIsFirstShown) {
    std::string refused;
    // Taps its own way to the page instead of using OpenPage, so that the checks can run just 0.1
    // seconds after the page is chosen.
    ASSERT_TRUE(driver->Tap("Foot Upgrades", &refused)) << refused;
    driver->Wait(0.6f);
    ASSERT_TRUE(driver->Tap("SubMenu Upgrades/BoostsScreen", &refused)) << refused;
    driver->Wait(0.1f);
    EXPECT_EQ(Text("CharacterChooser/Label"), LocalizedStringExtensions::ShownCharacterName(pc->DisplayName));
    engine::Node* content = driver->FindNode("BoostList/Content");
    ASSERT_NE(content, nullptr);
    int rows = 0;
    for (const auto& child : content->Children())
        if (!child->IsDestroyPending() && child->Name().rfind("BoostRow ", 0) == 0)
            ++rows;
    // A lower bound, so adding boosts to the game does not break the test.
    EXPECT_GE(rows, 8) << driver->DumpTree();
    EXPECT_EQ(Text("PPBalance/BalanceRect/Balance"), "Prestige points: 0");
}

TEST_F(BuffScreensGameTest, TheChatLinkOpensOnlyAnHttpsAddress) {
    OpenPage("Upgrades", "BoostsScreen");
    auto& links = Asset<ExternalLinksAsset>("ExternalLinks").Links;
    std::vector<std::string> opened;
    // Records the address in place of opening it, so nothing outside the test is started.
    links.Opener = [&opened](const std::string& url) { opened.push_back(url); };
    const std::string packaged = links.ChatUrl;
    ASSERT_TRUE(IsSafeExternalLink(packaged)) << packaged;
    ASSERT_TRUE(driver->Tap("BoostsChatButton"));
    // The cases are a scheme without encryption, a script, a scheme with no host, an empty address
    // and one with a space in the host.
    for (const char* bad : {"http://chat.example", "javascript:alert(1)", "https://", "", "https://a b"}) {
        links.ChatUrl = bad;
        ASSERT_TRUE(driver->Tap("BoostsChatButton"));
    }
    // Six taps in total, yet one opening: the packaged address got through and the five
    // replacements did not.
    EXPECT_EQ(opened, std::vector<std::string>{packaged});
    // The recorder refers to the local list opened, so it must be taken off before that list goes
    // out of scope.
    links.Opener = nullptr;
}

TEST_F(BuffScreensGameTest, APurchaseRowSellsALevelForPrestigePointsAndShowsMaxAtTheTop) {
    pc->PPBalance = 1;
    auto top = std::make_shared<PlayerCharacterBoost>();
    top->IdKey = "BST_PrestigePoints";
    // The highest level of this boost, so its row has nothing left to sell.
    top->CurrentLevel = 20;
    if (!pc->Boosts)
        pc->Boosts = std::make_shared<PlayerCharacterBoosts>();
    pc->Boosts->items.push_back(top);
    OpenPage("Upgrades", "BoostsScreen");
    driver->Wait(0.6f);
    ASSERT_TRUE(driver->Tap("PPBalance/BuyLevelsButton"));
    driver->Wait(0.3f);
    // Rows are named after the boost's id, so they can be reached directly without searching by
    // title.
    const std::string row = "BoostPurchaseModal (Clone)/Container/Rows/Content/BoostPurchase BST_XPDrops";
    ASSERT_TRUE(driver->Read(row).found) << driver->DumpTree();
    EXPECT_EQ(Text(row + "/PurchaseButton/Label"), "1 PP");
    EXPECT_TRUE(driver->Read(row + "/PurchaseButton").interactable) << "a balance equal to the price";

    ASSERT_TRUE(driver->Tap(row + "/PurchaseButton"));
    driver->Frames(2);
    // The single point pays for level one: the total becomes +5%, the next level costs 2, and a
    // balance of 0 disables the button.
    EXPECT_EQ(pc->PPBalance, 0);
    EXPECT_EQ(Text(row + "/LevelRect/Level"), "+5%");
    EXPECT_EQ(Text(row + "/PurchaseButton/Label"), "2 PP");
    EXPECT_FALSE(driver->Read(row + "/PurchaseButton").interactable);
    EXPECT_EQ(Text("BoostPurchaseModal (Clone)/Container/BalanceRect/Balance"), "Prestige points: 0");

    const std::string maxed = "BoostPurchaseModal (Clone)/Container/Rows/Content/BoostPurchase BST_PrestigePoints";
    EXPECT_EQ(Text(maxed + "/PurchaseButton/Label"), "MAX");
    // Enough for the 2 PP row to open again, so the maxed row staying disabled can be due to its
    // level alone.
    pc->PPBalance = 100;
    Asset<GameEvent>("SE_PrestigePointBalanceUpdated").Raise();
    driver->Frames(1);
    EXPECT_FALSE(driver->Read(maxed + "/PurchaseButton").interactable) << "at MaxLevel whatever the balance";
    EXPECT_TRUE(driver->Read(row + "/PurchaseButton").interactable);
}

}  // namespace
}  // namespace vr::test
