#pragma once

// The royal chest counter on the royal chest card: the number of chests in the
// party's royal pool, shown in the short number format. A rise of more than
// ten counts up over a second from the amount last settled; a smaller rise or
// a fall is shown at once; a large rise during a count-up starts it again
// toward the new count. It draws the pool's count when enabled, so a page
// built before the pool loaded shows the truth.

#include "framework/GameEvent.h"
#include "framework/ListenerTable.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

#include <cstdint>
#include <string>

namespace vr {

namespace ui {
class Text;
}  // namespace ui

class RoyalChestInfo : public engine::Component {
public:
    static constexpr float kCountSeconds = 1.0f;
    static constexpr std::int32_t kShownAtOnce = 10;

    engine::Handle<ui::Text> AmountText;
    PartyChestsVariable* SO_PartyChests = nullptr;
    GameEvent* SE_PartyPurchasedChestsUpdated = nullptr;
    GameEvent* SE_PartyAndCharacterLoaded = nullptr;

    std::string TypeName() const override { return "RoyalChestInfo"; }
    void Bind(engine::AssetBinder& binder) override;

    std::int32_t CurrentDisplayedAmount() const { return currentDisplayedAmount; }
    bool Animating() const { return animating; }

    void OnPartyChestsUpdated();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    std::int32_t Count() const;
    void Show(std::int32_t amount);
    void Settle();

    ListenerTable listeners_;
    std::int32_t currentDisplayedAmount = 0;
    bool animating = false;
    float t_ = 0.0f;
    std::int32_t diff_ = 0;
};

}  // namespace vr
