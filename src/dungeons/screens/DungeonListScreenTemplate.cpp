// The dungeon screen's code template: the list with its filters, rows and
// arrows, and the fight area with its status, potions, loot and countdown.

#include "dungeons/screens/DungeonListScreen.h"

#include "app/PageParts.h"
#include "app/modals/CountdownTimer.h"
#include "app/modals/IModalView.h"
#include "app/navigation/ScriptedScroller.h"
#include "buffs/records/InstancedPotion.h"
#include "combat/screens/FightPotionButtons.h"
#include "app/modals/FirstTimeModals.h"
#include "app/navigation/NavigationInstaller.h"
#include "app/navigation/ScreenLockScript.h"
#include "app/navigation/SubMatrixScreen.h"
#include "characters/records/CharacterParty.h"
#include "combat/records/InstancedNpcCharacter.h"
#include "common/AnalyticsManager.h"
#include "dungeons/records/Dungeon.h"
#include "dungeons/records/InstancedDungeon.h"
#include "dungeons/DungeonRunDriver.h"
#include "dungeons/records/PartyDungeons.h"
#include "dungeons/screens/CurrentDungeonRewards.h"
#include "dungeons/screens/DungeonFailedModal.h"
#include "dungeons/screens/DungeonRewardsModal.h"
#include "dungeons/screens/DungeonSettingsModal.h"
#include "dungeons/screens/DungeonWidgets.h"
#include "framework/CombatModeVariable.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

#include <algorithm>

