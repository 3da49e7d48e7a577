// The collection section of the hunt page and its headers.

#include "app/PageParts.h"
#include "characters/records/CharacterParty.h"
#include "common/AnalyticsManager.h"
#include "hunts/records/Collectible.h"
#include "hunts/records/InstancedCollectible.h"
#include "hunts/records/MotivationHelpers.h"
#include "hunts/screens/HuntOverlay.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"

#include <fmt/format.h>

#include <algorithm>

namespace vr {

namespace pp = page_parts;

namespace {

// Five cells of 98 units fill a row. AddButton shifts each by 6 and makes it 6 narrower, so the
// last one runs from 398 to 490.
constexpr int kColumns = 5;
constexpr float kCellWidth = 98.0f;
constexpr float kCellHeight = 88.0f;
// The sections of the Specials view follow this order. None is left out, so a prize without a
// motivation gets no section there, although totalCollectibles counts it.
constexpr Motivation kMotivations[] = {Motivation::Honor,     Motivation::Justice, Motivation::Glory,
                                       Motivation::Adventure, Motivation::Revenge, Motivation::Plunder,
                                       Motivation::Blood};

// Serves collectibles and prizes alike, since both counters carry a KeyId. Null entries are
// skipped, the first match wins, and an id without a counter gives null. The search is linear and
// runs once for each button or counted entry.
template <class Counter>
std::shared_ptr<Counter> CounterOf(const std::vector<std::shared_ptr<Counter>>& counters,
                                   const std::string& id) {
    for (const auto& counter : counters) {
        if (counter && counter->KeyId == id) {
            return counter;
        }
    }
    return nullptr;
}

// A counter alone is not enough: it can exist at 0 before the first find, and such an entry does
// not count as held.
template <class Counter>
bool Held(const std::vector<std::shared_ptr<Counter>>& counters, const std::string& id) {
    const auto counter = CounterOf(counters, id);
    return counter && counter->QuantityFound > 0;
}

// Returns an owning pointer, so the party stays alive for the whole draw even if the variable is
// given another one meanwhile.
std::shared_ptr<CharacterParty> PartyOf(const CharacterPartyVariable* party) {
    return party ? party->Value : nullptr;
}

}  // namespace

// ---- headers ----

void CollectionCountHeader::Bind(engine::AssetBinder& b) {
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SE_InstancedCollectibleUpdated", SE_InstancedCollectibleUpdated);
}

// Any collectible's update recounts the header, without checking whether it concerns this one. The
// handler is added once and reused at later enables.
void CollectionCountHeader::OnEnable() {
    if (listeners_.Empty()) {
        listeners_.Add(&SE_InstancedCollectibleUpdated,
                       [this](const std::shared_ptr<InstancedCollectible>&) { UpdateVisual(); });
    }
    listeners_.Enable();
}

void CollectionCountHeader::OnDisable() {
    listeners_.Disable();
}

// X is the number of the set's entries found at least once, and Y is the size of the set. With
// five entries, three found and one held at 0, the header reads 3 of 5. Set must be assigned
// before the first draw.
void CollectionSetHeader::UpdateVisual() {
    const auto party = PartyOf(SO_CharacterParty);
    ui::LocalizedText* params = ParamsManager.Get();
    if (!Set || !party || !params) {
        return;
    }
    const auto held =
        std::count_if(Set->Collectibles.begin(), Set->Collectibles.end(),
                      [&party](const auto& c) { return c && Held(party->acquiredCollectibles, c->keyId); });
    params->SetParameter("SetName", HuntTermText(Set->DisplayNameKey));
    params->SetParameter("X", std::to_string(held));
    params->SetParameter("Y", std::to_string(Set->Collectibles.size()));
}

void CollectionMotivationHeader::Bind(engine::AssetBinder& b) {
    // The base class binds the party and the update event that every count header needs, so this
    // call has to stay.
    CollectionCountHeader::Bind(b);
    b.Field("SO_MotivationCollectibles", SO_MotivationCollectibles);
}

void CollectionMotivationHeader::UpdateVisual() {
    const auto party = PartyOf(SO_CharacterParty);
    ui::LocalizedText* params = ParamsManager.Get();
    if (!party || !params) {
        return;
    }
    // Both numbers are taken in one pass over the catalogue: all counts the prizes of this
    // motivation, held those among them the party has won at least once. Without a catalogue the
    // header shows 0 and 0.
    std::size_t all = 0;
    std::size_t held = 0;
    if (SO_MotivationCollectibles) {
        for (const auto& prize : *SO_MotivationCollectibles->Values()) {
            if (prize && prize->Motivation == Motivation) {
                ++all;
                held += Held(party->acquiredHuntRewards, prize->keyId) ? 1 : 0;
            }
        }
    }
    params->SetParameter("MotivationName", MotivationHelpers::LocalizedString(Motivation));
    params->SetParameter("X", std::to_string(held));
    params->SetParameter("Y", std::to_string(all));
}

// ---- the section ----

void CollectionWidget::Bind(engine::AssetBinder& b) {
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_AvailableCollectibles", SO_AvailableCollectibles);
    b.Field("SO_MotivationCollectibles", SO_MotivationCollectibles);
    b.Field("SO_CollectibleSets", SO_CollectibleSets);
    b.Field("SE_NewCollectibleReceived", SE_NewCollectibleReceived);
    b.Field("SE_InstancedCollectibleUpdated", SE_InstancedCollectibleUpdated);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
    b.Field("SO_DebugShowCollectibles", SO_DebugShowCollectibles);
}

// A newly received collectible rebuilds the section under every filter, while an update of a
// counter does so only under Have. The handlers are added once and then switched on and off with
// the widget.
void CollectionWidget::OnEnable() {
    if (listeners_.Empty()) {
        listeners_.Add(&SE_NewCollectibleReceived, [this] { OnNewCollectibleReceived(); });
        // A first find of a hunt's requirement is announced as an update of
        // its counter at 0: the Have grid must gain its button too.
        listeners_.Add(&SE_InstancedCollectibleUpdated, [this](const std::shared_ptr<InstancedCollectible>&) {
            // The Sets view already has a button for each entry, and its buttons and headers take
            // in the update themselves.
            if (CurrentFilter == CollectionFilter::Have) {
                RebuildAfterFrame();
            }
        });
    }
    listeners_.Enable();
}

void CollectionWidget::OnDisable() {
    listeners_.Disable();
    // A routine that is still waiting finds the flag cleared and leaves the rows alone. Left set,
    // the flag would also turn away every later rebuild if that routine never finished.
    rebuildPending_ = false;
}

// Adds the sizes of the two catalogues; one that is not bound adds nothing.
std::int32_t CollectionWidget::totalCollectibles() const {
    std::size_t total = 0;
    if (SO_AvailableCollectibles) {
        total += SO_AvailableCollectibles->Values()->size();
    }
    if (SO_MotivationCollectibles) {
        total += SO_MotivationCollectibles->Values()->size();
    }
    return static_cast<std::int32_t>(total);
}

void CollectionWidget::SetTitle() {
    const auto party = PartyOf(SO_CharacterParty);
    if (!TitleParams || !party) {
        return;
    }
    TitleParams->SetParameter("Y", std::to_string(totalCollectibles()));
    TitleParams->SetParameter(
        "X", std::to_string(party->acquiredCollectibles.size() + party->acquiredHuntRewards.size()));
}

// The filter is stored before the rebuild, because FilterCollection reads it for both the button
// colours and the rows. Tapping the filter already chosen builds the rows anew.
void CollectionWidget::Select(CollectionFilter filter) {
    if (SE_RequestPlayButtonTap) {
        SE_RequestPlayButtonTap->Raise();
    }
    CurrentFilter = filter;
    FilterCollection();
}

void CollectionWidget::OnHaveButtonSelected() {
    Select(CollectionFilter::Have);
}

void CollectionWidget::OnSetsButtonSelected() {
    Select(CollectionFilter::Sets);
}

void CollectionWidget::OnExclusiveButtonSelected() {
    Select(CollectionFilter::Specials);
}

// The rows are rebuilt because base entries are given to the buttons only while they are made. As
// long as the developer panel's switch is on, FilterCollection sets the flag again, so turning it
// off here has no effect.
void CollectionWidget::OnToggleDebugShowIcons() {
    debugShowIcons = !debugShowIcons;
    FilterCollection();
}

void CollectionWidget::OnNewCollectibleReceived() {
    RebuildAfterFrame();
}

// However many announcements one frame brings, a single rebuild follows: the first sets the flag
// and the others return at once.
void CollectionWidget::RebuildAfterFrame() {
    // The rebuilt rows listen to the very announcement being raised.
    if (rebuildPending_) {
        return;
    }
    rebuildPending_ = true;
    // The widget is passed as a parameter and not captured. A coroutine keeps copies of its
    // parameters across the wait, whereas captures live in the lambda, a temporary that is gone
    // when the routine resumes.
    StartRoutine([](CollectionWidget* self) -> engine::Routine {
        co_await engine::EndOfFrame{};
        // Asked again after the wait, since the widget may have been disabled in between. If it
        // was disabled and enabled again within the frame, two routines may be waiting, and the
        // first to resume uses up the flag.
        if (self->rebuildPending_) {
            self->rebuildPending_ = false;
            self->FilterCollection();
        }
    }(this));
}

// Draws the whole section anew: the title, the filter buttons, then the rows of the current
// filter. Without a party it returns before touching anything, so the earlier rows stay.
void CollectionWidget::FilterCollection() {
    const auto party = PartyOf(SO_CharacterParty);
    if (!party) {
        return;
    }
    // The developer panel's switch turns the view on for good.
    if (SO_DebugShowCollectibles && SO_DebugShowCollectibles->Value) {
        debugShowIcons = true;
    }
    SetTitle();
    // The position in FilterButtons is compared with the numeric value of the filter, so the
    // buttons must be stored in the order of the CollectionFilter values.
    for (std::size_t i = 0; i < FilterButtons.size(); ++i) {
        if (ui::Image* button = FilterButtons[i].Get()) {
            button->color = static_cast<std::size_t>(CurrentFilter) == i
                                ? pp::kButtonColour
                                : ui::Color{0.24f, 0.26f, 0.34f, 1.0f};
        }
    }
    ClearHuntRows(CollectionVert);
    // Grid, Header and the Fill methods use CollectionVert without testing it, so this check
    // protects them all.
    if (!CollectionVert) {
        return;
    }
    switch (CurrentFilter) {
        case CollectionFilter::Have:
            AnalyticsManager::LogEvent("SectionView", cloud::ParameterNames::ItemName,
                                       "HUNT_Collection_Have");
            FillHave(*party);
            break;
        case CollectionFilter::Sets:
            AnalyticsManager::LogEvent("SectionView", cloud::ParameterNames::ItemName,
                                       "HUNT_Collection_Sets");
            FillSets(*party);
            break;
        case CollectionFilter::Specials:
            AnalyticsManager::LogEvent("SectionView", cloud::ParameterNames::ItemName,
                                       "HUNT_Collection_Specials");
            FillSpecials(*party);
            break;
    }
}

// The height is fixed here from the number of cells, so the caller must know that number
// beforehand. Rows are rounded up: 7 cells give (7 + 4) / 5 = 2 rows, or 176 units. An empty grid
// still takes one row of 88.
engine::Node& CollectionWidget::Grid(const std::string& name, std::size_t cells) {
    const auto rows = std::max<std::size_t>(1, (cells + kColumns - 1) / kColumns);
    return pp::AddColumnRow(*CollectionVert, name, kCellHeight * static_cast<float>(rows));
}

// The index gives the place, row by row. Index 7 lands in column 2 of row 1, at 6 + 2 * 98 = 202
// from the left and 88 from the top. The caller still has to set the button's source and call
// UpdateVisual, and must expect null when there is no prefab.
CollectibleButtonWidget* CollectionWidget::AddButton(engine::Node& grid, std::size_t index,
                                                     const std::string& keyId) {
    if (!CollectiblePrefab) {
        return nullptr;
    }
    engine::Node& cell = grid.AddChild(keyId);
    pp::PlaceTopLeft(cell, 6.0f + static_cast<float>(index % kColumns) * kCellWidth,
                     static_cast<float>(index / kColumns) * kCellHeight, kCellWidth - 6.0f,
                     kCellHeight - 4.0f);
    CollectibleButtonWidget& button = CollectiblePrefab(cell);
    // Set even when no counter is held, since the button uses it to recognise the update of its
    // first find.
    button.KeyId = keyId;
    return &button;
}

template <class H>
H& CollectionWidget::Header(const std::string& name, const std::string& term) {
    engine::Node& row = pp::AddColumnRow(*CollectionVert, name, 30.0f);
    // The row is off while the header is set up, so it does not begin listening before
    // HeaderPrefab has filled it. The caller gives it its set or motivation, switches the row on
    // and then draws it.
    row.SetActive(false);
    H& header = row.AddComponent<H>();
    if (HeaderPrefab) {
        HeaderPrefab(row, header, term);
    }
    return header;
}

void CollectionWidget::FillHave(const CharacterParty& party) {
    if (party.acquiredCollectibles.empty()) {
        engine::Node& row = pp::AddColumnRow(*CollectionVert, "NoAcquiredCollectibles", 90.0f);
        auto& text = pp::AddTermText(row, "Text", "HNT/HNT_NoCollectibles", 18.0f);
        text.GetNode().GetComponent<ui::Text>()->wrap = true;
        return;
    }
    engine::Node& header = pp::AddColumnRow(*CollectionVert, "HaveHeader", 30.0f);
    pp::AddTermText(header, "Text", "HNT/HNT_HaveHeader", 18.0f, ui::TextAlign::MiddleLeft);
    // Counters still at 0 are left out before the grid is made, because its height depends on how
    // many cells it will hold.
    std::vector<std::shared_ptr<InstancedCollectible>> found;
    for (const auto& counter : party.acquiredCollectibles) {
        if (counter && counter->QuantityFound > 0) {
            found.push_back(counter);
        }
    }
    // One index runs through both loops, so the prizes follow the collectibles without a gap.
    std::size_t index = 0;
    engine::Node& grid = Grid("HaveGrid", found.size() + party.acquiredHuntRewards.size());
    for (const auto& counter : found) {
        if (CollectibleButtonWidget* button = AddButton(grid, index++, counter->KeyId)) {
            button->Item = counter;
            button->UpdateVisual();
        }
    }
    // Prizes are listed whatever their count, unlike the collectibles above.
    for (const auto& prize : party.acquiredHuntRewards) {
        if (!prize) {
            continue;
        }
        if (CollectibleButtonWidget* button = AddButton(grid, index++, prize->KeyId)) {
            button->Prize = prize;
            button->UpdateVisual();
        }
    }
}

void CollectionWidget::FillSets(const CharacterParty& party) {
    if (!SO_CollectibleSets) {
        return;
    }
    for (const auto& set : *SO_CollectibleSets->Values()) {
        if (!set) {
            continue;
        }
        auto& header = Header<CollectionSetHeader>("SetHeader " + set->KeyId, "HNT/HNT_SetHeader");
        // The set goes in before the row is switched on, so an update heard from then on already
        // finds it.
        header.Set = set;
        header.GetNode().SetActive(true);
        header.UpdateVisual();
        engine::Node& grid = Grid("SetGrid " + set->KeyId, set->Collectibles.size());
        std::size_t index = 0;
        for (const auto& collectible : set->Collectibles) {
            if (!collectible) {
                continue;
            }
            CollectibleButtonWidget* button = AddButton(grid, index++, collectible->keyId);
            if (!button) {
                continue;
            }
            // Null when the party has no counter for this entry; the button then shows the unknown
            // picture and cannot be pressed. A counter at 0 shows the entry's own icon in grey.
            button->Item = CounterOf(party.acquiredCollectibles, collectible->keyId);
            // The developer's view names entries the party has no counter for. A held counter
            // comes first, so BaseItem is set only without one.
            if (!button->Item && debugShowIcons) {
                button->BaseItem = collectible;
            }
            button->UpdateVisual();
        }
    }
}

// Each motivation gets a header and a grid even when the catalogue has no prize for it; the header
// then reads 0 of 0 above one empty row.
void CollectionWidget::FillSpecials(const CharacterParty& party) {
    for (const Motivation motivation : kMotivations) {
        auto& header = Header<CollectionMotivationHeader>(
            fmt::format("MotivationHeader {0}", static_cast<int>(motivation)), "HNT/HNT_MotivationHeader");
        header.Motivation = motivation;
        header.GetNode().SetActive(true);
        header.UpdateVisual();
        // The matching prizes are gathered first, as the grid needs their number to set its
        // height.
        std::vector<std::shared_ptr<MotivationCollectible>> prizes;
        if (SO_MotivationCollectibles) {
            for (const auto& prize : *SO_MotivationCollectibles->Values()) {
                if (prize && prize->Motivation == motivation) {
                    prizes.push_back(prize);
                }
            }
        }
        engine::Node& grid =
            Grid(fmt::format("MotivationGrid {0}", static_cast<int>(motivation)), prizes.size());
        std::size_t index = 0;
        for (const auto& prize : prizes) {
            CollectibleButtonWidget* button = AddButton(grid, index++, prize->keyId);
            if (!button) {
                continue;
            }
            button->Prize = CounterOf(party.acquiredHuntRewards, prize->keyId);
            // The counter is shared with the party, so this link lasts beyond the button. Without
            // it HasDefinition would be false, and a prize the party has won would appear as
            // unknown and could not be pressed.
            if (button->Prize && !button->Prize->Collectible) {
                button->Prize->Collectible = prize;
            }
            // As in the sets, the catalogue entry stands in only when no counter is held and the
            // developer's view is on.
            if (!button->Prize && debugShowIcons) {
                button->BasePrize = prize;
            }
            button->UpdateVisual();
        }
    }
}

}  // namespace vr
