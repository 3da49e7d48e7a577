// The autoplayer's tower: it climbs from the highest landing the chooser offers, stays on the climb's page
// while it runs (opening the tile's chest and fountain, paying tribute when the gold covers it, reading the
// statistics), closes the lost-climb notice, and reads the highest landing on the History page afterwards.

#include "main/autoplay/Autoplayer.h"

#include "main/Presentation.h"

#include "platform/ui/UiDriver.h"

#include <algorithm>
#include <cctype>

namespace vr::autoplay {
namespace {

constexpr const char* kTowerButtons = "TowerScreen/TowerGraphicRect/TowerButtons/";
constexpr const char* kFight = "TowerScreen/TowerCombatRect/TowerFightView/";
constexpr const char* kChooserRows = "TowerLandingChooserModal (Clone)/Container/TowerScrollRect/LandingsVert";

// The last whole number in a shown line ("Highest landing: 3" gives 3), or -1.
int TrailingNumber(const std::string& text) {
    auto end = text.find_last_of("0123456789");
    if (end == std::string::npos) {
        return -1;
    }
    auto begin = end;
    while (begin > 0 && std::isdigit(static_cast<unsigned char>(text[begin - 1]))) {
        --begin;
    }
    return std::stoi(text.substr(begin, end - begin + 1));
}

}  // namespace

// The Tower page, visited every little while: a climb is begun when none runs, and a running one is tended.
void Autoplayer::TendTower() {
    OpenPage("Combat", "TowerScreen");
    Step(3);
    Screen screen = Look();
    CheckTexts(screen);
    if (CloseTowerFailed(screen)) {
        screen = Look();
    }
    const bool climbing = screen.Find("TowerScreen/TowerCombatRect").has_value();
    if (inTower_ || climbing) {
        nextTower_ = clock_ + 20.0;
        if (climbing) {
            inTower_ = true;  // a climb saved before a restart goes on after it
            TendClimb(screen);
            return;  // the page stays up, so the tile's chest and fountain are seen as they come
        }
        EndOfClimb();
        BackToQuests();
        return;
    }
    if (!screen.Find(std::string(kTowerButtons) + "EnterTowerButton") &&
        !screen.Find(std::string(kTowerButtons) + "EnterLatestButton")) {
        BackToQuests();
        return;
    }
    if (!towerOpenAt_) {
        towerOpenAt_ = clock_ / 60.0;
    }
    if (clock_ >= nextTowerStats_) {
        nextTowerStats_ = clock_ + 1800.0;
        ReadTowerStats(std::string(kTowerButtons) + "StatsButton");
    }
    if (clock_ >= nextTribute_) {
        PayTribute(std::string(kTowerButtons) + "TributeButton");
    }
    screen = Look();
    bool begun = false;
    if (screen.Find(std::string(kTowerButtons) + "EnterLatestButton")) {
        begun = TapShown(screen, std::string(kTowerButtons) + "EnterLatestButton") && ChooseLanding();
    } else {
        begun = TapShown(screen, std::string(kTowerButtons) + "EnterTowerButton");
    }
    if (begun) {
        Step(5);
        if (Look().Find("TowerScreen/TowerCombatRect")) {
            ++towerClimbs_;
            inTower_ = true;
            nextTower_ = clock_ + 20.0;
            Trace(clock_, "tower climb begun");
            return;
        }
    }
    BackToQuests();
}

// The highest landing the chooser lets the party start from; false when it offered none.
bool Autoplayer::ChooseLanding() {
    Step(3);
    const Screen screen = Look();
    ui::UiDriver& driver = root_->GetPresentation().Driver();
    std::optional<ShownNode> pick;
    for (const ShownNode& node : screen.FindAll("EnterTowerButton")) {
        if (!pick && Contains(node.path, kChooserRows) && driver.Read(node.path).interactable) {
            pick = node;  // the highest landing comes first
        }
    }
    if (!pick) {
        HandleModals(Look());
        return false;
    }
    driver.TapAt(Centre(pick->rect));
    Step(2);
    ++landingsChosen_;
    return true;
}

// While a climb runs: the tile's chest and fountain are opened when shown, tribute is paid when the gold
// covers it, and the statistics are read now and then.
void Autoplayer::TendClimb(const Screen& screen) {
    ui::UiDriver& driver = root_->GetPresentation().Driver();
    if (const std::string at = screen.Text(std::string(kFight) + "LandingLine/TowerLandingText"); at != climbLine_) {
        climbLine_ = at;
        Trace(clock_, "tower climb at " + at + ", enemy " + screen.Text("EnemyHealthBar/EnemyNameText") + " " + screen.Text("EnemyHealthBar/EnemyHPText") + " AF " + screen.Text("EnemyHealthBar/EnemyAFText"));
    }
    // The chests and the fountain stand on the board's tiles.
    for (const char* name : {"ChestsOverlay/Chest 0", "ChestsOverlay/HealingFountain"}) {
        for (const ShownNode& node : screen.FindAll(name)) {
            if (!Contains(node.path, kFight) || !driver.Read(node.path).interactable) {
                continue;
            }
            driver.TapAt(Centre(node.rect));
            Step(2);
            if (!Look().Find(node.path) || !driver.Read(node.path).interactable) {
                ++(Contains(name, "Chest") ? towerChests_ : towerFountains_);
                Trace(clock_, std::string("tower tile: ") + name);
            }
        }
    }
    if (clock_ >= nextTribute_) {
        PayTribute(std::string(kFight) + "TributeButton");
    }
    if (clock_ >= nextTowerStats_) {
        nextTowerStats_ = clock_ + 1800.0;
        ReadTowerStats(std::string(kFight) + "StatsButton");
    }
}

// The climb is over: the notice is closed and the History page tells the highest landing.
void Autoplayer::EndOfClimb() {
    inTower_ = false;
    nextTower_ = clock_ + 120.0;
    const int landing = static_cast<int>(ReadHistory("HM_HighestLanding"));
    Trace(clock_, "tower climb over; highest landing " + std::to_string(landing));
    if (landing < towerLanding_ && faults_.size() < 50) {
        faults_.push_back("minute " + std::to_string(static_cast<int>(clock_ / 60.0)) +
                          ": the highest tower landing fell from " + std::to_string(towerLanding_) + " to " +
                          std::to_string(landing));
    }
    // A climb that reached no new landing is tried again later, as a player who must grow first.
    if (landing <= towerLanding_) {
        nextTower_ = clock_ + 600.0;
    }
    if (landing > 0 && !towerLandingAt_) {
        towerLandingAt_ = clock_ / 60.0;
    }
    towerLanding_ = std::max(towerLanding_, landing);
}

// The modal `button` opens, as shown; none when the button is not.
std::optional<Screen> Autoplayer::OpenTowerModal(const std::string& button) {
    if (!TapShown(Look(), button)) {
        return std::nullopt;
    }
    Step(2);
    Screen screen = Look();
    CheckTexts(screen);
    return screen;
}

// The notices a climb ends with: the lost climb's, and the alert at the top of the tower.
bool Autoplayer::CloseTowerFailed(const Screen& screen) {
    const auto ok = screen.Find("TowerFailedModal (Clone)/Container/OkButton");
    const auto top = screen.Find("AlertModalView (Clone)/Container/Button");
    const bool chamber = top && (Contains(screen.Text("AlertModalView (Clone)/Container/Header"), "Chamber") ||
                                 Contains(screen.Text("AlertModalView (Clone)/Container/Header"), "Top"));
    if (!ok && !chamber) {
        return false;
    }
    root_->GetPresentation().Driver().TapAt(Centre(ok ? ok->rect : top->rect));
    Step(3);
    ++(ok ? towerFailedClosed_ : towerTops_);
    Trace(clock_, ok ? "tower: lost climb closed" : "tower: the top reached");
    return true;
}

// Tribute from `button`: paid when the modal lets it, its reward collected; the modal is closed otherwise.
void Autoplayer::PayTribute(const std::string& button) {
    nextTribute_ = clock_ + 300.0;
    const std::optional<Screen> opened = OpenTowerModal(button);
    if (!opened) {
        return;
    }
    const Screen& screen = *opened;
    const auto pay = screen.Find("TributeModal (Clone)/Container/TributeButton");
    if (pay && root_->GetPresentation().Driver().Read(pay->path).interactable) {
        TapShown(screen, pay->path);
        Step(3);
        ++tributesPaid_;
        Trace(clock_, "tribute paid");
    }
    // The reward it paid, then the tribute modal itself.
    for (int i = 0; i < 3 && HandleModals(Look()); ++i) {
    }
}

// The statistics behind `button`: the highest landing it shows never trails what the History page read.
void Autoplayer::ReadTowerStats(const std::string& button) {
    const std::optional<Screen> opened = OpenTowerModal(button);
    if (!opened) {
        return;
    }
    const auto line = opened->Find("TowerStatsModal (Clone)/Container/Landing/Text");
    if (line) {
        ++towerStatsRead_;
        const int shown = TrailingNumber(line->text);
        Trace(clock_, "tower stats: " + line->text);
        if (shown < towerLanding_ && faults_.size() < 50) {
            faults_.push_back("the tower statistics show landing " + std::to_string(shown) + " below " +
                              std::to_string(towerLanding_));
        }
    }
    HandleModals(Look());
}

}  // namespace vr::autoplay
