#include "main/autoplay/Autoplayer.h"

#include "main/Presentation.h"

#include "data/gateway/FirebaseAuth.h"
#include "platform/engine/Engine.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/UiSystem.h"
#include "support/FirstRun.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace vr::autoplay {
namespace {

constexpr const char* kHeader = "Header Character/CharacterHeader/";

// "16/1,600": the two numbers of a balance and its cap.
std::pair<double, double> Fraction(const std::string& text) {
    const auto slash = text.find('/');
    const double have = LeadingNumber(text).value_or(0);
    const double cap = slash == std::string::npos ? 0 : LeadingNumber(text.substr(slash + 1)).value_or(0);
    return {have, cap};
}

}  // namespace

Autoplayer::Autoplayer(AutoplayOptions options) : options_(std::move(options)) {}

Autoplayer::~Autoplayer() { Stop(); }

bool Autoplayer::Start() {
    Options options;
    options.headless = true;
    options.dataDir = (options_.folder / "data").string();
    options.assetsDir = VR_ASSETS_DIR;
    options.seed = options_.seed + static_cast<std::uint64_t>(restarts_);
    options.dt = options_.dt;
    // The game's clock goes on from where the last run's stopped (taps play frames the player's clock
    // does not count), plus the time the phone lay unused.
    options.clockStart = options_.clockStart + static_cast<std::int64_t>(played_ + away_);
    FirebaseAuth::ClearFirebaseDataInitialized();
    root_ = std::make_unique<GameRoot>(options);
    ui::UiDriver& driver = root_->GetPresentation().Driver();
    // A first start asks for the terms; later ones go straight to the game.
    for (int i = 0; i < 600; ++i) {
        Step(1);
        if (firstStart_ && driver.FindNode("GDPRModal (Clone)") && driver.Read("GDPRModal (Clone)").active) {
            Step(3);
            vr::testing::AcceptTerms(driver);
            firstStart_ = false;
        }
        if (!firstStart_ && !driver.Read("Loading/Screen").active) {
            Step(5);
            return true;
        }
    }
    faults_.push_back("the game did not reach its main screen at minute " + std::to_string(clock_ / 60.0));
    return false;
}

void Autoplayer::Stop() {
    if (!root_) {
        return;
    }
    // As a phone does before it ends an app: the app goes to the background first.
    root_->GetPresentation().Driver().RunScript(R"([{"pause": true}, {"frames": 3}])");
    played_ += root_->GetEngine().GetTime().unscaledTime();
    root_.reset();
}

void Autoplayer::Step(int frames) {
    root_->GetPresentation().Driver().Frames(frames);
    clock_ += frames * static_cast<double>(options_.dt);
}

Screen Autoplayer::Look() {
    const ui::Vec2 size = root_->GetPresentation().Ui().ScreenSize();
    return Screen::Read(root_->GetEngine(), size.x, size.y);
}

bool Autoplayer::TapShown(const Screen& screen, const std::string& suffix) {
    const auto node = screen.Find(suffix);
    if (!node) {
        return false;
    }
    root_->GetPresentation().Driver().TapAt(Centre(node->rect));
    Step(2);
    return true;
}

void Autoplayer::OpenPage(const std::string& section, const std::string& screen) {
    ui::UiDriver& driver = root_->GetPresentation().Driver();
    std::string refused;
    // A modal over the footer is closed first, as a player must before the footer answers.
    for (int tries = 0; !driver.Tap("Foot " + section, &refused) && tries < 3; ++tries) {
        Trace(clock_, "footer covered: " + refused);
        if (!HandleModals(Look())) {
            // A modal with no button the player knows: a tap on the dark area
            // beside it closes it, as on a phone.
            if (refused.find("Modals/DismissButton") == std::string::npos || !driver.Tap("Modals/DismissButton")) {
                break;
            }
            Trace(clock_, "taps beside a modal it has no button for");
            Step(2);
        }
    }
    Step(3);
    if (!driver.Tap("SubMenu " + section + "/" + screen, &refused)) {
        Trace(clock_, "sub-menu refused: " + refused);
    }
    Step(5);
    if (driver.Read("SubMenu " + section).active) {
        driver.Tap("Foot " + section);  // folds the sub-menu away
        Step(3);
    }
}

void Autoplayer::BackToQuests() { OpenPage("Combat", "QuestsScreen"); }

std::string Autoplayer::HeaderText(const std::string& part) const {
    return root_->GetPresentation().Driver().Read(std::string(kHeader) + part).text;
}

