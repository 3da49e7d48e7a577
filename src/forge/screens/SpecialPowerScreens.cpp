/*
 * Shows special powers in three forms: a row of tappable tiles on the character page, a modal list
 * of the catalogue, and a short-lived marker in a column. SpecialPowersRow polls a supplied
 * function and rebuilds its tiles when the list changes, while a tile redraws itself on the update
 * event of its own power. A tap creates the modal, fills it and raises an event to put it on a
 * modal stack. The node trees are assembled in code; the tile and row builders keep their root
 * inactive until its fields are set, because OnEnable already uses them.
 */
#include "forge/screens/SpecialPowerScreens.h"

#include "app/modals/ModalBuild.h"
#include "app/PageParts.h"
#include "app/navigation/NavigationInstaller.h"
#include "app/navigation/SubMatrixScreen.h"
#include "common/LocalizedStringExtensions.h"
#include "common/VaultreachNumberFormatter.h"
#include "forge/records/PlayerCharacterSpecialPowers.h"
#include "forge/records/SpecialPower.h"
#include "framework/SubscreenName.h"
#include "platform/engine/Node.h"
#include "platform/engine/Routine.h"
#include "platform/localisation/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace vr {

namespace {

const ui::Color kText{0.95f, 0.93f, 0.88f, 1.0f};

std::string TermOf(const std::string& key) {
    return LocalizedStringExtensions::ToI2LocalizationTerm(key);
}

// A null special, or a name that is empty or only spaces, leaves the image as it was, so a reused
// image would keep its old icon.
void LoadIcon(const engine::Handle<ui::Image>& icon, const std::shared_ptr<SpecialPower>& special) {
    if (special && !special->IconName.empty() && special->IconName.find_first_not_of(' ') != std::string::npos) {
        if (ui::Image* image = icon.Get()) {
            image->LoadSprite(special->IconName, true);
        }
    }
}

ui::Text& Caption(engine::Node& node, float size, ui::TextAlign align) {
    auto& text = node.AddComponent<ui::Text>();
    text.SetFontSize(size);
    text.alignment = align;
    text.color = kText;
    text.raycastTarget = false;
    return text;
}

// The anchors are fractions of the parent, and a zero size delta makes the node fill exactly the
// area between them. Where min and max agree on an axis, the node has no extent there until the
// caller sets a size delta, as the modal's header does with its height of 56.
engine::Node& Part(engine::Node& parent, const char* name, ui::Vec2 min, ui::Vec2 max) {
    engine::Node& node = parent.AddChild(name);
    auto& rect = node.AddComponent<ui::RectTransform>();
    rect.SetAnchors(min, max);
    rect.SetSizeDelta({0.0f, 0.0f});
    return node;
}

}  // namespace

std::string SpecialLevelText(std::int64_t level) {
    return VaultreachNumberFormatter::Instance().cachedLongFormatter().Format(level, 4, true);
}

void InstancedSpecialWidget::Bind(engine::AssetBinder& b) {
    b.Field("SE_InstancedSpecialPowerUpdated", SE_InstancedSpecialPowerUpdated);
    b.Field("AddModalViewGameEvent", AddModalViewGameEvent);
    b.Field("SE_AddModalViewScreenStack", SE_AddModalViewScreenStack);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
}

void InstancedSpecialWidget::OnEnable() {
    // The table is filled on the first enable only; after that Enable and Disable switch the same
    // entry, so a tile shown again does not get the handler twice.
    if (listeners_.Empty()) {
        listeners_.Add(&SE_InstancedSpecialPowerUpdated,
                       [this](const std::shared_ptr<InstancedSpecialPower>& p) { OnInstancedSpecialPowerUpdate(p); });
    }
    listeners_.Enable();
}

void InstancedSpecialWidget::OnDisable() {
    listeners_.Disable();
}

