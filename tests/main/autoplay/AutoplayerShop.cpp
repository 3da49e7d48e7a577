// The autoplayer in the store and at the videos: it buys little (one bundle
// and one hero), watches the ladder's videos whenever the ladder offers one,
// buys the merchant's cards it can pay for, and doubles the away gains by a
// video. It reads what each buy or watch shows and checks that the goods
// reach the hero's balances and party.

#include "main/autoplay/Autoplayer.h"

#include "main/Presentation.h"

#include "platform/ui/UiDriver.h"

#include <cmath>

namespace vr::autoplay {
namespace {

constexpr const char* kResults = "IAPPurchaseResultsModal (Clone)";
constexpr const char* kHeaderGold = "Balances/GoldBalanceSlot/GoldBalance/Value";
// A video plays five seconds headless; a player waits it out and a moment more.
constexpr double kVideoSeconds = 6.5;

// How much a shown amount may hide: "1.2K" is anything from 1,200 to 1,299.
double Coarseness(const std::string& text) {
    const auto dot = text.find('.');
    const auto unit = text.find_first_of("KMBT");
    if (unit == std::string::npos) {
        return 1.0;
    }
    const double scale = LeadingNumber("1" + text.substr(unit, 1)).value_or(1.0);
    const std::size_t decimals = dot == std::string::npos || dot > unit ? 0 : unit - dot - 1;
    return scale / std::pow(10.0, static_cast<double>(decimals));
}

// The purchase button of the first card shown whose path holds `cards`, top first.
std::optional<ShownNode> FirstBuyButton(const Screen& screen, const std::string& cards) {
    for (const ShownNode& node : screen.Nodes()) {
        if (node.name == "PurchaseButton" && Contains(node.path, cards)) {
            return node;
        }
    }
    return std::nullopt;
}

}  // namespace

bool Autoplayer::Pressable(const Screen& screen, const std::string& suffix) {
    const auto node = screen.Find(suffix);
    return node && root_->GetPresentation().Driver().Read(node->path).interactable;
}

void Autoplayer::WatchVideo() {
    const int frames = static_cast<int>(std::ceil(kVideoSeconds / static_cast<double>(options_.dt)));
    Step(frames);
}

// The header's gold, read where it shows (the heroes' pages) once its count-up ends.
double Autoplayer::GoldShown() {
    OpenPage("Character", "CharacterScreen");
    Step(8);
    const std::string shown = HeaderText(kHeaderGold);
    goldCoarseness_ = Coarseness(shown);
    return LeadingNumber(shown).value_or(0);
}

double Autoplayer::ElementShown() {
    OpenPage("Upgrades", "ElementUpgradesScreen");
    Step(3);
    return LeadingNumber(Look().Text("ElementBalance/Balance")).value_or(-1);
}

// The results modal's items, as the player reads them ("1200 element").
std::vector<std::string> Autoplayer::ReadPurchaseResults() {
    std::vector<std::string> items;
    for (int wait = 0; wait < 15 && !Look().Find(kResults); ++wait) {
        Step(2);
    }
    const Screen screen = Look();
    CheckTexts(screen);
    for (const ShownNode& node : screen.Nodes()) {
        if (Contains(node.path, std::string(kResults) + "/Container/ItemsArea/ItemVert/") &&
            node.name == "Text" && !node.text.empty()) {
            items.push_back(node.text);
        }
    }
    return items;
}

// The Bundles page: the first special bundle on show is bought once, and what its results modal lists
// must then show in the balances.
void Autoplayer::TendStore() {
    if (bundlesBought_ == 0) {
        const double goldBefore = GoldShown();
        const double elementBefore = ElementShown();
        OpenPage("Store", "BundlesScreen");
        Step(3);
        Screen screen = Look();
        CheckTexts(screen);
        const std::optional<ShownNode> buy = FirstBuyButton(screen, "/BundlesVert/Bundle ");
        if (buy && Pressable(screen, buy->path)) {
            const std::string card = buy->path.substr(0, buy->path.rfind('/'));
            Trace(clock_, "store: buys " + card.substr(card.rfind('/') + 1) + " for " +
                              screen.Text(buy->path + "/Label"));
            TapShown(screen, buy->path);
            const std::vector<std::string> items = ReadPurchaseResults();
            if (!items.empty()) {
                ++bundlesBought_;
                purchasesShown_ += static_cast<int>(items.size());
            }
            for (int i = 0; i < 4 && HandleModals(Look()); ++i) {
                Step(3);
            }
            // What the modal listed reaches the balances: element on its page, gold in the header.
            for (const std::string& item : items) {
                const double amount = LeadingNumber(item).value_or(0);
                if (Contains(item, "element") && ElementShown() < elementBefore + amount && faults_.size() < 50) {
                    faults_.push_back("the bundle's " + item + " did not reach the element balance");
                }
                if (Contains(item, "gold") && GoldShown() + 2 * goldCoarseness_ < goldBefore + amount &&
                    faults_.size() < 50) {
                    faults_.push_back("the bundle's " + item + " did not reach the gold balance");
                }
            }
        }
    }
    // A hero is hired late in the first half-hour, once the first errands are done.
    if (heroesBought_ == 0 && clock_ >= 25 * 60.0) {
        // Within the store a player moves by the merchant's footer row.
        OpenPage("Store", "BundlesScreen");
        Step(3);
        if (!TapShown(Look(), "MerchantFooter/CharacterBundlesScreen") && faults_.size() < 50) {
            faults_.push_back("the merchant's footer row shows no button for the Heroes page");
        }
        Step(3);
        TapShown(Look(), "Race Elf/Face");
        Step(3);
        const Screen screen = Look();
        CheckTexts(screen);
        const std::optional<ShownNode> buy = FirstBuyButton(screen, "/BundlesVert/Hero ");
        if (buy && Pressable(screen, buy->path)) {
            const std::string title = screen.Text(buy->path.substr(0, buy->path.rfind('/')) + "/TitleRect/Title");
            Trace(clock_, "store: buys the hero " + title);
            TapShown(screen, buy->path);
            Step(5);
            const std::vector<std::string> items = ReadPurchaseResults();
            const Screen results = Look();
            // The hero row names the new hero in its name field.
            const bool shown = !results.Text(std::string(kResults) +
                                             "/Container/ItemsArea/ItemVert/Hero 0/CharacterNameInput/Placeholder/Label")
                                    .empty();
            for (int i = 0; i < 4 && HandleModals(Look()); ++i) {
                Step(3);
            }
            if (shown) {
                ++heroesBought_;
                purchasesShown_ += 1 + static_cast<int>(items.size());
                Trace(clock_, "store: the results show the new hero");
            }
        }
    }
    BackToQuests();
}

// The Free Rewards page: a ladder video whenever the ladder offers one (it stops offering once the
// highest tier holds), each benefit's reward modal closed; then a merchant's video card.
void Autoplayer::TendAds() {
    const double goldBefore = GoldShown();
    OpenPage("Store", "AdsScreen");
    Step(3);
    for (int watch = 0; watch < 3; ++watch) {
        const Screen screen = Look();
        CheckTexts(screen);
        if (!Pressable(screen, "AdLadder/AdPlayButton")) {
            break;
        }
        TapShown(screen, "AdLadder/AdPlayButton");
        WatchVideo();
        ++ladderWatches_;
        Trace(clock_, "ads: ladder video watched");
        for (int i = 0; i < 6 && HandleModals(Look()); ++i) {
            ++adRewardsShown_;
            Step(3);
        }
    }
    const std::string left = Look().Text("AdLadder/TimeLeftRect/TimeLeftText");
    ladderHeld_ = ladderHeld_ || (!left.empty() && left != "0:00:00");
    // A merchant card paid by a video: the gold it names must show in the header.
    const Screen screen = Look();
    for (int card = 1; card <= 3; ++card) {
        const std::string buy = "MerchantCard " + std::to_string(card) + "/BuyButton";
        const std::string title = screen.Text("MerchantCard " + std::to_string(card) + "/ItemTitleRect/ItemTitle");
        if (!Pressable(screen, buy) || !Contains(screen.Text(buy + "/Label"), "Watch")) {
            continue;
        }
        TapShown(screen, buy);
        WatchVideo();
        ++merchantBuys_;
        Trace(clock_, "ads: merchant card " + title + " paid by a video");
        for (int i = 0; i < 6 && HandleModals(Look()); ++i) {
            Step(3);
        }
        const double amount = LeadingNumber(title).value_or(0);
        const double goldAfter = GoldShown();
        if (Contains(title, "Gold") && goldAfter + 2 * goldCoarseness_ < goldBefore + amount && faults_.size() < 50) {
            faults_.push_back("the merchant's " + title + " did not reach the gold balance: " +
                              std::to_string(goldBefore) + " before, " + std::to_string(goldAfter) + " after");
        }
        break;
    }
    BackToQuests();
}

// Back from away: the gains are doubled by a video when the modal offers it.
bool Autoplayer::DoubleAwayGains(const Screen& screen) {
    const std::string button = "WYWAModalView (Clone)/Container/DoubleButton";
    if (!Pressable(screen, button)) {
        return false;
    }
    TapShown(screen, button);
    WatchVideo();
    if (Look().Find("WYWAAdResultsModal (Clone)")) {
        ++awayDoubled_;
        Trace(clock_, "away gains doubled by a video");
    }
    for (int i = 0; i < 6 && HandleModals(Look()); ++i) {
        Step(3);
    }
    return true;
}

}  // namespace vr::autoplay