bool Autoplayer::Play(double minutes) {
    if (!root_ && !Start()) {
        return false;
    }
    nextRestart_ = clock_ + options_.restartEveryMinutes * 60.0;
    const double end = clock_ + minutes * 60.0;
    while (clock_ < end) {
        Tick();
        if (clock_ >= nextSample_) {
            TakeSample();
            // A long errand may pass a minute mark or two: the next sample is at the next one.
            nextSample_ = (std::floor(clock_ / 60.0) + 1.0) * 60.0;
        }
        if (clock_ >= nextRestart_ && !inDungeon_) {
            Restart();
            if (!root_) {
                return false;
            }
            nextRestart_ = clock_ + options_.restartEveryMinutes * 60.0;
        }
    }
    return true;
}

void Autoplayer::Tick() {
    Step(2);
    const Screen screen = Look();
    if (inEvent_ && TendEventRun(screen)) {
        return;
    }
    if ((Expert() && DoubleAwayGains(screen)) || HandleModals(screen)) {
        return;
    }
    // The fight's banner: a defeat counts once while it shows.
    const auto banner = screen.Find("VictoryDefeatModal/BannerText");
    const bool defeat = banner && Contains(banner->text, "Defeat");
    if (defeat && !bannerShown_) {
        ++defeats_;
    }
    bannerShown_ = defeat;
    if (Expert() && inTower_ && screen.Find("TowerScreen/TowerCombatRect")) {
        TendClimb(screen);
    }
    if (inDungeon_) {
        OpenBoardChests(screen);
        if (!screen.Find("FightArea") && clock_ > nextDungeon_) {
            inDungeon_ = false;
            BackToQuests();
        }
        return;
    }
    if (!Expert()) {
        TendAsNewcomer(screen);
        return;
    }
    // A human rate: one tap every other frame pair, in bursts.
    if (std::fmod(clock_, 20.0) < 12.0) {
        TapShown(screen, "EnemyTapTarget");
    }
    OpenBoardChests(screen);
    if (clock_ >= nextLevelCheck_) {
        nextLevelCheck_ = clock_ + 15.0;
        LevelUpWhenAble();
        OpenPage("Character", "CharacterScreen");
        CollectNotices(Look());
        BackToQuests();
    }
    if (clock_ >= nextMoves_) {
        nextMoves_ = clock_ + 60.0;
        TendMoves();
    }
    if (clock_ >= nextGear_) {
        nextGear_ = clock_ + 180.0;
        TendGear();
        TendEnchants();
        BackToQuests();
    }
    if (clock_ >= nextHunt_) {
        nextHunt_ = clock_ + 60.0;
        TendHunts();
    }
    if (clock_ >= nextDungeon_ && !inTower_) {
        nextDungeon_ = clock_ + 60.0;
        TryDungeon();
        if (inDungeon_) {
            return;
        }
    }
    if (clock_ >= nextTower_) {
        nextTower_ = clock_ + 120.0;
        TendTower();
    }
    if (clock_ >= nextRoll_) {
        nextRoll_ = clock_ + 300.0;
        TendRoll();
    }
    if (clock_ >= nextGoals_) {
        nextGoals_ = clock_ + 180.0;
        TendGoals();
    }
    if (clock_ >= nextRoyal_) {
        nextRoyal_ = clock_ + 240.0;
        TendRoyalChests();
    }
    if (clock_ >= nextEvents_ && !inTower_) {
        nextEvents_ = clock_ + 120.0;
        TendEvents();
    }
    if (clock_ >= nextStore_) {
        nextStore_ = clock_ + 300.0;
        TendStore();
    }
    if (clock_ >= nextAds_) {
        nextAds_ = clock_ + 300.0;
        TendAds();
    }
}

// The hunt page: takes the first hunt offered, and collects a finished one's prizes.
void Autoplayer::TendHunts() {
    OpenPage("Combat", "HuntScreen");
    Step(5);
    const Screen screen = Look();
    CheckTexts(screen);
    if (screen.Find("HuntCompletePanel/CollectButton") && TapShown(screen, "HuntCompletePanel/CollectButton")) {
        ++huntsCollected_;
        Trace(clock_, "hunt prizes collected");
        Step(5);
        HandleModals(Look());
    } else if (screen.Find("HuntOptionsPanel")) {
        if (!huntOfferedAt_) {
            huntOfferedAt_ = clock_ / 60.0;
        }
        if (TapShown(screen, "HuntInfo0/BeginButton")) {
            Step(5);
            if (!Look().Find("HuntOptionsPanel")) {
                ++huntsBegun_;
                Trace(clock_, "hunt begun");
            }
        }
    }
    BackToQuests();
}

