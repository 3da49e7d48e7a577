#pragma once

// Puts the character screens into the game: the party page, the character
// page's footer buttons, the character section's header with the portrait,
// the avatar on the character footer button and sub-menu entry, and the
// templates of the creation steps, the chooser, the details and the
// deletion modals. The templates are made once per engine and shared.

#include "app/modals/ModalTemplate.h"
#include "platform/engine/Asset.h"

#include <functional>

namespace vr::engine {
class Engine;
class Node;
class Scene;
}  // namespace vr::engine

namespace vr {

class CharacterChooserModalView;
class CharacterDetailsModal;
class CharacterGenderModal;
class HeroGenderModal;
class SubMatrixScreen;
struct NavigationBuildOptions;

struct CharacterScreenTemplates {
    ModalTemplate<CharacterGenderModal> Gender;
    ModalTemplate<HeroGenderModal> HeroGender;
    ModalTemplate<CharacterDetailsModal> Details;
    ModalTemplate<CharacterChooserModalView> Chooser;
};

// The pairs of fields these screens name differently from their assets.
void AddCharacterScreenAliases(engine::AssetAliases& aliases);

// The templates of `binder`'s registry, made on the first call.
const CharacterScreenTemplates& CharacterTemplates(engine::Scene& scene, const engine::AssetBinder& binder);

// A chooser drawn for the current party, or none.
IModalView* MakeCharacterChooser(const CharacterScreenTemplates& templates);

// The party page, the character section's header and the avatars on the
// character footer button and sub-menu entry.
void AddCharacterScreensToNavigation(NavigationBuildOptions& navigation, const engine::AssetBinder& binder);

// The character page's footer buttons (achievements, hunts, party) along
// the bottom of `page`.
void AddCharacterFooterButtons(engine::Node& page, const engine::AssetBinder& binder);

}  // namespace vr
