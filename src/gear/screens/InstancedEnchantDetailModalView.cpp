/*
 * Fills and runs a modal for one enchant. The template function builds the rows and stores handles
 * to them in the view; rendering then writes the enchant's texts, price and button states through
 * those handles. Selling only raises an event: the modal goes away when the removal event for the
 * same enchant comes back, not when the button is tapped. Closing and navigating ask for removal
 * directly.
 */
#include "gear/screens/InstancedEnchantDetailModalView.h"

#include "characters/records/PlayerCharacter.h"
#include "common/AnalyticsManager.h"
#include "common/EnumNames.h"
#include "common/IntFormatter.h"
#include "gear/records/InstancedEnchantItem.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/localisation/Localization.h"
#include "app/modals/ModalBuild.h"
#include "gear/screens/ModalRows.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/Text.h"
#include "progression/records/BaseStat.h"

#include <algorithm>
#include <array>

namespace vr {

namespace {

constexpr std::int32_t kPriceDigits = 5;
constexpr float kRowGap = 10.0f;

struct StatTermRow {
    Stat stat;
    const char* name;
    const char* description;
};

// A stat needs a row here to get a name and description; without one both terms stay empty and the
// texts are blank.
constexpr std::array<StatTermRow, 8> kStatTerms{{
    {Stat::Str, "Strength", "STRDesc"},
    {Stat::Int, "Intelligence", "INTDesc"},
    {Stat::Reg, "Regeneration", "REGDesc"},
    {Stat::Con, "Constitution", "CONDesc"},
    {Stat::Dex, "Dexterity", "DEXDesc"},
    {Stat::Lck, "Luck", "LCKDesc"},
    {Stat::HP, "Hit Points", "HPDesc"},
    {Stat::Dam, "Damage", "DAMDesc"},
}};

}  // namespace

std::pair<std::string, std::string> InstancedEnchantDetailModalView::StatTerms(Stat stat) {
    for (const StatTermRow& row : kStatTerms) {
        if (row.stat == stat) {
            return {row.name, row.description};
        }
    }
    return {};
}

void InstancedEnchantDetailModalView::Bind(engine::AssetBinder& b) {
    ModalView::Bind(b);
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SE_RemoveTopModalInStack", SE_RemoveTopModalInStack);
    b.Field("SE_RequestSetSubscreenByName", SE_RequestSetSubscreenByName);
    b.Field("SE_SellEnchantForGold", SE_SellEnchantForGold);
    b.Field("SE_InstancedEnchantRemoved", SE_InstancedEnchantRemoved);
}

void InstancedEnchantDetailModalView::Awake() {
    const engine::Handle<InstancedEnchantDetailModalView> self(*this);
    listeners_.Add(&SE_InstancedEnchantRemoved, [self](const Enchant& removed) {
        // Enchants are compared by pointer, so the removal of another enchant with the same stat
        // and amount leaves this modal open. The flag limits this listener to one request, because
        // the event it raises carries no modal and a repeat could take away the one underneath.
        if (!self || !removed || removed != self->item || self->removalAsked_)
            return;
        self->removalAsked_ = true;
        if (self->SE_RemoveTopModalInStack)
            self->SE_RemoveTopModalInStack->Raise();
    });
}

void InstancedEnchantDetailModalView::OnEnable() {
    // Listening starts after the base is enabled and, in OnDisable, stops before the base is
    // disabled, so the removal listener runs only while the base is enabled.
    ModalView::OnEnable();
    listeners_.Enable();
}

void InstancedEnchantDetailModalView::OnDisable() {
    listeners_.Disable();
    ModalView::OnDisable();
}

void InstancedEnchantDetailModalView::RenderContents(engine::Node* parent) {
    // The texts and button states are written before the base renders, so the modal does not
    // appear with its template wording.
    UpdateVisual();
    AnalyticsManager::LogEvent("ModalView", cloud::ParameterNames::ItemName, "MODAL_EnchantInfo");
    ModalView::RenderContents(parent);
}

bool InstancedEnchantDetailModalView::CharacterHolds() const {
    const auto* pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value.get() : nullptr;
    // Looks for this very object in the character's list, by pointer. With no active character or
    // no enchant the answer is false.
    return pc && item && std::find(pc->enchants.begin(), pc->enchants.end(), item) != pc->enchants.end();
}

void InstancedEnchantDetailModalView::UpdateVisual() {
    // Without an enchant the stat is NotSet, which has no row in the term table, so the code below
    // writes empty strings instead of keeping old text.
    const Stat stat = item ? item->Stat : Stat::NotSet;
    const auto [nameTerm, descriptionTerm] = StatTerms(stat);
    auto& terms = localisation::Localization::Global();
    if (ui::LocalizedText* header = HeaderTextLocalize.Get()) {
        // The term is tested first so that an empty key is not sent for translation.
        header->SetParameter("StatName", nameTerm.empty() ? std::string() : terms.GetTranslation(nameTerm));
        header->SetParameter("StatAbbr", std::string(EnumToName(StatNames, stat)));
    }
    if (ui::LocalizedText* details = DetailsText.Get()) {
        details->SetParameter(
            "StatDesc", descriptionTerm.empty() ? std::string() : terms.GetTranslation(descriptionTerm));
    }
    if (ui::Text* amount = EnchantText.Get()) {
        // An amount of 3 shows as "+3".
        amount->SetText(item ? "+" + std::to_string(item->Amount) : std::string());
    }
    if (engine::Node* sell = SellButtonContainer.Get()) {
        sell->SetActive(!DisableGoldPurchase && item);
    }
    // The price is computed under the same condition that shows the sell row. A missing config
    // gives a factor of 0.
    if (!DisableGoldPurchase && item) {
        const VersionConfig* config = SO_VersionConfig ? SO_VersionConfig->Value.get() : nullptr;
        const float factor = config ? config->SellForGoldConfig.EnchantPriceFactor : 0.0f;
        if (ui::LocalizedText* price = GoldPriceParams.Get()) {
            price->SetParameter("gld", IntFormatter::FormatNumberString(item->GetGoldSellingPrice(factor),
                                                                        kPriceDigits, true));
        }
    }
    if (engine::Node* view = ViewInInventoryRect.Get()) {
        view->SetActive(!OpenedOnEnchantScreen);
    }
    if (ui::LocalizedText* view = ViewInInventoryLocalize.Get()) {
        // The same button serves both cases: an enchant the character holds can be viewed in the
        // inventory, while for any other the wording offers only to manage it.
        view->SetTerm(CharacterHolds() ? "BtnViewInInventory" : "BtnManageInventory");
    }
}

// Asks for the enchant screen first and then closes. The tap sound comes from OnClose, so it is
// not played here as well.
void InstancedEnchantDetailModalView::OnViewInInventory() {
    if (SE_RequestSetSubscreenByName) {
        SE_RequestSetSubscreenByName->Raise(SubscreenName::EnchantsScreen);
    }
    OnClose();
}

void InstancedEnchantDetailModalView::OnClose() {
    PlayTap();
    if (SE_RemoveTopModalInStack) {
        SE_RemoveTopModalInStack->Raise();
    }
}

void InstancedEnchantDetailModalView::OnSell() {
    PlayTap();
    if (ui::Button* sell = SellButton.Get()) {
        // Disabled before the sale is raised, so a second tap cannot ask to sell the same enchant
        // again. The modal stays up until the removal listener set in Awake hears that the enchant
        // is gone.
        sell->SetInteractable(false);
    }
    if (item && SE_SellEnchantForGold) {
        SE_SellEnchantForGold->Raise(item);
    }
    if (item) {
        AnalyticsManager::LogEvent("Enchant_Sold", "Stat", EnumToName(StatNames, item->Stat));
    }
}

}  // namespace vr

