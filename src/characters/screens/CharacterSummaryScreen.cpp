/*
 * Builds the character summary panel and keeps its labels in step with the active character.
 * InstallCharacterSummaryScreen makes one label per entry of SummaryLines, and UpdateVisual later
 * calls the same function with the live character and pairs texts with labels by index. The order
 * of SummaryLines is therefore shared by both sides, and Lines must be filled in that order.
 * Redraws happen on enable and then on a timer, and shown_ remembers the last text of each label
 * so that unchanged ones are left alone.
 */
#include "characters/screens/CharacterSummaryScreen.h"

#include "characters/records/PlayerCharacter.h"
#include "characters/screens/CharacterNames.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/localisation/Localization.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progression/ResourceInfoVariable.h"

#include <array>
#include <utility>

namespace vr {

namespace {

// Each string serves twice, as the line's node name and as its translation term. The order is the
// display order, and the layout puts a gap after "Damage", so that entry should stay last.
constexpr std::array<std::pair<Stat, const char*>, 8> kStatTerms{{
    {Stat::Str, "Strength"},
    {Stat::Int, "Intelligence"},
    {Stat::Reg, "Regeneration"},
    {Stat::Con, "Constitution"},
    {Stat::Dex, "Dexterity"},
    {Stat::Lck, "Luck"},
    {Stat::HP, "Hit Points"},
    {Stat::Dam, "Damage"},
}};

// Compact, so the latest drops, balances and stats bar fit below it.
constexpr float kLineHeight = 25.0f;

std::string Tr(const char* term) {
    return localisation::Localization::Global().GetTranslation(term);
}

// The first entry for the stat wins; a stat with no entry reads "0".
std::string ValueOf(const PlayerCharacter& pc, Stat stat) {
    for (const BaseStat& entry : pc.computedStats) {
        if (entry.Stat == stat) {
            return std::to_string(entry.current);
        }
    }
    return "0";
}

}  // namespace

void CharacterSummaryScreen::Bind(engine::AssetBinder& binder) {
    SubMatrixScreen::Bind(binder);
    binder.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    binder.Field("SO_ResourceInfo_Mana", SO_ResourceInfo_Mana);
    binder.Field("SO_ResourceInfo_Stanima", SO_ResourceInfo_Stanima);
}

std::vector<std::pair<std::string, std::string>> CharacterSummaryScreen::SummaryLines(
    const PlayerCharacter* pc, std::int32_t manaCap, std::int32_t staminaCap) {
    std::vector<std::pair<std::string, std::string>> lines;
    lines.emplace_back("Name", pc ? ShownCharacterName(pc->DisplayName) : Tr("CHR/CHR_NoCharacter"));
    // The value is dropped when there is no character, but arguments are evaluated before the
    // call, so each caller still has to test pc itself.
    const auto add = [&lines, pc](const char* node, const char* term, const std::string& value) {
        lines.emplace_back(node, pc ? Tr(term) + ": " + value : std::string());
    };
    add("Level", "CHR/CHR_Level", pc ? std::to_string(pc->CurrentLevel) : "");
    for (const auto& [stat, term] : kStatTerms) {
        add(term, term, pc ? ValueOf(*pc, stat) : "");
    }
    // Earned against the cap, as the resource gauge reads: the balance goes
    // below zero while the first move holds its starting allocation.
    const auto resource = [](const ResourceInfo& info, std::int32_t cap) {
        // Only a negative cap falls back to the record's max: 40 earned of max 100 gives "40/120"
        // with a cap of 120, and "40/100" with -1.
        return std::to_string(info.earned) + "/" + std::to_string(cap < 0 ? info.max : cap);
    };
    add("Gold", "CHR/CHR_Gold", pc ? pc->GoldBalance().ToString() : "");
    add("XP", "CHR/CHR_XP", pc ? pc->XPBalance().ToString() : "");
    add("Mana", "CHR/CHR_Mana", pc ? resource(pc->ManaInfo, manaCap) : "");
    add("Stamina", "CHR/CHR_Stamina", pc ? resource(pc->StaminaInfo, staminaCap) : "");
    return lines;
}

void CharacterSummaryScreen::UpdateVisual() {
    const PlayerCharacter* pc = SO_ActivePlayerCharacter && SO_ActivePlayerCharacter->Value
                                    ? SO_ActivePlayerCharacter->Value.get()
                                    : nullptr;
    // An unwired or empty variable gives -1, which SummaryLines takes as no computed cap.
    const auto cap = [](const ResourceInfoVariable* resource) {
        return resource && resource->Value ? resource->ComputedMax() : -1;
    };
    const auto lines = SummaryLines(pc, cap(SO_ResourceInfo_Mana), cap(SO_ResourceInfo_Stanima));
    shown_.resize(lines.size());
    for (std::size_t i = 0; i < lines.size() && i < Lines.size(); ++i) {
        ui::Text* label = Lines[i].Get();
        // shown_ changes only when a label took the text, so a label missing now is still written
        // once its handle resolves.
        if (label && shown_[i] != lines[i].second) {
            shown_[i] = lines[i].second;
            label->SetText(lines[i].second);
        }
    }
}

void CharacterSummaryScreen::OnEnable() {
    SubMatrixScreen::OnEnable();
    UpdateVisual();
}

void CharacterSummaryScreen::Update() {
    // Unscaled time keeps the refresh running whatever the game's time scale is.
    sinceRefresh_ += GetEngine().GetTime().unscaledDeltaTime();
    if (sinceRefresh_ >= kRefreshSeconds) {
        sinceRefresh_ = 0.0f;
        UpdateVisual();
    }
}

CharacterSummaryScreen& InstallCharacterSummaryScreen(engine::Node& page, const engine::AssetBinder& binder) {
    // The page is kept off while it is built, so that OnEnable does not redraw before the labels
    // and variables are in place; its former state comes back at the end.
    const bool wasActive = page.activeSelf();
    page.SetActive(false);
    auto& screen = page.AddComponent<CharacterSummaryScreen>();
    engine::Node& panel = page.AddChild("CharacterSummary");
    panel.AddComponent<ui::RectTransform>().Stretch({30.0f, 20.0f}, {-30.0f, -20.0f});
    // Gaps after the level and after the stats group the lines.
    float top = 10.0f;
    for (const auto& [name, text] : CharacterSummaryScreen::SummaryLines(nullptr)) {
        engine::Node& line = panel.AddChild(name);
        auto& rect = line.AddComponent<ui::RectTransform>();
        // Anchored to the panel's top edge at full width, with the pivot on the line's own top, so
        // -top is the distance down from the panel's top.
        rect.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
        rect.SetPivot({0.5f, 1.0f});
        rect.SetSizeDelta({0.0f, kLineHeight});
        rect.SetAnchoredPosition({0.0f, -top});
        auto& label = line.AddComponent<ui::Text>();
        label.SetFontSize(name == "Name" ? 24.0f : 19.0f);
        label.alignment = ui::TextAlign::MiddleLeft;
        label.wrap = false;
        label.color = {0.93f, 0.91f, 0.86f, 1.0f};
        if (name == "Name") {
            // The name is drawn as typed, never as markup.
            label.SetBold(true);
            ShowAsPlainText(label);
        }
        screen.Lines.emplace_back(&label);
        // Name sits at 10, Level at 35, and the first stat at about 68.3, because the gap adds a
        // third of a line.
        top += kLineHeight + (name == "Level" || name == "Damage" ? kLineHeight / 3.0f : 0.0f);
    }
    engine::AssetBinder forScreen = binder.ForComponent(screen.TypeName());
    screen.Bind(forScreen);
    page.SetActive(wasActive);
    return screen;
}

}  // namespace vr
