/*
 * Builds and refreshes two kinds of hero row inside a column: one that only shows the hero, and
 * one where the player can rename the hero and switch its gender. Each builder adds the row's
 * component, gives it the item, creates the child nodes, hands over their handles and calls
 * UpdateVisual last, because that fills only the handles already set. The editable row works
 * directly on the hero held by SO_NewInactiveCharacter. Its button and name field write into that
 * hero first and then raise events that carry no data, so a listener has to read the hero again.
 */
#include "store/screens/HeroItemRows.h"

#include "app/PageParts.h"
#include "characters/records/ActiveCharacterReadings.h"
#include "characters/records/PlayerCharacter.h"
#include "common/LocalizedStringExtensions.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Log.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "store/screens/StoreParts.h"

namespace vr {

namespace pp = page_parts;

void HeroInfoItem::UpdateVisual() {
    ShowCatalogueSprite(Icon.Get(), HeroPortrait(Item));
    ShowCatalogueSprite(Gamepiece.Get(), HeroGamepiece(Item));
    pp::Show(Highlight, true);
    if (ItemLocalize) {
        // With a Quantity of 3 the text receives the string "3" under the parameter name "x"; the
        // number is not put into the term itself.
        ItemLocalize->SetTerm(LocalizedStringExtensions::ToI2LocalizationTerm(Item.DescKey));
        ItemLocalize->SetParameter("x", std::to_string(Item.Quantity));
    }
}

void IAPCharacterBundleItem::Bind(engine::AssetBinder& b) {
    b.Field("SO_NewInactiveCharacter", SO_NewInactiveCharacter);
    b.Field("SO_PlayerCharacterName", SO_PlayerCharacterName);
    b.Field("SE_ActiveCharacterGenderUpdated", SE_ActiveCharacterGenderUpdated);
    b.Field("SE_CharacterAvatarUpdated", SE_CharacterAvatarUpdated);
    b.Field("SE_ActiveCharacterNameUpdated", SE_ActiveCharacterNameUpdated);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
}

// Refreshes only what depends on the gender, so a tap on the gender button leaves the item text
// and the name hint alone. With no hero the label falls back to the male term.
void IAPCharacterBundleItem::ShowGender() {
    // Mixing a shared pointer with nullptr makes the conditional yield a new shared_ptr, and the
    // reference extends its life. The method so keeps its own share of the hero until it returns,
    // even if the variable is given another one meanwhile.
    const auto& hero = SO_NewInactiveCharacter ? SO_NewInactiveCharacter->Value : nullptr;
    if (GenderImage) {
        GenderImage->SetText(pp::Translate(GetEngine(), hero && hero->GenderFemale ? "STO/STO_Female" : "STO/STO_Male"));
    }
    const std::string portrait = PortraitFilename(hero);
    // An empty filename leaves the present picture in place instead of clearing it.
    if (!portrait.empty()) {
        ShowCatalogueSprite(Icon.Get(), portrait);
    }
}

void IAPCharacterBundleItem::UpdateVisual() {
    const auto& hero = SO_NewInactiveCharacter ? SO_NewInactiveCharacter->Value : nullptr;
    ShowGender();
    if (ItemLocalize) {
        ItemLocalize->SetTerm(LocalizedStringExtensions::ToI2LocalizationTerm(Item.DescKey));
        ItemLocalize->SetParameter("x", std::to_string(Item.Quantity));
    }
    // The hero's name goes into the hint, not into the field's own text, so a refresh does not
    // overwrite what the player has typed.
    if (PlaceholderText && hero) {
        PlaceholderText->SetText(pp::ShownName(GetEngine(), hero->DisplayName));
    }
}

// The tap event goes out before the hero is looked up, so it is raised even when there is no hero
// to change.
void IAPCharacterBundleItem::OnGenderButtonSelected() {
    if (SE_RequestPlayButtonTap) {
        SE_RequestPlayButtonTap->Raise();
    }
    const auto& hero = SO_NewInactiveCharacter ? SO_NewInactiveCharacter->Value : nullptr;
    if (!hero) {
        return;
    }
    // Logs the gender before the switch: a female hero logs "Female" and is male afterwards.
    engine::Log::Info(std::string("Current gender is ") + (hero->GenderFemale ? "Female" : "Male"));
    hero->GenderFemale = !hero->GenderFemale;
    // The flag and this row are up to date before either event is raised, so listeners that read
    // the hero get the new gender.
    ShowGender();
    if (SE_CharacterAvatarUpdated) {
        SE_CharacterAvatarUpdated->Raise();
    }
    if (SE_ActiveCharacterGenderUpdated) {
        SE_ActiveCharacterGenderUpdated->Raise();
    }
}

void IAPCharacterBundleItem::OnNameChangeConfirmSelected(const std::string& newValue) {
    const auto& hero = SO_NewInactiveCharacter ? SO_NewInactiveCharacter->Value : nullptr;
    // An edit that ends with an empty field keeps the old name and raises nothing.
    if (!hero || newValue.empty()) {
        return;
    }
    // Both the hero and the separate name variable are written before the event, so a listener
    // finds the same name in either.
    hero->DisplayName = newValue;
    if (SO_PlayerCharacterName) {
        SO_PlayerCharacterName->Value = newValue;
    }
    if (SE_ActiveCharacterNameUpdated) {
        SE_ActiveCharacterNameUpdated->Raise();
    }
}

namespace {

engine::Node& HeroRow(engine::Node& column, float height) {
    // The number is the count of children before this row is added, whatever they are: an empty
    // column gives "Hero 0", one with two children "Hero 2".
    return pp::AddColumnRow(column, "Hero " + std::to_string(column.Children().size()), height);
}

}  // namespace

// The binder stays unused because this row has no fields to bind.
void BuildHeroInfoItem(engine::Node& column, const IAPItem& item, const engine::AssetBinder&) {
    engine::Node& row = HeroRow(column, 76.0f);
    auto& hero = row.AddComponent<HeroInfoItem>();
    hero.Item = item;
    engine::Node& light = row.AddChild("Highlight");
    // The panel leaves a border of 4 round the icon: 8 - 4 on the left, and 76 - 72 on the right.
    pp::PlaceTopLeft(light, 4.0f, 2.0f, 72.0f, 72.0f);
    pp::AddPanel(light, {0.55f, 0.45f, 0.15f, 1.0f});
    hero.Highlight = engine::Handle<engine::Node>(&light);
    engine::Node& icon = row.AddChild("Icon");
    pp::PlaceTopLeft(icon, 8.0f, 6.0f, 64.0f, 64.0f);
    hero.Icon = icon.AddComponent<ui::Image>();
    engine::Node& piece = row.AddChild("Gamepiece");
    pp::PlaceTopLeft(piece, 82.0f, 14.0f, 48.0f, 48.0f);
    hero.Gamepiece = piece.AddComponent<ui::Image>();
    engine::Node& text = row.AddChild("TextRect");
    text.AddComponent<ui::RectTransform>().Stretch({138.0f, 0.0f}, {-8.0f, 0.0f});
    hero.ItemLocalize = pp::AddTermText(text, "Text", "", 17.0f, ui::TextAlign::MiddleLeft);
    hero.UpdateVisual();
}

void BuildCharacterBundleItem(engine::Node& column, const IAPItem& item, const engine::AssetBinder& binder) {
    engine::Node& row = HeroRow(column, 120.0f);
    auto& hero = row.AddComponent<IAPCharacterBundleItem>();
    hero.Item = item;
    // Has to come before UpdateVisual, which reads the hero through a bound field and without it
    // would show the row as if there were none.
    pp::BindAs(hero, binder);
    engine::Node& icon = row.AddChild("Icon");
    pp::PlaceTopLeft(icon, 8.0f, 8.0f, 72.0f, 72.0f);
    hero.Icon = icon.AddComponent<ui::Image>();
    // Gives the row the item's own portrait first; it stays when ShowGender finds no filename for
    // the hero.
    ShowCatalogueSprite(hero.Icon.Get(), HeroPortrait(item));
    engine::Node& text = row.AddChild("TextRect");
    pp::PlaceTopLeft(text, 90.0f, 4.0f, 300.0f, 30.0f);
    hero.ItemLocalize = pp::AddTermText(text, "Text", "", 17.0f, ui::TextAlign::MiddleLeft);
    engine::Node& name = row.AddChild("CharacterNameInput");
    pp::PlaceTopLeft(name, 90.0f, 40.0f, 230.0f, 36.0f);
    pp::AddPanel(name, {0.10f, 0.10f, 0.14f, 1.0f});
    auto& input = name.AddComponent<ui::InputField>();
    auto& typed = pp::AddText(name, "Text", 16.0f, ui::TextAlign::MiddleLeft);
    input.textComponent = typed;
    engine::Node& placeholder = name.AddChild("Placeholder");
    placeholder.AddComponent<ui::RectTransform>().Stretch();
    auto& hint = pp::AddText(placeholder, "Label", 16.0f, ui::TextAlign::MiddleLeft);
    hint.color = {0.6f, 0.6f, 0.6f, 1.0f};
    // The input field gets the node and the row gets the text inside it, so the row can change the
    // hint without going through the field.
    input.placeholder = engine::Handle<engine::Node>(&placeholder);
    hero.PlaceholderText = hint;
    hero.CharacterNameInput = input;
    // The callbacks hold a handle and test it on each call, so one that arrives after the row is
    // gone does nothing.
    const engine::Handle<IAPCharacterBundleItem> self(&hero);
    input.onEndEdit.AddListener([self](const std::string& value) {
        if (self) {
            self->OnNameChangeConfirmSelected(value);
        }
    });
    engine::Node& gender = row.AddChild("GenderButton");
    pp::PlaceTopLeft(gender, 328.0f, 40.0f, 90.0f, 36.0f);
    gender.AddComponent<ui::Image>().color = pp::kButtonColour;
    gender.AddComponent<ui::Button>().onClick.AddListener([self] {
        if (self) {
            self->OnGenderButtonSelected();
        }
    });
    hero.GenderImage = pp::AddText(gender, "Label", 15.0f);
    hero.UpdateVisual();
}

}  // namespace vr
