/*
 * Keeps stat amounts of the active character on screen and opens the stats modal. The two builders
 * at the end create the nodes, add the components, bind their event fields and hand over stat,
 * label and burst. From then on an amount is read through ActiveStatRecord at two moments: when a
 * widget is switched on and when a stat event arrives. Fields must be set before a widget is
 * switched on, since OnEnable reads them.
 */
#include "progression/screens/StatWidgets.h"

#include "app/modals/ModalBuild.h"
#include "characters/records/PlayerCharacter.h"
#include "common/AnalyticsManager.h"
#include "common/EnumNames.h"
#include "common/LongFormatter.h"
#include "platform/cloud/Analytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/ParticleBurst.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progression/StatTables.h"
#include "progression/screens/ScreenParts.h"

#include <string>

namespace vr {

namespace {

using namespace progression_parts;

void Tap(GameEvent* tap) {
    if (tap) {
        tap->Raise();
    }
}

std::string Amount(const BaseStat& record, int digits) {
    return LongFormatter::FormatNumberString(record.ComputedCurrent(), digits, true);
}

}  // namespace

// Walks computedStats and returns the first match, or null for no field, no character or no such
// stat. The pointer leads into the character's own list, so use it at once and do not keep it past
// a change of character or stats.
const BaseStat* ActiveStatRecord(const ActiveCharacterField* active, Stat stat) {
    if (!active || !active->Value) {
        return nullptr;
    }
    for (const BaseStat& record : active->Value->computedStats) {
        if (record.Stat == stat) {
            return &record;
        }
    }
    return nullptr;
}

// ---- box

void StatBox::Bind(engine::AssetBinder& b) {
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("StatUpdatedGameEvent", StatUpdatedGameEvent);
}

void StatBox::Awake() {
    listeners_.Add(&StatUpdatedGameEvent, [this](vr::Stat stat) { OnStatUpdated(stat); });
}

// Pairs with OnDisable, which switches the same table off.
void StatBox::OnEnable() {
    listeners_.Enable();
    // Catches up with what changed while it was off; only a heard rise bursts.
    if (const BaseStat* record = ActiveStatRecord(SO_ActivePlayerCharacter, Stat)) {
        if (ui::Text* text = StatAmountText.Get()) {
            text->SetText(Amount(*record, 4));
        }
    }
}

void StatBox::OnStatUpdated(vr::Stat stat) {
    // One event serves the different stats, so the box drops those that are not its own.
    if (stat != Stat) {
        return;
    }
    const BaseStat* record = ActiveStatRecord(SO_ActivePlayerCharacter, Stat);
    if (!record) {
        return;
    }
    // The previous amount is saved before it is overwritten, as the burst depends on the
    // difference. currentAmount starts at 0: a first heard amount of 12 bursts, a second 12 does
    // not, and a drop to 9 changes the text without a burst.
    const std::int64_t old = currentAmount;
    currentAmount = record->ComputedCurrent();
    if (ui::Text* text = StatAmountText.Get()) {
        text->SetText(Amount(*record, 4));
    }
    if (currentAmount > old) {
        if (ui::ParticleBurst* burst = StatUpdatedExplosion.Get()) {
            burst->color = StatColor::GetStatColor(Stat);
            burst->Emit(14);
        }
    }
}

// ---- info

void StatInfo::Bind(engine::AssetBinder& b) {
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SE_StatUpdated", SE_StatUpdated);
    b.Field("AddModalViewGameEvent", AddModalViewGameEvent);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
}

void StatInfo::Awake() {
    listeners_.Add(&SE_StatUpdated, [this](vr::Stat stat) { OnStatUpdated(stat); });
}

void StatInfo::OnEnable() {
    listeners_.Enable();
    // Passes its own stat so the filter lets it through; this fills in changes missed while the
    // row was off.
    OnStatUpdated(Stat);
}

void StatInfo::OnStatUpdated(vr::Stat stat) {
    if (stat != Stat) {
        return;
    }
    const BaseStat* record = ActiveStatRecord(SO_ActivePlayerCharacter, Stat);
    ui::Text* text = AmountText.Get();
    // Without a record or label the old text stays, which for a freshly built row is the "0" set
    // by the template.
    if (record && text) {
        text->SetText(Amount(*record, MaxCharacters));
    }
}

void StatInfo::OnStatsModalButtonSelected() {
    Tap(SE_RequestPlayButtonTap);
    // ModalView is an optional function that supplies the modal. When it is unset or returns null,
    // the tap is still raised but no modal is added.
    StatsDetailModalView* modal = ModalView ? ModalView() : nullptr;
    if (modal && AddModalViewGameEvent) {
        AddModalViewGameEvent->Raise(modal);
    }
}

// ---- icon and abbreviation

void StatIconAbbr::UpdateVisual() {
    // Reads item, so SetItem has to come first. An empty address leaves the image and its node as
    // they were.
    const std::string address = StatIconFilename::GetStatIconFilename(item);
    if (ui::Image* icon = Icon.Get(); icon && !address.empty()) {
        icon->LoadSprite(address);
        icon->GetNode().SetActive(true);
    }
    if (ui::Text* abbr = Abbr.Get()) {
        abbr->SetText(std::string(EnumToName(StatNames, item)));
    }
}

// ---- bar

void StatsBarScript::Bind(engine::AssetBinder& b) {
    b.Field("AddModalViewGameEvent", AddModalViewGameEvent);
    b.Field("SE_AddModalViewScreenToStack", SE_AddModalViewScreenToStack);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
}

void StatsBarScript::OnStatsModalButtonSelected() {
    Tap(SE_RequestPlayButtonTap);
    ShowModal(ModalView ? ModalView() : nullptr, Screen, SE_AddModalViewScreenToStack, AddModalViewGameEvent);
}

// ---- modal

void StatsDetailModalView::Bind(engine::AssetBinder& b) {
    ModalView::Bind(b);
    b.Field("SE_RemoveModalView", SE_RemoveModalView);
}

void StatsDetailModalView::RenderContents(engine::Node* parent) {
    // Logged at each render of the contents, so a modal rendered twice counts twice.
    AnalyticsManager::LogEvent("ModalView", cloud::ParameterNames::ItemName, "MODAL_StatsInfo");
    ModalView::RenderContents(parent);
}

void StatsDetailModalView::OnXButtonSelected() {
    PlayTap();
    // Asks for its own removal by passing itself to the event; nothing is destroyed here.
    if (SE_RemoveModalView) {
        SE_RemoveModalView->Raise(this);
    }
}

// ---- templates

namespace {

// Stacks icon and abbreviation from the top edge of the node. With sizes 30 and 13 the icon covers
// 3 to 33 and the label, 13 + 4 high, covers 33 to 50, which fits the 52-high cell of a modal row.
StatIconAbbr& IconAbbr(engine::Node& node, Stat stat, float iconSize, float abbrSize) {
    engine::Node& icon = node.AddChild("Icon");
    auto& iconRect = icon.AddComponent<ui::RectTransform>();
    iconRect.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    iconRect.SetPivot({0.5f, 1.0f});
    iconRect.SetSizeDelta({iconSize, iconSize});
    iconRect.SetAnchoredPosition({0.0f, -3.0f});
    auto& image = icon.AddComponent<ui::Image>();
    image.preserveAspect = true;
    image.raycastTarget = false;
    image.color = StatColor::GetStatColor(stat);
    engine::Node& abbr = node.AddChild("Abbr");
    auto& abbrRect = abbr.AddComponent<ui::RectTransform>();
    abbrRect.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    abbrRect.SetPivot({0.5f, 1.0f});
    abbrRect.SetSizeDelta({0.0f, abbrSize + 4.0f});
    abbrRect.SetAnchoredPosition({0.0f, -iconSize - 3.0f});
    ui::Text& text = Label(abbr, abbrSize, ui::TextAlign::MiddleCenter);
    text.wrap = false;
    auto& widget = node.AddComponent<StatIconAbbr>();
    widget.Icon = image;
    widget.Abbr = text;
    widget.SetItem(stat);
    widget.UpdateVisual();
    return widget;
}

// Adds the component first and binds it afterwards, with a binder narrowed by TypeName; a changed
// TypeName would therefore look up other assets.
template <class T>
T& AddBound(engine::Node& node, const engine::AssetBinder& binder) {
    T& widget = node.AddComponent<T>();
    engine::AssetBinder own = binder.ForComponent(widget.TypeName());
    widget.Bind(own);
    return widget;
}

}  // namespace

ModalTemplate<StatsDetailModalView> MakeStatsDetailModalTemplate(engine::Scene& scene,
                                                                 const engine::AssetBinder& binder) {
    // The lambda may run after this function has returned, so it holds its own copy of the binder.
    return {scene, "StatsDetailModalView", [binder](engine::Node& root) -> StatsDetailModalView& {
                auto& modal = BuildModalFrame<StatsDetailModalView>(root, binder);
                engine::Node& panel = *root.Find("Container");
                panel.GetComponent<ui::RectTransform>()->SetAnchors({0.06f, 0.04f}, {0.94f, 0.96f});
                engine::Node& title = Across(panel, "Title", 14.0f, 40.0f);
                TermLabel(title, "PRG/PRG_StatsTitle", 26.0f, ui::TextAlign::MiddleCenter);
                // Rows start below the title, which spans 14 to 54. A row is 52 high and the step
                // is 56, leaving a gap of 4; eight stats end at 64 + 8 × 56 = 512, so the close
                // button starts at 518.
                float top = 64.0f;
                for (const Stat stat : AllStats) {
                    const std::string abbr(EnumToName(StatNames, stat));
                    engine::Node& row = Across(panel, "Stat " + abbr, top, 52.0f);
                    Panel(row);
                    engine::Node& iconNode = Place(row, "IconAbbr", 4.0f, 0.0f, 52.0f, 52.0f);
                    IconAbbr(iconNode, stat, 30.0f, 13.0f);
                    engine::Node& name = row.AddChild("Name");
                    name.AddComponent<ui::RectTransform>().Stretch({62.0f, 0.0f}, {-110.0f, 0.0f});
                    TermLabel(name, StatLocalizedString::GetLocalizedTermForStat(stat), 20.0f,
                              ui::TextAlign::MiddleLeft);
                    engine::Node& amount = row.AddChild("Amount");
                    amount.AddComponent<ui::RectTransform>().Stretch({0.0f, 0.0f}, {-12.0f, 0.0f});
                    ui::Text& amountText = Label(amount, 22.0f, ui::TextAlign::MiddleRight);
                    amountText.SetText("0");
                    auto& info = AddBound<StatInfo>(row, binder);
                    info.Stat = stat;
                    info.AmountText = amountText;
                    top += 56.0f;
                }
                engine::Node& close = Across(panel, "CloseButton", top + 6.0f, 48.0f, 130.0f);
                // Holds a handle and tests it, so a click that comes after the modal is gone does
                // nothing.
                MakeButton(close, "Close", 22.0f, [self = engine::Handle<StatsDetailModalView>(modal)] {
                    if (self) {
                        self->OnXButtonSelected();
                    }
                });
                return modal;
            }};
}

StatsBarScript& BuildStatsBar(engine::Node& parent, const engine::AssetBinder& binder, SubscreenName screen) {
    engine::Node& bar = parent.AddChild("StatsBar");
    // Built switched off, so its listeners register with every field bound.
    bar.SetActive(false);
    bar.AddComponent<ui::RectTransform>().Stretch();
    Panel(bar, {0.1f, 0.11f, 0.15f, 0.95f});
    auto& script = AddBound<StatsBarScript>(bar, binder);
    script.Screen = screen;
    // A std::function needs a copyable target, so the template sits in a shared pointer: copies of
    // the function share one template, which lives as long as any of them.
    auto modal = std::make_shared<ModalTemplate<StatsDetailModalView>>(
        MakeStatsDetailModalTemplate(parent.GetScene(), binder));
    script.ModalView = [modal] { return modal->Instantiate(); };
    bar.AddComponent<ui::Button>().onClick.AddListener([s = engine::Handle<StatsBarScript>(script)] {
        if (s) {
            s->OnStatsModalButtonSelected();
        }
    });
    // Splits the width evenly through anchors: with eight stats a share is 0.125, and the box at
    // index 3 runs from 0.375 to 0.5. The size delta of −4 then leaves a gap of 4 between
    // neighbours.
    const float share = 1.0f / static_cast<float>(AllStats.size());
    for (std::size_t i = 0; i < AllStats.size(); ++i) {
        const Stat stat = AllStats[i];
        const std::string abbr(EnumToName(StatNames, stat));
        engine::Node& node = bar.AddChild("StatBox " + abbr);
        auto& rect = node.AddComponent<ui::RectTransform>();
        rect.SetAnchors({share * static_cast<float>(i), 0.0f}, {share * static_cast<float>(i + 1), 1.0f});
        rect.SetSizeDelta({-4.0f, -4.0f});
        IconAbbr(node, stat, 22.0f, 12.0f);
        engine::Node& burstNode = node.AddChild("Explosion");
        burstNode.AddComponent<ui::RectTransform>().Stretch();
        auto& burst = burstNode.AddComponent<ui::ParticleBurst>();
        burst.particleSize = 6.0f;
        burst.speed = 90.0f;
        engine::Node& amount = node.AddChild("Amount");
        auto& amountRect = amount.AddComponent<ui::RectTransform>();
        amountRect.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
        amountRect.SetPivot({0.5f, 0.0f});
        amountRect.SetSizeDelta({0.0f, 20.0f});
        amountRect.SetAnchoredPosition({0.0f, 2.0f});
        ui::Text& amountText = Label(amount, 17.0f, ui::TextAlign::MiddleCenter);
        amountText.wrap = false;
        amountText.SetText("0");
        auto& box = AddBound<StatBox>(node, binder);
        box.Stat = stat;
        box.StatAmountText = amountText;
        box.StatUpdatedExplosion = burst;
    }
    // Has to come after the loop: switching on registers the listeners and fills the amounts from
    // the fields set above.
    bar.SetActive(true);
    return script;
}

}  // namespace vr