bool Autoplayer::HandleModals(const Screen& screen) {
    if (CloseTowerFailed(screen)) {
        return true;
    }
    for (const ShownNode& node : screen.Nodes()) {
        // A run's own end, not the rewards of an earlier run shown again from its row.
        if (inDungeon_ && (node.name == "Title" || node.name == "Header") && Contains(node.path, "(Clone)") &&
            Contains(node.text, "Dungeon Complete")) {
            ++dungeonsWon_;
            Trace(clock_, "dungeon won");
            nextDungeon_ = clock_ + 600.0;
            inDungeon_ = false;
            ++drops_["dungeon"];
            if (!firstWinTry_) {
                firstWinTry_ = dungeonTries_;
            }
            TapShown(screen, "CollectButton");
            return true;
        }
    }
    if (const auto failed = screen.Find("DungeonFailedModal (Clone)"); failed && inDungeon_) {
        ++dungeonsLost_;
        Trace(clock_, "dungeon lost");
        nextDungeon_ = clock_ + 180.0;
        inDungeon_ = false;
        for (const ShownNode& node : screen.Nodes()) {
            if (Contains(node.path, "DungeonFailedModal (Clone)") && node.name.find("Button") != std::string::npos) {
                root_->GetPresentation().Driver().TapAt(Centre(node.rect));
                Step(3);
                break;
            }
        }
        return true;
    }
    // A first run's welcome: its one button, which leads to the Heroes page, as it points.
    if (TapShown(screen, vr::testing::kWelcomeButton)) {
        Trace(clock_, "pressed the welcome's button");
        return true;
    }
    // Any other modal: its main action if it has one (collect, level up), else its close button or corner X. A button
    // that cannot be pressed is not pressed: a player whose bag has no room for a modal's rewards sells
    // them from that modal instead.
    ui::UiDriver& driver = root_->GetPresentation().Driver();
    for (const char* action : {"CollectButton", "LevelUpButton", "ContinueButton", "OkButton", "CloseButton", "XButton"}) {
        for (const ShownNode& node : screen.FindAll(action)) {
            if (!Contains(node.path, "(Clone)") || Contains(node.path, "GDPRModal")) {
                continue;
            }
            const bool collect = std::string(action) == "CollectButton";
            std::optional<ShownNode> pressed = node;
            // A Collect refused for want of room says so on the modal: the goods are sold from it instead.
            const std::string clone = node.path.substr(0, node.path.find("(Clone)") + 7);
            const bool refused = collect && std::any_of(screen.Nodes().begin(), screen.Nodes().end(), [&](const ShownNode& n) {
                return n.name == "RedeemFailedView" && n.path.rfind(clone, 0) == 0;
            });
            if (refused || !driver.Read(node.path).interactable) {
                pressed.reset();
                const std::string modal = node.path.substr(0, node.path.rfind('/'));
                auto sell = collect ? screen.Find(modal + "/SellButton") : std::nullopt;
                for (const ShownNode& n : screen.FindAll("SellButton")) {
                    if (collect && !sell && n.path.rfind(clone, 0) == 0) {
                        sell = n;
                    }
                }
                if (sell && driver.Read(sell->path).interactable) {
                    pressed = sell;
                }
            }
            if (!pressed) {
                continue;
            }
            Trace(clock_, "modal " + pressed->path);
            // A key among a modal's rewards opens its dungeon: that dungeon is where the game points next.
            const bool key = std::any_of(screen.Nodes().begin(), screen.Nodes().end(), [&](const ShownNode& n) {
                return n.name == "KeyRewardData" && n.path.rfind(clone, 0) == 0;
            });
            if (collect && key && pressed->path == node.path) {
                keysCollected_ = std::max(keysCollected_, dungeonsWon_ + 1);
                Trace(clock_, "a key among the rewards collected");
                if (!keyAt_) {
                    keyAt_ = clock_ / 60.0;
                    keyLevel_ = static_cast<int>(LeadingNumber(HeaderText("Level").substr(6)).value_or(0));
                }
            }
            if (collect && pressed->path == node.path) {
                ++drops_["collected"];
            } else if (collect) {
                ++drops_["sold for room"];
            }
            driver.TapAt(Centre(pressed->rect));
            Step(3);
            return true;
        }
    }
    return false;
}

void Autoplayer::CollectNotices(const Screen& screen) {
    CheckTexts(screen);
    for (int i = 0; i < 5; ++i) {
        Screen now = i == 0 ? screen : Look();
        const auto notice = now.Find("NoticesArea/Notice/Title");
        if (!notice) {
            return;
        }
        // A notice shows folded: its action button appears once it is opened.
        if (!now.Find("NoticesArea/Notice/Body/ButtonHolder/ActionButton")) {
            TapShown(now, "NoticesArea/Notice/Title");
            Step(6);  // until it has opened: a tap on a button still moving lands beside it
            now = Look();
        }
        const auto action = now.Find("NoticesArea/Notice/Body/ButtonHolder/ActionButton");
        if (!action) {
            return;
        }
        ++drops_[notice->text];
        Trace(clock_, "notice " + notice->text);
        if (Contains(notice->text, "key") && !keyAt_) {
            keyAt_ = clock_ / 60.0;
            keyLevel_ = static_cast<int>(LeadingNumber(HeaderText("Level").substr(6)).value_or(0));
        }
        root_->GetPresentation().Driver().TapAt(Centre(action->rect));
        Step(5);
        if (HandleModals(Look())) {
            Step(3);
        }
        if (!Expert()) {
            FollowNotice(notice->text);
            OpenPage("Character", "CharacterScreen");
        }
    }
}