namespace vr {

using namespace dungeon_widgets;

namespace {

// Each row's widget gets this name together with the same image that holds the dungeon's picture,
// so waiting rewards need no second image node in the row.
const char* const kPendingRewardsSprite = "Purple Chest 40x40";

// Right of the list: the up and down arrows, with the scroll bar's track and
// thumb between them, moving the list four dungeons a press.
ScriptedScroller& BuildListArrows(engine::Node& list, engine::Node& viewport, engine::Node& content,
                                  const engine::AssetBinder& binder) {
    // The column is a child of the list, not of the scrolled content, so it stays still while the
    // rows move. It is 36 wide and has the same bottom and top insets as the viewport, 76 and 66,
    // so both ends line up with the rows beside it. Changing one of the two means changing the
    // other.
    engine::Node& column = list.AddChild("ScriptedScroller");
    column.AddComponent<ui::RectTransform>();
    Place(column, {1.0f, 0.0f}, {1.0f, 1.0f}, {-36.0f, 76.0f}, {0.0f, -66.0f});
    auto& scroller = column.AddComponent<ScriptedScroller>();
    scroller.Viewport = viewport.GetComponent<ui::RectTransform>();
    scroller.Content = content.GetComponent<ui::RectTransform>();
    // Makes one end of the column; top picks the edge it sits on, and press is the scroller method
    // it calls. The button and its image are returned together because the scroller keeps a
    // reference to each.
    const auto arrow = [&](const char* name, const char* glyph, bool top, void (ScriptedScroller::*press)())
        -> std::pair<ui::Button*, ui::Image*> {
        engine::Node& node = column.AddChild(name);
        node.AddComponent<ui::RectTransform>();
        // Both cases give a square as wide as the column: the upper one spans -36 to 0 from the
        // top edge, the lower one 0 to 36 from the bottom edge.
        Place(node, {0.0f, top ? 1.0f : 0.0f}, {1.0f, top ? 1.0f : 0.0f}, {0.0f, top ? -36.0f : 0.0f},
              {0.0f, top ? 0.0f : 36.0f});
        auto& image = node.AddComponent<ui::Image>();
        image.color = ScriptedScroller::OnColor;
        auto& button = node.AddComponent<ui::Button>();
        // The listener holds a handle instead of the reference, so a press after the scroller is
        // gone does nothing.
        button.onClick.AddListener([self = engine::Handle<ScriptedScroller>(&scroller), press] {
            if (self) {
                (self.Get()->*press)();
            }
        });
        engine::Node& label = node.AddChild("Glyph");
        label.AddComponent<ui::RectTransform>().Stretch();
        auto& text = label.AddComponent<ui::Text>();
        text.SetText(glyph);
        text.SetFontSize(20);
        text.alignment = ui::TextAlign::MiddleCenter;
        // The glyph is stretched over the whole arrow, so it is kept out of hit testing and leaves
        // the press to the arrow's own image.
        text.raycastTarget = false;
        return {&button, &image};
    };
    const auto [up, upImage] = arrow("ScrollUpButton", "\u25B2", true, &ScriptedScroller::OnScrollUpSelected);
    const auto [down, downImage] =
        arrow("ScrollDownButton", "\u25BC", false, &ScriptedScroller::OnScrollDownSelected);
    scroller.ScrollUpButton = up;
    scroller.ScrollDownButton = down;
    scroller.UpArrow = upImage;
    scroller.DownArrow = downImage;
    engine::Node& track = column.AddChild("ScrollBarBG");
    track.AddComponent<ui::RectTransform>();
    // The inset of 42 at each end is the arrow's 36 plus a gap of 6. The track is 6 wide, centred
    // in the column.
    Place(track, {0.5f, 0.0f}, {0.5f, 1.0f}, {-3.0f, 42.0f}, {3.0f, -42.0f});
    track.GetComponent<ui::RectTransform>()->SetPivot({0.5f, 1.0f});
    auto& trackImage = track.AddComponent<ui::Image>();
    trackImage.color = ScriptedScroller::OffColor;
    trackImage.raycastTarget = false;
    engine::Node& thumb = track.AddChild("ScrollBar");
    thumb.AddComponent<ui::RectTransform>();
    // The thumb is as wide as the track and starts 40 high at its top. The scroller is handed both
    // rectangles below.
    Place(thumb, {0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, -40.0f}, {0.0f, 0.0f});
    thumb.GetComponent<ui::RectTransform>()->SetPivot({0.5f, 1.0f});
    auto& thumbImage = thumb.AddComponent<ui::Image>();
    thumbImage.color = ScriptedScroller::OnColor;
    thumbImage.raycastTarget = false;
    scroller.ScrollBarBG = track.GetComponent<ui::RectTransform>();
    scroller.ScrollBar = thumb.GetComponent<ui::RectTransform>();
    // Binding comes after the viewport, content, buttons, arrow images and bar are all set, so the
    // scroller's Bind can count on them.
    engine::AssetBinder forScroller = binder.ForComponent(scroller.TypeName());
    scroller.Bind(forScroller);
    return scroller;
}

// Builds the whole node tree under the page and hands the screen its parts: the lock note, the
// list and the fight area first, then the modal templates, and the screen's own Bind last. Rows
// and headers are not made here; the screen gets factories for them and calls them when it fills
// the list. The caller keeps the page inactive throughout.
DungeonListScreen& BuildDungeonListScreen(engine::Node& page, const engine::AssetBinder& binder,
                                          const DungeonScreenOptions& options) {
    engine::Node& holder = page.AddChild("Dungeons");
    holder.AddComponent<ui::RectTransform>();
    // This 16 unit margin applies to everything below it. The fight area takes it back with
    // opposite offsets, so the two must change together.
    Place(holder, {0.0f, 0.0f}, {1.0f, 1.0f}, {16.0f, 16.0f}, {-16.0f, -16.0f});
    auto& screen = holder.AddComponent<DungeonListScreen>();

    // Over the whole page while the list cannot be used.
    engine::Node& lockNode = holder.AddChild("LockedNote");
    lockNode.AddComponent<ui::RectTransform>().Stretch();
    auto& lock = lockNode.AddComponent<ScreenLockScript>();
    ui::LocalizedText& lockText = Label(lockNode, "LockDescription", 22.0f, ui::TextAlign::MiddleCenter);
    lockText.GetNode().GetComponent<ui::Text>()->wrap = true;
    // Text for the start only: the screen changes it, like the destination below, to follow the
    // combat mode.
    lockText.SetTerm("DungeonsLockedDesc");
    Place(lockText.GetNode(), {0.0f, 0.6f}, {1.0f, 0.8f}, {20.0f, 0.0f}, {-20.0f, 0.0f});
    // The lock gets both components of the same label, the plain text and the localized one that
    // drives it.
    lock.LockDescriptionText = lockText.GetNode().GetComponent<ui::Text>();
    lock.LockedDescLocalize = &lockText;
    // The button hangs from the lower edge of the text, both being anchored at 0.6 of the height.
    // Offsets of -72 to -16 leave a gap of 16 and make it 56 high.
    ui::Button& go = AddButton(lockNode, "GoButton", "GO", {0.5f, 0.6f}, {0.5f, 0.6f}, {-100.0f, -72.0f},
                               {100.0f, -16.0f});
    go.onClick.AddListener([target = engine::Handle<ScreenLockScript>(&lock)] {
        if (ScreenLockScript* live = target.Get()) {
            live->OnGoButtonSelected();
        }
    });
    lock.GoButton = &go;
    // AddButton returns only the button, so its caption is looked up beneath it. The page is
    // inactive during the build, hence the search that takes in inactive nodes.
    lock.LockedButtonLocalize = go.GetNode().GetComponentInChildren<ui::LocalizedText>(true);
    lock.NavToScreenName = SubscreenName::QuestsScreen;
    engine::AssetBinder forLock = binder.ForComponent(lock.TypeName());
    lock.Bind(forLock);
    screen.LockedNote = &lockNode;
    screen.ScreenLockedOverlay = &lock;

    engine::Node& list = holder.AddChild("List");
    list.AddComponent<ui::RectTransform>();
    Place(list, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    screen.List = &list;

    engine::Node& filters = list.AddChild("Filters");
    filters.AddComponent<ui::RectTransform>();
    // Clear of the page's information button in the top right corner.
    Place(filters, {0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, -56.0f}, {-46.0f, 0.0f});
    struct FilterChoice {
        const char* name;
        const char* term;
        DungeonListFilter filter;
        void (DungeonListScreen::*select)();
    };
    // Ties each filter's node name, caption, type and handler together, in order from left to
    // right. A fourth entry would also need a new width, loop bound and last-button test below,
    // since all of them assume three.
    const FilterChoice choices[] = {
        {"GeneralFilter", "DGN/DGN_FilterGeneral", DungeonListFilter::General,
         &DungeonListScreen::OnGeneralButtonSelected},
        {"ChainFilter", "DGN/DGN_FilterChain", DungeonListFilter::Chain, &DungeonListScreen::OnChainsButtonSelected},
        {"SpecialFilter", "DGN/DGN_FilterSpecial", DungeonListFilter::Special,
         &DungeonListScreen::OnSpecialButtonSelected},
    };
    const float third = 1.0f / 3.0f;
    for (int i = 0; i < 3; ++i) {
        const FilterChoice& choice = choices[i];
        // The buttons share the width in thirds, with 4 taken off each inner edge. The middle one,
        // for example, runs from 1/3 to 2/3 with 4 off both sides, which leaves 8 between
        // neighbours, while the outer edges of the first and last stay flush with the row.
        ui::Button& button = AddButton(filters, choice.name, choice.term, {third * i, 0.0f}, {third * (i + 1), 1.0f},
                                       {i == 0 ? 0.0f : 4.0f, 0.0f}, {i == 2 ? 0.0f : -4.0f, 0.0f});
        // The member pointer is copied into the listener because the choice refers to a local
        // array that ends with this function.
        button.onClick.AddListener([handle = engine::Handle<DungeonListScreen>(screen), select = choice.select] {
            if (handle) {
                (handle.Get()->*select)();
            }
        });
        engine::Node& highlight = button.GetNode().AddChild("Highlight");
        highlight.AddComponent<ui::RectTransform>();
        Place(highlight, {0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 5.0f});
        auto& bar = highlight.AddComponent<ui::Image>();
        bar.color = {0.98f, 0.82f, 0.35f, 1.0f};
        bar.raycastTarget = false;
        // Off for all three at first, even for General, the screen's default filter. The bar is
        // handed to the button's filter component, which the screen reaches through its list of
        // filter buttons.
        highlight.SetActive(false);
        auto& filter = button.GetNode().AddComponent<FilterDungeonListButton>();
        filter.FilterType = choice.filter;
        filter.HighlightImage = &highlight;
        screen.FilterDungeonListButtons.emplace_back(filter);
    }

    engine::Node& scroller = list.AddChild("Scroller");
    // The list's own top is where its content stands at 0, as the arrows count it. The pivot goes
    // first: set after the edges, it would move the whole list up over the filters.
    scroller.AddComponent<ui::RectTransform>().SetPivot({0.5f, 1.0f});
    // The insets leave room for the neighbours: 76 at the bottom clears the start button, whose
    // top is at 64; 66 at the top clears the 56 high filter row by 10; 40 on the right holds the
    // 36 wide arrow column and a gap of 4.
    Place(scroller, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 76.0f}, {-40.0f, -66.0f});
    engine::Node& rowsNode = page_parts::AddScrollColumn(scroller, 10.0f);
    screen.FilteredDungeonVert = &rowsNode;
    // The scroll component is read from the viewport node after AddScrollColumn has set that node
    // up, so this line cannot move above that call.
    screen.DungeonListScroller = scroller.GetComponent<ui::ScrollRect>();
    screen.Arrows = &BuildListArrows(list, scroller, rowsNode, binder);

    ui::Button& start = AddButton(list, "StartDungeonButton", "DGN/DGN_Start", {0.25f, 0.0f}, {0.75f, 0.0f},
                                  {0.0f, 4.0f}, {0.0f, 64.0f});
    // Pressable once a row is chosen.
    start.SetInteractable(screen.SelectedDungeon != nullptr);
    start.onClick.AddListener([handle = engine::Handle<DungeonListScreen>(screen)] {
        if (handle) {
            handle->OnStartDungeonSelected();
        }
    });
    screen.StartDungeonButton = &start;

    ui::LocalizedText& empty = Label(list, "EmptyListOverlay", 20.0f, ui::TextAlign::MiddleCenter, kDimColour);
    empty.SetTerm("DGN/DGN_EmptyList");
    empty.GetNode().GetComponent<ui::Text>()->wrap = true;
    Place(empty.GetNode(), {0.0f, 0.45f}, {1.0f, 0.65f}, {20.0f, 0.0f}, {-20.0f, 0.0f});
    empty.GetNode().SetActive(false);
    screen.EmptyListOverlay = &empty.GetNode();

    // Makes an empty header and returns it for the caller to fill. The three parameters get
    // placeholders so the term has a value for each before the group's name and numbers are known.
    // The returned pointer is not the caller's to delete; the component belongs to its node.
    screen.MakeSection = [](engine::Node& rows) -> DungeonSectionWidget* {
        engine::Node& section = page_parts::AddColumnRow(rows, "Section", 44.0f);
        auto& header = section.AddComponent<DungeonSectionWidget>();
        ui::LocalizedText& info = Label(section, "Info", 22.0f, ui::TextAlign::MiddleLeft);
        info.SetTerm("DGN/DGN_SectionHeader");
        info.SetParameter("name", "");
        info.SetParameter("x", "0");
        info.SetParameter("y", "0");
        Place(info.GetNode(), {0.0f, 0.0f}, {1.0f, 1.0f}, {8.0f, 0.0f}, {-8.0f, 0.0f});
        header.InfoTextParams = &info;
        return &header;
    };
    // Makes one row from a record, which must be non-null and have its Info set, as both are read
    // without a test. The name, detail and state texts are written once here and not handed to the
    // widget, so a change in the record's rewards or completions shows in them only when the row
    // is made again.
    screen.MakeRow = [handle = engine::Handle<DungeonListScreen>(screen)](
                         engine::Node& rows, const std::shared_ptr<PartyDungeonInfo>& record) {
        engine::Node& row = rows.AddChild("Row " + record->DungeonIdKey);
        // The row starts listening when shown, once its events are set.
        row.SetActive(false);
        auto& rect = row.AddComponent<ui::RectTransform>();
        // Its position names its top, where the arrows bring it.
        rect.SetPivot({0.5f, 1.0f});
        // Zero width leaves the width to the column. The height is given both here and as the
        // layout's preferred height, so the two values must agree.
        rect.SetSizeDelta({0.0f, 110.0f});
        row.AddComponent<ui::LayoutElement>().preferredHeight = 110.0f;
        auto& panel = row.AddComponent<ui::Image>();
        panel.color = kPanelColour;
        panel.skin = ui::ImageSkin::Panel;
        auto& tap = row.AddComponent<ui::Button>();

        engine::Node& highlight = row.AddChild("ActiveHighlightImage");
        highlight.AddComponent<ui::RectTransform>();
        Place(highlight, {0.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, 8.0f}, {8.0f, -8.0f});
        auto& bar = highlight.AddComponent<ui::Image>();
        bar.color = {0.98f, 0.82f, 0.35f, 1.0f};
        bar.raycastTarget = false;
        // A new row waits for the next selection before it shows.
        highlight.SetActive(false);

        // The dungeon's picture, or the waiting rewards' while some wait.
        engine::Node& iconNode = row.AddChild("DungeonIcon");
        iconNode.AddComponent<ui::RectTransform>();
        // A square of 72, centred in the row's height and running from 16 to 88. The labels start
        // at 100, which keeps them 12 clear of it even while the picture is hidden.
        Place(iconNode, {0.0f, 0.5f}, {0.0f, 0.5f}, {16.0f, -36.0f}, {88.0f, 36.0f});
        auto& icon = iconNode.AddComponent<ui::Image>();
        icon.preserveAspect = true;
        icon.raycastTarget = false;
        // Hidden until a picture arrives.
        iconNode.SetActive(false);

        ui::LocalizedText& name = Label(row, "Name", 24.0f, ui::TextAlign::MiddleLeft);
        name.SetTerm(record->Info->nKey);
        Place(name.GetNode(), {0.0f, 0.62f}, {0.64f, 1.0f}, {100.0f, 0.0f}, {0.0f, -6.0f});
        ui::LocalizedText& detail = Label(row, "Detail", 18.0f, ui::TextAlign::MiddleLeft, kDimColour);
        detail.SetTerm("DGN/DGN_RowDetail");
        detail.SetParameter("tier", std::to_string(record->Info->tn));
        detail.SetParameter("rooms", std::to_string(record->Info->rm));
        Place(detail.GetNode(), {0.0f, 0.33f}, {0.64f, 0.62f}, {100.0f, 0.0f}, {0.0f, 0.0f});
        ui::LocalizedText& state = Label(row, "State", 18.0f, ui::TextAlign::MiddleLeft, kDimColour);
        // Waiting rewards win over the completion count, since they are what a tap will open. One
        // completion has a term of its own without a number; all other counts share the last term,
        // so a dungeon never completed shows a count of 0 and one done three times shows 3.
        if (record->HasPendingRewards()) {
            state.SetTerm("DGN/DGN_RowRewardsWaiting");
        } else if (record->TimesCompleted == 1) {
            state.SetTerm("DGN/DGN_RowCompletedOnce");
        } else {
            state.SetTerm("DGN/DGN_RowCompleted");
            state.SetParameter("count", std::to_string(record->TimesCompleted));
        }
        Place(state.GetNode(), {0.0f, 0.0f}, {0.64f, 0.33f}, {100.0f, 6.0f}, {0.0f, 0.0f});
        // The dungeon's traits, one a line, in the right-hand column.
        ui::LocalizedText& trait1 = Label(row, "Dungeonality1", 17.0f, ui::TextAlign::MiddleRight, kDimColour);
        Place(trait1.GetNode(), {0.64f, 0.5f}, {1.0f, 0.8f}, {4.0f, 0.0f}, {-14.0f, 0.0f});
        ui::LocalizedText& trait2 = Label(row, "Dungeonality2", 17.0f, ui::TextAlign::MiddleRight, kDimColour);
        Place(trait2.GetNode(), {0.64f, 0.2f}, {1.0f, 0.5f}, {4.0f, 0.0f}, {-14.0f, 0.0f});

        auto& widget = row.AddComponent<DungeonInfoWidget>();
        // The record and every visual reference are set before UpdateVisual runs, so that it has
        // them all to work with.
        widget.SetItem(record);
        widget.ActiveHighlightImage = &highlight;
        widget.DungeonIcon = &icon;
        widget.PendingRewardsSprite = kPendingRewardsSprite;
        widget.Dungeonality1Text = &trait1;
        widget.Dungeonality2Text = &trait2;
        widget.UpdateVisual();
        // The events are read when a row is made, not when this factory is stored: at that point
        // the screen has not been bound yet.
        if (handle) {
            widget.SE_SelectDungeon = handle->SE_SelectDungeon;
            widget.SE_RequestPlayButtonTap = handle->SE_RequestPlayButtonTap;
        }
        // The false tells ShowRewards that the player opened the rewards from a row and that no
        // run has just been completed.
        widget.OpenRewards = [handle](const std::shared_ptr<PartyDungeonInfo>& dungeon) {
            if (handle) {
                handle->ShowRewards(dungeon, false);
            }
        };
        tap.onClick.AddListener([self = engine::Handle<DungeonInfoWidget>(widget)] {
            if (self) {
                self->OnButtonSelected();
            }
        });
        row.SetActive(true);
    };

    // The fight takes the whole page, as wide as the screen.
    engine::Node& fight = holder.AddChild("FightArea");
    fight.AddComponent<ui::RectTransform>();
    // The negative offsets undo the holder's margin of 16 on each side.
    Place(fight, {0.0f, 0.0f}, {1.0f, 1.0f}, {-16.0f, -16.0f}, {16.0f, 16.0f});
    screen.FightArea = &fight;
    if (options.BuildFightView) {
        // Nothing is built yet: the screen calls this when it first needs the view. The binder is
        // copied into the function because it is used long after this call returns. On this path
        // the four status text handles stay unset, so code that writes to them must test them
        // first.
        screen.BuildView = [build = options.BuildFightView, binder](engine::Node& area) { return build(area, binder); };
    } else {
        // Without a fight view, a plain panel over the upper 45 percent of the area shows the run,
        // in four bands of a quarter each. The room and hit point parameters start with
        // placeholders so their terms are complete before the first update; the name has no term
        // until a run gives one.
        engine::Node& status = fight.AddChild("Status");
        status.AddComponent<ui::RectTransform>();
        Place(status, {0.0f, 0.55f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, -10.0f});
        auto& panel = status.AddComponent<ui::Image>();
        panel.color = kPanelColour;
        panel.skin = ui::ImageSkin::Panel;
        ui::LocalizedText& name = Label(status, "Name", 28.0f, ui::TextAlign::MiddleCenter);
        Place(name.GetNode(), {0.0f, 0.75f}, {1.0f, 1.0f}, {10.0f, 0.0f}, {-10.0f, -8.0f});
        screen.FightName = &name;
        ui::LocalizedText& room = Label(status, "Room", 22.0f, ui::TextAlign::MiddleCenter, kDimColour);
        room.SetTerm("DGN/DGN_FightRoom");
        room.SetParameter("room", "1");
        room.SetParameter("rooms", "1");
        Place(room.GetNode(), {0.0f, 0.5f}, {1.0f, 0.75f}, {10.0f, 0.0f}, {-10.0f, 0.0f});
        screen.FightRoom = &room;
        ui::LocalizedText& enemy = Label(status, "Enemy", 22.0f, ui::TextAlign::MiddleCenter);
        enemy.SetTerm("DGN/DGN_FightEnemy");
        enemy.SetParameter("hp", "0");
        Place(enemy.GetNode(), {0.0f, 0.25f}, {1.0f, 0.5f}, {10.0f, 0.0f}, {-10.0f, 0.0f});
        screen.FightEnemy = &enemy;
        ui::LocalizedText& party = Label(status, "Party", 22.0f, ui::TextAlign::MiddleCenter);
        party.SetTerm("DGN/DGN_FightParty");
        party.SetParameter("hp", "0");
        Place(party.GetNode(), {0.0f, 0.0f}, {1.0f, 0.25f}, {10.0f, 8.0f}, {-10.0f, 0.0f});
        screen.FightParty = &party;
    }
    // Over the board's top right corner, clear of the room line and the cards.
    AddButton(fight, "SettingsButton", "DGN/DGN_RunSettings", {1.0f, 1.0f}, {1.0f, 1.0f}, {-140.0f, -176.0f},
              {-12.0f, -128.0f})
        .onClick.AddListener([handle = engine::Handle<DungeonListScreen>(screen)] {
            if (handle) {
                handle->OnSettingsButtonSelected();
            }
        });
    // Left of the party's formation, facing the loot: the heal and rage potions with their stocks.
    const FightPotionButtons potions = BuildFightPotionButtons(
        fight, [](engine::Node& button, PotionTypes kind) {
            // The buttons are 44 high and stacked: heal covers 482 to 526 and rage starts at 530,
            // a gap of 4. Every kind other than heal takes the second place, so a third kind would
            // land on top of rage.
            page_parts::PlaceTopLeft(button, 4.0f, kind == PotionTypes::CombatHeal ? 482.0f : 530.0f, 120.0f, 44.0f);
        },
        [handle = engine::Handle<DungeonListScreen>(screen)](PotionTypes kind) {
            if (handle) {
                // As with the placing above, whatever is not the heal potion is handled as rage.
                kind == PotionTypes::CombatHeal ? handle->OnHealButtonSelected() : handle->OnRageButtonSelected();
            }
        });
    screen.HealQuantityText = potions.HealQuantity;
    screen.RageQuantityText = potions.RageQuantity;
    // Over the board's middle: the seconds before the fight starts.
    engine::Node& countdownNode = fight.AddChild("CombatCountdownTimer");
    countdownNode.AddComponent<ui::RectTransform>();
    Place(countdownNode, {0.5f, 1.0f}, {0.5f, 1.0f}, {-100.0f, -330.0f}, {100.0f, -230.0f});
    auto& countText = countdownNode.AddComponent<ui::Text>();
    countText.SetFontSize(64);
    countText.SetBold(true);
    countText.alignment = ui::TextAlign::MiddleCenter;
    auto& countdown = countdownNode.AddComponent<CountdownTimer>();
    countdown.CountText = &countText;
    engine::AssetBinder forCountdown = binder.ForComponent(countdown.TypeName());
    countdown.Bind(forCountdown);
    screen.CombatCountdownTimer = &countdown;
    // Hidden only after its text is set and it is bound, so the timer is complete when a fight
    // first uses it.
    countdownNode.SetActive(false);
    BuildCurrentDungeonRewards(AddRunLootPanel(fight), binder, options.DetailModals, 54.0f);
    // Runs after the page's own fight parts are in place, so added nodes come after them among the
    // area's children. The callback is optional.
    if (options.AddToFight) {
        options.AddToFight(fight);
    }
    fight.SetActive(false);
    // These two callbacks are copied as they come and may be empty, so the code that calls them
    // has to check.
    screen.Fight = options.Fight;
    screen.BuyPotionModal = options.BuyPotionModal;
    screen.SettingsModal = MakeDungeonSettingsModalTemplate(page.GetScene(), binder);
    // The reward tiles in the modal share the same detail modals as the loot panel in the fight
    // area.
    screen.RewardsModal = MakeDungeonRewardsModalTemplate(page.GetScene(), binder, options.DetailModals);
    screen.FailedModal = MakeDungeonFailedModalTemplate(page.GetScene(), binder);
    // The field is a plain function, so the lambda owns the template and makes a new modal from it
    // on each call.
    screen.DungeonTutorialModal = [tutorial = MakeFirstVisitModalTemplate(page.GetScene(), binder,
                                                                          "DungeonFirstVisitModal")] {
        return tutorial.Instantiate();
    };
    // Binding the screen is the last step, once its nodes, factories, callbacks and templates are
    // all assigned.
    engine::AssetBinder forScreen = binder.ForComponent(screen.TypeName());
    screen.Bind(forScreen);
    return screen;
}

}  // namespace

// Registers how to build the dungeons page and builds nothing itself. The binder and options are
// copied into the maker, since it runs later, when navigation asks for the page. A maker already
// stored under this screen name is replaced.
void AddDungeonScreenMaker(NavigationBuildOptions& navigation, const engine::AssetBinder& binder,
                           DungeonScreenOptions options) {
    navigation.Makers[SubscreenName::DungeonsScreen] = [binder, options](engine::Node& page) -> SubMatrixScreen& {
        // The page is switched off during the build so that no component is enabled while its
        // references are still being filled in. Its earlier state is put back afterwards, so a
        // page that came in hidden stays hidden.
        const bool wasActive = page.activeSelf();
        page.SetActive(false);
        auto& screen = page.AddComponent<SubMatrixScreen>();
        // The returned screen is not kept: it lives on a child node of the page, and navigation
        // needs just the SubMatrixScreen on the page itself.
        BuildDungeonListScreen(page, binder, options);
        page.SetActive(wasActive);
        return screen;
    };
}

}  // namespace vr
