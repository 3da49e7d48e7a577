#pragma once

// The ad ladder panel of the Free Rewards page: the boost's countdown, its
// three tiers (lit while they hold), the button that asks for a ladder ad,
// the last two benefits earned and up to twelve to come. While the third tier
// holds it adds 0.1 to the game's time scale, once, and takes it back when
// the tier lapses; while the server time is unknown no tier holds and the
// time scale is left alone. It keeps the "ladder ad available" notice in step
// with its button, and shows the reward modal for each benefit granted.

#include "data/catalogue/records/GameDataHolders.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "store/records/AdLadderStatus.h"

#include <functional>
#include <memory>
#include <string>

namespace vr {

namespace ui {
class Button;
class Text;
}  // namespace ui

class AdPermBenefitWidget;
class FirebasePlayerDataVariable;
class IModalView;

// "h:mm:ss" of a time left; zero or less shows 0:00:00.
std::string LadderTimeLeft(std::int64_t seconds);

class AdLadder : public engine::Component {
public:
    std::string TypeName() const override { return "AdLadder"; }
    void Bind(engine::AssetBinder& binder) override;

    engine::Handle<ui::Text> TimeLeftText;
    engine::Handle<ui::Text> Benefit1Text;
    engine::Handle<ui::Text> Benefit2Text;
    engine::Handle<ui::Text> Benefit3Text;
    engine::Handle<ui::Button> AdPlayButton;
    engine::Handle<engine::Node> BenefitsVert;
    std::function<AdPermBenefitWidget&(engine::Node& vert)> PermBenefitPrefab;
    // The reward modal for a granted benefit; none leaves the grant unshown.
    std::function<IModalView*(const std::shared_ptr<InstancedAdPermBenefit>&)> RewardModalPrefab;
    float timeInterval = 1.0f;

    AdPermBenefitListVariable* SO_AdLadder = nullptr;
    AdLadderStatusVariable* SO_AdLadderStatus = nullptr;
    FirebasePlayerDataVariable* SO_FirebasePlayerData = nullptr;
    BoolVariable* SO_DebugAdWatchAnytime = nullptr;
    GameEvent* SE_AdLadderLoaded = nullptr;
    GameEventBool* SE_AdLadderAdResult = nullptr;
    GameEvent* SE_ServerTimeOffsetUpdated = nullptr;
    GameEvent* SE_RequestAdLadderAd = nullptr;
    GameEventOfMessageCategorizer* SE_AddMessageForNotification = nullptr;
    GameEventOfMessageCategorizer* SE_RequestRemoveMessageByCategorizer = nullptr;
    GameEventString* SE_AdPermBenefitGranted = nullptr;
    GameEventOfIModalViewBool* SE_AddModalViewStack = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    // The third tier's speed-up, one of the factors the time scale's owner composes.
    FloatVariable* SO_AdLadderSpeedUp = nullptr;
    GameEvent* SE_RequestUpdateCurrentTimescale = nullptr;

    void OnRequestAdLadderAd();
    void UpdateVisual();
    bool UsingBoost3() const { return usingBoost3; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void OnAdLadderLoaded();
    void OnBenefitGranted(const std::string& idKey);
    DateTimeOffset Now() const;
    void SetSpeedUp(bool on);

    ListenerTable listeners_;
    ListenerTable serverTime_;
    float accum = 0.0f;
    bool usingBoost3 = false;
    int redrawIn_ = -1;
};

}  // namespace vr
