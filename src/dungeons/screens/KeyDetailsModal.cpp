/*
 * Shows the details of a dungeon key given as a reward, and hides the collect area when the party
 * already holds that dungeon. MakeKeyDetailModals registers a factory for access keys, which
 * instantiates the modal and sets its reward before returning it. RenderContents then fills in the
 * visuals from that reward, so the reward has to be set before the modal is rendered. The template
 * supplies the layout and the default texts that stay when the key has no name.
 */
#include "dungeons/screens/KeyDetailsModal.h"

#include "app/modals/ModalBuild.h"
#include "common/AnalyticsManager.h"
#include "common/AnalyticsParameter.h"
#include "common/LocalizedStringExtensions.h"
#include "dungeons/records/KeyReward.h"
#include "dungeons/records/PartyDungeons.h"
#include "dungeons/screens/DungeonWidgets.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"

#include <vector>

namespace vr {

using namespace dungeon_widgets;

void KeyDetailsModal::Bind(engine::AssetBinder& b) {
    RewardCollectModal::Bind(b);
    b.Field("SE_RemoveModalStack", SE_RemoveModalStack);
    b.Field("SO_PartyDungeons", SO_PartyDungeons);
}

void KeyDetailsModal::RenderContents(engine::Node* parent) {
    // Done before the base renders, so that the collect area is already hidden if it has to be.
    UpdateVisual();
    ModalView::RenderContents(parent);
    // Without a reward or a key the view is still logged, with an empty id.
    const std::string dungeon = reward_ && reward_->Item ? reward_->Item->DungeonId : std::string();
    AnalyticsManager::LogEvent(
        "ModalView",
        std::vector<AnalyticsParameter>{
            AnalyticsParameter(std::string(cloud::ParameterNames::ItemName), "MODAL_DungenKeyDetails"),
            AnalyticsParameter(std::string(cloud::ParameterNames::ItemId), dungeon)});
}

void KeyDetailsModal::UpdateVisual() {
    if (!reward_) {
        return;
    }
    const DungeonKey* key = reward_->Item.get();
    const PartyDungeons* held = SO_PartyDungeons ? SO_PartyDungeons->Value().get() : nullptr;
    // The key would unlock nothing new.
    if (key && held && held->Find(key->DungeonId)) {
        // This only hides the area and never shows it again, which suits a modal instantiated for
        // one reward. The description goes with the button, as both are its children.
        if (engine::Node* collect = CollectRect.Get()) {
            collect->SetActive(false);
        }
    }
    // A blank name keeps the unnamed-key term that the template put there.
    if (key && !IsBlankDungeonId(key->DisplayNameKey)) {
        if (ui::LocalizedText* details = DetailsLocalize.Get()) {
            details->SetTerm(LocalizedStringExtensions::ToI2LocalizationTerm(key->DisplayNameKey));
        }
    }
}

std::shared_ptr<IReward> KeyDetailsModal::HeldReward() const {
    return reward_;
}

bool KeyDetailsModal::IsOwnReward(const std::shared_ptr<IReward>& reward) const {
    // The cast gives null for a null reward or one of another kind, and the answer is then false.
    const auto key = std::dynamic_pointer_cast<KeyReward>(reward);
    // Compares the contents, not the pointers, so an equal copy of the reward counts as this
    // modal's own.
    return key && reward_ && *key == *reward_;
}

// Grants nothing; it just asks for the top modal to be removed.
void KeyDetailsModal::CollectWithoutReward() {
    if (SE_RemoveTopModalInStack) {
        SE_RemoveTopModalInStack->Raise();
    }
}

ModalTemplate<KeyDetailsModal> MakeKeyDetailsModalTemplate(engine::Scene& scene, const engine::AssetBinder& binder) {
    // The binder is captured by value, since the builder runs later, when a modal is instantiated.
    return {scene, "KeyDetailsModal", [binder](engine::Node& root) -> KeyDetailsModal& {
                auto& modal = BuildModalFrame<KeyDetailsModal>(root, binder);
                engine::Node& container = modal.Container->GetNode();
                modal.Container->SetAnchors({0.12f, 0.3f}, {0.88f, 0.7f});
                ui::LocalizedText& header = Label(container, "Header", 28.0f, ui::TextAlign::MiddleCenter);
                header.SetTerm("DGN/DGN_KeyDetailsHdr");
                Place(header.GetNode(), {0.0f, 1.0f}, {1.0f, 1.0f}, {10.0f, -64.0f}, {-10.0f, -10.0f});
                modal.HeaderTextLocalize = &header;

                engine::Node& image = container.AddChild("ItemImage");
                image.AddComponent<ui::RectTransform>();
                // A square of 96 by 96 units centred across the width; its top at -74 leaves 10
                // below the header, which ends at -64.
                Place(image, {0.5f, 1.0f}, {0.5f, 1.0f}, {-48.0f, -170.0f}, {48.0f, -74.0f});
                auto& picture = image.AddComponent<ui::Image>();
                picture.preserveAspect = true;
                picture.raycastTarget = false;
                picture.SetSprite("Key Notice Icon");

                ui::LocalizedText& name = Label(container, "DetailsText", 24.0f, ui::TextAlign::MiddleCenter);
                name.SetTerm("DGN/DGN_KeyUnnamed");
                // 44 units high, starting 6 below the picture's lower edge at -170.
                Place(name.GetNode(), {0.0f, 1.0f}, {1.0f, 1.0f}, {16.0f, -220.0f}, {-16.0f, -176.0f});
                modal.DetailsLocalize = &name;
                // The collect area: what collecting does, and the button.
                engine::Node& collect = container.AddChild("CollectRect");
                collect.AddComponent<ui::RectTransform>();
                // A strip 110 units high along the bottom: the description takes the upper 40 and
                // the button the lower 60, which leaves 10 between them.
                Place(collect, {0.0f, 0.0f}, {1.0f, 0.0f}, {16.0f, 20.0f}, {-16.0f, 130.0f});
                ui::LocalizedText& desc = Label(collect, "DetailsDesc", 18.0f, ui::TextAlign::MiddleCenter, kDimColour);
                desc.SetTerm("DGN/DGN_KeyDetailsDesc");
                Place(desc.GetNode(), {0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, -40.0f}, {0.0f, 0.0f});
                ui::Button& button = AddButton(collect, "CollectButton", "REW/REW_Collect", {0.0f, 0.0f}, {1.0f, 0.0f},
                                               {24.0f, 0.0f}, {-24.0f, 60.0f});
                // The listener holds a handle, so a click that comes after the modal is gone does
                // nothing.
                button.onClick.AddListener([self = engine::Handle<KeyDetailsModal>(modal)] {
                    if (self) {
                        self->OnCollectButtonSelected();
                    }
                });
                modal.CollectButton = &button;
                // The whole area is kept, not just the button, because UpdateVisual hides it as
                // one.
                modal.CollectRect = engine::Handle<engine::Node>(collect);
                return modal;
            }};
}

RewardDetailModals MakeKeyDetailModals(engine::Scene& scene, const engine::AssetBinder& binder) {
    RewardDetailModals modals;
    // The template is made once and kept inside the factory; each call instantiates a new modal
    // from it.
    modals[RewardType::AccessKey] = [keys = MakeKeyDetailsModalTemplate(scene, binder)](
                                        const std::shared_ptr<IReward>& reward) -> IModalView* {
        const auto key = std::dynamic_pointer_cast<KeyReward>(reward);
        // A reward that is not a key yields null, and no modal is instantiated for it.
        KeyDetailsModal* modal = key ? keys.Instantiate() : nullptr;
        if (modal) {
            modal->SetReward(key);
        }
        return modal;
    };
    return modals;
}

}  // namespace vr
