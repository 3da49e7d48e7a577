#pragma once

// The questing panel of the combat footer: the current quest line's icon
// and name (in a box 120 to 160 wide that fits the name), the tier, the
// quest number out of the quests per quest line, the active potion stacks,
// a border that pulses until the player has opened the quests screen, and a
// button to that screen. Opening the quests screen while the character's
// tutorial is not fully done marks the quests screen as seen; the character
// is saved with its next save. The footer switcher refreshes the panel when
// it shows it; the panel follows progress and potions while enabled.

#include "app/navigation/SubscreenName.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vr::ui {
class HorizontalLayoutGroup;
class Image;
class LocalizedText;
class RectTransform;
class Text;
}  // namespace vr::ui

namespace vr {

class SubMatrixScreen;
struct PlayerCharacter;
struct QuestLineData;

class CurrentQuestingInfo : public engine::Component {
public:
    static constexpr float kMinNameWidth = 120.0f;
    static constexpr float kMaxNameWidth = 160.0f;

    std::string TypeName() const override { return "CurrentQuestingInfo"; }

    QuestBranchVariable* SO_CurrentBranch = nullptr;
    QuestBranchProgressVariable* SO_CurrentBranchProgress = nullptr;
    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    InstancedPotionListVariable* SO_ActivePotions = nullptr;
    GameEvent* SE_CurrentQuestBranchProgressUpdated = nullptr;
    GameEvent* SE_InstancedPotionListUpdated = nullptr;
    GameEventInstancedPotion* SE_InstancedPotionUpdated = nullptr;
    GameEventOfSubMatrixScreen* SE_CurrentScreenUpdated = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    GameEvent* SE_RequestPlayPageSwipe = nullptr;
    GameEventOfSubscreenName* SE_RequestSetSubscreenByName = nullptr;

    engine::Handle<ui::LocalizedText> TitleParams;
    engine::Handle<ui::Image> Icon;
    engine::Handle<ui::LocalizedText> QuestLineNameLocalize;
    engine::Handle<ui::Text> QuestLineNameText;
    engine::Handle<ui::RectTransform> QuestDescriptionRect;
    engine::Handle<ui::HorizontalLayoutGroup> Horz;
    engine::Handle<ui::LocalizedText> QuestParams;
    engine::Handle<ui::Text> ActivePotionsText;
    engine::Handle<ui::Image> BorderImage;

    void Bind(engine::AssetBinder& b) override;

    // The line of the current branch at the progress's quest line index;
    // none without a branch, a progress or quest lines.
    const QuestLineData* CurrentQuestLine() const;
    // The sum of the activation stacks of SO_ActivePotions.
    std::int32_t Stacks() const;

    void OnQuestBranchProgressUpdated();
    void OnInstancedPotionsUpdated();
    void OnInstancedPotionUpdated() { OnInstancedPotionsUpdated(); }
    void OnCurrentScreenUpdated(SubMatrixScreen* screen);
    void OnDungeonButtonSelected();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void HideBorder();
    void FitNameBox(const std::string& term);

    ListenerTable listeners_;
    engine::RoutineHandle pulse_;
};

}  // namespace vr
