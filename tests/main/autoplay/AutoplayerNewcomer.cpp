// The newcomer: a player who does only what the game points at. It follows the first-steps panel's tasks
// in order (the blue one; green is done), presses a notice's button and does what the page it leads to
// asks, presses the level-up button when it lights, takes Collect (or Sell) on every modal and taps the
// gauge now and then. It buys nothing it is not pointed at and never weighs one piece of gear against
// another: it wears what the panel gives it.

#include "main/autoplay/Autoplayer.h"

#include "main/Presentation.h"

#include "platform/ui/UiDriver.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace vr::autoplay {
namespace {

constexpr const char* kLevelUp = "Header Character/CharacterHeader/LevelUpButtonSlot/LevelUpButton";
constexpr const char* kLevelSign = "CharacterFooter/PartyButton/Icon";

struct FirstStep {
    const char* button;
    const char* task;
};
constexpr FirstStep kFirstSteps[] = {
    {"LearnMoveButton", "learn a move"}, {"EquipGearButton", "equip gear"}, {"EnchantGearButton", "enchant gear"}};

}  // namespace

void Autoplayer::TendAsNewcomer(const Screen& screen) {
    // A few taps on the gauge now and then, as a player idly does while watching the fight.
    if (std::fmod(clock_, 90.0) < 6.0) {
        TapShown(screen, "EnemyTapTarget");
    }
    if (inTower_) {
        WatchClimb();
        return;
    }
    if (clock_ < nextLevelCheck_) {
        return;
    }
    nextLevelCheck_ = clock_ + 15.0;
    FollowFirstSteps();
    if (clock_ >= nextGoals_) {
        // The home page, glanced at every little while: the party button turns into the level sign when the
        // XP is there, and notices slide in.
        nextGoals_ = clock_ + 30.0;
        OpenPage("Character", "CharacterScreen");
        Step(3);
        LevelUpWhenLit();
        CollectNotices(Look());
        NoticeKeyInLatestDrops();
        FollowHuntButton();
    }
    // A key collected from its notice is for the dungeon it opens: tried until it is won.
    if (keysCollected_ > dungeonsWon_ && clock_ >= nextDungeon_) {
        TryDungeon();
        if (inDungeon_) {
            return;
        }
        nextDungeon_ = clock_ + 300.0;
    }
    if (huntsCollected_ > 0 && clock_ >= nextTower_) {
        BeginClimb();
        if (inTower_) {
            return;
        }
    }
    if (!Look().Find("EnemyTapTarget")) {
        BackToQuests();
    }
}

// The first-steps panel on the quest screen: the first task still blue is tapped, and what the page it leads
// to asks is done there. A task shown that its page does not let the hero do is a fault of the game.
void Autoplayer::FollowFirstSteps() {
    if (clock_ < nextSteps_) {
        return;
    }
    if (!Look().Find("EnemyTapTarget")) {
        BackToQuests();
        Step(2);
    }
    const Screen screen = Look();
    ui::UiDriver& driver = root_->GetPresentation().Driver();
    for (const FirstStep& step : kFirstSteps) {
        std::optional<ShownNode> button;
        for (const char* panel : {"FirstTimeStartedInfo/", "GettingStartedInfo/"}) {
            if (!button) {
                button = screen.Find(std::string(panel) + step.button);
            }
        }
        if (!button || Contains(driver.Read(button->path).sprite, "Green")) {
            continue;
        }
        Trace(clock_, std::string("newcomer: the first steps point at ") + step.task);
        TapShown(screen, button->path);
        Step(5);
        const bool done = std::string(step.button) == "LearnMoveButton" ? AddToAMove()
                          : std::string(step.button) == "EquipGearButton" ? WearFirstPiece()
                                                                          : EnchantFirstPiece();
        // After a level-up the panel asks for a move again; the order is of each task's first doing.
        if (done && stepsDone_.insert(step.task).second) {
            firstStepsOrder_ += std::string(firstStepsOrder_.empty() ? "" : ", ") + step.task;
        }
        if (!done) {
            nextSteps_ = clock_ + 90.0;  // tried again a while later, as a player who found nothing to do
        }
        if (!done && stepsUndoable_.insert(step.task).second && faults_.size() < 50) {
            faults_.push_back("minute " + std::to_string(static_cast<int>(clock_ / 60.0)) +
                              ": the first steps ask to " + step.task + " and its page lets no one do it");
        }
        BackToQuests();
        return;  // one task at a time, as the panel shows them
    }
}

