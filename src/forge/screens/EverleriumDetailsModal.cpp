/*
 * Shows the party's spark and bolt balances and lets the player trade sparks for one bolt at a
 * time. The template at the end builds the node tree and hands the modal the labels and button it
 * updates. Balance events and each enabling refresh those parts from the shared party and
 * configuration variables. A tap on convert only raises a request event; the new numbers appear
 * when the balance events come back.
 */
#include "forge/screens/EverleriumDetailsModal.h"

#include "app/PageParts.h"
#include "app/modals/ModalBuild.h"
#include "characters/records/CharacterParty.h"
#include "common/VaultreachNumberFormatter.h"
#include "data/catalogue/records/VersionConfig.h"
#include "forge/records/SpecialsRules.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace vr {

namespace pp = page_parts;

void EverleriumDetailsModal::Bind(engine::AssetBinder& b) {
    ModalView::Bind(b);
    b.Field("SE_RemoveModal", SE_RemoveModal);
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SE_EveSparksBalanceUpdated", SE_EveSparksBalanceUpdated);
    b.Field("SE_EveBoltsBalanceUpdated", SE_EveBoltsBalanceUpdated);
    b.Field("SE_ConvertSparksToBolts", SE_ConvertSparksToBolts);
}

void EverleriumDetailsModal::Awake() {
    // The callbacks hold a handle and test it, so an event that arrives after the modal is gone
    // does nothing.
    const engine::Handle<EverleriumDetailsModal> self(*this);
    listeners_.Add(&SE_EveSparksBalanceUpdated, [self] {
        if (self)
            self->UpdateVisual();
    });
    // A bolt change touches only the bolt label; the convert button depends on sparks, whose event
    // runs the full update.
    listeners_.Add(&SE_EveBoltsBalanceUpdated, [self] {
        if (self)
            self->ShowBolts();
    });
}

void EverleriumDetailsModal::OnEnable() {
    ModalView::OnEnable();
    listeners_.Enable();
    // The balances may have changed while it was off.
    UpdateVisual();
}

void EverleriumDetailsModal::OnDisable() {
    listeners_.Disable();
    ModalView::OnDisable();
}

// Gives 0 when no configuration is loaded, which the convert handler treats as no conversion
// possible.
std::int32_t EverleriumDetailsModal::SparksPerBolt() const {
    return SO_VersionConfig && SO_VersionConfig->Value ? SO_VersionConfig->Value->SpecialsConfig.EveSparksPerBolt
                                                       : 0;
}

// Without a party the label keeps its last text, unlike the spark label, which shows 0.
void EverleriumDetailsModal::ShowBolts() {
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    if (party && BoltsBalanceParams) {
        BoltsBalanceParams->SetParameter(
            "bltamt", VaultreachNumberFormatter::Instance().cachedIntFormatter().Format(party->EveBoltsBalance(), 7,
                                                                                        false));
    }
}

// Each part is tested on its own, so one that is not attached is skipped and the others still
// update.
void EverleriumDetailsModal::UpdateVisual() {
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    const std::int64_t sparks = party ? party->EverleriumBalance() : 0;
    if (SparksBalanceParams) {
        SparksBalanceParams->SetParameter(
            "spkamt", VaultreachNumberFormatter::Instance().cachedLongFormatter().Format(sparks, 7, false));
    }
    ShowBolts();
    if (ConvertButtonParams) {
        ConvertButtonParams->SetParameter("spks", std::to_string(SparksPerBolt()));
    }
    if (ButtonRect) {
        // The configuration is tested before it is dereferenced. At 10 sparks per bolt the button
        // is hidden at 9 sparks and shown at 10; a rate of 0 or below hides it too.
        const bool canConvert =
            SO_VersionConfig && SO_VersionConfig->Value && MayConvertSparks(sparks, SO_VersionConfig->Value->SpecialsConfig);
        ButtonRect->SetActive(canConvert);
    }
}

void EverleriumDetailsModal::OnConvertButtonSelected() {
    PlayTap();
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    const std::int32_t perBolt = SparksPerBolt();
    // The balance is read again at the tap instead of relying on the button being visible, since
    // it may have changed since the last update.
    if (party && perBolt > 0 && party->EverleriumBalance() >= perBolt && SE_ConvertSparksToBolts) {
        // The event carries the sparks to spend, not the bolts to gain: one tap at a rate of 10
        // asks for 10 sparks, however large the balance is.
        SE_ConvertSparksToBolts->Raise(perBolt);
    }
}

void EverleriumDetailsModal::OnXButtonSelected() {
    PlayTap();
    if (SE_RemoveModal) {
        // The modal passes itself so that the receiver knows which one to remove.
        SE_RemoveModal->Raise(this);
    }
}

ModalTemplate<EverleriumDetailsModal> MakeEverleriumDetailsTemplate(engine::Scene& scene,
                                                                    const engine::AssetBinder& binder) {
    // The builder keeps its own copy of the binder, because the reference passed in may not
    // outlive this call.
    return ModalTemplate<EverleriumDetailsModal>(
        scene, "EverleriumDetailsModal", [binder](engine::Node& root) -> EverleriumDetailsModal& {
            auto& modal = BuildModalFrame<EverleriumDetailsModal>(root, binder);
            // The anchors are fractions of the parent: 8% to 92% of its width and 33% to 67% of
            // its height.
            modal.Container->SetAnchors({0.08f, 0.33f}, {0.92f, 0.67f});
            engine::Node& container = modal.Container->GetNode();
            const engine::Handle<EverleriumDetailsModal> self(modal);
            engine::Node& header = container.AddChild("HeaderRect");
            pp::PlaceBand(header, 14.0f, 36.0f, 16.0f);
            pp::AddTermText(header, "Header", "FRG/FRG_EverleriumTitle", 24.0f);
            engine::Node& sparks = container.AddChild("SparksRect");
            pp::PlaceBand(sparks, 62.0f, 30.0f, 16.0f);
            modal.SparksBalanceParams = pp::AddTermText(sparks, "SparksBalance", "FRG/FRG_SparksBalance", 19.0f);
            engine::Node& bolts = container.AddChild("BoltsRect");
            pp::PlaceBand(bolts, 96.0f, 30.0f, 16.0f);
            modal.BoltsBalanceParams = pp::AddTermText(bolts, "BoltsBalance", "FRG/FRG_BoltsBalance", 19.0f);
            engine::Node& convert = container.AddChild("ConvertButton");
            pp::PlaceBand(convert, 140.0f, 46.0f, 40.0f);
            pp::MakeButton(convert, "FRG/FRG_Convert", 18.0f, [self] {
                if (self)
                    self->OnConvertButtonSelected();
            });
            // MakeButton has to run first, because this looks up the child named "Label" under the
            // button. UpdateVisual later writes the sparks per bolt into that text.
            modal.ConvertButtonParams = engine::Handle<ui::LocalizedText>(
                convert.Find("Label")->GetComponent<ui::LocalizedText>());
            // This is the whole button node, so deactivating it in UpdateVisual hides the label
            // along with the button.
            modal.ButtonRect = engine::Handle<engine::Node>(&convert);
            engine::Node& close = container.AddChild("XButton");
            pp::PlaceBand(close, 200.0f, 44.0f, 120.0f);
            pp::MakeButton(close, "Close", 18.0f, [self] {
                if (self)
                    self->OnXButtonSelected();
            }, {0.35f, 0.30f, 0.30f, 1.0f});
            return modal;
        });
}

}  // namespace vr
