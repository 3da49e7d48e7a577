/*
 * Shows moves and party moves as rows, and opens modals with the details when a row or button is
 * tapped. Tapped components obtain their modal through a stored function, so they need no
 * knowledge of how it is built. Shared party state and events arrive as pointers that Bind fills,
 * so Bind has to run before the first visual update; the item to show is set next, and
 * UpdateVisual draws from it. Components with a ListenerTable register their callbacks once in
 * Awake and switch them with OnEnable and OnDisable. Modals fill their lists through row-building
 * callbacks, which keeps row layout out of the modal classes.
 */
#pragma once

// The moves screen's parts: a move's row (the display of the row rules in
// InstancedMoveWidget: icon, name, level, allocation, resource, kind,
// progress and one of the locked, purchasable and unlocked layers), the move
// detail modal, and the party-move widgets and modals (list rows,
// requirement rows, the counter, the compact line).
//
// Guarantees: the add button's label and state and the price button's amount
// come from the same choice and price the row's rules spend; the progress
// bar's width is always finite.

#include "app/modals/ModalTemplate.h"
#include "app/modals/ModalView.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/SubscreenName.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "progression/InstancedMoveWidget.h"
#include "progression/records/PartyMove.h"

#include <functional>
#include <memory>
#include <string>

namespace vr {

namespace ui {
// Declared by name only, because this header mentions them just as handle targets. Source files
// that use their members need the full definitions.
class Button;
class Image;
class LocalizedText;
class RectTransform;
class Text;
}  // namespace ui

// Declared ahead of the definitions because the rows hold functions returning pointers to these
// modals, and the row classes come first in the header.
class InstancedMoveDetailModal;
class PartyMoveDetailsModal;
struct AbilityMove;
struct InstancedMove;

// The add button's amount for a balance and the allocation choice: what the
// label shows (1 at least for Max in numerical mode; at most the balance for
// One in percent mode); 0 for an unknown choice.
std::int32_t AddButtonAmount(const SelectedResourceEnum& choice, std::int32_t balance);

// Display half of a move row: the protected Show overrides plug into the rules of
// InstancedMoveWidget, while the public methods cover taps, resource updates and the choice of
// layer. Changes to what a move costs or when it levels belong in the base, not here.
class InstancedMoveRow : public InstancedMoveWidget {
public:
    // The three states are exclusive, one value held in overlay_, so a row cannot be recorded as
    // both locked and purchasable.
    enum class ActiveOverlay { Locked = 0, Purchasable = 1, Unlocked = 2 };

    engine::Handle<engine::Node> Body;
    engine::Handle<engine::Node> MoveLockedLayer;
    engine::Handle<engine::Node> MoveAvailableLayer;
    engine::Handle<engine::Node> UnlockedLayer;
    engine::Handle<ui::Text> LevelNumber;
    engine::Handle<ui::Text> ResourcesAppliedText;
    engine::Handle<ui::LocalizedText> MoveNameLocalize;
    engine::Handle<ui::LocalizedText> AddButtonParamsManager;
    engine::Handle<ui::LocalizedText> PurchaseButtonParams;
    engine::Handle<ui::Image> MoveIcon;
    engine::Handle<ui::Image> LockedMoveIcon;
    engine::Handle<ui::Image> AFDFIcon;
    engine::Handle<ui::Image> ResourceIcon;
    engine::Handle<ui::RectTransform> ProgressImage;
    engine::Handle<ui::Image> PurchaseButtonImage;
    engine::Handle<ui::Button> AddResourceButton;
    engine::Handle<ui::RectTransform> ProgressContainer;
    // Sprite names come in mana and stamina pairs for the button, icon, progress bar and purchase
    // button. They are plain members, so one row can be given other art without touching the rest.
    // A renamed sprite asset has to be renamed here too.
    std::string ManaButtonSprite = "Mana Add Button";
    std::string StaminaButtonSprite = "Stamina Add Button";
    std::string ManaResourceIcon = "Mana Icon";
    std::string StaminaResourceIcon = "Stamina Icon";
    std::string ManaProgressSprite = "Mana Progress";
    std::string StaminaProgressSprite = "Stamina Progress";
    std::string ManaPurchaseButton = "Mana Purchase Button";
    std::string StaminaPurchaseButton = "Stamina Purchase Button";
    std::string AFIconSprite = "Damage Icon 40x40";
    std::string DFIconSprite = "Defend Icon";
    // Both widths start at zero, so neither holds a usable bar size until the row has been set up.
    float maxProgressWidth = 0.0f;
    float animateToWidth = 0.0f;
    // Called for the modal at the time it is wanted, so the row owns no modal. The function itself
    // may be empty and its result may be null, and both need a check before use.
    std::function<InstancedMoveDetailModal*()> MoveDetailModal;
    // These four events start as null and are plain pointers, so the row does not own them and
    // must not delete them.
    GameEventResource* ResourceUpdatedGameEvent = nullptr;
    GameEventOfResourceAmountType* SE_ResourceAllocAmountTypeUpdated = nullptr;
    GameEventOfNumericalResourceAmountType* SE_NumericalResourceAllocAmountTypeUpdated = nullptr;
    GameEventOfIModalViewSubscreenNameBool* SE_AddModalToStack = nullptr;