// The Moves page: a point goes into the first move whose "Add" can be pressed, or a move whose purchase can.
bool Autoplayer::AddToAMove() {
    const Screen screen = Look();
    CheckTexts(screen);
    ui::UiDriver& driver = root_->GetPresentation().Driver();
    for (const char* control : {"AddResourceButton", "PurchaseButton"}) {
        for (const ShownNode& node : screen.FindAll(control)) {
            if (!driver.Read(node.path).interactable) {
                continue;
            }
            Trace(clock_, "newcomer: moves: " + node.path.substr(node.path.rfind("MoveRow")));
            driver.TapAt(Centre(node.rect));
            Step(3);
            HandleModals(Look());
            ++movesLearned_;
            return true;
        }
    }
    return false;
}

// The Loadout page: the first piece in the bag goes to the slot that lights for it, better or not.
bool Autoplayer::WearFirstPiece() {
    Step(3);
    const Screen screen = Look();
    CheckTexts(screen);
    std::optional<ShownNode> tile;
    for (const ShownNode& node : screen.Nodes()) {
        if (!tile && node.name.rfind("Tile ", 0) == 0 && Contains(node.path, "/Inventory/")) {
            tile = node;
        }
    }
    if (!tile) {
        return false;
    }
    ui::UiSystem& ui = root_->GetPresentation().Ui();
    const ui::Vec2 from = Centre(tile->rect);
    ui.QueuePointer({ui::PointerEvent::Type::Down, 0, from.x, from.y});
    Step(1);
    for (int i = 1; i <= 3; ++i) {
        ui.QueuePointer({ui::PointerEvent::Type::Move, 0, from.x, from.y - 8.0f * static_cast<float>(i)});
        Step(1);
    }
    std::optional<ShownNode> lit;
    const Screen dragging = Look();
    for (const ShownNode& node : dragging.Nodes()) {
        if (!lit && node.name == "Highlight" && Contains(node.path, "/Loadout/Slot ")) {
            lit = node;
        }
    }
    const ui::Vec2 to = lit ? Centre(lit->rect) : from;
    for (int i = 1; i <= 4; ++i) {
        const ui::Vec2 p = ui::Vec2::Lerp({from.x, from.y - 24.0f}, to, static_cast<float>(i) / 4.0f);
        ui.QueuePointer({ui::PointerEvent::Type::Move, 0, p.x, p.y});
        Step(1);
    }
    ui.QueuePointer({ui::PointerEvent::Type::Up, 0, to.x, to.y});
    Step(4);
    HandleModals(Look());
    if (!lit) {
        return false;
    }
    Trace(clock_, "newcomer: wears " + tile->name);
    ++gearEquipped_;
    return true;
}

// The Enchants page: an enchant goes onto the first worn piece whose label lists its stat; the first that takes.
bool Autoplayer::EnchantFirstPiece() {
    Step(3);
    const auto cellsOf = [](const Screen& screen) {
        std::vector<ShownNode> cells;
        for (const ShownNode& node : screen.Nodes()) {
            if (node.name == "Enchant" && Contains(node.path, "EnchantGrid/Cell ")) {
                cells.push_back(node);
            }
        }
        return cells;
    };
    const Screen screen = Look();
    CheckTexts(screen);
    const std::vector<ShownNode> cells = cellsOf(screen);
    for (const ShownNode& cell : cells) {
        const std::string stat = screen.Text(cell.path + "/Stat");
        for (const ShownNode& slot : screen.Nodes()) {
            if (slot.name != "Label" || !Contains(slot.path, "/Slots/EnchantSlot ") || stat.empty() ||
                !Contains("\n" + slot.text, "\n" + stat + " ")) {
                continue;
            }
            Drag(cell.rect, slot.rect);
            HandleModals(Look());
            if (cellsOf(Look()).size() < cells.size()) {
                Trace(clock_, "newcomer: enchants with " + stat);
                ++enchantsApplied_;
                return true;
            }
            break;  // the next enchant, which may fit another piece
        }
    }
    Trace(clock_, "newcomer: no enchant of " + std::to_string(cells.size()) + " fits the worn gear");
    return false;
}

// After a notice's button: the page it led to, if any, is read and what it offers is taken.
void Autoplayer::FollowNotice(const std::string& notice) {
    // The page it leads to slides in, from another section as often as not.
    Step(10);
    Screen screen = Look();
    CheckTexts(screen);
    if (Contains(notice, "key")) {
        keysCollected_ = std::max(keysCollected_, dungeonsWon_ + 1);
    }
    if (keysCollected_ > dungeonsWon_) {
        nextDungeon_ = std::min(nextDungeon_, clock_);
    }
    if (screen.Find("HuntCompletePanel/CollectButton") && TapShown(screen, "HuntCompletePanel/CollectButton")) {
        ++huntsCollected_;
        if (!huntDoneAt_) {
            huntDoneAt_ = clock_ / 60.0;
        }
        Trace(clock_, "newcomer: hunt prizes collected");
        Step(5);
        for (int i = 0; i < 4 && HandleModals(Look()); ++i) {
            Step(3);
        }
        // The finished hunt opens the tower: its page is where the hunt's prizes point next.
        nextTower_ = clock_;
        return;
    }
    if (screen.Find("HuntOptionsPanel")) {
        if (!huntOfferedAt_) {
            huntOfferedAt_ = clock_ / 60.0;
        }
        if (TapShown(screen, "HuntInfo0/BeginButton")) {
            Step(5);
            if (!Look().Find("HuntOptionsPanel")) {
                ++huntsBegun_;
                Trace(clock_, "newcomer: hunt begun");
            }
        }
    }
}