void Autoplayer::LevelUpWhenAble() {
    const auto [xp, cost] = Fraction(HeaderText("Balances/XPBalanceSlot/XPBalance/Value"));
    if (cost <= 0 || xp < cost) {
        return;
    }
    // The first steps ask for a move: its gold is not spent on a level first.
    const double gold = LeadingNumber(HeaderText("Balances/GoldBalanceSlot/GoldBalance/Value")).value_or(0);
    if (movesLearned_ == 0 && saveForMove_ > 0 && gold < saveForMove_ + 1) {
        return;
    }
    // A level up starts the gold again: what it buys for the moves is bought first.
    TendMoves();
    OpenPage("Character", "CharacterScreen");
    const Screen screen = Look();
    if (TapShown(screen, "LevelUpButtonSlot/LevelUpButton")) {
        Trace(clock_, "level up");
        Step(5);
        for (const ShownNode& node : Look().FindAll("LevelUpButton")) {
            if (Contains(node.path, "(Clone)")) {
                root_->GetPresentation().Driver().TapAt(Centre(node.rect));
                Step(10);
                break;
            }
        }
        HandleModals(Look());
        // The moment it is reached, not the next sample's: a dungeon run may hold that back.
        const std::string level = HeaderText("Level");
        if (!levelTwoAt_ && LeadingNumber(level.size() > 6 ? level.substr(6) : "").value_or(0) >= 2) {
            levelTwoAt_ = clock_ / 60.0;
        }
    }
}

void Autoplayer::TendMoves() {
    OpenPage("Character", "MovesScreen");
    saveForMove_ = 0;
    for (int round = 0; round < 4; ++round) {
        const Screen screen = Look();
        CheckTexts(screen);
        const double gold = LeadingNumber(HeaderText("Balances/GoldBalanceSlot/GoldBalance/Value")).value_or(0);
        bool tapped = false;
        // A move to learn shows its price ("Learn: 250 gold"): bought when the gold is there.
        for (const ShownNode& node : screen.FindAll("PurchaseButton")) {
            const std::string label = screen.Text(node.path + "/Label");
            const auto colon = label.find(':');
            const double price = colon == std::string::npos ? 0 : LeadingNumber(label.substr(colon + 2)).value_or(0);
            if (!root_->GetPresentation().Driver().Read(node.path).interactable) {
                continue;
            }
            if (price > gold) {
                saveForMove_ = saveForMove_ > 0 ? std::min(saveForMove_, price) : price;
                continue;
            }
            Trace(clock_, "moves: learns for " + label);
            root_->GetPresentation().Driver().TapAt(Centre(node.rect));
            Step(3);
            HandleModals(Look());
            if (!Look().Find(node.path)) {
                ++movesLearned_;
                saveForMove_ = 0;
            }
            tapped = true;
            break;
        }
        bool canAdd = false;
        for (const ShownNode& node : screen.FindAll("AddResourceButton")) {
            canAdd = canAdd || root_->GetPresentation().Driver().Read(node.path).interactable;
        }
        // The first steps ask for a move while every point is placed: the points are taken back for gold
        // (the resource box's reallocation), so that one can be placed again.
        if (!tapped && !canAdd && learnPending_ && gold >= 100) {
            for (const char* box : {"StaminaBox", "ManaBox"}) {
                const auto shown = Look().Find(box);
                if (!shown) {
                    continue;
                }
                root_->GetPresentation().Driver().TapAt(Centre(shown->rect));
                Step(3);
                const auto reallocate = Look().Find("ResourceInfoModal (Clone)/Container/ButtonContainer/ReallocateButton");
                if (reallocate) {
                    Trace(clock_, std::string("moves: reallocates ") + box);
                    root_->GetPresentation().Driver().TapAt(Centre(reallocate->rect));
                    Step(5);
                }
                HandleModals(Look());
                Step(3);
                break;
            }
            learnPending_ = false;
            tapped = true;
            continue;
        }
        for (const ShownNode& node : screen.FindAll("AddResourceButton")) {
            if (!tapped && root_->GetPresentation().Driver().Read(node.path).interactable) {
                Trace(clock_, "moves: adds to " + node.path.substr(node.path.find("MoveRow")));
                root_->GetPresentation().Driver().TapAt(Centre(node.rect));
                Step(3);
                HandleModals(Look());
                tapped = true;
            }
        }
        if (!tapped) {
            break;
        }
    }
    BackToQuests();
}

