#pragma once

// The two rows that show a store product's hero item: in the product detail
// (portrait, game piece and text) and in the purchase results, where the
// player also names the hero just hired and chooses its gender.

#include "framework/GameEvent.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "store/records/IAPProduct.h"

#include <memory>
#include <string>

namespace vr {

namespace ui {
class Image;
class InputField;
class LocalizedText;
class Text;
}  // namespace ui

struct PlayerCharacter;

class HeroInfoItem : public engine::Component {
public:
    std::string TypeName() const override { return "HeroInfoItem"; }
    IAPItem Item;
    engine::Handle<ui::Image> Icon;
    engine::Handle<engine::Node> Highlight;
    engine::Handle<ui::Image> Gamepiece;
    engine::Handle<ui::LocalizedText> ItemLocalize;
    void UpdateVisual();
};

class IAPCharacterBundleItem : public engine::Component {
public:
    std::string TypeName() const override { return "IAPCharacterBundleItem"; }
    void Bind(engine::AssetBinder& binder) override;

    IAPItem Item;
    engine::Handle<ui::Image> Icon;
    engine::Handle<ui::LocalizedText> ItemLocalize;
    engine::Handle<ui::InputField> CharacterNameInput;
    engine::Handle<ui::Text> PlaceholderText;
    engine::Handle<ui::Text> GenderImage;
    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_NewInactiveCharacter = nullptr;
    StringVariableNonSerialized* SO_PlayerCharacterName = nullptr;
    GameEvent* SE_ActiveCharacterGenderUpdated = nullptr;
    GameEvent* SE_CharacterAvatarUpdated = nullptr;
    GameEvent* SE_ActiveCharacterNameUpdated = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;

    void UpdateVisual();
    void OnGenderButtonSelected();
    void OnNameChangeConfirmSelected(const std::string& newValue);

private:
    void ShowGender();
};

void BuildHeroInfoItem(engine::Node& column, const IAPItem& item, const engine::AssetBinder& binder);
void BuildCharacterBundleItem(engine::Node& column, const IAPItem& item, const engine::AssetBinder& binder);

}  // namespace vr