// The Tower page once a finished hunt opened it: the climb is begun from the bottom, and watched.
void Autoplayer::BeginClimb() {
    OpenPage("Combat", "TowerScreen");
    Step(3);
    const Screen screen = Look();
    CheckTexts(screen);
    const std::string enter = "TowerScreen/TowerGraphicRect/TowerButtons/EnterTowerButton";
    if (!screen.Find(enter) || !root_->GetPresentation().Driver().Read(screen.Find(enter)->path).interactable) {
        nextTower_ = clock_ + 300.0;
        BackToQuests();
        return;
    }
    if (!towerOpenAt_) {
        towerOpenAt_ = clock_ / 60.0;
    }
    TapShown(screen, enter);
    Step(5);
    if (Look().Find("TowerScreen/TowerCombatRect")) {
        ++towerClimbs_;
        inTower_ = true;
        Trace(clock_, "newcomer: tower climb begun");
        return;
    }
    nextTower_ = clock_ + 300.0;
    BackToQuests();
}

// A climb fights by itself on its page: the newcomer watches until it ends, then reads how far it got.
void Autoplayer::WatchClimb() {
    if (Look().Find("TowerScreen/TowerCombatRect")) {
        return;
    }
    // After a restart the game opens on its home page: the climb goes on on the tower's.
    OpenPage("Combat", "TowerScreen");
    Step(3);
    if (Look().Find("TowerScreen/TowerCombatRect")) {
        return;
    }
    EndOfClimb();
    if (towerClimbs_ == 1) {
        firstClimbLanding_ = towerLanding_;
    }
    nextTower_ = clock_ + 1200.0;
    BackToQuests();
}

// A key among the home page's latest drops is for the dungeon it opens, though no notice named it.
void Autoplayer::NoticeKeyInLatestDrops() {
    const Screen screen = Look();
    const bool key = std::any_of(screen.Nodes().begin(), screen.Nodes().end(),
                                 [](const ShownNode& node) { return node.name == "KeyRewardData"; });
    if (!key || keysCollected_ > 0) {
        return;
    }
    Trace(clock_, "newcomer: a key among the latest drops");
    keysCollected_ = 1;
    nextDungeon_ = std::min(nextDungeon_, clock_);
    if (!keyAt_) {
        keyAt_ = clock_ / 60.0;
        keyLevel_ = static_cast<int>(LeadingNumber(HeaderText("Level").substr(6)).value_or(0));
    }
}

// The home page's Hunts button, green with a status line while a hunt is on offer or its prizes wait.
void Autoplayer::FollowHuntButton() {
    const std::string button = "CharacterFooter/HuntButton";
    const Screen screen = Look();
    if (screen.Text(button + "/StatusRect/Status").empty() ||
        !Contains(root_->GetPresentation().Driver().Read(button).sprite, "Green") || !TapShown(screen, button)) {
        return;
    }
    Trace(clock_, "newcomer: the Hunts button says " + screen.Text(button + "/StatusRect/Status"));
    FollowNotice("Hunts button");
    OpenPage("Character", "CharacterScreen");
}

void Autoplayer::LevelUpWhenLit() {
    ui::UiDriver& driver = root_->GetPresentation().Driver();
    if (driver.Read(kLevelSign).sprite != "Level Notice Icon" || !TapShown(Look(), kLevelUp)) {
        return;
    }
    Trace(clock_, "newcomer: the level sign lit");
    Step(5);
    for (const ShownNode& node : Look().FindAll("LevelUpButton")) {
        if (Contains(node.path, "(Clone)")) {
            driver.TapAt(Centre(node.rect));
            Step(10);
            break;
        }
    }
    for (int i = 0; i < 4 && HandleModals(Look()); ++i) {
        Step(5);
    }
    MarkLevel();
}

void Autoplayer::MarkLevel() {
    const std::string level = HeaderText("Level");
    const double shown = LeadingNumber(level.size() > 6 ? level.substr(6) : "").value_or(0);
    if (!levelTwoAt_ && shown >= 2) {
        levelTwoAt_ = clock_ / 60.0;
    }
    if (!levelFiveAt_ && shown >= 5) {
        levelFiveAt_ = clock_ / 60.0;
    }
}

}  // namespace vr::autoplay