namespace vr {

using modalrows::ButtonRow;
using modalrows::Label;
using modalrows::Row;
using modalrows::TermLabel;

ModalTemplate<InstancedEnchantDetailModalView> MakeEnchantDetailModalTemplate(
    engine::Scene& scene, const engine::AssetBinder& binder) {
    // The builder keeps its own copy of the binder, so it does not depend on the caller's binder
    // staying alive.
    return {scene, "InstancedEnchantDetailModalView",
            [binder](engine::Node& root) -> InstancedEnchantDetailModalView& {
                auto& modal = BuildModalFrame<InstancedEnchantDetailModalView>(root, binder);
                engine::Node& panel = *root.Find("Container");
                auto& rect = *panel.GetComponent<ui::RectTransform>();
                // The panel takes the middle 84 percent of the width and 56 percent of the height.
                rect.SetAnchors({0.08f, 0.22f}, {0.92f, 0.78f});
                const engine::Handle<InstancedEnchantDetailModalView> self(modal);
                // A running offset from the panel's top, advanced by a row's height plus the gap.
                // The rows start at 20, 74, 140, 234, 300 and 366, so changing one height moves
                // all the rows below it.
                float top = 20.0f;
                modal.HeaderTextLocalize =
                    &TermLabel(Row(panel, "Header", top, 44.0f), "ENCH/ENCH_DetailHeader", 28.0f);
                top += 44.0f + kRowGap;
                modal.EnchantText = &Label(Row(panel, "Amount", top, 56.0f), 40.0f);
                top += 56.0f + kRowGap;
                modal.DetailsText =
                    &TermLabel(Row(panel, "Details", top, 84.0f), "ENCH/ENCH_DetailText", 20.0f);
                top += 84.0f + kRowGap;
                engine::Node& sell =
                    ButtonRow(panel, "SellButtonContainer", "ENCH/ENCH_SellForGold", top, [self] {
                        // Button callbacks hold a weak handle and do nothing once the modal is
                        // destroyed.
                        if (self)
                            self->OnSell();
                    });
                modal.SellButtonContainer = engine::Handle<engine::Node>(sell);
                modal.SellButton = sell.GetComponent<ui::Button>();
                // The price has no text of its own: it is a parameter of the sell button's label,
                // which UpdateVisual sets.
                modal.GoldPriceParams = sell.Find("Label")->GetComponent<ui::LocalizedText>();
                top += 56.0f + kRowGap;
                ButtonRow(panel, "CloseButton", "Close", top, [self] {
                    if (self)
                        self->OnClose();
                });
                top += 56.0f + kRowGap;
                // Placed last, so hiding it on the enchant screen leaves no gap between the other
                // rows.
                engine::Node& view = ButtonRow(panel, "ViewInInventory", "BtnViewInInventory", top, [self] {
                    if (self)
                        self->OnViewInInventory();
                });
                modal.ViewInInventoryRect = engine::Handle<engine::Node>(view);
                modal.ViewInInventoryLocalize = view.Find("Label")->GetComponent<ui::LocalizedText>();
                return modal;
            }};
}

}  // namespace vr