void Autoplayer::Drag(const ui::RectF& from, const ui::RectF& to) {
    root_->GetPresentation().Driver().Drag(Centre(from), Centre(to), 8);
    clock_ += 10 * static_cast<double>(options_.dt);
    Step(3);
}

int Autoplayer::ItemPower(const std::string& tileOrSlot) {
    const auto shown = Look().Find(tileOrSlot);
    if (!shown) {
        return -1;
    }
    root_->GetPresentation().Driver().TapAt(Centre(shown->rect));
    Step(3);
    const Screen modal = Look();
    // "Strength: 3 / 4": what the item gives now, before its cap.
    int power = -1;
    for (const ShownNode& row : modal.Nodes()) {
        const auto colon = row.text.find(':');
        if (Contains(row.path, "InstancedItemDetailView (Clone)/Container/Vert/Stat ") && colon != std::string::npos) {
            power = std::max(power, 0) + static_cast<int>(LeadingNumber(row.text.substr(colon + 2)).value_or(0));
        }
    }
    if (const auto close = modal.Find("InstancedItemDetailView (Clone)/Container/CloseButton")) {
        root_->GetPresentation().Driver().TapAt(Centre(close->rect));
        Step(3);
    }
    return power;
}

void Autoplayer::TendGear() {
    OpenPage("Gear", "LoadoutScreen");
    Step(3);
    ui::UiSystem& ui = root_->GetPresentation().Ui();
    // What each slot holds, as its detail reads.
    std::map<std::string, int>& held = held_;
    if (held.empty()) {
        const Screen page = Look();
        for (const ShownNode& slot : page.Nodes()) {
            if (slot.name.rfind("Slot ", 0) == 0 && Contains(slot.path, "/Loadout/")) {
                held[slot.path] = ItemPower(slot.path);
            }
        }
    }
    std::vector<std::pair<std::string, std::pair<float, float>>> handled;
    for (int round = 0; round < 6; ++round) {
        const Screen screen = Look();
        CheckTexts(screen);
        std::optional<ShownNode> tile;
        for (const ShownNode& node : screen.Nodes()) {
            const std::pair<std::string, std::pair<float, float>> id{node.name, {node.rect.x, node.rect.y}};
            if (node.name.rfind("Tile ", 0) == 0 && Contains(node.path, "/Inventory/") &&
                std::find(handled.begin(), handled.end(), id) == handled.end()) {
                handled.push_back(id);
                tile = node;
                break;
            }
        }
        if (!tile) {
            break;
        }
        const int power = ItemPower(tile->path);
        // A player picks the piece up and sees which slot lights up for it.
        const ui::Vec2 from = Centre(tile->rect);
        ui.QueuePointer({ui::PointerEvent::Type::Down, 0, from.x, from.y});
        Step(1);
        for (int i = 1; i <= 3; ++i) {
            ui.QueuePointer({ui::PointerEvent::Type::Move, 0, from.x, from.y - 8.0f * static_cast<float>(i)});
            Step(1);
        }
        const Screen dragging = Look();
        std::string lit;
        for (const ShownNode& node : dragging.Nodes()) {
            if (node.name == "Highlight" && Contains(node.path, "/Loadout/Slot ")) {
                lit = node.path.substr(0, node.path.size() - std::string("/Highlight").size());
                break;
            }
        }
        ui::Vec2 to = from;
        const auto sell = dragging.Find("SellZone");
        if (!lit.empty() && power > held[lit]) {
            to = Centre(dragging.Find(lit)->rect);
        } else if (!lit.empty() && sell && power >= 0) {
            to = Centre(sell->rect);  // what is worse than the piece worn goes for gold
        }
        for (int i = 1; i <= 4; ++i) {
            const ui::Vec2 p = ui::Vec2::Lerp({from.x, from.y - 24.0f}, to, static_cast<float>(i) / 4.0f);
            ui.QueuePointer({ui::PointerEvent::Type::Move, 0, p.x, p.y});
            Step(1);
        }
        ui.QueuePointer({ui::PointerEvent::Type::Up, 0, to.x, to.y});
        Step(4);
        HandleModals(Look());
        if (!lit.empty() && power > held[lit]) {
            Trace(clock_, "equips " + tile->name + " (" + std::to_string(power) + " over " +
                              std::to_string(held[lit]) + ") in " + lit);
            ++gearEquipped_;
            held[lit] = ItemPower(lit);
        }
    }
}

