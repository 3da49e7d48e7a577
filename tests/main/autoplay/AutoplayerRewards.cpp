// The autoplayer's errands beyond the fight: chests, the daily roll
// and goals. Each acts only through what is shown, as a player would.

#include "main/autoplay/Autoplayer.h"

#include "main/Presentation.h"

#include "platform/ui/UiDriver.h"

#include <algorithm>

namespace vr::autoplay {
// A finger drawn up a scrolled list brings its lower rows into view.
void Autoplayer::PushListUp(const ShownNode& list) {
    const ui::Vec2 from{list.rect.x + list.rect.w / 2.0f, list.rect.y + list.rect.h * 0.85f};
    root_->GetPresentation().Driver().Drag(from, {from.x, list.rect.y + list.rect.h * 0.25f}, 8);
    clock_ += 10 * static_cast<double>(options_.dt);
    Step(3);
}

// Chests on the shown board (questing or dungeon) that can be tapped are tapped.
void Autoplayer::OpenBoardChests(const Screen& screen) {
    ui::UiDriver& driver = root_->GetPresentation().Driver();
    for (const ShownNode& node : screen.Nodes()) {
        if (node.name.rfind("Chest ", 0) != 0 || !Contains(node.path, "/ChestsOverlay/") ||
            !driver.Read(node.path).interactable) {
            continue;
        }
        driver.TapAt(Centre(node.rect));
        Step(2);
        if (!driver.Read(node.path).interactable) {
            ++boardChests_;
            ++drops_["board chest"];
            Trace(clock_, "board chest opened: " + node.path);
        }
    }
}

// The royal chest card on Element Upgrades: a chest is bought when the element is there, and every chest
// its counter shows is opened from the royal list; the rewards modal is collected or sold from.
void Autoplayer::TendRoyalChests() {
    OpenPage("Upgrades", "ElementUpgradesScreen");
    Step(3);
    const std::string card = "UpgradeCard UP_RoyalChest";
    Screen screen = Look();
    CheckTexts(screen);
    if (!screen.Find(card)) {
        BackToQuests();
        return;
    }
    const double element = LeadingNumber(screen.Text("ElementBalance/Balance")).value_or(0);
    const std::string price = screen.Text(card + "/PurchaseButton/PriceRect/Price");
    const double cost = LeadingNumber(price).value_or(0);
    const double heldBefore = LeadingNumber(screen.Text(card + "/QuantityContainer/Purchased")).value_or(0);
    if (cost > 0 && element >= cost && TapShown(screen, card + "/PurchaseButton")) {
        Step(5);
        HandleModals(Look());
        screen = Look();
        if (LeadingNumber(screen.Text(card + "/QuantityContainer/Purchased")).value_or(0) > heldBefore) {
            ++royalBought_;
            Trace(clock_, "royal chest bought for " + price);
        }
    }
    for (int chest = 0; chest < 3; ++chest) {
        screen = Look();
        if (LeadingNumber(screen.Text(card + "/QuantityContainer/Purchased")).value_or(0) < 1 ||
            !TapShown(screen, card + "/QuantityContainer")) {
            break;
        }
        Step(3);
        const std::string row = "RoyalChestRedemptionModal (Clone)/Container/ChestListContainer/ChestsVert/ChestRow 0/"
                                "RewardsButton";
        if (!TapShown(Look(), row)) {
            HandleModals(Look());
            break;
        }
        Step(5);
        if (!Look().Find("RoyalChestRewardsModal (Clone)")) {
            break;
        }
        ++royalChests_;
        Trace(clock_, "royal chest opened");
        // Collect (or sell for room) until the rewards modal and the list are gone.
        for (int i = 0; i < 8 && HandleModals(Look()); ++i) {
            Step(3);
        }
    }
    BuyAutoOpenCharges();
    BackToQuests();
}

// On the same page: charges that open the dungeon's chests by themselves are bought when none is left and
// the element is there (the card sits lower in the list: the list is pushed up to it).
void Autoplayer::BuyAutoOpenCharges() {
    const std::string card = "UpgradeCard AutoOpenChests";
    Screen screen = Look();
    for (int push = 0; push < 3 && !screen.Find(card + "/PurchaseButton"); ++push) {
        const auto list = screen.Find("ElementUpgradeList");
        if (!list) {
            return;
        }
        PushListUp(*list);
        screen = Look();
    }
    const double element = LeadingNumber(screen.Text("ElementBalance/Balance")).value_or(0);
    const double cost = LeadingNumber(screen.Text(card + "/PurchaseButton/PriceRect/Price")).value_or(0);
    const double held = LeadingNumber(screen.Text(card + "/QuantityContainer/Purchased")).value_or(0);
    if (held < 1 && cost > 0 && element >= cost && TapShown(screen, card + "/PurchaseButton")) {
        Step(5);
        HandleModals(Look());
        if (LeadingNumber(Look().Text(card + "/QuantityContainer/Purchased")).value_or(0) > held) {
            ++autoChargesBought_;
            Trace(clock_, "auto-open charges bought");
        }
    }
}

// In a dungeon fight: a charge is spent on the auto-open panel, so the board's chests open by themselves.
void Autoplayer::SpendAutoOpenCharge() {
    const std::string widget = "FightArea/AutoChestPlace/AutoChestWidget/";
    if (!TapShown(Look(), widget + "AutoChestPanel")) {
        return;
    }
    Step(2);
    const Screen screen = Look();
    const auto spend = screen.Find(widget + "Details/SpendButton");
    if (spend && root_->GetPresentation().Driver().Read(spend->path).interactable && TapShown(screen, spend->path)) {
        ++autoChargesSpent_;
        Trace(clock_, "auto-open charge spent");
    }
}

// The Rolls page in the Store: the die is thrown whenever a roll is available; the result modal's Collect
// is pressed by the modal handling.
void Autoplayer::TendRoll() {
    OpenPage("Store", "RollsScreen");
    Step(5);
    const Screen screen = Look();
    CheckTexts(screen);
    const auto button = screen.Find("DailyRollPanel/RollButton");
    if (button && root_->GetPresentation().Driver().Read(button->path).interactable) {
        TapShown(screen, "DailyRollPanel/RollButton");
        for (int wait = 0; wait < 20 && !Look().Find("RollRewardModal (Clone)"); ++wait) {
            Step(2);
        }
        if (Look().Find("RollRewardModal (Clone)")) {
            ++rollsThrown_;
            Trace(clock_, "daily roll thrown: " + screen.Text("DailyRollPanel/RollsAvailable/Text"));
            for (int i = 0; i < 6 && HandleModals(Look()); ++i) {
                Step(3);
            }
        }
    }
    BackToQuests();
}

int Autoplayer::CollectGoals(const std::string& filter) {
    ui::UiDriver& driver = root_->GetPresentation().Driver();
    int collected = 0;
    Screen screen = Look();
    if (!TapShown(screen, filter)) {
        return 0;
    }
    Step(3);
    // The list scrolls: each screenful's reachable rewards are collected, then the list is pushed up. A
    // row's button stays lit while it holds further reached thresholds; one that does nothing is left.
    std::vector<std::string> refused;
    for (int page = 0; page < 6; ++page) {
        bool tapped = true;
        for (int round = 0; round < 12 && tapped; ++round) {
            tapped = false;
            screen = Look();
            CheckTexts(screen);
            for (const ShownNode& node : screen.Nodes()) {
                if (node.name != "Reward" || !Contains(node.path, "AchievementList/Content/Row ") ||
                    !driver.Read(node.path).interactable ||
                    std::find(refused.begin(), refused.end(), node.path) != refused.end()) {
                    continue;
                }
                const std::string row = node.path.substr(0, node.path.rfind('/'));
                const std::string before = screen.Text(row + "/GaugeMask/Status/Label") + screen.Text(node.path + "/Quantity/Label");
                driver.TapAt(Centre(node.rect));
                Step(3);
                HandleModals(Look());
                const Screen after = Look();
                if (driver.Read(node.path).interactable &&
                    after.Text(row + "/GaugeMask/Status/Label") + after.Text(node.path + "/Quantity/Label") == before) {
                    refused.push_back(node.path);
                    Trace(clock_, "goal reward did nothing: " + row.substr(row.rfind('/') + 1));
                } else {
                    Trace(clock_, "goal collected: " + row.substr(row.rfind('/') + 1));
                    ++collected;
                }
                tapped = true;
                break;
            }
        }
        const auto list = screen.Find("AchievementList");
        if (!list) {
            break;
        }
        PushListUp(*list);
    }
    return collected;
}

// The Achievements page: every reached daily and achievement reward is collected.
void Autoplayer::TendGoals() {
    OpenPage("Character", "AchievementsScreen");
    Step(3);
    dailiesCollected_ += CollectGoals("DailiesFilter");
    achievementsCollected_ += CollectGoals("AchievementsFilter");
    BackToQuests();
}

// The amount the History page shows for a counter, scrolling its list to the row.
double Autoplayer::ReadHistory(const std::string& metric) {
    OpenPage("Character", "HistoryScreen");
    Step(3);
    double amount = 0;
    for (int page = 0; page < 6; ++page) {
        const Screen screen = Look();
        CheckTexts(screen);
        // A counter with a total shows "x/y"; one without shows its count alone.
        auto row = screen.Find("Stat " + metric + "/Amount/Fraction");
        if (!row) {
            row = screen.Find("Stat " + metric + "/Amount/Label");
        }
        if (row) {
            amount = LeadingNumber(row->text).value_or(0);
            break;
        }
        const auto list = screen.Find("HistoryList");
        if (!list) {
            break;
        }
        PushListUp(*list);
    }
    return amount;
}

}  // namespace vr::autoplay
