/*
 * Groups inline helpers of three kinds: lookups that turn a localisation key into finished text or
 * a term, guarded writes through engine handles, and makers that place a node and set up a widget
 * on it. The guarded writes resolve the handle on each call, so a part destroyed or never assigned
 * is skipped while the rest of a widget still updates. The makers return a reference to the new
 * component, which a template then stores in the widget's handle.
 */
#pragma once

// The small pieces the move screen's widgets and templates share: term and
// parameter writes that skip a missing part, icon loads, and the bound
// component, icon and label makers of the templates.

#include "app/CheckboxControl.h"
#include "app/ClearChildren.h"
#include "app/modals/ModalBuild.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "common/AnalyticsManager.h"
#include "common/BigIntegerNumericalFormatter.h"
#include "common/BlankText.h"
#include "common/FloatFormatter.h"
#include "common/LocalizedStringExtensions.h"
#include "common/LongFormatter.h"
#include "forge/records/PlayerCharacterSpecialPowers.h"
#include "platform/cloud/Analytics.h"
#include "platform/localisation/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progression/ResourceInfoVariable.h"
#include "progression/records/AbilityMove.h"
#include "progression/records/InstancedMove.h"
#include "progression/screens/MoveScreenWidgets.h"
#include "progression/screens/ScreenParts.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace vr::move_screen_parts {

using namespace progression_parts;

// A blank key gives an empty string without asking the localisation table, so a record with no
// name leaves its text empty.
inline std::string Translated(const std::string& key) {
    if (IsBlankText(key)) {
        return {};
    }
    return localisation::Localization::Global().GetTranslation(LocalizedStringExtensions::ToI2LocalizationTerm(key));
}

inline std::string TermOf(const std::string& key) {
    return LocalizedStringExtensions::ToI2LocalizationTerm(key);
}

inline void Param(const engine::Handle<ui::LocalizedText>& label, const std::string& name, const std::string& value) {
    if (ui::LocalizedText* l = label.Get()) {
        l->SetParameter(name, value);
    }
}

inline void SetTerm(const engine::Handle<ui::LocalizedText>& label, const std::string& term) {
    if (ui::LocalizedText* l = label.Get()) {
        l->SetTerm(term);
    }
}

inline void SetActive(const engine::Handle<engine::Node>& node, bool on) {
    if (engine::Node* n = node.Get()) {
        n->SetActive(on);
    }
}

inline void Sprite(const engine::Handle<ui::Image>& image, const std::string& address) {
    if (ui::Image* i = image.Get()) {
        i->SetSprite(address);
    }
}

// A blank address returns before LoadSprite, so the image keeps what it showed. With show set, the
// node is switched on only after both checks pass, which suits icons that start hidden until there
// is art to load.
inline void LoadIcon(const engine::Handle<ui::Image>& image, const std::string& address, bool show = false) {
    ui::Image* i = image.Get();
    if (!i || IsBlankText(address)) {
        return;
    }
    i->LoadSprite(address);
    if (show) {
        i->GetNode().SetActive(true);
    }
}

inline void Tap(GameEvent* tap) {
    if (tap) {
        tap->Raise();
    }
}

inline void ClearChildren(engine::Node* node) {
    if (!node) {
        return;
    }
    // The vr:: qualifier is needed: plain lookup would stop at this function, which takes a
    // pointer, and not reach the shared one that is passed the node itself.
    vr::ClearChildren(*node);
}

template <class T>
T& AddBound(engine::Node& node, const engine::AssetBinder& binder) {
    T& widget = node.AddComponent<T>();
    // The type name is read from the instance, so the component has to exist before its binder can
    // be made. A widget that registers listeners in Awake therefore needs its node switched off
    // beforehand, or Awake would come before binding.
    engine::AssetBinder own = binder.ForComponent(widget.TypeName());
    widget.Bind(own);
    return widget;
}

inline ui::Image& IconNode(engine::Node& parent, const std::string& name, float x, float top, float size) {
    engine::Node& node = Place(parent, name, x, top, size, size);
    auto& image = node.AddComponent<ui::Image>();
    image.preserveAspect = true;
    // Icons let taps through, so one laid over a button does not swallow its press.
    image.raycastTarget = false;
    return image;
}

inline ui::LocalizedText& Text(engine::Node& parent, const std::string& name, const std::string& term, float x, float top,
                        float w, float h, float size, ui::TextAlign align = ui::TextAlign::MiddleLeft) {
    engine::Node& node = Place(parent, name, x, top, w, h);
    ui::LocalizedText& label = TermLabel(node, term, size, align);
    node.GetComponent<ui::Text>()->wrap = false;
    return label;
}

// One requirement line of the party-move details modal, under `list`.
PartyMoveRequirement& RequirementRow(engine::Node& list, const engine::AssetBinder& binder);
// The party-move details modal the list modal's rows open.
ModalTemplate<PartyMoveDetailsModal> MakePartyMoveDetailsTemplate(engine::Scene& scene, const engine::AssetBinder& binder);
// One row of the party-moves list modal, under `list`.
void PartyMoveInfoRow(engine::Node& list, const std::shared_ptr<PartyMove>& partyMove, const engine::AssetBinder& binder,
                      const std::shared_ptr<ModalTemplate<PartyMoveDetailsModal>>& details, SubscreenName screen);

}  // namespace vr::move_screen_parts