void Autoplayer::TendEnchants() {
    OpenPage("Gear", "EnchantsScreen");
    Step(3);
    std::size_t skip = 0;
    for (int round = 0; round < 6; ++round) {
        const Screen screen = Look();
        CheckTexts(screen);
        std::vector<ShownNode> cells;
        for (const ShownNode& node : screen.Nodes()) {
            if (node.name == "Enchant" && Contains(node.path, "EnchantGrid/Cell ")) {
                cells.push_back(node);
            }
        }
        if (skip >= cells.size()) {
            break;
        }
        const ShownNode& cell = cells[skip];
        const std::string stat = screen.Text(cell.path + "/Stat");
        // The first worn piece whose label lists the enchant's stat takes it.
        std::optional<ShownNode> slot;
        for (const ShownNode& node : screen.Nodes()) {
            if (node.name == "Label" && Contains(node.path, "/Slots/EnchantSlot ") && !stat.empty() &&
                Contains("\n" + node.text, "\n" + stat + " ")) {
                slot = node;
                break;
            }
        }
        if (!slot) {
            ++skip;
            continue;
        }
        Drag(cell.rect, slot->rect);
        HandleModals(Look());
        std::size_t left = 0;
        const Screen after = Look();
        for (const ShownNode& node : after.Nodes()) {
            left += node.name == "Enchant" && Contains(node.path, "EnchantGrid/Cell ") ? 1 : 0;
        }
        if (left < cells.size()) {
            const std::string piece = slot->path.substr(0, slot->path.size() - std::string("/Label").size());
            Trace(clock_, "enchants " + piece.substr(piece.rfind('/') + 1) + " with " + stat);
            ++enchantsApplied_;
            held_.clear();  // an enchanted piece gives more: its slot is read again
        } else {
            ++skip;
        }
    }
}

void Autoplayer::TryDungeon() {
    OpenPage("Combat", "DungeonsScreen");
    Step(5);
    Screen screen = Look();
    CheckTexts(screen);
    if (screen.Find("LockedNote")) {
        Trace(clock_, "the dungeons are still locked");
        BackToQuests();
        return;
    }
    // Once the Cellar is won, every dungeon whose key is held is tried in turn (chains and sets ask for all).
    std::vector<std::string> rows;
    for (const ShownNode& node : screen.Nodes()) {
        if (node.name.rfind("Row DG_", 0) == 0 && node.name != "Row DG_Cellar" && firstWinTry_) {
            rows.push_back(node.name);
        }
    }
    const std::string pick = rows.empty() || (dungeonsWon_ + dungeonsLost_) % (rows.size() + 1) == 0
                                 ? std::string("Row DG_Cellar")
                                 : rows[(dungeonsWon_ + dungeonsLost_) % (rows.size() + 1) - 1];
    const auto startable = [this](const std::string& name) {
        const auto row = Look().Find(name);
        if (!row) {
            return false;
        }
        root_->GetPresentation().Driver().TapAt(Centre(row->rect));
        Step(3);
        // The key is held when the picked row's Start button can be pressed, not merely when its row shows.
        const auto start = Look().Find("Dungeons/List/StartDungeonButton");
        return start && root_->GetPresentation().Driver().Read(start->path).interactable;
    };
    if (!startable(pick) && (pick == "Row DG_Cellar" || !startable("Row DG_Cellar"))) {
        Trace(clock_, "the dungeon shows but cannot be started");
        BackToQuests();
        return;
    }
    screen = Look();
    if (!keyAt_) {
        keyAt_ = clock_ / 60.0;
        keyLevel_ = static_cast<int>(LeadingNumber(HeaderText("Level").substr(6)).value_or(0));
    }
    if (HandleModals(screen)) {
        BackToQuests();
        return;
    }
    if (TapShown(screen, "StartDungeonButton")) {
        Step(10);
        if (Look().Find("FightArea")) {
            ++dungeonTries_;
            Trace(clock_, "dungeon started");
            if (Expert()) {
                SpendAutoOpenCharge();
            }
            inDungeon_ = true;
            nextDungeon_ = clock_ + 10.0;
            return;
        }
    }
    BackToQuests();
}

void Autoplayer::CheckTexts(const Screen& screen) {
    for (const std::string& raw : screen.RawTexts()) {
        if (faults_.size() < 50) {
            faults_.push_back("minute " + std::to_string(static_cast<int>(clock_ / 60.0)) + " shows " + raw);
        }
    }
}

