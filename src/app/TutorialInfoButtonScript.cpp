/*
 * Builds a page's information button and, on a tap, opens the modal that explains the page.
 * InfoCategoryOf turns a sub-screen name into a category; AddInfoButton stores the category and
 * the information modal's template on the script and then binds its events. A tap raises one
 * event, picks a template by category and hands the modal it built to the modal stack event. The
 * two templates for the quest and dungeon categories are not set here and are left to be assigned
 * on the returned script.
 */
#include "app/TutorialInfoButtonScript.h"

#include "app/InfoButtonCorner.h"
#include "app/PageParts.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace vr {

void TutorialInfoButtonScript::Bind(engine::AssetBinder& binder) {
    binder.Field("SE_AddModalToStack", SE_AddModalToStack);
    binder.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
}

void TutorialInfoButtonScript::OnInfoButtonSelected() {
    // Raised before any modal is built, and so also for a tap that ends up opening nothing.
    if (SE_RequestPlayButtonTap) {
        SE_RequestPlayButtonTap->Raise();
    }
    // Stays null when the chosen template yields no modal; the tap then stacks nothing.
    IModalView* modal = nullptr;
    switch (InfoCategory) {
        case vr::InfoCategory::DungeonScreen:
            modal = DungeonSettingsModalPrefab.Instantiate();
            break;
        case vr::InfoCategory::QuestScreen:
            modal = questBranchViewPrefab.Instantiate();
            break;
        default:
            if (InfoModal* info = ModalPrefab.Instantiate()) {
                // Set before UpdateVisual, so that the refresh already finds this button's
                // category.
                info->InfoCategory = InfoCategory;
                info->UpdateVisual();
                modal = info;
            }
            break;
    }
    if (modal && SE_AddModalToStack) {
        SE_AddModalToStack->Raise(modal, true);
    }
}

// DungeonsScreen gives DungeonPicker, not DungeonScreen, so a button made from this result takes
// the default branch of OnInfoButtonSelected; of these names only QuestsScreen leads to a template
// of its own.
vr::InfoCategory InfoCategoryOf(SubscreenName name) {
    using C = vr::InfoCategory;
    switch (name) {
        case SubscreenName::QuestsScreen: return C::QuestScreen;
        case SubscreenName::MovesScreen: return C::MovesScreen;
        case SubscreenName::LoadoutScreen: return C::GearScreen;
        case SubscreenName::EnchantsScreen: return C::EnchantsScreen;
        case SubscreenName::DungeonsScreen: return C::DungeonPicker;
        case SubscreenName::ForgeScreen: return C::ForgeScreen;
        case SubscreenName::CharacterScreen: return C::CharacterScreen;
        case SubscreenName::PartyScreen: return C::PartyScreen;
        case SubscreenName::XPUpgradesScreen: return C::UpgradesXP;
        case SubscreenName::ElementUpgradesScreen: return C::UpgradesElement;
        case SubscreenName::BundlesScreen: return C::IAPBundles;
        case SubscreenName::CharacterBundlesScreen: return C::IAPCharacterBundles;
        case SubscreenName::RollsScreen: return C::DailyRoll;
        case SubscreenName::AdsScreen: return C::AdLadder;
        case SubscreenName::TowerScreen: return C::TowerUnopened;
        case SubscreenName::PotionsScreen: return C::Potions;
        case SubscreenName::EventsScreen: return C::EventsScreen;
        case SubscreenName::EventBundlesScreen: return C::IAPEventBundles;
        case SubscreenName::BoostsScreen: return C::BoostsScreen;
        case SubscreenName::HistoryScreen: return C::HistoryScreen;
        case SubscreenName::HuntScreen: return C::HuntScreen;
        case SubscreenName::AchievementsScreen: return C::AchievementsScreen;
        case SubscreenName::SettingsScreen:
        case SubscreenName::NotSet: break;
    }
    return C::NotSet;
}

TutorialInfoButtonScript* AddInfoButton(engine::Node& page, vr::InfoCategory category,
                                        const engine::AssetBinder& binder, ModalTemplate<InfoModal> infoModal) {
    // Leaves before the child node is added, so the page stays as it was and the caller has to
    // expect null.
    if (category == vr::InfoCategory::NotSet) {
        return nullptr;
    }
    engine::Node& node = page.AddChild("InfoButton");
    auto& rect = node.AddComponent<ui::RectTransform>();
    // The events page's header holds the running event's own information
    // button in the top right corner, so this one takes the top left there.
    const float corner = category == vr::InfoCategory::EventsScreen ? 0.0f : 1.0f;
    rect.SetAnchors({corner, 1.0f}, {corner, 1.0f});
    rect.SetPivot({corner, 1.0f});
    rect.SetSizeDelta({info_button::kSize, info_button::kSize});
    // The offset runs right and up from the anchored corner, so the inset is negative in x at the
    // right edge, positive at the left one, and negative in y for both.
    rect.SetAnchoredPosition({corner > 0.0f ? -info_button::kInset : info_button::kInset, -info_button::kInset});
    auto& script = node.AddComponent<TutorialInfoButtonScript>();
    script.InfoCategory = category;
    script.ModalPrefab = std::move(infoModal);
    // The listener keeps a handle and tests it, so a tap that comes after the script is gone does
    // nothing.
    const engine::Handle<TutorialInfoButtonScript> self(&script);
    node.AddComponent<ui::Image>().color = page_parts::kButtonColour;
    node.AddComponent<ui::Button>().onClick.AddListener([self] {
        if (self) {
            self->OnInfoButtonSelected();
        }
    });
    engine::Node& label = node.AddChild("Label");
    label.AddComponent<ui::RectTransform>().Stretch();
    auto& text = label.AddComponent<ui::Text>();
    text.SetText("i");
    text.SetFontSize(26);
    text.SetBold(true);
    text.alignment = ui::TextAlign::MiddleCenter;
    // The label covers the whole button, so it is kept out of the hit test and the tap lands on
    // the button's own node.
    text.raycastTarget = false;
    // The fields are looked up under the script's own type name. Until Bind has run the event
    // pointers are null, which the tap handler allows for.
    engine::AssetBinder forButton = binder.ForComponent(script.TypeName());
    script.Bind(forButton);
    return &script;
}

}  // namespace vr
