/*
 * Drives two views of the tower page: a header with renown and hunt counters, and a strip of
 * rewards the tower paid. Both register their listeners while binding, switch them on when shown
 * and off when hidden, and redraw on showing to catch up with what they missed. The header reads
 * the party and the tower settings, while the strip filters the shared reward history. The
 * builders put the nodes together; the header's is kept inactive until its texts and bindings are
 * in place.
 */
#include "tower/screens/TowerHeader.h"

#include "app/PageParts.h"
#include "characters/records/CharacterParty.h"
#include "common/VaultreachNumberFormatter.h"
#include "data/catalogue/records/VersionConfig.h"
#include "loot/records/RewardHistory.h"
#include "platform/engine/Node.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace vr {

namespace pp = page_parts;

void TowerHeader::Bind(engine::AssetBinder& b) {
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SE_RenownUpdated", SE_RenownUpdated);
    b.Field("SE_CurrentHuntUpdated", SE_CurrentHuntUpdated);
    b.Field("SE_PartyAndCharacterLoaded", SE_PartyAndCharacterLoaded);
    // Binding a second time must not add the listeners again, or one event would redraw the
    // counters twice.
    if (listeners_.Empty()) {
        listeners_.Add(&SE_RenownUpdated, [this] { OnRenownUpdated(); });
        listeners_.Add(&SE_CurrentHuntUpdated, [this] { OnCurrentHuntUpdated(); });
        // A newly loaded party can differ in both counts, so both are drawn again.
        listeners_.Add(&SE_PartyAndCharacterLoaded, [this] {
            OnRenownUpdated();
            OnCurrentHuntUpdated();
        });
    }
}

void TowerHeader::OnEnable() {
    listeners_.Enable();
    // Shown after the counts changed, it must not keep the old ones.
    OnRenownUpdated();
    OnCurrentHuntUpdated();
}

void TowerHeader::OnDisable() {
    listeners_.Disable();
}

void TowerHeader::OnRenownUpdated() {
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    ui::Text* text = RenownText.Get();
    // Without a party, a text or the settings, the counter keeps its last text and visibility.
    if (!party || !text || !SO_VersionConfig || !SO_VersionConfig->Value) {
        return;
    }
    const std::int32_t required = SO_VersionConfig->Value->TowerConfig.RenownRequired;
    // A tower that asks for no renown shows no renown counter: "x/0" would tell the player nothing.
    text->GetNode().Parent()->Parent()->SetActive(required >= 1);
    // The renown is not capped at the requirement, so a party past the goal shows a first number
    // larger than the second.
    text->SetText(VaultreachNumberFormatter::Instance().cachedIntFormatter().Format(party->Renown, 5, false) + "/" +
                  std::to_string(required));
}

void TowerHeader::OnCurrentHuntUpdated() {
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    ui::Text* text = HuntsText.Get();
    if (!party || !text || !SO_VersionConfig || !SO_VersionConfig->Value) {
        return;
    }
    const std::int32_t required = SO_VersionConfig->Value->TowerConfig.CompletedHuntsRequired;
    // Two steps up from the text lead past ValueRect to the node that holds label and value, so
    // the whole counter is hidden or shown. A requirement of 0 or less hides it.
    text->GetNode().Parent()->Parent()->SetActive(required >= 1);
    // Counts the entries of the list: 3 finished hunts with 5 asked for read "3/5".
    text->SetText(std::to_string(party->huntsCompleted.size()) + "/" + std::to_string(required));
}

void CurrentTowerRewards::Bind(engine::AssetBinder& b) {
    b.Field("SE_RewardHistoryUpdated", SE_RewardHistoryUpdated);
    b.Field("SO_RewardHistory", SO_RewardHistory);
    if (listeners_.Empty()) {
        listeners_.Add(&SE_RewardHistoryUpdated, [this] { OnRewardsHistoryUpdated(); });
    }
}

void CurrentTowerRewards::OnEnable() {
    listeners_.Enable();
    OnRewardsHistoryUpdated();
}

void CurrentTowerRewards::OnDisable() {
    listeners_.Disable();
}

// Serves as the filter for SyncRewardStrip. A new kind of tower drop source stays out of the strip
// until it is added here.
bool CurrentTowerRewards::IsTowerReward(const RewardHistoryItem& record) {
    return record.Source == DropSource::TowerChest || record.Source == DropSource::TowerEncounter ||
           record.Source == DropSource::TowerLanding;
}

// Hands over the whole history on each update instead of the latest record, so updates missed
// while hidden are made good by one call.
void CurrentTowerRewards::OnRewardsHistoryUpdated() {
    engine::Node* container = RewardsContainer.Get();
    if (!container || !SO_RewardHistory) {
        return;
    }
    SyncRewardStrip(*container, SO_RewardHistory->Value()->historyItems, IsTowerReward, RewardHistoryPrefab);
}

TowerHeader& BuildTowerHeader(engine::Node& parent, const engine::AssetBinder& binder) {
    engine::Node& root = parent.AddChild("TowerHeader");
    const bool wasActive = root.activeSelf();
    // Held inactive so that OnEnable does not draw before the two texts exist and the data is
    // bound.
    root.SetActive(false);
    root.AddComponent<ui::RectTransform>().Stretch();
    auto& header = root.AddComponent<TowerHeader>();
    // Builds one counter 240 wide: the label takes 0 to 130 and the value 140 to 240. The depth
    // matters, because the update methods climb two parents from the returned text to reach the
    // node they hide.
    const auto counter = [&root](const char* name, const char* term, float left) {
        engine::Node& half = root.AddChild(name);
        pp::PlaceTopLeft(half, left, 0.0f, 240.0f, 36.0f);
        engine::Node& label = half.AddChild("LabelRect");
        pp::PlaceTopLeft(label, 0.0f, 0.0f, 130.0f, 36.0f);
        pp::AddTermText(label, "Label", term, 18.0f, ui::TextAlign::MiddleRight);
        engine::Node& value = half.AddChild("ValueRect");
        pp::PlaceTopLeft(value, 140.0f, 0.0f, 100.0f, 36.0f);
        return engine::Handle<ui::Text>(&pp::AddText(value, "Text", 18.0f, ui::TextAlign::MiddleLeft));
    };
    header.RenownText = counter("RenownCounter", "Renown", 0.0f);
    // Starts at 252, which leaves 12 units after the first counter's 240.
    header.HuntsText = counter("HuntsCounter", "PageTitleHunt", 252.0f);
    pp::BindAs(header, binder);
    // Comes after BindAs, so a header that was active draws with its data at hand.
    root.SetActive(wasActive);
    return header;
}

CurrentTowerRewards& BuildCurrentTowerRewards(engine::Node& parent, const engine::AssetBinder& binder,
                                              std::shared_ptr<const RewardDetailModals> detailModals) {
    // The modals pointer arrives by value and is moved on, so this function keeps no share in it.
    return BuildRewardStrip<CurrentTowerRewards>(parent, "CurrentTowerRewards", binder, std::move(detailModals), 64.0f);
}

}  // namespace vr