void Autoplayer::TakeSample() {
    // Outside a dungeon a player glances at the quest screen for the quest it is on.
    if (!inDungeon_ && !Look().Find("EnemyTapTarget")) {
        BackToQuests();
        Step(3);
    }
    const Screen screen = Look();
    CheckTexts(screen);
    Sample s;
    s.minute = static_cast<int>(std::floor(clock_ / 60.0));
    const std::string level = HeaderText("Level");
    s.level = static_cast<int>(LeadingNumber(level.size() > 6 ? level.substr(6) : "").value_or(0));
    const auto [xp, cost] = Fraction(HeaderText("Balances/XPBalanceSlot/XPBalance/Value"));
    s.xp = xp;
    s.xpToLevel = cost;
    s.gold = LeadingNumber(HeaderText("Balances/GoldBalanceSlot/GoldBalance/Value")).value_or(0);
    // The quest screen's own titles, not the footer: after each level-up the footer gives its place to the
    // first-steps card until a move is learnt again.
    s.tier = screen.Text("QuestScreen/QuestLineTitle");
    const std::string quest = screen.Text("QuestScreen/QuestTitle");
    s.quest = quest.substr(0, quest.find(','));  // the fight within the quest is not another quest
    s.defeats = defeats_;
    s.drops = drops_;
    s.dungeonsWon = dungeonsWon_;
    s.dungeonsLost = dungeonsLost_;
    if (s.level >= 2 && !levelTwoAt_) {
        levelTwoAt_ = clock_ / 60.0;
    }
    if (s.level >= 5 && !levelFiveAt_) {
        levelFiveAt_ = clock_ / 60.0;
    }
    // "Tier 1: Roadside Ambush": the line is what follows the colon.
    const std::string line = s.tier.substr(std::min(s.tier.find(':'), s.tier.size()));
    if (firstLine_.empty()) {
        firstLine_ = line;
    } else if (!line.empty() && line != firstLine_ && !firstLineLeftAt_) {
        firstLineLeftAt_ = clock_ / 60.0;
    }
    learnPending_ = screen.Find("GettingStartedInfo/LearnMoveButton").has_value() ||
                    screen.Find("FirstTimeStartedInfo/LearnMoveButton").has_value();
    // Once the first steps are done the quest screen names the quest the hero is on.
    if (s.minute >= 10 && !inDungeon_ && screen.Find("EnemyTapTarget") && s.quest.empty() &&
        faults_.size() < 50) {
        faults_.push_back("minute " + std::to_string(s.minute) + " shows no quest on the quest screen");
    }
    const std::string key = s.tier + " " + s.quest;
    if (key != questKey_ || inDungeon_ || inTower_) {
        questKey_ = key;
        questSince_ = clock_;
    }
    longestQuest_ = std::max(longestQuest_, (clock_ - questSince_) / 60.0);
    Trace(clock_, "reads level " + std::to_string(s.level) + ", XP " + std::to_string(s.xp) + ", gold " +
                      std::to_string(s.gold));
    samples_.push_back(s);
}

void Autoplayer::Restart() {
    TakeSample();
    const Sample before = samples_.back();
    samples_.pop_back();
    Stop();
    ++restarts_;
    away_ += options_.awayMinutes * 60.0;
    Trace(clock_, "restart");
    if (!Start()) {
        return;
    }
    // The away modal shows a moment after the start.
    for (int wait = 0; wait < 10 && !(Expert() ? DoubleAwayGains(Look()) : HandleModals(Look())); ++wait) {
        Step(2);
    }
    BackToQuests();
    // The header fills in as the saved balances load; a player glances again a moment later.
    Sample after;
    for (int look = 0; look < 20; ++look) {
        Step(10);
        TakeSample();
        after = samples_.back();
        samples_.pop_back();
        if (after.gold >= before.gold * 0.999 && after.xp >= before.xp * 0.999) {
            break;
        }
    }
    const std::string at = "restart " + std::to_string(restarts_) + " at minute " + std::to_string(before.minute);
    if (after.level < before.level) {
        faults_.push_back(at + ": level " + std::to_string(before.level) + " became " + std::to_string(after.level));
    }
    if (after.gold + 1 < before.gold * 0.999) {
        faults_.push_back(at + ": gold " + std::to_string(before.gold) + " became " + std::to_string(after.gold));
    }
    if (after.xp + 1 < before.xp * 0.999) {
        faults_.push_back(at + ": XP " + std::to_string(before.xp) + " became " + std::to_string(after.xp));
    }
    // "Tier 2: Goblin Camp": the tier may only fall within one line; a line finished in the moments after the
    // restart moves on to the next line's first tier.
    const auto tierOf = [](const std::string& tier) {
        return LeadingNumber(tier.size() > 5 ? tier.substr(5) : "").value_or(0);
    };
    const auto lineOf = [](const std::string& tier) { return tier.substr(std::min(tier.find(':'), tier.size())); };
    if (lineOf(before.tier) == lineOf(after.tier) && tierOf(after.tier) < tierOf(before.tier)) {
        faults_.push_back(at + ": \"" + before.tier + "\" became \"" + after.tier + "\"");
    }
}