void InstancedSpecialWidget::UpdateVisual() {
    if (!Item) {
        return;
    }
    LoadIcon(Icon, Item->Special);
    if (ui::LocalizedText* name = SpecialNameLocalize.Get(); name && Item->Special) {
        name->SetTerm(TermOf(Item->Special->DisplayNameKey));
    }
    if (ui::Text* level = LevelText.Get()) {
        level->SetText(SpecialLevelText(Item->CurrentPowerLevel));
    }
}

void InstancedSpecialWidget::OnInstancedSpecialPowerUpdate(const std::shared_ptr<InstancedSpecialPower>& power) {
    // The test is for the same object, not equal content: the tile answers only to the very
    // instance it shows. The null check keeps a null event from matching a tile without an Item.
    if (power && power == Item) {
        UpdateVisual();
    }
}

void InstancedSpecialWidget::OnSpecialsButtonSelected() {
    if (SE_RequestPlayButtonTap) {
        SE_RequestPlayButtonTap->Raise();
    }
    SpecialPowersModal* modal = SpecialPowersModalPrefab ? SpecialPowersModalPrefab() : nullptr;
    if (!modal) {
        return;
    }
    // The list is rebuilt before the modal goes onto a stack, so it is filled when it appears. The
    // tap sound above is asked for even when there is no modal to show.
    modal->UpdateVisual();
    if (!IsScreenModal) {
        if (AddModalViewGameEvent) {
            AddModalViewGameEvent->Raise(modal, true);
        }
    } else if (SE_AddModalViewScreenStack) {
        SE_AddModalViewScreenStack->Raise(modal, SubscreenName::PartyScreen, true);
    }
}

void SpecialsDetailsScript::UpdateVisual() {
    if (!Item) {
        return;
    }
    LoadIcon(Icon, Item);
    if (ui::Text* desc = SpecialsDesc.Get()) {
        auto& terms = localisation::Localization::Global();
        // Both terms are translated at this moment and joined into one plain string, name first,
        // so the row has to be updated again after a change of language.
        desc->SetText(terms.GetTranslation(TermOf(Item->DisplayNameKey)) + " - " +
                      terms.GetTranslation(TermOf(Item->DescriptionKey)));
    }
}

void SpecialPowersModal::Bind(engine::AssetBinder& b) {
    ModalView::Bind(b);
    b.Field("SE_RemoveTopModalInStack", SE_RemoveTopModalInStack);
    b.Field("SO_SpecialPowers", SO_SpecialPowers);
}

void SpecialPowersModal::UpdateVisual() {
    engine::Node* vert = Vert.Get();
    if (!vert) {
        return;
    }
    // Old rows go first, so a second call does not double the list and a missing catalogue leaves
    // it empty. Children without SpecialsDetailsScript stay.
    for (const auto& child : vert->Children()) {
        if (child->GetComponent<SpecialsDetailsScript>()) {
            child->Destroy();
        }
    }
    if (!SO_SpecialPowers || !SpecialDetailsPrefab) {
        return;
    }
    const auto powers = SO_SpecialPowers->Values();
    for (const auto& power : *powers) {
        if (!power) {
            continue;
        }
        SpecialsDetailsScript& row = SpecialDetailsPrefab(*vert);
        row.Item = power;
        row.UpdateVisual();
    }
}

void SpecialPowersModal::XButtonSelected() {
    PlayTap();
    if (SE_RemoveTopModalInStack) {
        SE_RemoveTopModalInStack->Raise();
    }
}

void SpecialsMapWidget::UpdateVisual() {
    if (Item) {
        LoadIcon(Icon, Item->Special);
        if (ui::LocalizedText* name = SpecialNameLocalize.Get(); name && Item->Special) {
            name->SetTerm(TermOf(Item->Special->DisplayNameKey));
        }
    }
    // The lifetime starts here, even without an Item, so call this once per marker: after a second
    // call the first timer still ends it. The lambda captures nothing and takes the widget as a
    // parameter, because the coroutine keeps its parameters but would outlive the temporary
    // closure and its captures.
    StartRoutine([](SpecialsMapWidget& self) -> engine::Routine {
        co_await engine::WaitForSeconds{kShownSeconds};
        self.GetNode().Destroy();
    }(*this));
}