    void Bind(engine::AssetBinder& binder) override;

    void UpdateActiveOverlay(ActiveOverlay overlay);
    ActiveOverlay Overlay() const { return overlay_; }
    void OnResourceUpdated(ResourceType type);
    void UpdatePurchaseButton();
    void OnMoveIconButtonSelected();
    ResourceType RequiredResource() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void ShowLevel() override;
    void ShowProgress(float fraction) override;
    void ShowAllocated() override;
    // Forwards to the public method so that the base's hook and outside callers refresh the price
    // button by the same path.
    void ShowPurchaseButton() override { UpdatePurchaseButton(); }
    // The unlocked state needs nothing beyond the layer switch, so this hook has no drawing of its
    // own.
    void ShowUnlocked() override { UpdateActiveOverlay(ActiveOverlay::Unlocked); }
    void ShowMove() override;
    void ShowReset() override;

private:
    // Starts as Locked, so Overlay() reports Locked until UpdateActiveOverlay first records
    // another state.
    ActiveOverlay overlay_ = ActiveOverlay::Locked;
    ListenerTable listeners_;
};

// Detail view of a single move, which also lists party moves through the PartyMoveRow callback. It
// carries a listener table and the SE_MoveLeveled event, unlike the party-move modals, which are
// redrawn only when rendered or when UpdateVisual is called.
class InstancedMoveDetailModal : public ModalView {
public:
    // The first two options are the same for the three modals in this header; the close variant is
    // what sets them apart, ActiveOnly here.
    InstancedMoveDetailModal() : ModalView({false, true, CloseVariant::ActiveOnly}) {}

    // Shared ownership keeps the move alive while the modal refers to it, even if the row that
    // opened it is gone.
    std::shared_ptr<InstancedMove> instancedMove;
    engine::Handle<ui::LocalizedText> TitleLocalize;
    engine::Handle<ui::LocalizedText> DescLocalize;
    engine::Handle<ui::LocalizedText> LevelParams;
    engine::Handle<ui::LocalizedText> BaseSpeedParams;
    engine::Handle<ui::LocalizedText> SpeedParams;
    engine::Handle<ui::LocalizedText> PowerParams;
    engine::Handle<ui::LocalizedText> SpecialParams;
    engine::Handle<ui::Image> MoveIcon;
    engine::Handle<ui::Image> AttackDefenseIcon;
    engine::Handle<ui::Image> SpecialIcon;
    engine::Handle<engine::Node> SpecialRect;
    engine::Handle<engine::Node> PartyMovesRect;
    engine::Handle<engine::Node> PartyMovesDataRect;
    engine::Handle<engine::Node> PartyMovesVert;
    std::string AttackSprite = "Damage Icon 40x40";
    std::string DefenseSprite = "Defend Icon";
    // Adds one row for the party move to the given list node. Supplied from outside, so the modal
    // knows nothing about the row's component or layout.
    std::function<void(engine::Node& list, const std::shared_ptr<PartyMove>& partyMove)> PartyMoveRow;

    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    VersionConfigVariable* SO_VersionConfig = nullptr;
    PartyMoveListVariable* SO_PartyMoves = nullptr;
    GameEvent* SE_RemoveTopModalInStack = nullptr;
    GameEventOfInstancedMove* SE_MoveLeveled = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "InstancedMoveDetailModal"; }

