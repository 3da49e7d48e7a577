#pragma once

// The hunt page: one of three sections (the current hunt, the history, the
// collection); the current-hunt section shows the complete, active, options
// or no-hunts panel from the party's hunt state. The views change nothing
// themselves: they raise the begin and redeem requests the hunt manager
// carries out.

#include "app/navigation/EventHook.h"
#include "app/navigation/SubMatrixScreen.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/TypedEvents.h"
#include "framework/ListenerTable.h"
#include "framework/Variables.h"
#include "hunts/records/Hunt.h"
#include "hunts/records/InstancedHunt.h"
#include "hunts/records/MotivationCollectible.h"
#include "hunts/screens/CollectibleViews.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Graphic.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vr::engine {
class AssetBinder;
class Node;
}  // namespace vr::engine

namespace vr::ui {
class Image;
class LocalizedText;
class Text;
}  // namespace vr::ui

namespace vr {

struct NavigationBuildOptions;
struct CharacterParty;
struct CollectibleSet;
struct InstancedCollectible;
enum class SubscreenSubSection : int;

using GameEventOfInstancedCollectibleView = GameEventOfT<std::shared_ptr<InstancedCollectible>>;

// The term's text in the current language; empty for no term.
std::string HuntTermText(const std::string& term);
// Takes every row out of a list at once (destroyed at the end of the frame).
void ClearHuntRows(const engine::Handle<engine::Node>& container);

// A duration in the short general form ("1:2:03:04", "0:05:00").
std::string ShortDuration(std::int64_t seconds);

// A hunt's colour of progress: white below the needed count, gold from it.
ui::Color HuntProgressColour(std::int32_t found, std::int32_t needed);

class HuntInfoWidget : public engine::Component {
public:
    std::string TypeName() const override { return "HuntInfoWidget"; }
    void Bind(engine::AssetBinder& binder) override;

    std::shared_ptr<vr::Hunt> Hunt;
    engine::Handle<ui::LocalizedText> TitleLocalize;
    engine::Handle<ui::LocalizedText> DescParams;
    engine::Handle<ui::Image> HuntIcon;
    GameEventOfT<std::string>* SE_RequestBeginHunt = nullptr;

    void UpdateVisual();
    void OnHuntButtonSelected();
};

class HuntOptionsWidget : public engine::Component {
public:
    std::string TypeName() const override { return "HuntOptionsWidget"; }
    void Bind(engine::AssetBinder& binder) override;

    engine::Handle<ui::LocalizedText> DescriptionParams;
    engine::Handle<engine::Node> ChoicesVert;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    HuntListVariable* SO_HuntChoiceOptions = nullptr;
    std::function<HuntInfoWidget&(engine::Node& parent)> HuntInfoPrefab;

    void UpdateVisual();
};

class HuntCollectibleWidget : public engine::Component {
public:
    std::string TypeName() const override { return "HuntCollectibleWidget"; }
    void Bind(engine::AssetBinder& binder) override;

    std::shared_ptr<InstancedHuntCollectible> Collectible;
    engine::Handle<ui::Image> Icon;
    engine::Handle<ui::Text> ProgressText;
    engine::Handle<ui::Text> NameText;
    GameEventOfInstancedCollectibleView* SE_InstancedCollectibleUpdated = nullptr;
    ModalTemplate<CollectiblePopupScript> CollectiblePopupPrefab;
    GameEventOfIModalViewBool* SE_AddModalViewStack = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;

    void UpdateVisual();
    // A tap on the slot: the collectible's detail popup.
    void OnItemButtonSelected();
    const std::string& currentAssetName() const { return currentAssetName_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnInstancedCollectibleUpdated(const std::shared_ptr<InstancedCollectible>& item);
    std::string currentAssetName_;
    ListenerTable listeners_;
};

class ActiveHuntWidget : public engine::Component {
public:
    std::string TypeName() const override { return "ActiveHuntWidget"; }
    void Bind(engine::AssetBinder& binder) override;

    CharacterPartyVariable* SO_CharacterParty = nullptr;
    engine::Handle<ui::Text> TitleText;
    engine::Handle<ui::Text> DescText;
    std::vector<engine::Handle<HuntCollectibleWidget>> CollectibleWidgets;
    GameEvent* SE_CurrentHuntUpdated = nullptr;

    void UpdateVisual();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    ListenerTable listeners_;
};

class HuntCompleteWidget : public engine::Component {
public:
    std::string TypeName() const override { return "HuntCompleteWidget"; }
    void Bind(engine::AssetBinder& binder) override;

    CharacterPartyVariable* SO_CharacterParty = nullptr;
    engine::Handle<engine::Node> RewardsContainer;
    engine::Handle<ui::LocalizedText> TitleParams;
    engine::Handle<ui::LocalizedText> SummaryParams;
    GameEvent* SE_CurrentHuntUpdated = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    GameEvent* SE_RedeemHuntRewards = nullptr;

    void OnCurrentHuntUpdated();
    void UpdateVisual() { OnCurrentHuntUpdated(); }
    void CollectButtonSelected();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    ListenerTable listeners_;
};

class NoHuntsAvailableWidget : public engine::Component {
public:
    std::string TypeName() const override { return "NoHuntsAvailableWidget"; }
    void Bind(engine::AssetBinder& binder) override;

    engine::Handle<ui::LocalizedText> NoHuntLocalize;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    VersionConfigVariable* SO_VersionConfig = nullptr;

    void UpdateVisual();
};

// The history section: one row per hunt the party may ever run.
class HuntHistoryWidget : public engine::Component {
public:
    std::string TypeName() const override { return "HuntHistoryWidget"; }
    void Bind(engine::AssetBinder& binder) override;

