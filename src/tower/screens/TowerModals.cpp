/*
 * Gives the tower's modals their shared opening, listening and closing behaviour, and builds the
 * templates they are made from. A template pairs a scene and a name with a builder that later runs
 * on a root node: it lays out the frame, adds texts and buttons, and hands the modal pointers to
 * the pieces it will update. Builders copy what they need, since they outlive the function that
 * made them, and button taps reach the modal through handles. A close tap goes from the button to
 * XButtonSelected and on to the removal event. The alias table at the end decides which shared
 * event or data asset some of the bound field names stand for.
 */
#include "tower/screens/TowerModals.h"
#include "tower/screens/TowerModalParts.h"

#include "app/PageParts.h"
#include "app/modals/ModalBuild.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "common/AnalyticsManager.h"
#include "common/BigInteger.h"
#include "hunts/screens/CollectibleViews.h"
#include "loot/DropRestrictionHelpers.h"
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/IDataSource.h"
#include "dungeons/records/Dungeon.h"
#include "platform/engine/Task.h"
#include "loot/RewardRoom.h"
#include "loot/records/RedeemRewardResponse.h"
#include "loot/records/RewardHistoryItem.h"
#include "loot/records/TypedRewards.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/Tween.h"
#include "tower/records/PartyTowerStats.h"
#include "tower/records/TowerCatalogue.h"
#include "tower/records/TowerCombatStatus.h"
#include "tower/records/TowerTreasureReward.h"

#include <algorithm>
#include <cmath>


