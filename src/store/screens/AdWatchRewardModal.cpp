/*
 * Builds the reward modal and fills it from one earned benefit. The template's builder makes the
 * frame, picture, name and button with placeholder content, and Show then replaces the picture and
 * the name, so it has to run on each new instance. Closing goes through the modal stack's event
 * where one is bound.
 */
#include "store/screens/AdWatchRewardModal.h"

#include "app/PageParts.h"
#include "app/modals/ModalBuild.h"
#include "common/LocalizedStringExtensions.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "store/records/AdLadderStatus.h"

namespace vr {

namespace pp = page_parts;

// Kinds without a case of their own get the money picture, so a new kind that needs another has to
// be added here.
std::string AdRewardIcon(int rewardType) {
    switch (static_cast<RewardType>(rewardType)) {
        case RewardType::AccessKey:
            return "Key Cellar";
        case RewardType::Element:
            return "Gem Green";
        case RewardType::Everlerium:
            return "Everlerium Spark 16x16";
        case RewardType::PPBonus:
            return "Power Icon";
        case RewardType::GameSpeed:
            return "Speed Icon 40x40";
        case RewardType::TreasureChest:
            return "Upgrade RoyalChest";
        case RewardType::BankRoll:
            return "Upgrade BankRolls";
        case RewardType::LoadoutSlot:
            return "Ad Reward Slot";
        case RewardType::WYWAExtension:
            return "Ad Reward Time";
        case RewardType::Renown:
            return "Ad Reward Renown";
        default:
            return "Money Icon";
    }
}

void AdWatchRewardModal::Bind(engine::AssetBinder& b) {
    ModalView::Bind(b);
    b.Field("SE_RemoveModalView", SE_RemoveModalView);
}

void AdWatchRewardModal::Show(const InstancedAdPermBenefit& benefit) {
    // The picture follows the benefit's reward type and not the reward item, so it does not depend
    // on the item being there. The name comes from the definition, which may be null.
    reward = benefit.Reward.RewardItem();
    if (ItemImage) {
        ItemImage->SetSprite(AdRewardIcon(static_cast<int>(benefit.Reward.RewardType)));
    }
    if (DetailsText) {
        DetailsText->SetTerm(benefit.Item ? LocalizedStringExtensions::ToI2LocalizationTerm(benefit.Item->DisplayNameKey)
                                          : std::string("AP/AP_Unknown"));
    }
}

void AdWatchRewardModal::CloseButtonSelected() {
    PlayTap();
    if (SE_RemoveModalView) {
        // The event carries this modal, so its listener can tell which one to take off the stack.
        // Close is called directly just when no event is bound.
        SE_RemoveModalView->Raise(this);
    } else {
        Close();
    }
}

ModalTemplate<AdWatchRewardModal> MakeAdWatchRewardModalTemplate(engine::Scene& scene,
                                                                 const engine::AssetBinder& binder) {
    // The binder is captured by copy because the builder runs at instantiation, when the caller's
    // reference may have ended.
    return ModalTemplate<AdWatchRewardModal>(scene, "AdWatchRewardModal", [binder](engine::Node& root) -> AdWatchRewardModal& {
        auto& modal = BuildModalFrame<AdWatchRewardModal>(root, binder);
        modal.Container->SetAnchors({0.12f, 0.34f}, {0.88f, 0.66f});
        engine::Node& c = modal.Container->GetNode();
        const engine::Handle<AdWatchRewardModal> self(modal);
        engine::Node& header = c.AddChild("HeaderRect");
        pp::PlaceBand(header, 16.0f, 40.0f);
        modal.HeaderTextLocalize = pp::AddTermText(header, "Header", "ADS/ADS_RewardHeader", 24.0f);
        engine::Node& image = c.AddChild("ItemImage");
        pp::PlaceFromTop(image, 66.0f, 96.0f, 96.0f);
        auto& picture = image.AddComponent<ui::Image>();
        picture.preserveAspect = true;
        modal.ItemImage = picture;
        engine::Node& details = c.AddChild("DetailsRect");
        pp::PlaceBand(details, 170.0f, 40.0f, 16.0f);
        modal.DetailsText = pp::AddTermText(details, "Details", "AP/AP_Unknown", 20.0f);
        engine::Node& close = c.AddChild("CloseButton");
        pp::PlaceFromTop(close, 224.0f, 180.0f, 50.0f);
        // The callback holds a handle and tests it, so a tap does not rely on a bare reference to
        // the modal.
        pp::MakeButton(close, "Ok", 18.0f, [self] {
            if (self)
                self->CloseButtonSelected();
        });
        return modal;
    });
}

}  // namespace vr