    engine::Handle<ui::LocalizedText> TitleParams;
    engine::Handle<engine::Node> HistoryVert;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    VersionConfigVariable* SO_VersionConfig = nullptr;
    GameEvent* SE_CurrentHuntUpdated = nullptr;

    void UpdateVisual();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    ListenerTable listeners_;
};

// The header of one set or one motivation in the collection: its name and
// how many of its collectibles the party holds; it follows every find.
class CollectionCountHeader : public engine::Component {
public:
    void Bind(engine::AssetBinder& binder) override;

    CharacterPartyVariable* SO_CharacterParty = nullptr;
    GameEventOfInstancedCollectibleView* SE_InstancedCollectibleUpdated = nullptr;
    engine::Handle<ui::LocalizedText> ParamsManager;

    virtual void UpdateVisual() = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    ListenerTable listeners_;
};

class CollectionSetHeader : public CollectionCountHeader {
public:
    std::string TypeName() const override { return "CollectionSetHeader"; }

    std::shared_ptr<CollectibleSet> Set;

    void UpdateVisual() override;
};

class CollectionMotivationHeader : public CollectionCountHeader {
public:
    std::string TypeName() const override { return "CollectionMotivationHeader"; }
    void Bind(engine::AssetBinder& binder) override;

    vr::Motivation Motivation = vr::Motivation::None;
    MotivationCollectiblesListVariable* SO_MotivationCollectibles = nullptr;

    void UpdateVisual() override;
};

// The collection section under one of three filters: what the party found
// (Have), the sets (Sets) and the won hunt prizes (Specials). Each
// collectible is a button that opens its detail popup.
class CollectionWidget : public engine::Component {
public:
    enum class CollectionFilter : std::int32_t { Have = 0, Sets = 1, Specials = 2 };

    std::string TypeName() const override { return "CollectionWidget"; }
    void Bind(engine::AssetBinder& binder) override;

    // Shows collectibles never found; reachable only from the unlocked
    // developer panel.
    bool debugShowIcons = false;
    engine::Handle<ui::LocalizedText> TitleParams;
    CollectionFilter CurrentFilter = CollectionFilter::Sets;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    CollectiblesListVariable* SO_AvailableCollectibles = nullptr;
    MotivationCollectiblesListVariable* SO_MotivationCollectibles = nullptr;
    CollectibleSetListVariable* SO_CollectibleSets = nullptr;
    GameEvent* SE_NewCollectibleReceived = nullptr;
    GameEventOfInstancedCollectibleView* SE_InstancedCollectibleUpdated = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    ValueVariable<bool>* SO_DebugShowCollectibles = nullptr;
    engine::Handle<engine::Node> CollectionVert;
    // The filter buttons, lit for the filter shown.
    std::vector<engine::Handle<ui::Image>> FilterButtons;
    // Makes the rows' buttons and headers under a row node.
    std::function<CollectibleButtonWidget&(engine::Node& cell)> CollectiblePrefab;
    std::function<void(engine::Node& row, CollectionCountHeader& header, const std::string& term)> HeaderPrefab;

    void FilterCollection();
    void SetTitle();
    std::int32_t totalCollectibles() const;
    void OnHaveButtonSelected();
    void OnSetsButtonSelected();
    void OnExclusiveButtonSelected();
    void OnToggleDebugShowIcons();
    void OnNewCollectibleReceived();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Select(CollectionFilter filter);
    void FillHave(const CharacterParty& party);
    void FillSets(const CharacterParty& party);
    void FillSpecials(const CharacterParty& party);
    engine::Node& Grid(const std::string& name, std::size_t cells);
    CollectibleButtonWidget* AddButton(engine::Node& grid, std::size_t index, const std::string& keyId);
    template <class H>
    H& Header(const std::string& name, const std::string& term);
    void RebuildAfterFrame();
    bool rebuildPending_ = false;
    ListenerTable listeners_;
};

class HuntOverlay : public SubMatrixScreen {
public:
    std::string TypeName() const override { return "HuntOverlay"; }
    void Bind(engine::AssetBinder& binder) override;

    std::vector<SubscreenSubSection> AvailableSections;
    SubscreenSubSection CurrentSection{};
    engine::Handle<NoHuntsAvailableWidget> NoHuntsAvailablePrefab;
    engine::Handle<HuntOptionsWidget> HuntOptionsPrefab;
    HuntListVariable* SO_HuntChoiceOptions = nullptr;
    engine::Handle<ActiveHuntWidget> ActiveHuntPrefab;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    engine::Handle<HuntCompleteWidget> HuntCompletePrefab;
    engine::Handle<CollectionWidget> CollectionPrefab;
    engine::Handle<HuntHistoryWidget> HuntHistoryPrefab;
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    GameEvent* SE_HuntOptionsUpdated = nullptr;
    GameEvent* SE_CurrentHuntUpdated = nullptr;
    GameEvent* SE_HuntCoreDataLoaded = nullptr;
    GameEventOfSubscreenSubsection* SE_RequestSetSubscreenSubsection = nullptr;

    void OnHuntButtonSelected();
    void OnHistoryButtonSelected();
    void OnCollectionButtonSelected();
    void UpdateVisual();
    void OnRequestSetSubscreenSubsection(SubscreenSubSection section);
    void OnHuntOptionsUpdated();
    void OnCurrentHuntUpdated();
    void OnHuntCoreDataLoaded();
    // The panel on show, by name, for tests.
    std::string ShownPanel() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ToggleOverlays(engine::Node* visible);
    void ShowSection(const char* itemName, engine::Node* panel, const char* subtitle);
    void UpdateVisualAfterFrame();
    void Select(SubscreenSubSection section);
    ListenerTable listeners_;
};

void AddHuntScreenMaker(NavigationBuildOptions& navigation, const engine::AssetBinder& binder);

}  // namespace vr