void SpecialPowersRow::OnEnable() {
    Refresh();
}

void SpecialPowersRow::Update() {
    sinceCheck_ += GetEngine().GetTime().unscaledDeltaTime();
    if (sinceCheck_ >= kCheckSeconds) {
        sinceCheck_ = 0.0f;
        Refresh();
    }
}

void SpecialPowersRow::Refresh() {
    std::vector<std::shared_ptr<InstancedSpecialPower>> powers = ActivePowers ? ActivePowers() : decltype(powers){};
    std::erase(powers, nullptr);
    // Vectors of shared pointers compare by address and order: A, B against B, A rebuilds the row,
    // while a new level inside A does not and is left to the tile's own listener. Nulls are
    // removed first, so they cause no rebuild.
    if (powers == shown_) {
        return;
    }
    shown_ = powers;
    for (const auto& child : GetNode().Children()) {
        if (child->GetComponent<InstancedSpecialWidget>()) {
            child->Destroy();
        }
    }
    if (!SpecialWidgetPrefab) {
        return;
    }
    for (const auto& power : shown_) {
        InstancedSpecialWidget& widget = SpecialWidgetPrefab(GetNode());
        widget.Item = power;
        widget.UpdateVisual();
    }
}

ModalTemplate<SpecialPowersModal> MakeSpecialPowersModalTemplate(engine::Scene& scene,
                                                                 const engine::AssetBinder& binder) {
    return {scene, "SpecialPowersModal", [binder](engine::Node& root) -> SpecialPowersModal& {
                auto& modal = BuildModalFrame<SpecialPowersModal>(root, binder);
                engine::Node& panel = *root.Find("Container");
                panel.GetComponent<ui::RectTransform>()->SetAnchors({0.05f, 0.12f}, {0.95f, 0.88f});
                const engine::Handle<SpecialPowersModal> self(modal);
                engine::Node& header = Part(panel, "Header", {0.0f, 1.0f}, {1.0f, 1.0f});
                auto& headerRect = *header.GetComponent<ui::RectTransform>();
                headerRect.SetPivot({0.5f, 1.0f});
                headerRect.SetSizeDelta({-80.0f, 56.0f});
                Caption(header, 26.0f, ui::TextAlign::MiddleCenter);
                header.AddComponent<ui::LocalizedText>().SetTerm("FRG/FRG_SpecialPowers");

                // The rows scroll inside the panel, however long the catalogue.
                engine::Node& scroll = panel.AddChild("Scroll");
                // The top inset of 64 clears the header, which is 56 high, and leaves a gap of 8.
                scroll.AddComponent<ui::RectTransform>().Stretch({16.0f, 16.0f}, {-16.0f, -64.0f});
                engine::Node& vert = page_parts::AddScrollColumn(scroll, 6.0f);
                vert.SetName("Vert");
                auto& column = *vert.GetComponent<ui::VerticalLayoutGroup>();
                column.childControlHeight = false;
                modal.Vert = engine::Handle<engine::Node>(vert);
                modal.SpecialDetailsPrefab = [](engine::Node& rows) -> SpecialsDetailsScript& {
                    engine::Node& row = rows.AddChild("SpecialDetails");
                    row.AddComponent<ui::RectTransform>().SetSizeDelta({0.0f, 58.0f});
                    row.AddComponent<ui::LayoutElement>().preferredHeight = 58.0f;
                    auto& details = row.AddComponent<SpecialsDetailsScript>();
                    engine::Node& icon = Part(row, "Icon", {0.0f, 0.0f}, {0.0f, 1.0f});
                    icon.GetComponent<ui::RectTransform>()->SetSizeDelta({52.0f, 0.0f});
                    icon.GetComponent<ui::RectTransform>()->SetPivot({0.0f, 0.5f});
                    auto& image = icon.AddComponent<ui::Image>();
                    image.preserveAspect = true;
                    image.color = {1.0f, 1.0f, 1.0f, 1.0f};
                    engine::Node& desc = row.AddChild("Desc");
                    // The icon is 52 wide from the left edge, so text starting at 60 leaves a gap
                    // of 8.
                    desc.AddComponent<ui::RectTransform>().Stretch({60.0f, 0.0f}, {0.0f, 0.0f});
                    details.SpecialsDesc = &Caption(desc, 16.0f, ui::TextAlign::MiddleLeft);
                    details.Icon = &image;
                    return details;
                };

                AddCornerCloseButton(panel, [self] {
                    if (self) {
                        self->XButtonSelected();
                    }
                });
                return modal;
            }};
}

