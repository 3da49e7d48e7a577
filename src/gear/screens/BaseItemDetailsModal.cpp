/*
 * Fills a modal from one catalogue gear entry and builds the node tree it writes into. The
 * template lambda lays out the rows, keeps handles to them and hides the special and ultimate
 * lines. RenderContents then runs UpdateVisual, which reads the entry and writes through those
 * handles, passing over a handle that is not set, so the entry must be in place before rendering.
 * Level chips are components made afresh on each update, one per stage. GearStatInfo stands apart
 * from the modal and formats one applied stat against its cap, once its stat has been set.
 */
#include "gear/screens/BaseItemDetailsModal.h"

#include "app/modals/ModalBuild.h"
#include "common/LocalizedStringExtensions.h"
#include "data/catalogue/records/VersionConfig.h"
#include "forge/records/SpecialPower.h"
#include "gear/records/InstancedItem.h"
#include "gear/screens/ModalRows.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/localisation/Localization.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <cctype>
#include <cmath>
#include <cstdint>

namespace vr {

using modalrows::ButtonRow;
using modalrows::Label;
using modalrows::Row;
using modalrows::TermLabel;

// The translation wins only when it exists and is not empty; otherwise the name is derived from
// the id, so a missing term still gives readable text.
std::string GearTitle(const std::string& displayNameKey, const std::string& idKey) {
    if (!displayNameKey.empty()) {
        const auto text = localisation::Localization::Global().TryGetTranslation(
            LocalizedStringExtensions::ToI2LocalizationTerm(displayNameKey));
        if (text && !text->empty()) {
            return *text;
        }
    }
    // "GR_LeatherVest" reads "Leather Vest".
    std::string id = idKey;
    // Drops everything up to and including the first underscore; an id without one is kept whole.
    if (const auto cut = id.find('_'); cut != std::string::npos) {
        id = id.substr(cut + 1);
    }
    std::string words;
    for (std::size_t i = 0; i < id.size(); ++i) {
        // The cast to unsigned char matters because std::isupper is undefined for negative values
        // other than EOF, which a plain char outside ASCII can have.
        const auto c = static_cast<unsigned char>(id[i]);
        // A space goes in only where a capital follows something that is not a capital. In
        // "LeatherVest" the V follows r and is split off, while a run of capitals such as "HP"
        // stays together.
        if (i > 0 && std::isupper(c) && !std::isupper(static_cast<unsigned char>(id[i - 1]))) {
            words += ' ';
        }
        words += static_cast<char>(c);
    }
    return words;
}

int PartyBonusPercent(float amount) {
    // nearbyint follows the current rounding mode, by default ties to even, so 0.375 gives 37.5
    // and then 38. Widening to double first keeps the product from being rounded to float before
    // that step.
    return static_cast<int>(std::nearbyint(static_cast<double>(amount) * 100.0));
}

// The result is a localisation term rather than display text; UpdateVisual passes it through
// GetTranslation, and does so only for a bonus other than None.
std::string PartyBonusTerm(PartyBonusType type) {
    switch (type) {
        case PartyBonusType::AttackFactor: return "Attack";
        case PartyBonusType::DefenseFactor: return "Defense";
        case PartyBonusType::GameSpeed: return "Game Speed";
        default: return {};
    }
}

// Needs LevelInfo and the two handles set beforehand, as it does nothing without the stage and
// skips a missing handle. The icon node is switched on only once there is a path to show.
void ItemLevelContainer::UpdateVisual() {
    if (!LevelInfo) {
        return;
    }
    if (ui::Image* icon = Icon.Get(); icon && !LevelInfo->IconPath.empty()) {
        icon->SetSprite(LevelInfo->IconPath);
        icon->GetNode().SetActive(true);
    }
    if (ui::LocalizedText* level = LvlParams.Get()) {
        level->SetParameter("x", std::to_string(LevelInfo->MinLevel));
    }
}

void GearStatInfo::Bind(engine::AssetBinder& b) {
    b.Field("SO_VersionConfig", SO_VersionConfig);
}

// Rewrites the icon and the line from the current fields; call it again after AppliedStat, Item or
// the configuration changes, since nothing here listens for that.
void GearStatInfo::UdpateVisual() {
    if (!AppliedStat) {
        return;
    }
    const VersionConfig* config = SO_VersionConfig ? SO_VersionConfig->Value.get() : nullptr;
    // The cap depends on both the item and the stat, so it is asked for on each update; without a
    // configuration or an item it reads 0.
    const std::int64_t cap =
        config && Item ? config->GearLevelingConfig.GetGearMaxStatValue(*Item, AppliedStat->Stat) : 0;
    if (ui::Image* icon = StatIcon.Get()) {
        const std::string address = Stats.IconOf(AppliedStat->Stat);
        // A stat without an icon address hides the node, and a later update with an address shows
        // it again, so one component can serve different stats.
        icon->GetNode().SetActive(!address.empty());
        if (!address.empty()) {
            icon->SetSprite(address);
        }
    }
    ui::Text* info = InfoText.Get();
    if (!info) {
        return;
    }
    const std::string line = Stats.NameOf(AppliedStat->Stat) + ": " + std::to_string(AppliedStat->current) +
                             " / " + std::to_string(cap);
    // Reaching the cap already counts as full: 39 of 40 is a plain line, 40 of 40 gets the colour
    // tags.
    info->SetText(AppliedStat->current < cap ? line
                                             : "<color=" + std::string(kFullOpen) + ">" + line + "<color=" +
                                                   std::string(kFullClose) + ">");
}

void BaseItemDetailsModal::Bind(engine::AssetBinder& b) {
    ModalView::Bind(b);
    b.Field("SE_RemoveModalView", SE_RemoveModalView);
}

// The rows are filled before the base class renders them, so the first rendering already has this
// entry's content.
void BaseItemDetailsModal::RenderContents(engine::Node* parent) {
    UpdateVisual();
    ModalView::RenderContents(parent);
}

// The modal does not remove itself; it raises the event with itself as the argument and leaves the
// removal to whoever listens.
void BaseItemDetailsModal::CloseButtonSelected() {
    PlayTap();
    if (SE_RemoveModalView) {
        SE_RemoveModalView->Raise(this);
    }
}

namespace {

// Makes a fixed-width chip and returns its text, so the caller sets only the words and the colour.
// Backing and label both decline raycasts, leaving the chip out of pointer hits.
ui::Text& Chip(engine::Node& row, const std::string& name, float width) {
    engine::Node& chip = row.AddChild(name);
    chip.AddComponent<ui::RectTransform>();
    chip.AddComponent<ui::LayoutElement>().preferredWidth = width;
    auto& backing = chip.AddComponent<ui::Image>();
    backing.skin = ui::ImageSkin::Plain;
    backing.color = {0.22f, 0.22f, 0.30f, 1.0f};
    backing.raycastTarget = false;
    engine::Node& label = chip.AddChild("Label");
    label.AddComponent<ui::RectTransform>().Stretch();
    ui::Text& text = Label(label, 16.0f);
    text.raycastTarget = false;
    return text;
}

}  // namespace

void BaseItemDetailsModal::UpdateVisual() {
    // Two cases stop here: no entry at all, which reduces the panel to its close button, and an
    // entry without level stages, which leaves the rows as they are. Past this point front() on
    // LevelInfo is valid.
    if (!item || item->LevelInfo.empty()) {
        if (ui::RectTransform* panel = Container.Get(); panel && !item) {
            modalrows::ShowOnlyClose(panel->GetNode());
        }
        return;
    }
    auto& terms = localisation::Localization::Global();
    if (ui::LocalizedText* header = HeaderLocalize.Get()) {
        // The first stage supplies the name for the whole entry, with the catalogue id as the
        // fallback.
        header->SetParameter("name", GearTitle(item->LevelInfo.front().DisplayNameKey, item->IdKey));
    }
    // A bonus of type None is treated like no bonus. Where this is true, PartyBonus is non-null,
    // which the dereferences below rely on.
    const bool bonus = item->PartyBonus && item->PartyBonus->BonusType != PartyBonusType::None;
    if (engine::Node* header = PartyBonusHeader.Get()) {
        header->SetActive(bonus);
    }
    if (ui::LocalizedText* params = PartyBonusParams.Get()) {
        params->GetNode().SetActive(bonus);
        if (bonus) {
            // An amount of 0.05 is shown as 5; the term supplies the wording around the number and
            // the name.
            params->SetParameter("x", std::to_string(PartyBonusPercent(item->PartyBonus->BonusAmount)));
            params->SetParameter("name", terms.GetTranslation(PartyBonusTerm(item->PartyBonus->BonusType)));
        }
    }
    if (engine::Node* row = IconHorz.Get()) {
        // Old chips are destroyed first, so calling this again replaces the row instead of adding
        // a second set.
        for (const auto& chip : row->Children()) {
            chip->Destroy();
        }
        int index = 0;
        for (const GearLevelInfo& stage : item->LevelInfo) {
            engine::Node& chip = row->AddChild("Level " + std::to_string(index++));
            chip.AddComponent<ui::RectTransform>();
            chip.AddComponent<ui::LayoutElement>().preferredWidth = 96.0f;
            auto& backing = chip.AddComponent<ui::Image>();
            backing.skin = ui::ImageSkin::Plain;
            backing.color = {0.22f, 0.22f, 0.30f, 1.0f};
            backing.raycastTarget = false;
            auto& container = chip.AddComponent<ItemLevelContainer>();
            engine::Node& icon = chip.AddChild("Icon");
            // The icon keeps 24 units free along the edge where the 22-unit level label sits, so
            // the two do not overlap.
            icon.AddComponent<ui::RectTransform>().Stretch({24.0f, 24.0f}, {-24.0f, -4.0f});
            auto& iconImage = icon.AddComponent<ui::Image>();
            iconImage.raycastTarget = false;
            // Hidden until the container finds an icon path, so a stage without one shows no blank
            // image.
            icon.SetActive(false);
            engine::Node& level = chip.AddChild("Level");
            auto& levelRect = level.AddComponent<ui::RectTransform>();
            levelRect.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
            levelRect.SetPivot({0.5f, 0.0f});
            levelRect.SetSizeDelta({0.0f, 22.0f});
            auto& levelText = TermLabel(level, "GEAR/GEAR_LevelStage", 15.0f);
            container.Icon = engine::Handle<ui::Image>(iconImage);
            container.LvlParams = engine::Handle<ui::LocalizedText>(levelText);
            // The chip gets its own copy of the stage, so it does not depend on how long the
            // catalogue entry lives.
            container.LevelInfo = std::make_shared<const GearLevelInfo>(stage);
            // Must come after the three assignments above, because the container reads all of them
            // at once and does not update by itself.
            container.UpdateVisual();
        }
    }
    if (engine::Node* row = BaseStatHorz.Get()) {
        for (const auto& chip : row->Children()) {
            chip->Destroy();
        }
        // These chips carry the enum name of the stat, unlike the Epic and Legendary lines below,
        // which take their name from Stats.
        for (const Stat stat : item->AwardedStats) {
            ui::Text& text = Chip(*row, "Stat " + std::string(EnumToName(StatNames, stat)), 64.0f);
            text.SetText(std::string(EnumToName(StatNames, stat)));
            text.color = Stats.ColourOf(stat);
        }
    }
    // An entry that awards nothing at a rarity shows a dash, so the line keeps its place.
    const auto statLabel = [this](Stat stat) {
        return stat == Stat::NotSet ? std::string("-") : Stats.NameOf(stat);
    };
    if (ui::Text* epic = EpicStatInfo.Get()) {
        epic->SetText(terms.GetTranslation("Epic") + ": " + statLabel(item->AwardedEpicStat));
    }
    if (ui::Text* legendary = LegendaryStatInfo.Get()) {
        legendary->SetText(terms.GetTranslation("Legendary") + ": " + statLabel(item->AwardedLegendaryStat));
    }
    // The template starts this line hidden; an entry with a special power switches it on here.
    if (item->SpecialPower) {
        if (ui::Image* icon = SpecialIcon.Get(); icon && !item->SpecialPower->IconName.empty()) {
            icon->SetSprite(item->SpecialPower->IconName);
            icon->GetNode().SetActive(true);
        }
        if (ui::Text* text = SpecialText.Get()) {
            text->GetNode().SetActive(true);
            text->SetText(terms.GetTranslation(
                LocalizedStringExtensions::ToI2LocalizationTerm(item->SpecialPower->DisplayNameKey)));
        }
    }
    if (item->UltimateItemData) {
        if (ui::Image* icon = UltimateIcon.Get(); icon && !item->UltimateItemData->IconPath.empty()) {
            icon->SetSprite(item->UltimateItemData->IconPath);
            icon->GetNode().SetActive(true);
        }
        if (ui::Text* name = UltimateName.Get()) {
            name->GetNode().SetActive(true);
            // The suffix only matters when the translation is missing: "GR_LeatherVest" becomes
            // "GR_LeatherVestUltimate" and reads "Leather Vest Ultimate".
            name->SetText(GearTitle(item->UltimateItemData->DisplayNameKey, item->IdKey + "Ultimate"));
        }
    }
}

ModalTemplate<BaseItemDetailsModal> MakeBaseItemDetailsModalTemplate(engine::Scene& scene,
                                                                     const engine::AssetBinder& binder,
                                                                     StatDisplay stats) {
    // binder and stats are captured by value, so the builder can run after this call has returned
    // without relying on the caller's objects.
    return {scene, "BaseItemDetailsModal", [binder, stats](engine::Node& root) -> BaseItemDetailsModal& {
                auto& modal = BuildModalFrame<BaseItemDetailsModal>(root, binder);
                modal.Stats = stats;
                // Dereferenced unchecked, so BuildModalFrame must have made a child named
                // "Container".
                engine::Node& panel = *root.Find("Container");
                // The close button holds this handle instead of a raw pointer, and tests it before
                // the call, so a tap does nothing once the modal is gone.
                const engine::Handle<BaseItemDetailsModal> self(modal);
                // Running offset of the next row; each step is the row's height plus a gap. The
                // header takes 16 to 56, the icons start at 64, the base stats at 156 and the
                // close button at 364. Changing a height means changing the step after it.
                float top = 16.0f;
                modal.HeaderLocalize = &TermLabel(Row(panel, "Header", top, 40.0f), "GEAR/GEAR_CatalogueHeader", 26.0f);
                top += 48.0f;
                const auto horizontal = [&panel](const char* name, float at, float height) -> engine::Node& {
                    engine::Node& row = Row(panel, name, at, height);
                    auto& layout = row.AddComponent<ui::HorizontalLayoutGroup>();
                    layout.spacing = 8.0f;
                    // Without forced expansion the chips keep their preferred widths of 96 and 64
                    // and sit centred as a group.
                    layout.childForceExpandWidth = false;
                    layout.childAlignment = ui::TextAlign::MiddleCenter;
                    return row;
                };
                modal.IconHorz = engine::Handle<engine::Node>(horizontal("IconHorz", top, 84.0f));
                top += 92.0f;
                modal.BaseStatHorz = engine::Handle<engine::Node>(horizontal("BaseStatHorz", top, 32.0f));
                top += 40.0f;
                modal.EpicStatInfo = &Label(Row(panel, "EpicStatInfo", top, 28.0f), 18.0f);
                top += 32.0f;
                modal.LegendaryStatInfo = &Label(Row(panel, "LegendaryStatInfo", top, 28.0f), 18.0f);
                top += 32.0f;
                modal.SpecialText = &Label(Row(panel, "SpecialText", top, 28.0f), 18.0f);
                top += 32.0f;
                modal.UltimateName = &Label(Row(panel, "UltimateName", top, 28.0f), 18.0f);
                top += 32.0f;
                engine::Node& bonusHeader = Row(panel, "PartyBonusHeader", top, 28.0f);
                // Label and header handle come from the same row, which is why UpdateVisual gives
                // both the same active state.
                modal.PartyBonusParams = &TermLabel(bonusHeader, "GEAR/GEAR_PartyBonus", 18.0f);
                modal.PartyBonusHeader = engine::Handle<engine::Node>(bonusHeader);
                top += 40.0f;
                ButtonRow(panel, "CloseButton", "Close", top, [self] {
                    if (self)
                        self->CloseButtonSelected();
                }, 48.0f);
                // Shown once the entry has them.
                modal.SpecialText->GetNode().SetActive(false);
                modal.UltimateName->GetNode().SetActive(false);
                // Runs last, when all rows are in the panel.
                modalrows::StackRows(panel, 0.88f);
                return modal;
            }};
}

}  // namespace vr
