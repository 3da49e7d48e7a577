#pragma once

// The character screen's plain summary of the active character: name,
// level, the eight stats, gold, XP, mana and stamina, in the current
// language. It follows the character as it changes (mana and stamina rise
// while it is shown) and shows a short note while no character is loaded.

#include "app/navigation/SubMatrixScreen.h"
#include "framework/Variables.h"
#include "platform/engine/Handle.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vr {

namespace ui {
class Text;
}

struct PlayerCharacter;
class ResourceInfoVariable;

class CharacterSummaryScreen : public SubMatrixScreen {
public:
    static constexpr float kRefreshSeconds = 0.25f;

    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    // The caps shown are the computed ones (buffs, class, powers included).
    ResourceInfoVariable* SO_ResourceInfo_Mana = nullptr;
    ResourceInfoVariable* SO_ResourceInfo_Stanima = nullptr;
    // One label per line, named as SummaryLines names them.
    std::vector<engine::Handle<ui::Text>> Lines;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "CharacterSummaryScreen"; }

    // The panel's lines (node name, text) for a character; without one, the
    // note on the first line and the others empty. A cap below 0 shows the
    // record's own.
    static std::vector<std::pair<std::string, std::string>> SummaryLines(const PlayerCharacter* pc,
                                                                         std::int32_t manaCap = -1,
                                                                         std::int32_t staminaCap = -1);
    void UpdateVisual();

protected:
    void OnEnable() override;
    void Update() override;

private:
    float sinceRefresh_ = 0.0f;
    std::vector<std::string> shown_;
};

// Fills the page with the summary and binds it.
CharacterSummaryScreen& InstallCharacterSummaryScreen(engine::Node& page, const engine::AssetBinder& binder);

}  // namespace vr