InstancedSpecialWidget& BuildInstancedSpecialWidget(engine::Node& parent, const engine::AssetBinder& binder,
                                                    std::function<SpecialPowersModal*()> listModal) {
    engine::Node& root = parent.AddChild("InstancedSpecial");
    const bool wasActive = root.activeSelf();
    // The root stays inactive while it is built, because OnEnable registers
    // SE_InstancedSpecialPowerUpdated, which Bind fills near the end. The earlier state is put
    // back once the widget is complete.
    root.SetActive(false);
    root.AddComponent<ui::RectTransform>().SetSizeDelta({74.0f, 100.0f});
    root.AddComponent<ui::LayoutElement>().preferredWidth = 74.0f;
    auto& panel = root.AddComponent<ui::Image>();
    panel.color = {0.28f, 0.26f, 0.36f, 1.0f};
    panel.skin = ui::ImageSkin::Panel;
    auto& widget = root.AddComponent<InstancedSpecialWidget>();
    root.AddComponent<ui::Button>().onClick.AddListener([w = engine::Handle<InstancedSpecialWidget>(widget)] {
        if (w) {
            w->OnSpecialsButtonSelected();
        }
    });
    // The tile is 100 high, so from the top there are 4 free, then 46 for the icon, 17 for the
    // level, 31 for the name and 2 free at the bottom.
    engine::Node& icon = Part(root, "Icon", {0.15f, 0.5f}, {0.85f, 0.96f});
    auto& image = icon.AddComponent<ui::Image>();
    image.preserveAspect = true;
    image.raycastTarget = false;
    engine::Node& level = Part(root, "Level", {0.0f, 0.33f}, {1.0f, 0.5f});
    engine::Node& name = Part(root, "Name", {0.0f, 0.02f}, {1.0f, 0.33f});
    name.GetComponent<ui::RectTransform>()->SetSizeDelta({-6.0f, 0.0f});
    Caption(name, 11.0f, ui::TextAlign::MiddleCenter).wrap = true;
    widget.SpecialNameLocalize = &name.AddComponent<ui::LocalizedText>();
    widget.LevelText = &Caption(level, 15.0f, ui::TextAlign::MiddleCenter);
    widget.Icon = &image;
    widget.SpecialPowersModalPrefab = std::move(listModal);
    engine::AssetBinder forWidget = binder.ForComponent(widget.TypeName());
    widget.Bind(forWidget);
    root.SetActive(wasActive);
    return widget;
}

