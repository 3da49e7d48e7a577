/*
 * Cycles the amount that one tap allocates and keeps the player settings, the shared selection and
 * the button label in step. A tap looks up the current amount in the percent or numerical cycle,
 * stores the next one in the settings, copies it to the selection, raises the matching change
 * event and then refreshes the label. The label is drawn from the settings and not from the
 * selection, which is why enabling the button and a settings update both lead to the same refresh.
 */
#include "progression/screens/ResourceAmountSelector.h"

#include "app/records/VaultreachPlayerSettings.h"
#include "common/AnalyticsManager.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "progression/ResourceInfoVariable.h"
#include "progression/screens/ScreenParts.h"

#include <array>
#include <cstddef>

namespace vr {

namespace {

// One choice of a cycle: its value, the term the button shows and its name in the analytics.
template <class E>
struct Choice {
    E value;
    const char* term;
    const char* name;
};

// The order of the entries is the order in which taps step through them. Max has to stay last,
// because IndexOf falls back to the last entry for a value it does not find.
constexpr std::array<Choice<ResourceAmountType>, 4> kPercentCycle{{
    {ResourceAmountType::One, "PRG/PRG_AllocOne", "One"},
    {ResourceAmountType::TenPercent, "PRG/PRG_AllocTenPercent", "TenPercent"},
    {ResourceAmountType::FiftyPercent, "PRG/PRG_AllocFiftyPercent", "FiftyPercent"},
    {ResourceAmountType::Max, "PRG/PRG_AllocMax", "Max"},
}};

constexpr std::array<Choice<NumericalResourceAmountType>, 5> kNumericalCycle{{
    {NumericalResourceAmountType::One, "PRG/PRG_AllocOne", "One"},
    {NumericalResourceAmountType::Ten, "PRG/PRG_AllocTen", "Ten"},
    {NumericalResourceAmountType::Fifty, "PRG/PRG_AllocFifty", "Fifty"},
    {NumericalResourceAmountType::Hundred, "PRG/PRG_AllocHundred", "Hundred"},
    {NumericalResourceAmountType::Max, "PRG/PRG_AllocMax", "Max"},
}};

// The place of `value` in the cycle; a value outside it reads as the last (Max).
template <class E, std::size_t N>
std::size_t IndexOf(const std::array<Choice<E>, N>& cycle, E value) {
    for (std::size_t i = 0; i < N; ++i) {
        if (cycle[i].value == value) {
            return i;
        }
    }
    return N - 1;
}

template <class E, std::size_t N>
const Choice<E>& Next(const std::array<Choice<E>, N>& cycle, E value) {
    // The modulo wraps the end round to the start: in the percent cycle FiftyPercent is index 2
    // and leads to 3, Max, while Max leads to 4 % 4 = 0, One. An unknown value reads as Max, so
    // its next step is One too. The reference stays valid because the cycles are constants with
    // static lifetime.
    return cycle[(IndexOf(cycle, value) + 1) % N];
}

}  // namespace

void ResourceAmountSelector::Bind(engine::AssetBinder& b) {
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
    b.Field("SelectedResourceAmount", SelectedResourceAmount);
    b.Field("SO_PlayerSettings", SO_PlayerSettings);
    b.Field("SE_PlayerSettingsUpdated", SE_PlayerSettingsUpdated);
    b.Field("SE_ChangeResourceAllocAmount", SE_ChangeResourceAllocAmount);
    b.Field("SE_ChangeNumericalResourceAllocAmount", SE_ChangeNumericalResourceAllocAmount);
    b.Field("ResourceChangedEvent", ResourceChangedEvent);
}

void ResourceAmountSelector::OnEnable() {
    settingsUpdated_.Listen<&ResourceAmountSelector::OnPlayerSettingsUpdated>(this, SE_PlayerSettingsUpdated);
    // The button does not listen while disabled, so it redraws here to catch up with settings
    // changed in the meantime.
    SetResourceButtonInfo();
}

void ResourceAmountSelector::OnDisable() {
    // Must name the same method and event as the Listen call in OnEnable.
    settingsUpdated_.Stop<&ResourceAmountSelector::OnPlayerSettingsUpdated>(this, SE_PlayerSettingsUpdated);
}

void ResourceAmountSelector::SetResourceButtonInfo() {
    const auto settings = SO_PlayerSettings ? SO_PlayerSettings->Value : nullptr;
    ui::LocalizedText* text = ResourceAmountText.Get();
    // With no settings, no label or another allocation type, the text keeps the term it had.
    if (settings && text) {
        if (settings->ResourceAllocationType == ResourceAllocationType::Percent) {
            text->SetTerm(kPercentCycle[IndexOf(kPercentCycle, settings->ResourceAllocationAmount)].term);
        } else if (settings->ResourceAllocationType == ResourceAllocationType::Numerical) {
            text->SetTerm(kNumericalCycle[IndexOf(kNumericalCycle, settings->NumericalResourceAllocAmount)].term);
        }
    }
    // Raised on each refresh, even when the label could not be updated, so listeners hear about
    // enabling and settings updates as well as taps.
    if (ResourceChangedEvent) {
        ResourceChangedEvent->Raise();
    }
}

void ResourceAmountSelector::OnResourceButtonClicked() {
    // Raised before the settings are checked, so a tap is announced even when there is nothing to
    // change.
    if (SE_RequestPlayButtonTap) {
        SE_RequestPlayButtonTap->Raise();
    }
    const auto settings = SO_PlayerSettings ? SO_PlayerSettings->Value : nullptr;
    if (!settings) {
        return;
    }
    std::string chosen;
    // Only the amount of the active allocation type moves on; the other type keeps its place in
    // its own cycle.
    switch (settings->ResourceAllocationType) {
        case ResourceAllocationType::Percent: {
            const auto& next = Next(kPercentCycle, settings->ResourceAllocationAmount);
            // Settings and selection are written before the event below, so a listener that reads
            // either one finds the new amount.
            settings->ResourceAllocationAmount = next.value;
            if (SelectedResourceAmount) {
                SelectedResourceAmount->CurrentSelection = settings->ResourceAllocationAmount;
            }
            if (SE_ChangeResourceAllocAmount) {
                SE_ChangeResourceAllocAmount->Raise(settings->ResourceAllocationAmount);
            }
            chosen = next.name;
            break;
        }
        case ResourceAllocationType::Numerical: {
            const auto& next = Next(kNumericalCycle, settings->NumericalResourceAllocAmount);
            settings->NumericalResourceAllocAmount = next.value;
            if (SelectedResourceAmount) {
                // Numerical amounts have their own field in the selection, so the percent choice
                // stored beside it is left alone.
                SelectedResourceAmount->CurrentNumericalSelection = settings->NumericalResourceAllocAmount;
            }
            if (SE_ChangeNumericalResourceAllocAmount) {
                SE_ChangeNumericalResourceAllocAmount->Raise(settings->NumericalResourceAllocAmount);
            }
            chosen = next.name;
            break;
        }
        default:
            // Another type has no cycle: nothing is changed or logged, but the refresh still
            // raises ResourceChangedEvent.
            SetResourceButtonInfo();
            return;
    }
    // Logs the fixed name from the table and not the displayed term, so the reported value does
    // not vary with the language.
    AnalyticsManager::LogEvent("ButtonSelect",
                               {AnalyticsParameter(std::string(cloud::ParameterNames::ItemName), "ResourceAllocationAmount"),
                                AnalyticsParameter(std::string(cloud::ParameterNames::Value), chosen)});
    SetResourceButtonInfo();
}

ResourceAmountSelector& BuildResourceAmountSelector(engine::Node& parent, const engine::AssetBinder& binder) {
    engine::Node& node = parent.AddChild("ResourceAmountSelector");
    // Built switched off, so its listener registers with every field bound.
    node.SetActive(false);
    node.AddComponent<ui::RectTransform>().Stretch();
    auto& selector = node.AddComponent<ResourceAmountSelector>();
    ui::Button& button = progression_parts::MakeButton(
        node, "PRG/PRG_AllocOne", 20.0f, [s = engine::Handle<ResourceAmountSelector>(selector)] {
            if (s) {
                s->OnResourceButtonClicked();
            }
        });
    (void)button;
    engine::Node* label = node.Find("Label");
    // MakeButton gave the label the One term, which stands until the first refresh after
    // activation. A missing label leaves an empty handle, and SetResourceButtonInfo copes with
    // that.
    selector.ResourceAmountText =
        engine::Handle<ui::LocalizedText>(label ? label->GetComponent<ui::LocalizedText>() : nullptr);
    engine::AssetBinder own = binder.ForComponent(selector.TypeName());
    selector.Bind(own);
    node.SetActive(true);
    return selector;
}

}  // namespace vr