    void RenderContents(engine::Node* parent) override;
    void UpdateVisual();
    void CloseButtonSelected();
    // The seconds per level the modal shows: -1 for a locked move or one without allocation.
    float ShownSecondsPerLevel() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    ListenerTable listeners_;
};

// One party move in a list, with a checkbox per required move. It has no listener table, so the
// ticks show the party as it was at the last UpdateVisual; whoever changes the party has to redraw
// the row.
class PartyMoveInfo : public engine::Component {
public:
    std::shared_ptr<PartyMove> Item;
    engine::Handle<ui::LocalizedText> MoveNameLocalize;
    engine::Handle<ui::Image> MoveIcon;
    engine::Handle<engine::Node> CheckboxHorz;
    // Recomputed by each UpdateVisual that has an Item, so a value written from outside does not
    // survive the next redraw.
    int qualifiedMoveCount = 0;
    // If this is empty or returns null, a tap is still acknowledged but nothing opens.
    std::function<PartyMoveDetailsModal*()> DetailsModal;
    GameEventIModalView* SE_AddModalView = nullptr;
    GameEventOfIModalViewSubscreenNameBool* SE_AddModalViewScreenToStack = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    // Handed to ShowModal together with both modal events. It stays NotSet unless the builder of
    // the row assigns the screen.
    SubscreenName Screen = SubscreenName::NotSet;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "PartyMoveInfo"; }

    void UpdateVisual();
    void OnItemButtonSelected();
};

// One required move of a party move: abilityMove says which move is meant, instancedMove is the
// party's copy of it, if there is one, and levelRequired is the level to reach. The creator sets
// the three and then calls UpdateVisual, since setting a field does not redraw.
class PartyMoveRequirement : public engine::Component {
public:
    std::shared_ptr<const AbilityMove> abilityMove;
    std::shared_ptr<InstancedMove> instancedMove;
    // With the default of 0 the requirement counts as met even when nobody in the party has the
    // move.
    int levelRequired = 0;
    engine::Handle<ui::Image> Icon;
    engine::Handle<ui::LocalizedText> MoveRequirementParams;
    engine::Handle<engine::Node> CheckboxImage;
    GameEventOfInstancedMove* SE_MoveLeveled = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "PartyMoveRequirement"; }

    void UpdateVisual();
    std::int64_t highestLevel() const;
    bool Met() const;

protected:
    void Awake() override;
    // Listening follows the node's active state, so a hidden row does no redrawing when moves
    // level up.
    void OnEnable() override { listeners_.Enable(); }
    void OnDisable() override { listeners_.Disable(); }

private:
    ListenerTable listeners_;
};

// Counter button for party moves. It has events for both party changes and loaded party-move data,
// because its numbers depend on the two together.
class PartyMovesButton : public engine::Component {
public:
    engine::Handle<ui::LocalizedText> PartyMovesParams;
    PartyMoveListVariable* SO_PartyMoves = nullptr;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    GameEvent* SE_PartyMembersUpdated = nullptr;
    GameEvent* SE_PartyMovesDataLoaded = nullptr;
    // Returns the interface rather than PartyMovesModal, so the button can open another kind of
    // modal without a change to this class.
    std::function<IModalView*()> PartyMovesModal;
    GameEventOfIModalViewSubscreenNameBool* SE_AddModalViewScreenToStack = nullptr;
    GameEventIModalView* AddModalViewGameEvent = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    SubscreenName Screen = SubscreenName::NotSet;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "PartyMovesButton"; }

    void UpdateVisual();
    void OnSelected();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { listeners_.Disable(); }