SpecialPowersRow& BuildSpecialPowersRow(engine::Node& page, const engine::AssetBinder& binder,
                                        std::function<std::vector<std::shared_ptr<InstancedSpecialPower>>()> powers,
                                        std::function<SpecialPowersModal*()> listModal) {
    engine::Node& root = page.AddChild("SpecialPowers");
    const bool wasActive = root.activeSelf();
    // Without this, OnEnable would refresh before ActivePowers is set, find no powers and leave
    // the row empty until a later check.
    root.SetActive(false);
    auto& rect = root.AddComponent<ui::RectTransform>();
    // Beside the summary's stat lines, under the page's buttons.
    rect.SetAnchors({0.52f, 1.0f}, {1.0f, 1.0f});
    rect.SetPivot({0.5f, 1.0f});
    // On a page 400 wide the anchors span 208 to 400; less 20 and moved 10 left, the row runs from
    // 208 to 380. Two tiles of 74 with the spacing of 6 take 154 of those 172.
    rect.SetSizeDelta({-20.0f, 100.0f});
    rect.SetAnchoredPosition({-10.0f, -268.0f});
    auto& layout = root.AddComponent<ui::HorizontalLayoutGroup>();
    layout.spacing = 6.0f;
    layout.childControlWidth = false;
    layout.childControlHeight = false;
    layout.childForceExpandWidth = false;
    layout.childForceExpandHeight = false;
    layout.childAlignment = ui::TextAlign::MiddleRight;
    auto& row = root.AddComponent<SpecialPowersRow>();
    row.ActivePowers = std::move(powers);
    // The row builds tiles after this function has returned, so the binder and the modal function
    // are captured by value, and each tile gets its own copy of the function.
    row.SpecialWidgetPrefab = [binder, listModal](engine::Node& parent) -> InstancedSpecialWidget& {
        return BuildInstancedSpecialWidget(parent, binder, listModal);
    };
    root.SetActive(wasActive);
    return row;
}

// The part after the dot is the field name that InstancedSpecialWidget::Bind uses, and the second
// string is the asset it stands for, so a field renamed in Bind must be renamed here too.
void AddSpecialPowerScreenAliases(engine::AssetAliases& aliases) {
    aliases.Add("InstancedSpecialWidget.AddModalViewGameEvent", "SE_AddModalViewStack");
    aliases.Add("InstancedSpecialWidget.SE_AddModalViewScreenStack", "SE_AddModalViewScreenToStack");
}

void AddSpecialPowersToHomeScreen(NavigationBuildOptions& navigation, const engine::AssetBinder& binder,
                                  std::function<std::vector<std::shared_ptr<InstancedSpecialPower>>()> powers) {
    SubScreenMaker& maker = navigation.Makers[SubscreenName::CharacterScreen];
    // The present maker is copied into the wrapper before being replaced, so the page is first
    // built as before and then gets the row. That maker must be registered before this call, and
    // setting it anew afterwards would drop the row.
    maker = [inner = maker, binder, powers](engine::Node& page) -> SubMatrixScreen& {
        SubMatrixScreen& screen = inner(page);
        // The tiles hold this shared pointer through their modal function, which keeps the one
        // template alive after the maker returns.
        auto list = std::make_shared<ModalTemplate<SpecialPowersModal>>(
            MakeSpecialPowersModalTemplate(page.GetScene(), binder));
        BuildSpecialPowersRow(page, binder, powers, [list] { return list->Instantiate(); });
        return screen;
    };
}

// The caller gets a marker whose countdown already runs, as UpdateVisual starts it, so the
// reference must not be kept beyond kShownSeconds.
SpecialsMapWidget& BuildSpecialsMapWidget(engine::Node& column, std::shared_ptr<InstancedSpecialPower> power) {
    engine::Node& root = column.AddChild("SpecialsMap");
    root.AddComponent<ui::RectTransform>().SetSizeDelta({120.0f, 32.0f});
    root.AddComponent<ui::LayoutElement>().preferredHeight = 32.0f;
    auto& marker = root.AddComponent<SpecialsMapWidget>();
    engine::Node& icon = Part(root, "Icon", {0.0f, 0.0f}, {0.0f, 1.0f});
    icon.GetComponent<ui::RectTransform>()->SetSizeDelta({32.0f, 0.0f});
    icon.GetComponent<ui::RectTransform>()->SetPivot({0.0f, 0.5f});
    marker.Icon = &icon.AddComponent<ui::Image>();
    engine::Node& name = root.AddChild("Name");
    name.AddComponent<ui::RectTransform>().Stretch({36.0f, 0.0f}, {0.0f, 0.0f});
    Caption(name, 14.0f, ui::TextAlign::MiddleLeft);
    marker.SpecialNameLocalize = &name.AddComponent<ui::LocalizedText>();
    marker.Item = std::move(power);
    marker.UpdateVisual();
    return marker;
}

}  // namespace vr