std::string Autoplayer::Table() const {
    std::ostringstream out;
    char line[512];
    std::snprintf(line, sizeof line, "| %4s | %5s | %15s | %9s | %-32s | %-14s | %7s | %5s | %4s | %4s |\n", "min",
                  "level", "XP", "gold", "tier: line", "quest", "defeats", "drops", "won", "lost");
    out << line << "|------|-------|-----------------|-----------|----------------------------------|----------------|"
                   "---------|-------|------|------|\n";
    // A row for every ten minutes: the first sample at or past each mark, as a
    // long errand (a dungeon run, a restart) may pass a mark without a sample at it.
    int nextMark = 10;
    for (std::size_t i = 0; i < samples_.size(); ++i) {
        const Sample& s = samples_[i];
        if (s.minute < nextMark && i + 1 != samples_.size()) {
            continue;
        }
        nextMark = (s.minute / 10 + 1) * 10;
        int drops = 0;
        for (const auto& [source, count] : s.drops) {
            drops += count;
        }
        char xp[64];
        std::snprintf(xp, sizeof xp, "%.0f/%.0f", s.xp, s.xpToLevel);
        std::snprintf(line, sizeof line, "| %4d | %5d | %15s | %9.0f | %-32.32s | %-14.14s | %7d | %5d | %4d | %4d |\n",
                      s.minute, s.level, xp, s.gold, s.tier.c_str(), s.quest.c_str(), s.defeats, drops,
                      s.dungeonsWon, s.dungeonsLost);
        out << line;
    }
    if (!samples_.empty()) {
        out << "\nDrops by source at the end:";
        for (const auto& [source, count] : samples_.back().drops) {
            out << " " << source << " " << count << ";";
        }
        out << "\n";
    }
    out << "Hunts: " << (huntOfferedAt_ ? "first offered at minute " + std::to_string(static_cast<int>(*huntOfferedAt_))
                                         : std::string("none offered"))
        << ", " << huntsBegun_ << " begun, " << huntsCollected_ << " collected\n";
    const auto at = [](const std::optional<double>& minute) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", minute.value_or(-1));
        return minute ? std::string(text) : std::string("never");
    };
    out << "Tower: " << (towerOpenAt_ ? "open at minute " + std::to_string(static_cast<int>(*towerOpenAt_))
                                       : std::string("never open"))
        << ", " << towerClimbs_ << " climbs (" << landingsChosen_ << " from a chosen landing), highest landing "
        << towerLanding_ << " (first at minute " << at(towerLandingAt_) << "); " << towerChests_ << " tile chests, "
        << towerFountains_ << " fountains, " << tributesPaid_ << " tributes, " << towerStatsRead_
        << " statistics read, " << towerFailedClosed_ << " lost climbs closed, the top reached " << towerTops_
        << " times\n";
    out << "Chests: " << boardChests_ << " board chests opened, " << royalBought_ << " royal chests bought, "
        << royalChests_ << " opened, " << autoChargesBought_ << " auto-open buys, " << autoChargesSpent_
        << " charges spent in dungeons; daily rolls " << rollsThrown_ << "; goals collected: " << dailiesCollected_
        << " dailies, " << achievementsCollected_ << " achievements\n";
    out << "Events: " << eventsJoined_ << " joined, " << eventRunsStarted_ << " runs begun, " << eventRunsWon_
        << " won, " << eventRunsLost_ << " lost; rewards " << eventRewardsCollected_ << " collected, "
        << eventRewardsSold_ << " sold; " << eventClaims_ << " ended events claimed\n";
    out << "Store: " << bundlesBought_ << " bundles and " << heroesBought_ << " heroes bought, " << purchasesShown_
        << " goods shown; ads: " << ladderWatches_ << " ladder videos, " << adRewardsShown_ << " benefits shown, the boost "
        << (ladderHeld_ ? "held" : "never held") << ", " << merchantBuys_ << " merchant buys, " << awayDoubled_
        << " away gains doubled\n";
    out << "Targets: level 2 at minute " << at(levelTwoAt_) << "; the first key at minute " << at(keyAt_)
        << (keyLevel_ ? " (level " + std::to_string(*keyLevel_) + ")" : std::string()) << "; the Cellar first won at try "
        << (firstWinTry_ ? std::to_string(*firstWinTry_) : std::string("none")) << "; longest on one quest "
        << at(longestQuest_) << " minutes\n";
    if (!Expert()) {
        out << "Newcomer: the first quest line left at minute " << at(firstLineLeftAt_) << "; level 5 at minute "
            << at(levelFiveAt_) << "; the first hunt's prizes at minute " << at(huntDoneAt_)
            << "; the first climb reached landing "
            << (firstClimbLanding_ ? std::to_string(*firstClimbLanding_) : std::string("none"))
            << "; first steps done: " << (firstStepsOrder_.empty() ? std::string("none") : firstStepsOrder_);
        std::string undoable;
        for (const std::string& task : stepsUndoable_) {
            undoable += (undoable.empty() ? "" : ", ") + task;
        }
        out << "; not doable when first shown: " << (undoable.empty() ? std::string("none") : undoable) << "\n";
    }
    return out.str();
}

}  // namespace vr::autoplay
