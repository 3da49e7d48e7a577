#pragma once

// What a purchase the player cannot pay for answers until the game can
// convert currencies: a modal naming the currency and the amount still
// missing, closed by its button. A tap on a price is never left unanswered.

#include "app/modals/ModalTemplate.h"
#include "app/modals/ModalView.h"
#include "common/BigInteger.h"
#include "framework/GameEventAliases.h"
#include "framework/TypedEvents.h"
#include "platform/engine/Handle.h"
#include "store/records/PurchaseCurrency.h"

#include <functional>
#include <string>

namespace vr {

namespace ui {
class LocalizedText;
}

class CurrencyShortModal : public ModalView {
public:
    CurrencyShortModal()
        : ModalView({.useBrickBG = false, .allowFullScreenDismiss = true, .close = CloseVariant::DestroyInactive}) {}

    engine::Handle<ui::LocalizedText> MessageLocalize;
    GameEventIModalView* SE_RemoveModalView = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "CurrencyShortModal"; }
    // A negative or zero amount shows as 0: nothing is owed, the price moved.
    void Show(const BigInteger& amountNeeded, PurchaseCurrency currency);
    void OnCloseSelected();
};

ModalTemplate<CurrencyShortModal> MakeCurrencyShortModalTemplate(engine::Scene& scene,
                                                                 const engine::AssetBinder& binder);

// Opens the modal on the modal stack for each short purchase; the template
// is made on the first one.
std::function<void(const BigInteger&, PurchaseCurrency)> CurrencyShortOpener(engine::Scene& scene,
                                                                            const engine::AssetBinder& binder);

}  // namespace vr
