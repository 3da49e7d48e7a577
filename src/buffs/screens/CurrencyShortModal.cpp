/*
 * Tells the player that a purchase costs more of a currency than they have. CurrencyShortOpener
 * returns a callable that builds the modal's template on its first call, then makes an instance,
 * fills in its message through Show and raises an event to put it on the modal stack. The close
 * button raises a second event, passing the modal itself as the one to remove.
 */
#include "buffs/screens/CurrencyShortModal.h"

#include "app/PageParts.h"
#include "app/modals/ModalBuild.h"
#include "common/EnumNames.h"
#include "common/VaultreachNumberFormatter.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"

#include <fmt/format.h>

#include <memory>
#include <optional>

namespace vr {

namespace pp = page_parts;

void CurrencyShortModal::Bind(engine::AssetBinder& b) {
    ModalView::Bind(b);
    b.Field("SE_RemoveModalView", SE_RemoveModalView);
}

void CurrencyShortModal::Show(const BigInteger& amountNeeded, PurchaseCurrency currency) {
    // A zero or negative amount is shown as 0, so -5 reads as 0 while 1200 stays 1200.
    const BigInteger shown = amountNeeded.Sign() > 0 ? amountNeeded : BigInteger(0);
    const std::string name(EnumToName(PurchaseCurrencyNames, currency));
    if (ui::LocalizedText* message = MessageLocalize.Get()) {
        // The player sees the translated currency name; the log line below keeps the untranslated
        // enum name.
        message->SetParameter("currency", pp::Translate(GetEngine(), name));
        message->SetParameter(
            "amount", VaultreachNumberFormatter::Instance().cachedBigIntegerFormatter().Format(shown, 7, false));
    }
    engine::Log::Info(fmt::format("A purchase is short of {} {}; currency conversion is not offered yet",
                                  shown.ToString(), name));
}

void CurrencyShortModal::OnCloseSelected() {
    PlayTap();
    if (SE_RemoveModalView) {
        SE_RemoveModalView->Raise(this);
    }
}

ModalTemplate<CurrencyShortModal> MakeCurrencyShortModalTemplate(engine::Scene& scene,
                                                                 const engine::AssetBinder& binder) {
    return ModalTemplate<CurrencyShortModal>(
        scene, "CurrencyShortModal", [binder](engine::Node& root) -> CurrencyShortModal& {
            auto& modal = BuildModalFrame<CurrencyShortModal>(root, binder);
            // The frame spans 80% of the width (0.1 to 0.9) and 24% of the height (0.38 to 0.62).
            modal.Container->SetAnchors({0.1f, 0.38f}, {0.9f, 0.62f});
            engine::Node& container = modal.Container->GetNode();
            const engine::Handle<CurrencyShortModal> self(modal);
            engine::Node& message = container.AddChild("MessageRect");
            // The 76 units kept free at the bottom hold the close button: its 16 offset plus 46
            // height reaches 62, leaving a gap of 14.
            message.AddComponent<ui::RectTransform>().Stretch({20.0f, 76.0f}, {-20.0f, -16.0f});
            auto& text = pp::AddTermText(message, "Message", "POT/POT_NotEnoughCurrency", 18.0f);
            text.GetNode().GetComponent<ui::Text>()->wrap = true;
            modal.MessageLocalize = text;
            engine::Node& close = container.AddChild("CloseButton");
            pp::PlaceFromTop(close, 0.0f, 180.0f, 46.0f);
            // Anchors and pivot move to the bottom centre, replacing the placement from the top,
            // so the button stays 16 above the lower edge whatever the container's height.
            auto& closeRect = *close.GetComponent<ui::RectTransform>();
            closeRect.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
            closeRect.SetPivot({0.5f, 0.0f});
            closeRect.SetAnchoredPosition({0.0f, 16.0f});
            pp::MakeButton(close, "Close", 17.0f, [self] {
                if (self)
                    self->OnCloseSelected();
            });
            return modal;
        });
}

std::function<void(const BigInteger&, PurchaseCurrency)> CurrencyShortOpener(engine::Scene& scene,
                                                                            const engine::AssetBinder& binder) {
    // Shared, so that every copy of the returned function uses one template; the optional stays
    // empty until the first call.
    auto made = std::make_shared<std::optional<ModalTemplate<CurrencyShortModal>>>();
    GameEventOfIModalViewBool* open = nullptr;
    engine::AssetBinder forOpen = binder.ForComponent("CurrencyShortModal");
    // The event must be bound before the lambda below, which captures the pointer by value.
    forOpen.Field("SE_AddModalViewStack", open);
    // The scene is held by reference and must outlive the returned function; the binder is copied.
    return [&scene, binder, made, open](const BigInteger& amountNeeded, PurchaseCurrency currency) {
        if (!*made) {
            made->emplace(MakeCurrencyShortModalTemplate(scene, binder));
        }
        CurrencyShortModal* modal = (*made)->Instantiate();
        if (!modal) {
            return;
        }
        // The message is filled in before the event puts the modal on the stack.
        modal->Show(amountNeeded, currency);
        if (open) {
            open->Raise(modal, true);
        }
    };
}

}  // namespace vr
