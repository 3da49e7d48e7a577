/*
 * Draws the footer panel of the held run and builds its nodes. Bind looks up the shared variables
 * and events and registers the listeners once; enabling switches them on and does a full refresh,
 * after which an event redraws either the whole panel or just the room numbers or the potion
 * count. The run, its dungeon, room count, mode and target page come from virtual methods, so a
 * derived panel swaps its source without touching the drawing. The builder makes the nodes, hands
 * their handles to the component and binds it before the root may become active.
 */
#include "dungeons/screens/CurrentDungeonInfo.h"

#include "buffs/records/InstancedPotion.h"
#include "app/navigation/SubscreenName.h"
#include "combat/records/Tileset.h"
#include "common/LocalizedStringExtensions.h"
#include "dungeons/records/Dungeon.h"
#include "dungeons/records/InstancedDungeon.h"
#include "dungeons/screens/DungeonWidgets.h"
#include "framework/BasicGameEvent.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>

namespace vr {

using namespace dungeon_widgets;

// The run variable and its update event are bound here rather than in BindShared, because a
// derived panel may take them from other names.
void CurrentDungeonInfo::Bind(engine::AssetBinder& b) {
    b.Field("SO_CurrentDungeon", SO_CurrentDungeon);
    b.Field("SE_CurrentDungeonUpdated", SE_CurrentDungeonUpdated);
    BindShared(b);
}

std::shared_ptr<const DungeonRunState> CurrentDungeonInfo::HeldRun() const {
    return SO_CurrentDungeon ? SO_CurrentDungeon->Value : nullptr;
}

// The cast is unchecked and holds only because HeldRun above returns an InstancedDungeon. A
// derived panel whose HeldRun gives another kind of run must override this method and RoomCountOf
// as well.
const Dungeon* CurrentDungeonInfo::DungeonOf(const DungeonRunState& run) const {
    return static_cast<const InstancedDungeon&>(run).Item.get();
}

std::int32_t CurrentDungeonInfo::RoomCountOf(const DungeonRunState& run) const {
    return static_cast<const InstancedDungeon&>(run).CalculatedRoomCount();
}

SubscreenName CurrentDungeonInfo::RunScreen() const {
    return SubscreenName::DungeonsScreen;
}

void CurrentDungeonInfo::BindShared(engine::AssetBinder& b) {
    b.Field("SO_ActivePotions", SO_ActivePotions);
    b.Field("SO_CurrentCombatMode", SO_CurrentCombatMode);
    b.Field("SE_InstancedPotionListUpdated", SE_InstancedPotionListUpdated);
    b.Field("SE_InstancedPotionUpdated", SE_InstancedPotionUpdated);
    b.Field("SE_DungeonEncounterComplete", SE_DungeonEncounterComplete);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
    b.Field("SE_RequestPlayPageSwipe", SE_RequestPlayPageSwipe);
    b.Field("SE_RequestSetSubscreenByName", SE_RequestSetSubscreenByName);
    // A second Bind on the same component would otherwise register the handlers again and run them
    // twice per event.
    if (listeners_.Empty()) {
        listeners_.Add(&SE_DungeonEncounterComplete, [this] { OnDungeonEncounterComplete(); });
        listeners_.Add(&SE_InstancedPotionUpdated,
                       [this](const std::shared_ptr<InstancedPotion>&) { OnInstancedPotionUpdated(); });
        listeners_.Add(&SE_InstancedPotionListUpdated, [this] { OnInstancedPotionsUpdated(); });
        listeners_.Add(&SE_CurrentDungeonUpdated, [this] { OnCurrentDungeonUpdated(); });
    }
}

void CurrentDungeonInfo::OnEnable() {
    listeners_.Enable();
    // Events raised while the panel was disabled did not reach it, so it catches up with a full
    // refresh.
    OnCombatModeUpdated();
}

void CurrentDungeonInfo::OnDisable() {
    listeners_.Disable();
}

// Keeps the width between 100 and 160: a preferred 80 gives 100, 130 stays 130 and 240 gives 160.
float CurrentDungeonInfo::TitleWidth(float preferred) {
    return std::clamp(preferred, kTitleMinWidth, kTitleMaxWidth);
}

// Without the potion variable the sum is 0. Potions with 2 stacks, no activation and 3 stacks add
// up to 5.
std::int64_t CurrentDungeonInfo::Stacks() const {
    std::int64_t stacks = 0;
    if (SO_ActivePotions) {
        for (const auto& potion : *SO_ActivePotions->Values()) {
            stacks += potion && potion->Activated ? potion->Activated->Stacks : 0;
        }
    }
    return stacks;
}

void CurrentDungeonInfo::SetRoomNumbers(const DungeonRunState& run) {
    if (ui::LocalizedText* params = RoomNumParams.Get()) {
        // The index counts from 0, so index 4 is shown as room 5.
        params->SetParameter("RoomNum", std::to_string(run.CurrentRoomIndex + 1));
        params->SetParameter("TotalRooms", std::to_string(RoomCountOf(run)));
    }
}

// Runs on enabling and on the run's update event. The checks go from the run outwards because
// DungeonOf needs a run to look into; when one fails, the method returns before it touches a
// widget.
void CurrentDungeonInfo::OnCombatModeUpdated() {
    const std::shared_ptr<const DungeonRunState> run = HeldRun();
    if (!run || !SO_CurrentCombatMode || SO_CurrentCombatMode->Value() != RunMode() || !DungeonOf(*run)) {
        return;
    }
    const Dungeon& dungeon = *DungeonOf(*run);
    if (dungeon.Tileset) {
        if (ui::Image* thumbnail = Thumbnail.Get()) {
            thumbnail->LoadSprite(dungeon.Tileset->IconName);
        }
    }
    const std::string term = LocalizedStringExtensions::ToI2LocalizationTerm(dungeon.DisplayNameKey);
    ui::Text* title = DungeonTitleText.Get();
    // Stays 0 when there is no UI system or no title text, and TitleWidth then turns it into the
    // minimum of 100.
    float preferred = 0.0f;
    if (ui::UiSystem* system = ui::UiSystem::Of(GetEngine()); system && title) {
        // Measures the translated term itself with the title's font settings, because the label is
        // given its new term only further down.
        preferred = system->Measurer()
                        .Measure(system->Terms().Translate(term), title->fontSize(), title->bold(), title->richText,
                                 0.0f)
                        .w;
    }
    const float width = TitleWidth(preferred);
    if (ui::RectTransform* box = DungeonTitleRect.Get()) {
        box->SetSizeDelta({width, box->sizeDelta().y});
        // The text sits at a fixed point of its box and does not stretch with it, so it has to be
        // given the same width by hand. Both keep their own height.
        if (auto* own = title ? title->GetNode().GetComponent<ui::RectTransform>() : nullptr) {
            own->SetSizeDelta({box->sizeDelta().x, own->sizeDelta().y});
        }
    }
    if (ui::LocalizedText* localize = DungeonTitleLocalize.Get()) {
        localize->SetTerm(term);
    }
    SetRoomNumbers(*run);
    OnInstancedPotionsUpdated();
    // The row's labels changed: the frame's layout places it again.
    if (ui::HorizontalLayoutGroup* row = Horz.Get()) {
        ui::RectTransform::InvalidateLayoutOf(*row);
    }
}

// Finishing an encounter changes only the room, so the title, the icon and the potion count are
// left alone. The combat mode is not checked here.
void CurrentDungeonInfo::OnDungeonEncounterComplete() {
    const std::shared_ptr<const DungeonRunState> run = HeldRun();
    // The room count needs a run; an event without one has nothing to show.
    if (run) {
        SetRoomNumbers(*run);
    }
}

void CurrentDungeonInfo::OnInstancedPotionsUpdated() {
    if (ui::Text* text = ActivePotionsText.Get()) {
        text->SetText(std::to_string(Stacks()));
    }
}

// The request to change the page goes out last, after both play requests. Its target comes from
// RunScreen, so a derived panel redirects the tap by overriding that one method.
void CurrentDungeonInfo::OnDungeonButtonSelected() {
    RaiseIf(SE_RequestPlayButtonTap);
    RaiseIf(SE_RequestPlayPageSwipe);
    RaiseIf(SE_RequestSetSubscreenByName, RunScreen());
}

engine::Node& BuildCurrentDungeonInfo(engine::Node& parent, const engine::AssetBinder& binder) {
    return BuildRunInfoPanel(parent, binder, "CurrentDungeonInfo",
                             [](engine::Node& root) -> CurrentDungeonInfo& { return root.AddComponent<CurrentDungeonInfo>(); });
}

// `addInfo` has to add the component to the node it is given and return it; the builder then fills
// that component's handles, whatever its derived type.
engine::Node& BuildRunInfoPanel(engine::Node& parent, const engine::AssetBinder& binder, const std::string& name,
                                const std::function<CurrentDungeonInfo&(engine::Node&)>& addInfo) {
    engine::Node& root = parent.AddChild(name);
    const bool wasActive = root.activeSelf();
    // Kept inactive while it is put together, so that OnEnable does not refresh a panel whose
    // handles and events are still empty.
    root.SetActive(false);
    root.AddComponent<ui::RectTransform>().Stretch();
    root.AddComponent<ui::Image>().color = kPanelColour;
    CurrentDungeonInfo& info = addInfo(root);
    // The button holds a handle and tests it, so a tap after the component is gone does nothing.
    root.AddComponent<ui::Button>().onClick.AddListener([self = engine::Handle<CurrentDungeonInfo>(info)] {
        if (self) {
            self->OnDungeonButtonSelected();
        }
    });

    engine::Node& thumbnail = root.AddChild("Thumbnail");
    auto& thumbnailRect = thumbnail.AddComponent<ui::RectTransform>();
    thumbnailRect.SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
    thumbnailRect.SetPivot({0.0f, 0.5f});
    thumbnailRect.SetSizeDelta({64.0f, 64.0f});
    thumbnailRect.SetAnchoredPosition({10.0f, 0.0f});
    auto& icon = thumbnail.AddComponent<ui::Image>();
    icon.preserveAspect = true;
    // The icon takes no pointer hits of its own; the tap belongs to the button on the root.
    icon.raycastTarget = false;
    // A default picture, shown until a full refresh loads the icon of the dungeon's tileset.
    icon.SetSprite("Sub Menu Dungeons Icon");
    info.Thumbnail = &icon;

    engine::Node& row = root.AddChild("Horz");
    // The left inset of 84 is the icon's margin of 10, its width of 64 and a gap of 10.
    row.AddComponent<ui::RectTransform>().Stretch({84.0f, 0.0f}, {-10.0f, 0.0f});
    auto& layout = row.AddComponent<ui::HorizontalLayoutGroup>();
    layout.spacing = 10.0f;
    // The row only places its children and leaves their sizes alone; otherwise the title width set
    // on each full refresh would be overridden.
    layout.childControlWidth = false;
    layout.childControlHeight = false;
    layout.childForceExpandWidth = false;
    layout.childForceExpandHeight = false;
    layout.childAlignment = ui::TextAlign::MiddleLeft;
    info.Horz = &layout;

    // The title's box takes the name's width within its bounds; the name shrinks to fit a longer one.
    engine::Node& titleBox = row.AddChild("DungeonTitle");
    auto& titleRect = titleBox.AddComponent<ui::RectTransform>();
    titleRect.SetSizeDelta({CurrentDungeonInfo::kTitleMinWidth, 56.0f});
    info.DungeonTitleRect = &titleRect;
    ui::LocalizedText& title = Label(titleBox, "Text", 20.0f, ui::TextAlign::MiddleLeft);
    auto& titleTextRect = *title.GetNode().GetComponent<ui::RectTransform>();
    titleTextRect.SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
    titleTextRect.SetPivot({0.0f, 0.5f});
    titleTextRect.SetSizeDelta({CurrentDungeonInfo::kTitleMinWidth, 56.0f});
    auto& titleText = *title.GetNode().GetComponent<ui::Text>();
    titleText.SetBold(true);
    titleText.minFontSize = 12.0f;
    info.DungeonTitleText = &titleText;
    info.DungeonTitleLocalize = &title;

    ui::LocalizedText& rooms = Label(row, "RoomLine", 18.0f, ui::TextAlign::MiddleLeft, kDimColour);
    rooms.GetNode().GetComponent<ui::RectTransform>()->SetSizeDelta({150.0f, 40.0f});
    rooms.GetNode().GetComponent<ui::Text>()->minFontSize = 12.0f;
    rooms.SetTerm("DGN/DGN_FooterRoom");
    // Both parameters get a value right away, so the line has no gaps before the first run is
    // shown.
    rooms.SetParameter("RoomNum", "1");
    rooms.SetParameter("TotalRooms", "1");
    info.RoomNumParams = &rooms;

    engine::Node& potionIcon = row.AddChild("PotionIcon");
    potionIcon.AddComponent<ui::RectTransform>().SetSizeDelta({30.0f, 30.0f});
    auto& potionImage = potionIcon.AddComponent<ui::Image>();
    potionImage.preserveAspect = true;
    potionImage.raycastTarget = false;
    potionImage.SetSprite("Sub Menu Potions Icon");
    engine::Node& potions = row.AddChild("ActivePotions");
    potions.AddComponent<ui::RectTransform>().SetSizeDelta({44.0f, 40.0f});
    auto& potionsText = potions.AddComponent<ui::Text>();
    potionsText.SetFontSize(20.0f);
    potionsText.alignment = ui::TextAlign::MiddleLeft;
    potionsText.color = kTextColour;
    potionsText.SetText("0");
    info.ActivePotionsText = &potionsText;

    // The binder is narrowed by the component's own type name, so a derived panel gets the
    // bindings kept under its name.
    engine::AssetBinder forInfo = binder.ForComponent(info.TypeName());
    info.Bind(forInfo);
    // Back to the state the node had when it was added; if that was active, the panel is enabled
    // now, with its handles and bindings in place.
    root.SetActive(wasActive);
    return root;
}

}  // namespace vr
