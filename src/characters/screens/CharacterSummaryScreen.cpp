#include "characters/screens/CharacterSummaryScreen.h"

#include "characters/records/PlayerCharacter.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/localisation/Localization.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <array>
#include <sstream>
#include <utility>

namespace vr {

namespace {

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

std::string Tr(const char* term) {
    return localisation::Localization::Global().GetTranslation(term);
}

// A stored name is either typed text or default-name keys: each word that
// is a term shows its translation.
std::string ShownName(const std::string& name) {
    std::istringstream words(name);
    std::string word;
    std::string shown;
    while (words >> word) {
        const auto text = localisation::Localization::Global().TryGetTranslation(word);
        shown += (shown.empty() ? "" : " ") + (text && !text->empty() ? *text : word);
    }
    return shown.empty() ? name : shown;
}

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
}

std::string CharacterSummaryScreen::SummaryText(const PlayerCharacter* pc) {
    if (!pc) {
        return Tr("CHR/CHR_NoCharacter");
    }
    std::string text = "<b>" + ShownName(pc->DisplayName) + "</b>\n";
    text += Tr("CHR/CHR_Level") + ": " + std::to_string(pc->CurrentLevel) + "\n\n";
    for (const auto& [stat, term] : kStatTerms) {
        text += Tr(term) + ": " + ValueOf(*pc, stat) + "\n";
    }
    text += "\n" + Tr("CHR/CHR_Gold") + ": " + pc->GoldBalance().ToString() + "\n";
    text += Tr("CHR/CHR_XP") + ": " + pc->XPBalance().ToString() + "\n";
    const auto resource = [](const ResourceInfo& info) {
        return std::to_string(info.earned - info.spent) + " / " + std::to_string(info.max);
    };
    text += Tr("CHR/CHR_Mana") + ": " + resource(pc->ManaInfo) + "\n";
    text += Tr("CHR/CHR_Stamina") + ": " + resource(pc->StaminaInfo);
    return text;
}

void CharacterSummaryScreen::UpdateVisual() {
    ui::Text* summary = Summary.Get();
    if (!summary) {
        return;
    }
    const PlayerCharacter* pc =
        SO_ActivePlayerCharacter && SO_ActivePlayerCharacter->Value ? SO_ActivePlayerCharacter->Value.get() : nullptr;
    std::string text = SummaryText(pc);
    if (text != shown_) {
        shown_ = text;
        summary->SetText(std::move(text));
    }
}

void CharacterSummaryScreen::OnEnable() {
    SubMatrixScreen::OnEnable();
    UpdateVisual();
}

void CharacterSummaryScreen::Update() {
    sinceRefresh_ += GetEngine().GetTime().unscaledDeltaTime();
    if (sinceRefresh_ >= kRefreshSeconds) {
        sinceRefresh_ = 0.0f;
        UpdateVisual();
    }
}

CharacterSummaryScreen& InstallCharacterSummaryScreen(engine::Node& page, const engine::AssetBinder& binder) {
    const bool wasActive = page.activeSelf();
    page.SetActive(false);
    auto& screen = page.AddComponent<CharacterSummaryScreen>();
    engine::Node& panel = page.AddChild("CharacterSummary");
    auto& rect = panel.AddComponent<ui::RectTransform>();
    rect.Stretch({30.0f, 30.0f}, {-30.0f, -30.0f});
    auto& text = panel.AddComponent<ui::Text>();
    text.SetFontSize(24.0f);
    text.alignment = ui::TextAlign::UpperLeft;
    text.color = {0.93f, 0.91f, 0.86f, 1.0f};
    screen.Summary = engine::Handle<ui::Text>(&text);
    engine::AssetBinder forScreen = binder.ForComponent(screen.TypeName());
    screen.Bind(forScreen);
    page.SetActive(wasActive);
    return screen;
}

}  // namespace vr
