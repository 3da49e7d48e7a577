#include "hunts/screens/HuntOverlay.h"

#include "app/PageParts.h"
#include "app/navigation/NavigationInstaller.h"
#include "app/navigation/StandardHeaderScript.h"
#include "characters/records/CharacterParty.h"
#include "common/AnalyticsManager.h"
#include "framework/SubscreenSubSection.h"
#include "hunts/HuntManager.h"
#include "hunts/records/InstancedCollectible.h"
#include "hunts/records/MotivationHelpers.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/engine/Routine.h"
#include "platform/localisation/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <fmt/format.h>

#include <algorithm>

namespace vr {

namespace pp = page_parts;

namespace {

constexpr const char* kUnknownCollectible = "Unknown Collectible";

std::shared_ptr<InstancedHunt> CurrentHuntOf(const CharacterPartyVariable* party) {
    return party && party->Value ? party->Value->GetCurrentHunt() : nullptr;
}

void Sound(GameEvent* tap) {
    if (tap) {
        tap->Raise();
    }
}

}  // namespace

std::string HuntTermText(const std::string& term) {
    return term.empty() ? std::string() : localisation::Localization::Global().GetTranslation(term);
}

void ClearHuntRows(const engine::Handle<engine::Node>& container) {
    if (!container) {
        return;
    }
    // Gone from the layout at once; destroyed at the end of the frame.
    for (const auto& child : container->Children()) {
        child->SetActive(false);
        child->Destroy();
    }
}

ui::Color HuntProgressColour(std::int32_t found, std::int32_t needed) {
    return found < needed ? ui::Color{1.0f, 1.0f, 1.0f, 1.0f} : ui::Color{1.0f, 0.95f, 0.0f, 1.0f};
}

// ---- one offered hunt ----

void HuntInfoWidget::Bind(engine::AssetBinder& b) {
    b.Field("SE_RequestBeginHunt", SE_RequestBeginHunt);
}

void HuntInfoWidget::UpdateVisual() {
    if (!Hunt) {
        return;
    }
    if (TitleLocalize) {
        TitleLocalize->SetTerm(Hunt->DisplayNameKey);
    }
    if (DescParams) {
        DescParams->SetParameter("HuntDesc", HuntTermText(Hunt->DescriptionKey));
        DescParams->SetParameter("PrimaryMotivation", MotivationHelpers::LocalizedString(Hunt->PrimaryMotivation));
    }
    if (HuntIcon && !Hunt->IconName.empty()) {
        HuntIcon->LoadSprite(Hunt->IconName);
    }
}

void HuntInfoWidget::OnHuntButtonSelected() {
    if (Hunt && SE_RequestBeginHunt) {
        SE_RequestBeginHunt->Raise(Hunt->KeyId);
    }
}

// ---- the offer ----

void HuntOptionsWidget::Bind(engine::AssetBinder& b) {
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_HuntChoiceOptions", SO_HuntChoiceOptions);
}

void HuntOptionsWidget::UpdateVisual() {
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    if (DescriptionParams) {
        DescriptionParams->SetParameter("HuntNumber", std::to_string(CompletedHuntCount(party.get()) + 1));
    }
    ClearHuntRows(ChoicesVert);
    if (!ChoicesVert || !SO_HuntChoiceOptions || !HuntInfoPrefab) {
        return;
    }
    for (const auto& hunt : *SO_HuntChoiceOptions->Values()) {
        HuntInfoWidget& row = HuntInfoPrefab(*ChoicesVert);
        row.Hunt = hunt;
        row.UpdateVisual();
    }
}

// ---- one requirement ----

void HuntCollectibleWidget::Bind(engine::AssetBinder& b) {
    b.Field("SE_InstancedCollectibleUpdated", SE_InstancedCollectibleUpdated);
    b.Field("SE_AddModalViewStack", SE_AddModalViewStack);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
}

void HuntCollectibleWidget::OnItemButtonSelected() {
    Sound(SE_RequestPlayButtonTap);
    if (!Collectible || !Collectible->InstancedCollectible) {
        return;
    }
    OpenCollectiblePopup(CollectiblePopupPrefab, SE_AddModalViewStack,
                         [counter = Collectible->InstancedCollectible](CollectiblePopupScript& popup) {
                             popup.SetCollectible(counter);
                         });
}

void HuntCollectibleWidget::OnEnable() {
    if (listeners_.Empty()) {
        listeners_.Add(&SE_InstancedCollectibleUpdated,
                       [this](const std::shared_ptr<InstancedCollectible>& c) { OnInstancedCollectibleUpdated(c); });
    }
    listeners_.Enable();
}

void HuntCollectibleWidget::OnDisable() {
    listeners_.Disable();
}

void HuntCollectibleWidget::OnInstancedCollectibleUpdated(const std::shared_ptr<InstancedCollectible>& item) {
    if (Collectible && item && item == Collectible->InstancedCollectible) {
        UpdateVisual();
    }
}

void HuntCollectibleWidget::UpdateVisual() {
    if (!Collectible) {
        return;
    }
    const auto& counter = Collectible->InstancedCollectible;
    const auto& definition = counter ? counter->Collectible : nullptr;
    currentAssetName_ = definition ? definition->iconName : std::string(kUnknownCollectible);
    const std::int32_t found = counter ? counter->QuantityFound : 0;
    if (ProgressText) {
        ProgressText->SetText(fmt::format("{0}/{1}", found, Collectible->QuantityNeeded));
        ProgressText->color = HuntProgressColour(found, Collectible->QuantityNeeded);
    }
    if (NameText) {
        NameText->SetText(definition ? HuntTermText(definition->displayNameKey) : std::string());
    }
    if (Icon) {
        Icon->LoadSprite(currentAssetName_);
        Icon->color = CollectibleIconTint(found == 0);
    }
}

// ---- the hunt in progress ----

void ActiveHuntWidget::Bind(engine::AssetBinder& b) {
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SE_CurrentHuntUpdated", SE_CurrentHuntUpdated);
}

void ActiveHuntWidget::OnEnable() {
    if (listeners_.Empty()) {
        listeners_.Add(&SE_CurrentHuntUpdated, [this] { UpdateVisual(); });
    }
    listeners_.Enable();
}

void ActiveHuntWidget::OnDisable() {
    listeners_.Disable();
}

void ActiveHuntWidget::UpdateVisual() {
    const auto hunt = CurrentHuntOf(SO_CharacterParty);
    if (!hunt) {
        return;
    }
    if (TitleText) {
        TitleText->SetText(hunt->Item ? HuntTermText(hunt->Item->DisplayNameKey) : hunt->KeyId);
    }
    if (DescText) {
        DescText->SetText(hunt->Item ? HuntTermText(hunt->Item->DescriptionKey) : std::string());
    }
    for (std::size_t i = 0; i < hunt->collectibles.size() && i < CollectibleWidgets.size(); ++i) {
        if (HuntCollectibleWidget* slot = CollectibleWidgets[i].Get()) {
            slot->Collectible = hunt->collectibles[i];
            slot->GetNode().SetActive(true);
            slot->UpdateVisual();
        }
    }
    // Slots the hunt does not use stay out of sight.
    for (std::size_t i = hunt->collectibles.size(); i < CollectibleWidgets.size(); ++i) {
        if (HuntCollectibleWidget* slot = CollectibleWidgets[i].Get()) {
            slot->GetNode().SetActive(false);
        }
    }
}

// ---- the completed hunt ----

void HuntCompleteWidget::Bind(engine::AssetBinder& b) {
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SE_CurrentHuntUpdated", SE_CurrentHuntUpdated);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
    b.Field("SE_RedeemHuntRewards", SE_RedeemHuntRewards);
}

void HuntCompleteWidget::OnEnable() {
    if (listeners_.Empty()) {
        listeners_.Add(&SE_CurrentHuntUpdated, [this] { OnCurrentHuntUpdated(); });
    }
    listeners_.Enable();
}

void HuntCompleteWidget::OnDisable() {
    listeners_.Disable();
}

void HuntCompleteWidget::OnCurrentHuntUpdated() {
    const auto hunt = CurrentHuntOf(SO_CharacterParty);
    if (!hunt) {
        return;
    }
    if (TitleParams) {
        TitleParams->SetParameter("HuntTitle", hunt->Item ? HuntTermText(hunt->Item->DisplayNameKey) : hunt->KeyId);
    }
    if (SummaryParams) {
        SummaryParams->SetParameter(
            "PrimMot", MotivationHelpers::LocalizedString(hunt->Item ? hunt->Item->PrimaryMotivation : Motivation::None));
        SummaryParams->SetParameter(
            "SecnMot",
            MotivationHelpers::LocalizedString(hunt->Item ? hunt->Item->SecondaryMotivation : Motivation::None));
    }
    ClearHuntRows(RewardsContainer);
    if (!RewardsContainer) {
        return;
    }
    int index = 0;
    for (const MotivationCollectible& prize : hunt->Rewards) {
        engine::Node& cell = RewardsContainer->AddChild(fmt::format("Reward{0}", index));
        pp::PlaceTopLeft(cell, 8.0f + static_cast<float>(index % 3) * 160.0f, static_cast<float>(index / 3) * 112.0f,
                         150.0f, 104.0f);
        pp::AddPanel(cell);
        auto& widget = cell.AddComponent<MotivationRewardWidget>();
        widget.Item = std::make_shared<MotivationCollectible>(prize);
        engine::Node& icon = cell.AddChild("Icon");
        pp::PlaceFromTop(icon, 6.0f, 60.0f, 60.0f);
        auto& image = icon.AddComponent<ui::Image>();
        image.preserveAspect = true;
        widget.Icon = &image;
        engine::Node& name = cell.AddChild("NameRect");
        pp::PlaceBand(name, 68.0f, 32.0f, 4.0f);
        auto& label = pp::AddTermText(name, "Name", "HNT/HNT_PrizeLine", 13.0f);
        label.GetNode().GetComponent<ui::Text>()->wrap = true;
        widget.MotivationParams = &label;
        widget.UpdateVisual();
        ++index;
    }
}

void HuntCompleteWidget::CollectButtonSelected() {
    Sound(SE_RequestPlayButtonTap);
    if (SE_RedeemHuntRewards) {
        SE_RedeemHuntRewards->Raise();
    }
}

// ---- no hunt ----

void NoHuntsAvailableWidget::Bind(engine::AssetBinder& b) {
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_VersionConfig", SO_VersionConfig);
}

void NoHuntsAvailableWidget::UpdateVisual() {
    if (!NoHuntLocalize) {
        return;
    }
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    const std::int32_t done = CompletedHuntCount(party.get());
    // The maximum comes from the hunt configuration, not a fixed number.
    const std::int32_t max =
        SO_VersionConfig && SO_VersionConfig->Value ? SO_VersionConfig->Value->HuntConfig.MaxHunts : 0;
    if (party && done > 0) {
        NoHuntLocalize->SetTerm(done >= max ? "HNT/HNT_AllHuntsDone" : "HNT/HNT_NoHuntsAvailablePostComplete");
        NoHuntLocalize->SetParameter("NextHunt", std::to_string(done + 1));
        NoHuntLocalize->SetParameter("MaxHunts", std::to_string(max));
    } else {
        NoHuntLocalize->SetTerm("NoHuntHeader");
    }
}

// ---- the overlay ----

void HuntOverlay::Bind(engine::AssetBinder& b) {
    SubMatrixScreen::Bind(b);
    b.Field("SO_HuntChoiceOptions", SO_HuntChoiceOptions);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
    b.Field("SE_HuntOptionsUpdated", SE_HuntOptionsUpdated);
    b.Field("SE_CurrentHuntUpdated", SE_CurrentHuntUpdated);
    b.Field("SE_HuntCoreDataLoaded", SE_HuntCoreDataLoaded);
    b.Field("SE_RequestSetSubscreenSubsection", SE_RequestSetSubscreenSubsection);
}

void HuntOverlay::OnEnable() {
    if (listeners_.Empty()) {
        listeners_.Add(&SE_HuntOptionsUpdated, [this] { OnHuntOptionsUpdated(); });
        listeners_.Add(&SE_CurrentHuntUpdated, [this] { OnCurrentHuntUpdated(); });
        listeners_.Add(&SE_HuntCoreDataLoaded, [this] { OnHuntCoreDataLoaded(); });
        listeners_.Add(&SE_RequestSetSubscreenSubsection,
                       [this](SubscreenSubSection s) { OnRequestSetSubscreenSubsection(s); });
    }
    listeners_.Enable();
    SubMatrixScreen::OnEnable();
    // Announcements made while the page was away are not heard: draw now.
    if (CurrentSection == SubscreenSubSection::NotSet && SO_CharacterParty && SO_CharacterParty->Value) {
        CurrentSection = SubscreenSubSection::CurrentHunt;
    }
    UpdateVisual();
}

void HuntOverlay::OnDisable() {
    SubMatrixScreen::OnDisable();
    listeners_.Disable();
}

void HuntOverlay::ToggleOverlays(engine::Node* visible) {
    const auto show = [visible](engine::Node* panel) {
        if (panel) {
            panel->SetActive(panel == visible);
        }
    };
    show(HuntCompletePrefab ? &HuntCompletePrefab->GetNode() : nullptr);
    show(ActiveHuntPrefab ? &ActiveHuntPrefab->GetNode() : nullptr);
    show(NoHuntsAvailablePrefab ? &NoHuntsAvailablePrefab->GetNode() : nullptr);
    show(HuntOptionsPrefab ? &HuntOptionsPrefab->GetNode() : nullptr);
    show(CollectionPrefab ? &CollectionPrefab->GetNode() : nullptr);
    show(HuntHistoryPrefab ? &HuntHistoryPrefab->GetNode() : nullptr);
}

void HuntOverlay::ShowSection(const char* itemName, engine::Node* panel, const char* subtitle) {
    AnalyticsManager::LogEvent("SectionView", cloud::ParameterNames::ItemName, itemName);
    ToggleOverlays(panel);
    SubHeaderTerm = subtitle;
}

void HuntOverlay::UpdateVisual() {
    HeaderTerm = "PageTitleHunt";
    const auto hunt = CurrentHuntOf(SO_CharacterParty);
    const auto node = [](const auto& handle) -> engine::Node* { return handle ? &handle->GetNode() : nullptr; };
    switch (CurrentSection) {
        case SubscreenSubSection::Collection:
            ShowSection("HUNT_Collection", node(CollectionPrefab), "PageSubTitleHuntCollection");
            if (CollectionPrefab) {
                CollectionPrefab->FilterCollection();
            }
            break;
        case SubscreenSubSection::HuntHistory:
            ShowSection("HUNT_HuntList", node(HuntHistoryPrefab), "PageSubTitleHuntHistory");
            if (HuntHistoryPrefab) {
                HuntHistoryPrefab->UpdateVisual();
            }
            break;
        case SubscreenSubSection::CurrentHunt:
            if (hunt && hunt->completed && !hunt->Redeemed) {
                AnalyticsManager::LogEvent("SectionView", cloud::ParameterNames::ItemName, "HUNT_Complete");
                ToggleOverlays(node(HuntCompletePrefab));
                if (HuntCompletePrefab) {
                    HuntCompletePrefab->OnCurrentHuntUpdated();
                }
                SubHeaderTerm = "PageSubTitleHuntComplete";
            } else if (hunt) {
                ShowSection("HUNT_ActiveHunt", node(ActiveHuntPrefab), "PageSubTitleCurrentHunt");
                if (ActiveHuntPrefab) {
                    ActiveHuntPrefab->UpdateVisual();
                }
            } else if (SO_HuntChoiceOptions && !SO_HuntChoiceOptions->Values()->empty()) {
                ShowSection("HUNT_Choose", node(HuntOptionsPrefab), "PageSubTitleHuntAvailable");
                if (HuntOptionsPrefab) {
                    HuntOptionsPrefab->UpdateVisual();
                }
            } else {
                ShowSection("HUNT_NoHunts", node(NoHuntsAvailablePrefab), "PageSubTitleHuntDefault");
                if (NoHuntsAvailablePrefab) {
                    NoHuntsAvailablePrefab->UpdateVisual();
                }
            }
            break;
        default:
            break;
    }
    // Its neighbours in the section share its header: it writes there only while it is the page shown.
    if (StandardHeaderScript* header = HeaderWidget.Get(); header && header->Shows(*this)) {
        ShowInHeader();
    }
}

std::string HuntOverlay::ShownPanel() const {
    for (const engine::Node* panel :
         {HuntCompletePrefab ? &HuntCompletePrefab->GetNode() : nullptr,
          ActiveHuntPrefab ? &ActiveHuntPrefab->GetNode() : nullptr,
          NoHuntsAvailablePrefab ? &NoHuntsAvailablePrefab->GetNode() : nullptr,
          HuntOptionsPrefab ? &HuntOptionsPrefab->GetNode() : nullptr,
          CollectionPrefab ? &CollectionPrefab->GetNode() : nullptr,
          HuntHistoryPrefab ? &HuntHistoryPrefab->GetNode() : nullptr}) {
        if (panel && panel->activeSelf()) {
            return panel->Name();
        }
    }
    return {};
}

void HuntOverlay::Select(SubscreenSubSection section) {
    Sound(SE_RequestPlayButtonTap);
    CurrentSection = section;
    UpdateVisual();
}

void HuntOverlay::OnHuntButtonSelected() {
    Select(SubscreenSubSection::CurrentHunt);
}

void HuntOverlay::OnHistoryButtonSelected() {
    Select(SubscreenSubSection::HuntHistory);
}

void HuntOverlay::OnCollectionButtonSelected() {
    Select(SubscreenSubSection::Collection);
}

void HuntOverlay::OnRequestSetSubscreenSubsection(SubscreenSubSection section) {
    if (std::find(AvailableSections.begin(), AvailableSections.end(), section) == AvailableSections.end()) {
        return;
    }
    CurrentSection = section;
    UpdateVisual();
}

void HuntOverlay::OnHuntOptionsUpdated() {
    if (CurrentSection == SubscreenSubSection::CurrentHunt) {
        UpdateVisual();
    }
}

void HuntOverlay::OnCurrentHuntUpdated() {
    if (CurrentSection == SubscreenSubSection::CurrentHunt) {
        UpdateVisualAfterFrame();
    }
}

void HuntOverlay::OnHuntCoreDataLoaded() {
    if (CurrentSection == SubscreenSubSection::NotSet) {
        CurrentSection = SubscreenSubSection::CurrentHunt;
    }
    if (CurrentSection == SubscreenSubSection::CurrentHunt) {
        UpdateVisualAfterFrame();
    }
}

void HuntOverlay::UpdateVisualAfterFrame() {
    StartRoutine([](HuntOverlay* self) -> engine::Routine {
        co_await engine::EndOfFrame{};
        self->UpdateVisual();
    }(this));
}

}  // namespace vr
