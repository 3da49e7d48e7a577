#pragma once

// The everlerium modal of the forge: the party's spark and bolt balances,
// following both while it is open, and a button that converts exactly one
// bolt's worth of sparks per press, shown only while the sparks buy a bolt.

#include "app/modals/ModalTemplate.h"
#include "app/modals/ModalView.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "platform/engine/Handle.h"

namespace vr {

namespace ui {
class LocalizedText;
}

class EverleriumDetailsModal : public ModalView {
public:
    EverleriumDetailsModal()
        : ModalView({.useBrickBG = false, .allowFullScreenDismiss = true, .close = CloseVariant::Always}) {}

    GameEventIModalView* SE_RemoveModal = nullptr;
    VersionConfigVariable* SO_VersionConfig = nullptr;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    engine::Handle<ui::LocalizedText> ConvertButtonParams;
    engine::Handle<ui::LocalizedText> SparksBalanceParams;
    engine::Handle<ui::LocalizedText> BoltsBalanceParams;
    engine::Handle<engine::Node> ButtonRect;
    GameEvent* SE_EveSparksBalanceUpdated = nullptr;
    GameEvent* SE_EveBoltsBalanceUpdated = nullptr;
    GameEventInt* SE_ConvertSparksToBolts = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "EverleriumDetailsModal"; }

    void UpdateVisual();
    void OnConvertButtonSelected();
    void OnXButtonSelected();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::int32_t SparksPerBolt() const;
    void ShowBolts();
    ListenerTable listeners_;
};

ModalTemplate<EverleriumDetailsModal> MakeEverleriumDetailsTemplate(engine::Scene& scene,
                                                                    const engine::AssetBinder& binder);

}  // namespace vr