namespace vr {

namespace pp = page_parts;
using namespace tower_modal_parts;

// ---- the tower's modals ----

void TowerModal::Bind(engine::AssetBinder& b) {
    ModalView::Bind(b);
    // AskStackRemoval depends on this field. A subclass with its own Bind has to call this one
    // too, as the landing modals do, or its close button has no event to raise.
    b.Field("SE_RemoveModalView", SE_RemoveModalView);
}

// Listen fills the table on the first enable; later enables find it filled and just switch it on
// again, so a modal that is hidden and shown does not end up with its handlers added twice.
void TowerModal::OnEnable() {
    ModalView::OnEnable();
    if (listeners_.Empty()) {
        Listen(listeners_);
    }
    listeners_.Enable();
}

void TowerModal::OnDisable() {
    // The reverse of OnEnable: the listeners go quiet before the base class takes the view down.
    listeners_.Disable();
    ModalView::OnDisable();
}

// True means that the event was raised, not that the modal is already gone. False means no event
// is bound, and the caller decides what then happens: TowerLandingRewardsModal closes itself,
// while XButtonSelected ignores the result.
bool TowerModal::AskStackRemoval() {
    if (!SE_RemoveModalView) {
        return false;
    }
    // The modal passes itself along, so the listener can tell which view asks to be removed.
    SE_RemoveModalView->Raise(this);
    return true;
}

void TowerModal::XButtonSelected() {
    PlayTap();
    AskStackRemoval();
}


// ---- the templates ----

namespace {

// Common start for modals with a fixed title and a corner close button. min and max are anchors,
// as fractions of the parent: {0.06, 0.14} to {0.94, 0.86} spans 0.88 of its width and 0.72 of its
// height. M must offer XButtonSelected. Modals that keep a pointer to their title, or have no
// corner button, call BuildModalFrame themselves.
template <class M>
M& Frame(engine::Node& root, const engine::AssetBinder& binder, ui::Vec2 min, ui::Vec2 max, const char* title) {
    auto& modal = BuildModalFrame<M>(root, binder);
    modal.Container->SetAnchors(min, max);
    engine::Node& box = modal.Container->GetNode();
    engine::Node& header = box.AddChild("Title");
    pp::PlaceTopLeft(header, 16.0f, 12.0f, 380.0f, 44.0f);
    pp::AddTermText(header, "Label", title, 26.0f, ui::TextAlign::MiddleLeft);
    // A handle, not a reference: the closure lives in the button, and a tap that comes after the
    // modal is destroyed then does nothing.
    const engine::Handle<M> self(&modal);
    AddCornerCloseButton(box, [self] {
        if (self) {
            self->XButtonSelected();
        }
    });
    return modal;
}

// The tap action receives the live modal as its argument, so callers pass lambdas without captures
// and need no handle of their own. The closure is not mutable, so tap must be callable as const.
// The height is fixed at 52; the width is the caller's.
template <class M, class F>
ui::Button& Button(engine::Node& box, M& modal, const char* name, const char* term, float left, float top, float w,
                   F&& tap) {
    engine::Node& node = box.AddChild(name);
    pp::PlaceTopLeft(node, left, top, w, 52.0f);
    const engine::Handle<M> self(&modal);
    return pp::MakeButton(node, term, 18.0f, [self, tap = std::forward<F>(tap)] {
        if (self) {
            tap(*self);
        }
    });
}

// Returns the text and not the named node that holds it. Callers set parameters on the result, or
// go through GetNode to the ui::Text beside it, for instance to turn on wrapping.
ui::LocalizedText& Line(engine::Node& box, const char* name, const char* term, float top, float size = 18.0f) {
    engine::Node& node = box.AddChild(name);
    pp::PlaceTopLeft(node, 16.0f, top, 400.0f, 30.0f);
    return pp::AddTermText(node, "Text", term, size, ui::TextAlign::MiddleLeft);
}

// Makes the details popup for a treasure. Both the stats modal's treasure tiles and the reward
// details of MakeTowerDetailModals use it, so a change to the layout shows in both places.
ModalTemplate<TowerTreasurePopupScript> MakeTreasurePopupTemplate(engine::Scene& scene, const engine::AssetBinder& binder) {
    return ModalTemplate<TowerTreasurePopupScript>(
        scene, "TowerTreasurePopupScript", [binder](engine::Node& root) -> TowerTreasurePopupScript& {
            auto& modal = BuildModalFrame<TowerTreasurePopupScript>(root, binder);
            modal.Container->SetAnchors({0.1f, 0.3f}, {0.9f, 0.7f});
            engine::Node& box = modal.Container->GetNode();
            engine::Node& title = box.AddChild("Title");
            pp::PlaceTopLeft(title, 16.0f, 12.0f, 340.0f, 44.0f);
            // The popup keeps this text because its title differs by treasure, which is why it
            // does not use Frame, where the title is fixed and no pointer to it is kept.
            modal.TitleLocalize = &pp::AddTermText(title, "Label", "UnknownTitle", 24.0f, ui::TextAlign::MiddleLeft);
            const engine::Handle<TowerTreasurePopupScript> self(&modal);
            AddCornerCloseButton(box, [self] {
                if (self) {
                    self->XButtonSelected();
                }
            });
            engine::Node& icon = box.AddChild("Icon");
            pp::PlaceTopLeft(icon, 156.0f, 66.0f, 120.0f, 120.0f);
            modal.Icon = &icon.AddComponent<ui::Image>();
            modal.Icon->preserveAspect = true;
            modal.FoundInParams = &Line(box, "FoundIn", "TWR/TWR_TreasureFoundIn", 200.0f);
            modal.FoundInParams->SetParameter("Loc", "");
            modal.FoundNumParams = &Line(box, "FoundNum", "TWR/TWR_TreasureFoundNum", 236.0f);
            modal.FoundNumParams->SetParameter("Num", "0");
            // The parent of the text is the whole line, so the line can be handled as one piece
            // and not just its text.
            modal.FoundNumRect = modal.FoundNumParams->GetNode().Parent();
            return modal;
        });
}

}  // namespace

// Order matters inside: the tile maker, the tribute's rewards template and the treasure popup are
// made before the templates whose builders copy them. Nothing is shown here; the builders run when
// a template is instantiated.
TowerModalTemplates MakeTowerModalTemplates(engine::Scene& scene, const engine::AssetBinder& binder,
                                            std::shared_ptr<const RewardDetailModals> detailModals) {
    TowerModalTemplates made;
    RewardTileOptions tiles;
    tiles.DetailModals = std::move(detailModals);
    tiles.ScreenModal = "TowerScreen";
    // One tile maker serves both the tribute's rewards and the landing rewards, so their tiles
    // share the same detail modals and the same screen name.
    const RewardTileMaker tile = RewardTileMakerFor(binder, tiles);

    made.Chooser = {scene, "TowerLandingChooserModal", [binder](engine::Node& root) -> TowerLandingChooserModal& {
                        auto& modal = Frame<TowerLandingChooserModal>(root, binder, {0.06f, 0.14f}, {0.94f, 0.86f},
                                                                      "TWR/TWR_ChooseLanding");
                        engine::Node& view = modal.Container->GetNode().AddChild("TowerScrollRect");
                        pp::PlaceTopLeft(view, 16.0f, 72.0f, 440.0f, 540.0f);
                        // Clips the list to the 440 by 540 view, so rows scrolled past its edges
                        // do not draw over the title or outside the box.
                        view.AddComponent<ui::RectMask>();
                        auto& scroll = view.AddComponent<ui::ScrollRect>();
                        modal.TowerScrollRect = &scroll;
                        engine::Node& vert = view.AddChild("LandingsVert");
                        auto& content = vert.AddComponent<ui::RectTransform>();
                        // Anchored along the top edge with the pivot at the top, so the list takes
                        // the view's width and grows downwards as rows are added.
                        content.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
                        content.SetPivot({0.5f, 1.0f});
                        content.SetSizeDelta({0.0f, 540.0f});
                        auto& list = vert.AddComponent<ui::VerticalLayoutGroup>();
                        list.spacing = 8.0f;
                        list.padding.top = 8;
                        // Without this the group could stretch the rows to fill spare height. As
                        // it is, the list asks for what its parts need: ten landings come to 8 +
                        // 110 + 10 * (8 + 68) = 878 units, more than the 540 of the view, so it
                        // scrolls.
                        list.childForceExpandHeight = false;
                        vert.AddComponent<ui::ContentSizeFitter>().verticalFit =
                            ui::ContentSizeFitter::FitMode::PreferredSize;
                        scroll.content = &content;
                        modal.LandingsVert = &vert;
                        modal.TowerTopWidget = [](engine::Node& parent) -> engine::Node& {
                            engine::Node& top = parent.AddChild("TowerTop");
                            top.AddComponent<ui::RectTransform>();
                            top.AddComponent<ui::LayoutElement>().preferredHeight = 110.0f;
                            auto& picture = top.AddComponent<ui::Image>();
                            picture.preserveAspect = true;
                            // The picture is decoration, so it takes no taps or drags meant for
                            // the list.
                            picture.raycastTarget = false;
                            picture.SetSprite("Tile Tower Final");
                            return top;
                        };
                        // Makes an undrawn row. The chooser sets LandingNumber and then calls
                        // UpdateVisual, which needs the image, text, lock and button pointers
                        // filled in here as well as the fields bound at the end.
                        modal.LandingSelectButton = [binder](engine::Node& parent) -> LandingSelect& {
                            engine::Node& row = parent.AddChild("LandingSelect");
                            row.AddComponent<ui::RectTransform>();
                            row.AddComponent<ui::LayoutElement>().preferredHeight = 68.0f;
                            pp::AddPanel(row);
                            auto& select = row.AddComponent<LandingSelect>();
                            engine::Node& room = row.AddChild("RoomImage");
                            pp::PlaceTopLeft(room, 8.0f, 6.0f, 56.0f, 56.0f);
                            select.RoomImage = &room.AddComponent<ui::Image>();
                            select.RoomImage->preserveAspect = true;
                            engine::Node& label = row.AddChild("LandingText");
                            pp::PlaceTopLeft(label, 76.0f, 6.0f, 200.0f, 56.0f);
                            select.LandingText =
                                &pp::AddTermText(label, "Text", "TWR/TWR_LandingNum", 20.0f, ui::TextAlign::MiddleLeft);
                            engine::Node& lock = row.AddChild("LockImage");
                            pp::PlaceTopLeft(lock, 300.0f, 14.0f, 40.0f, 40.0f);
                            lock.AddComponent<ui::Image>().SetSprite("Locked Icon");
                            lock.GetComponent<ui::Image>()->preserveAspect = true;
                            select.LockImage = &lock;
                            engine::Node& enter = row.AddChild("EnterTowerButton");
                            pp::PlaceTopLeft(enter, 348.0f, 10.0f, 84.0f, 48.0f);
                            const engine::Handle<LandingSelect> self(&select);
                            select.EnterTowerButton = &pp::MakeButton(enter, "TWR/TWR_Climb", 16.0f, [self] {
                                if (self) {
                                    self->OnButtonSelected();
                                }
                            });
                            // Rows are added by hand after the modal is built, so they are bound
                            // here. Without it the row would have no party to read, and its button
                            // no event to raise.
                            pp::BindAs(select, binder);
                            return select;
                        };
                        return modal;
                    }};

    // Kept as a local and not put in the returned set, because the tribute modal is what opens it
    // and holds its own copy. It has no corner close button; Collect is the button it offers.
    const ModalTemplate<TowerRewardsModal> rewards(
        scene, "TowerRewardsModal", [binder, tile](engine::Node& root) -> TowerRewardsModal& {
            auto& modal = BuildModalFrame<TowerRewardsModal>(root, binder);
            modal.Container->SetAnchors({0.08f, 0.3f}, {0.92f, 0.7f});
            engine::Node& box = modal.Container->GetNode();
            engine::Node& header = box.AddChild("Title");
            pp::PlaceTopLeft(header, 16.0f, 12.0f, 420.0f, 44.0f);
            pp::AddTermText(header, "Label", "TWR/TWR_TributeRewardTitle", 26.0f, ui::TextAlign::MiddleLeft);
            engine::Node& horz = box.AddChild("RewardHorz");
            pp::PlaceTopLeft(horz, 176.0f, 70.0f, 110.0f, 110.0f);
            modal.RewardHorz = &horz;
            modal.RewardTilePrefab = tile;
            ui::Button& collect = Button(box, modal, "CollectButton", "TWR/TWR_Collect", 126.0f, 200.0f, 200.0f,
                                         [](TowerRewardsModal& m) { m.OnCollectButtonSelected(); });
            modal.CollectButton = &collect;
            modal.CollectButtonImage = collect.GetNode().GetComponent<ui::Image>();
            return modal;
        });

    made.Tribute = {scene, "TributeModal", [binder, rewards](engine::Node& root) -> TributeModal& {
                        auto& modal =
                            Frame<TributeModal>(root, binder, {0.06f, 0.28f}, {0.94f, 0.72f}, "TWR/TWR_TributeTitle");
                        // The tribute modal carries the template of the rewards it leads to, so it
                        // can open them without knowing how they are built.
                        modal.TowerRewardsModalPrefab = rewards;
                        engine::Node& box = modal.Container->GetNode();
                        // The description may need more than one line, so wrapping is switched on
                        // in the ui::Text that shares a node with the localized text.
                        Line(box, "TributeDesc", "TWR/TWR_TributeDesc", 64.0f, 16.0f)
                            .GetNode()
                            .GetComponent<ui::Text>()
                            ->wrap = true;
                        modal.GoldParams = &Line(box, "GoldText", "TWR/TWR_TributeGold", 130.0f);
                        modal.GoldParams->SetParameter("amount", "0");
                        Line(box, "TributeGoldLabel", "TWR/TWR_TributePaid", 166.0f);
                        engine::Node& paid = box.AddChild("TributeGoldText");
                        pp::PlaceTopLeft(paid, 300.0f, 166.0f, 140.0f, 30.0f);
                        modal.TributeGoldText = &pp::AddText(paid, "Text", 18.0f, ui::TextAlign::MiddleRight);
                        engine::Node& track = box.AddChild("GuageBG");
                        pp::PlaceTopLeft(track, 16.0f, 206.0f, 420.0f, 22.0f);
                        pp::AddPanel(track, {0.08f, 0.08f, 0.12f, 1.0f});
                        engine::Node& bar = track.AddChild("Guage");
                        // The bar starts with no width inside the 420 wide track. GuageWidth below
                        // repeats the track's width for the modal to scale by, so the two numbers
                        // have to change together.
                        modal.Guage = &pp::PlaceTopLeft(bar, 0.0f, 0.0f, 0.0f, 22.0f);
                        pp::AddPanel(bar, {0.85f, 0.68f, 0.22f, 1.0f});
                        modal.GuageWidth = 420.0f;
                        modal.TributeButton = &Button(box, modal, "TributeButton", "TWR/TWR_PayTribute", 116.0f, 268.0f,
                                                      240.0f, [](TributeModal& m) { m.OnTributeButtonSelected(); });
                        return modal;
                    }};

    made.LandingRewards = {
        scene, "TowerLandingRewardsModal", [binder, tile](engine::Node& root) -> TowerLandingRewardsModal& {
            auto& modal = BuildModalFrame<TowerLandingRewardsModal>(root, binder);
            modal.Container->SetAnchors({0.04f, 0.3f}, {0.96f, 0.7f});
            engine::Node& box = modal.Container->GetNode();
            engine::Node& header = box.AddChild("Title");
            pp::PlaceTopLeft(header, 16.0f, 12.0f, 460.0f, 44.0f);
            modal.TitleParams = &pp::AddTermText(header, "Label", "TWR/TWR_LandingRewardsTitle", 26.0f);
            modal.TitleParams->SetParameter("x", "1");
            engine::Node& horz = box.AddChild("RewardHorz");
            // The tiles are placed around the middle of this 496 wide row, at 248. The Collect
            // button, 200 wide from 148, has the same middle, as has the timer, 464 wide from 16.
            pp::PlaceTopLeft(horz, 0.0f, 70.0f, 496.0f, 110.0f);
            modal.RewardHorz = &horz;
            modal.RewardTilePrefab = tile;
            engine::Node& timer = box.AddChild("ClosingTimer");
            pp::PlaceTopLeft(timer, 16.0f, 196.0f, 464.0f, 30.0f);
            modal.ClosingTimerParams = &pp::AddTermText(timer, "Text", "TWR/TWR_ClosingIn", 18.0f);
            // A placeholder until UpdateVisual writes the real count from kClosingSeconds.
            modal.ClosingTimerParams->SetParameter("x", "5");
            ui::Button& collect = Button(box, modal, "CollectButton", "TWR/TWR_Collect", 148.0f, 248.0f, 200.0f,
                                         [](TowerLandingRewardsModal& m) { m.OnCollectButtonSelected(); });
            // This modal stores the button's node, not the button, since all it does with it is
            // hide it after the tap.
            modal.CollectButton = &collect.GetNode();
            return modal;
        }};

    const ModalTemplate<TowerTreasurePopupScript> popup = MakeTreasurePopupTemplate(scene, binder);

    made.Stats = {scene, "TowerStatsModal", [binder, popup](engine::Node& root) -> TowerStatsModal& {
                      auto& modal =
                          Frame<TowerStatsModal>(root, binder, {0.04f, 0.16f}, {0.96f, 0.84f}, "TWR/TWR_StatsTitle");
                      engine::Node& box = modal.Container->GetNode();
                      // The lines share the parameter name amt and start at 0, so their texts have
                      // a value before the party's numbers arrive. The lambda holds box by
                      // reference, which works because it is used just while this builder runs.
                      const auto stat = [&box](const char* name, const char* term, float top) {
                          ui::LocalizedText& line = Line(box, name, term, top);
                          line.SetParameter("amt", "0");
                          return &line;
                      };
                      modal.AttemptsParams = stat("Attempts", "TWR/TWR_StatAttempts", 66.0f);
                      modal.KillsParams = stat("Kills", "TWR/TWR_StatKills", 100.0f);
                      modal.LandingParams = stat("Landing", "TWR/TWR_StatLanding", 134.0f);
                      modal.TreasuresParams = stat("Treasures", "TWR/TWR_StatTreasures", 168.0f);
                      // The treasures line takes a second number, the total beside the amount
                      // found, so it needs its own starting value.
                      modal.TreasuresParams->SetParameter("max", "0");
                      modal.SacrificesParams = stat("Sacrifices", "TWR/TWR_StatSacrifices", 202.0f);
                      engine::Node& grid = box.AddChild("TreasureGrid");
                      pp::PlaceTopLeft(grid, 24.0f, 250.0f, 440.0f, 360.0f);
                      modal.TreasureGrid = &grid;
                      // Each tile gets a copy of the popup template, so a tap can open that
                      // treasure's details. Tiles are all made at the grid's top left corner;
                      // their places are not set here.
                      modal.TreasureWidgetPrefab = [binder, popup](engine::Node& parent) -> TreasureWidgetScript& {
                          engine::Node& node = parent.AddChild("Treasure");
                          pp::PlaceTopLeft(node, 0.0f, 0.0f, 96.0f, 96.0f);
                          pp::AddPanel(node);
                          auto& widget = node.AddComponent<TreasureWidgetScript>();
                          widget.TowerPopupModal = popup;
                          engine::Node& icon = node.AddChild("Icon");
                          // Inset by 8 on each side, which leaves the icon 80 of the tile's 96
                          // units.
                          icon.AddComponent<ui::RectTransform>().Stretch({8.0f, 8.0f}, {-8.0f, -8.0f});
                          widget.Icon = &icon.AddComponent<ui::Image>();
                          widget.Icon->preserveAspect = true;
                          // Leaves taps to the tile's own panel and button, which lie beneath the
                          // icon.
                          widget.Icon->raycastTarget = false;
                          const engine::Handle<TreasureWidgetScript> self(&widget);
                          node.AddComponent<ui::Button>().onClick.AddListener([self] {
                              if (self) {
                                  self->TreasureDetailsButtonSelected();
                              }
                          });
                          // Bound last, once the tile has its parts; the alias for
                          // AddModalViewToStack at the end of this file gives it the stack its
                          // popup goes on.
                          pp::BindAs(widget, binder);
                          return widget;
                      };
                      return modal;
                  }};

    made.Failed = {scene, "TowerFailedModal", [binder](engine::Node& root) -> TowerFailedModal& {
                       auto& modal = Frame<TowerFailedModal>(root, binder, {0.08f, 0.34f}, {0.92f, 0.66f},
                                                             "TWR/TWR_FailedTitle");
                       engine::Node& box = modal.Container->GetNode();
                       Line(box, "FailedDesc", "TWR/TWR_FailedDesc", 70.0f, 18.0f)
                           .GetNode()
                           .GetComponent<ui::Text>()
                           ->wrap = true;
                       // Ok does the same as the corner button: both ask the stack to remove the
                       // modal, so there is one way out to maintain.
                       Button(box, modal, "OkButton", "Ok", 126.0f, 170.0f, 200.0f,
                              [](TowerFailedModal& m) { m.XButtonSelected(); });
                       return modal;
                   }};

    RunSettingsKind settings;
    // The tower reuses the dungeon's settings and flight modals under its own type names. These
    // must match the prefixes used in AddTowerScreenAliases, or fleeing the tower would not be
    // routed to SE_TowerFled.
    settings.SettingsType = "TowerSettingsModal";
    settings.FleeType = "FleeTowerModal";
    settings.SettingsTitle = "TWR/TWR_SettingsTitle";
    settings.SettingsInfo = "TWR/TWR_SettingsInfo";
    settings.FleeTitle = "TWR/TWR_FleeTitle";
    settings.FleeInfo = "TWR/TWR_FleeInfo";
    made.Settings = MakeDungeonSettingsModalTemplate(scene, binder, settings);
    return made;
}

// Gives the maker of the details view for treasure rewards, keyed by reward type. The caller gets
// the modal with its data set, or null if the reward is no tower treasure or has no item.
RewardDetailModals MakeTowerDetailModals(engine::Scene& scene, const engine::AssetBinder& binder) {
    RewardDetailModals modals;
    CharacterPartyVariable* party = nullptr;
    // Binds under the popup's own component name, so aliases written for the popup apply to this
    // lookup as well. It has to come before the lambda, which copies the pointer.
    engine::AssetBinder own = binder.ForComponent("TowerTreasurePopupScript");
    own.Field("SO_CharacterParty", party);
    modals[RewardType::TowerTreasure] = [popup = MakeTreasurePopupTemplate(scene, binder),
                                         party](const std::shared_ptr<IReward>& reward) -> IModalView* {
        const auto treasure = std::dynamic_pointer_cast<TowerTreasureReward>(reward);
        // The reward is checked before anything is instantiated, so a wrong or empty one leaves no
        // half-filled popup in the scene.
        TowerTreasurePopupScript* modal = treasure && treasure->Item ? popup.Instantiate() : nullptr;
        if (modal) {
            modal->Reward = treasure;
            // The party's own find of it, for the count.
            if (const auto p = party ? party->Value : nullptr) {
                // Matched by KeyId, as the reward and the party's find are separate records. If
                // the party has none, Treasure is left as the template made it. The party is read
                // at each call, so the find is up to date.
                for (const auto& owned : p->towerStats.acquiredTreasures) {
                    if (owned && owned->KeyId == treasure->Item->KeyId) {
                        modal->Treasure = owned;
                    }
                }
            }
        }
        return modal;
    };
    return modals;
}

// A key is a component name, a dot and the field name given to Field in Bind; the value is the
// asset that field receives. Renaming a component or a field without changing its key here breaks
// the link, and the compiler cannot notice, since both sides are strings.
void AddTowerScreenAliases(engine::AssetAliases& aliases) {
    // The climb's settings stack their flight on the app's modals, and the flight ends the climb.
    aliases.Add("TowerSettingsModal.SE_AddModalViewBool", "SE_AddModalViewStack");
    aliases.Add("TowerScreenScript.SE_AddModalViewSubScreen", "SE_AddModalViewScreenToStack");
    // The refusal during a dungeon run is the app's alert, in the app-wide queue.
    aliases.Add("TowerScreenScript.SE_AddModalView", "AddModalViewGameEvent");
    // The flight modal is shared with the dungeons and raises SE_FleeDungeon; under the tower's
    // name that field is the tower's own event.
    aliases.Add("FleeTowerModal.SE_FleeDungeon", "SE_TowerFled");
    // The landing rewards' closing lets the climb go on.
    aliases.Add("TowerLandingRewardsModal.SE_TowerLandingRewardsCollected", "SE_TowerRewardsCollected");
    // The tower's modals go on the Tower page's own stack.
    aliases.Add("TributeModal.SE_AddModalViewSwipeScreen", "SE_AddModalViewScreenToStack");
    // The same stack as the tribute modal's, so a treasure's details open above the stats they
    // were tapped in.
    aliases.Add("TreasureWidgetScript.AddModalViewToStack", "SE_AddModalViewScreenToStack");
    aliases.Add("TowerStatsModal.SO_TowerTreasure", "SO_TowerTreasures");
    // The footer card counts the activations among the potions offered to the active character.
    aliases.Add("CurrentTowerInfo.SO_ActivePotions", "SO_Potions");
    aliases.Add("CurrentTowerInfo.SE_InstancedPotionListUpdated", "SE_InstancedPotionsUpdated");
    // The field and the asset differ by a few letters, Instance against Instanced, so the alias is
    // what joins them.
    aliases.Add("TowerStatsModal.SE_InstanceTowerTreasureUpdated", "SE_InstancedTowerTreasureUpdated");
    // The developer's "tower-worthy" command tells the Tower page of the requirements it lowered.
    aliases.Add("SecretSauceModal.RenownUpdatedEvent", "SE_RenownUpdated");
    // A collected treasure closes the stack its details stand on.
    aliases.Add("TowerTreasurePopupScript.SE_RemoveModalStack", "SE_RemoveScreenModalStack");
}

}  // namespace vr
