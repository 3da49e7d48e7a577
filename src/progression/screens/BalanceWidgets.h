#pragma once

// The active character's balances in headers and panels: gold with a
// count-up for large gains, XP with a gauge towards the next level's cost,
// and prestige points with the way to spend them. They read shared state,
// redraw on their events and change nothing.
//
// Guarantees: a count or a gauge tween that is cut short (the widget is
// switched off, or a newer gain arrives) still writes its final value first,
// so the text and the gauge never stay on an in-between value; the gauge's
// fraction is never NaN (a balance of 0 or below shows 0 %).

#include "common/BigInteger.h"
#include "common/GoldBalance.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Component.h"
#include "platform/engine/Node.h"
#include "platform/engine/Handle.h"

#include <functional>
#include <memory>

namespace vr {

namespace ui {
class Button;
class LocalizedText;
class RectTransform;
class Text;
}  // namespace ui

class IModalView;
class VersionConfigVariable;
struct PlayerCharacter;

// Makes the boost purchase modal for a character; none while the boosts
// screen is not in the game.
using BoostPurchaseMaker = std::function<IModalView*(const std::shared_ptr<PlayerCharacter>&)>;

class GoldBalanceScript : public engine::Component {
public:
    static constexpr float kTweenSeconds = 1.0f;
    static constexpr std::int64_t kCountUpAbove = kGoldCountUpAbove;
    static constexpr std::int32_t kDigits = 4;

    engine::Handle<ui::Text> GoldBalanceText;
    QMBigIntegerVariable* SO_GoldEarned = nullptr;
    QMBigIntegerVariable* SO_GoldSpent = nullptr;
    GameEvent* ActiveCharGoldUpdatedGameEvent = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "GoldBalanceScript"; }

    BigInteger GoldBalance() const;
    void OnGoldBalanceUpdated();
    bool CountingUp() const { return counting_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override { OnGoldBalanceUpdated(); }
    void Update() override;

private:
    void Show(const BigInteger& value);
    void Settle();

    BigInteger lastShown_;
    BigInteger target_;
    BigInteger delta_;
    float t_ = 0.0f;
    bool counting_ = false;
    ListenerTable listeners_;
};

class XPBalanceScript : public engine::Component {
public:
    static constexpr float kTweenSeconds = 0.25f;
    static constexpr float minWidth = 24.0f;
    static constexpr float maxWidth = 98.0f;

    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    VersionConfigVariable* SO_VersionConfig = nullptr;
    engine::Handle<ui::Text> XPBalanceText;
    engine::Handle<ui::RectTransform> XPFillImage;
    GameEvent* ActiveCharXPUpdatedGameEvent = nullptr;
    GameEventOfSubscreenName* SE_RequestSetSubscreenByName = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "XPBalanceScript"; }

    // 1 when the balance covers the cost, else balance / cost; 0 for a
    // balance of 0 or below. Never NaN.
    static float XpFraction(const BigInteger& balance, const BigInteger& cost);
    float XpPercentage = 0.0f;
    float targetWidth = minWidth;

    void OnXPBalanceUpdated();
    void OnButtonSelected();
    bool Animating() const { return animating_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override { OnXPBalanceUpdated(); }
    void Update() override;

private:
    void SetWidth(float width);
    float Width() const;

    bool animating_ = false;
    float from_ = minWidth;
    float elapsed_ = 0.0f;
    ListenerTable listeners_;
};

// The active character's prestige points, opening the boost purchase.
class PPBalanceButton : public engine::Component {
public:
    engine::Handle<ui::Text> BalanceText;
    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    BoostPurchaseMaker BoostPurchasePrefab;
    GameEventOfIModalViewBool* SE_AddModalViewStack = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    GameEvent* SE_PrestigePointBalanceUpdated = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "PPBalanceButton"; }

    void UpdateVisual();
    void OnSpendButtonSelected();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { listeners_.Disable(); }

private:
    ListenerTable listeners_;
};

// The prestige points of a given character (the boosts screen's widget).
class PPBalanceWIdget : public engine::Component {
public:
    engine::Handle<ui::LocalizedText> BalanceParams;
    engine::Handle<ui::Button> SpendButton;
    BoostPurchaseMaker BoostPurchasePrefab;
    GameEventOfIModalViewBool* SE_AddModalViewStack = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    GameEvent* SE_PrestigePointBalanceUpdated = nullptr;

    const std::shared_ptr<vr::PlayerCharacter>& GetPlayerCharacter() const { return playerCharacter; }
    void SetPlayerCharacter(std::shared_ptr<vr::PlayerCharacter> pc) { playerCharacter = std::move(pc); }

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "PPBalanceWIdget"; }

    void UpdateVisual();
    void OnSpendButtonSelected();

protected:
    void Awake() override;
    void OnEnable() override { listeners_.Enable(); }
    void OnDisable() override { listeners_.Disable(); }

private:
    std::shared_ptr<vr::PlayerCharacter> playerCharacter;
    ListenerTable listeners_;
};

// Code templates: each builds its widget under the parent, binds it and
// returns it. The parent's rectangle gives the place; the widget fills it.
GoldBalanceScript& BuildGoldBalance(engine::Node& parent, const engine::AssetBinder& binder);
XPBalanceScript& BuildXPBalance(engine::Node& parent, const engine::AssetBinder& binder);
PPBalanceButton& BuildPPBalanceButton(engine::Node& parent, const engine::AssetBinder& binder,
                                      BoostPurchaseMaker boostPurchase);
PPBalanceWIdget& BuildPPBalanceWidget(engine::Node& parent, const engine::AssetBinder& binder,
                                      BoostPurchaseMaker boostPurchase);

}  // namespace vr
