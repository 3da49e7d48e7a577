// The autoplayer's timed events: it joins the running event on the Events
// page, spends its keys on the event's dungeons, watches each run to its end,
// collects (or sells) what a won run pays, and claims an ended event's
// rewards. It acts only through what is shown, as a player would.

#include "main/autoplay/Autoplayer.h"

#include "main/Presentation.h"

#include "platform/ui/UiDriver.h"

#include <vector>

namespace vr::autoplay {
namespace {

constexpr const char* kFight = "EventDungeonCombat/FightArea";
constexpr const char* kRewards = "EventDungeonRewardsModal (Clone)/Container/";
constexpr const char* kFailed = "EventDungeonFailedModal (Clone)/Container/CloseButton";
constexpr const char* kRows = "ParticipatingEventRect/DungeonsListRect/Content/";
constexpr const char* kStart = "ParticipatingEventRect/StartDungeonButton";
constexpr const char* kClaimLabel = "UpcomingEndedRect/LeaderboardButton/Label";
constexpr const char* kClaim = "EventClaimRewardsModal (Clone)/Container/CollectButton";

}  // namespace

// The event rewards modal: Collect when the bag has room, else Sell, else its corner X (the rewards then
// wait on the dungeon's row). True when the modal showed.
bool Autoplayer::SettleEventRewards(const Screen& screen) {
    if (!screen.Find(std::string(kRewards) + "CollectButton") && !screen.Find(std::string(kRewards) + "XButton")) {
        return false;
    }
    ui::UiDriver& driver = root_->GetPresentation().Driver();
    // The event's collectibles among the rewards, counted when they are collected.
    int collectibles = 0;
    for (const ShownNode& node : screen.Nodes()) {
        collectibles += node.name == "EventCollectibleItemData" && Contains(node.path, kRewards) ? 1 : 0;
    }
    for (const char* button : {"CollectButton", "SellButton", "XButton"}) {
        const auto shown = screen.Find(std::string(kRewards) + button);
        if (!shown || !driver.Read(shown->path).interactable) {
            continue;
        }
        Trace(clock_, std::string("event rewards: ") + button);
        driver.TapAt(Centre(shown->rect));
        Step(5);
        if (!Look().Find(shown->path)) {
            eventRewardsCollected_ += std::string(button) == "CollectButton" ? 1 : 0;
            eventRewardsSold_ += std::string(button) == "SellButton" ? 1 : 0;
            if (std::string(button) == "CollectButton" && collectibles > 0) {
                drops_["event collectible"] += collectibles;
            }
        }
        break;
    }
    return true;
}

// While a run is held: its end shows the rewards modal (won) or the failed modal (lost). A run that shows
// neither its fight nor an end (a restart took the page) is looked for on the Events page.
bool Autoplayer::TendEventRun(const Screen& screen) {
    if (SettleEventRewards(screen)) {
        if (eventRunStarted_) {
            lastEventLoss_.clear();
            ++eventRunsWon_;
            ++drops_["event dungeon"];
            Trace(clock_, "event dungeon won");
        }
        eventRunStarted_ = false;
        inEvent_ = false;
        nextEvents_ = clock_ + 60.0;
        return true;
    }
    if (const auto failed = screen.Find(kFailed)) {
        ++eventRunsLost_;
        lastEventLoss_ = eventRow_;
        Trace(clock_, "event dungeon lost");
        TapShown(screen, kFailed);
        Step(3);
        eventRunStarted_ = false;
        inEvent_ = false;
        nextEvents_ = clock_ + 180.0;
        return true;
    }
    if (screen.Find(kFight)) {
        OpenBoardChests(screen);
        return true;
    }
    // Other modals over the fight (a notice's, a level's) are the general handler's.
    if (HandleModals(screen)) {
        return true;
    }
    OpenPage("Combat", "EventsScreen");
    Step(5);
    const Screen page = Look();
    if (page.Find(kFight) || page.Find(std::string(kRewards) + "XButton") || page.Find(kFailed)) {
        return true;
    }
    Trace(clock_, "event run no longer shown");
    inEvent_ = false;
    eventRunStarted_ = false;
    BackToQuests();
    return true;
}

// The Events page: join an available event, claim an ended one, or start a run of the last dungeon whose
// start the page allows (the keys and the locks decide; a row with rewards waiting opens them).
void Autoplayer::TendEvents() {
    OpenPage("Combat", "EventsScreen");
    Step(5);
    Screen screen = Look();
    CheckTexts(screen);
    ui::UiDriver& driver = root_->GetPresentation().Driver();
    if (screen.Find(kFight)) {
        inEvent_ = true;  // a run held from before
        return;
    }
    if (screen.Find("AvailableRect/EnterButton") && TapShown(screen, "AvailableRect/EnterButton")) {
        Step(10);
        screen = Look();
        if (screen.Find("ParticipatingEventRect")) {
            ++eventsJoined_;
            Trace(clock_, "event joined");
        }
    }
    if (screen.Text(kClaimLabel) == "Claim rewards" && TapShown(screen, "UpcomingEndedRect/LeaderboardButton")) {
        Step(5);
        if (TapShown(Look(), kClaim)) {
            Step(10);
            if (Look().Text(kClaimLabel) != "Claim rewards") {
                ++eventClaims_;
                Trace(clock_, "event rewards claimed");
            }
        }
        BackToQuests();
        return;
    }
    if (!screen.Find("ParticipatingEventRect")) {
        BackToQuests();
        return;
    }
    // "Keys: 3": none left, no row is tried (the start would refuse).
    const std::string keys = screen.Text("EventsHeader/EventKeys/Text");
    const auto colon = keys.find(':');
    eventKeys_ = colon == std::string::npos ? 0 : static_cast<int>(LeadingNumber(keys.substr(colon + 1)).value_or(0));
    if (eventKeys_ < 1) {
        BackToQuests();
        return;
    }
    std::vector<ShownNode> rows;
    for (const ShownNode& node : screen.Nodes()) {
        if (node.name.rfind("DungeonRow ", 0) == 0 && Contains(node.path, kRows) && driver.Read(node.path).interactable) {
            rows.push_back(node);
        }
    }
    // The dungeon just lost is passed over once for an easier one, as a player who must grow first.
    if (rows.size() > 1 && rows.back().name == lastEventLoss_) {
        rows.pop_back();
    }
    lastEventLoss_.clear();
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        driver.TapAt(Centre(row->rect));
        Step(3);
        const Screen picked = Look();
        if (SettleEventRewards(picked)) {
            Step(3);
            continue;
        }
        const auto start = picked.Find(kStart);
        if (!start || !driver.Read(start->path).interactable) {
            continue;
        }
        TapShown(picked, kStart);
        Step(10);
        if (Look().Find(kFight)) {
            ++eventRunsStarted_;
            eventRunStarted_ = true;
            inEvent_ = true;
            eventRow_ = row->name;
            Trace(clock_, "event dungeon started: " + row->name);
            return;
        }
        break;
    }
    BackToQuests();
}

}  // namespace vr::autoplay