private:
    ListenerTable listeners_;
};

// List of party moves, one row each through PartyMoveRow. Its callback has the same signature as
// the one in InstancedMoveDetailModal, so a row builder can serve either list.
class PartyMovesModal : public ModalView {
public:
    PartyMovesModal() : ModalView({false, true, CloseVariant::Always}) {}

    engine::Handle<engine::Node> PartyMoveVert;
    std::function<void(engine::Node& list, const std::shared_ptr<PartyMove>& partyMove)> PartyMoveRow;
    GameEventIModalView* SE_RemoveModal = nullptr;
    PartyMoveListVariable* SO_PartyMoves = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "PartyMovesModal"; }

    void RenderContents(engine::Node* parent) override;
    void UpdateVisual();
    void OnXButtonSelected();
};

// Details of one party move with a line per required move. Item has to be set before the modal is
// shown, because rendering draws from it and skips the drawing when it is null.
class PartyMoveDetailsModal : public ModalView {
public:
    PartyMoveDetailsModal() : ModalView({false, true, CloseVariant::DestroyInactive}) {}

    std::shared_ptr<PartyMove> Item;
    engine::Handle<ui::LocalizedText> TitleLocalize;
    engine::Handle<ui::LocalizedText> DescriptionLocalize;
    engine::Handle<ui::Image> Icon;
    engine::Handle<engine::Node> RequirementsVert;
    // Returns a reference, so a builder must always produce a row; the modal fills it in straight
    // after the call.
    std::function<PartyMoveRequirement&(engine::Node& list)> RequirementRow;
    GameEventIModalView* RemoveCurrentModalGameEvent = nullptr;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    // Definitions are looked up here first and then in SO_HeroMoves, so this list wins when both
    // hold the same id.
    AbilityMoveListVariable* SO_AbilityMoves = nullptr;
    AbilityMoveListVariable* SO_HeroMoves = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "PartyMoveDetailsModal"; }

    void RenderContents(engine::Node* parent) override;
    void UpdateVisual();
    void OnCloseButtonSelected();
};

// Compact line for a party move inside the move detail modal. It has no listeners, so its owner
// redraws it when the party changes.
class InstancedMovePartyMoveInfo : public engine::Component {
public:
    std::shared_ptr<PartyMove> partyMove;
    engine::Handle<ui::Image> Icon;
    engine::Handle<ui::LocalizedText> PartyMoveInfoParams;
    CharacterPartyVariable* SO_CharacterParty = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "InstancedMovePartyMoveInfo"; }

    void UpdatevVisual();
    bool ShownGrey() const { return grey_; }

private:
    // Kept beside the icon so that ShownGrey can answer without reading colours back from the
    // image.
    bool grey_ = false;
};

// The party-move list modal's template; its rows open the details modal on
// the screen's stack.
ModalTemplate<PartyMovesModal> MakePartyMovesModalTemplate(engine::Scene& scene, const engine::AssetBinder& binder,
                                                           SubscreenName screen);

// The party-move counter under the parent, opening the list modal.
PartyMovesButton& BuildPartyMovesButton(engine::Node& parent, const engine::AssetBinder& binder, SubscreenName screen);

// One move row, "MoveRow <index>", of the given height, at `top` in the parent.
InstancedMoveRow& BuildMoveRow(engine::Node& parent, const engine::AssetBinder& binder, int index, float top,
                               float height, std::function<InstancedMoveDetailModal*()> detail);

// Takes no SubscreenName, unlike the party-move list template, so the screen is not part of what
// this modal is built with.
ModalTemplate<InstancedMoveDetailModal> MakeMoveDetailModalTemplate(engine::Scene& scene,
                                                                    const engine::AssetBinder& binder);

}  // namespace vr
