/*
 * Builds the node trees of the character screens: creation steps, chooser, details and deletion
 * modals, party page, header and footer buttons. Modals are held as templates, and each copies the
 * template it leads to, so the chain is made last step first. CharacterTemplates makes the set
 * once and keeps it in the asset registry, where the party page and the header portrait fetch it.
 * A builder places its nodes, points the component's fields at them and then binds the component;
 * the list rows that listen to events stay inactive until that is done. The aliases join the names
 * components ask for to shared assets.
 */
#include "characters/screens/CharacterScreensInstaller.h"

#include "app/modals/ModalBuild.h"
#include "app/modals/ModalTemplate.h"
#include "app/navigation/NavigationInstaller.h"
#include "app/navigation/SubMatrixScreen.h"
#include "characters/records/CharacterParty.h"
#include "characters/screens/CharacterHeader.h"
#include "characters/screens/CharacterModals.h"
#include "characters/screens/CharacterNames.h"
#include "app/ShellModalTemplates.h"
#include "characters/screens/CreationFlow.h"
#include "characters/screens/PartyScreen.h"
#include "characters/screens/MotivationEmblem.h"
#include "characters/screens/ScreenParts.h"
#include "buffs/screens/BoostScreens.h"
#include "forge/records/PlayerCharacterSpecialPowers.h"
#include "forge/screens/SpecialPowerScreens.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/localisation/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "progression/screens/MoveScreenWidgets.h"

#include <array>
#include <memory>
#include <string>

namespace vr {

namespace {

using parts::AddButton;
using parts::AddFrame;
using parts::AddPicture;
using parts::AddTerm;
using parts::AddText;
using parts::Fill;
using parts::OnTap;
using parts::Place;

// A step's box spans anchors 0.04 to 0.96, and 497 is 0.92 of a parent 540 wide (496.8), rounded.
// The x positions in the steps and the chooser are worked out from it, so changing those anchors
// means changing this too.
constexpr float kStepWidth = 497.0f;
// Shared by the left and right step buttons, so that they stay on one line from step to step.
constexpr float kButtonsY = 680.0f;

// These ids and the class ids below serve twice, as the tile's node name and as the id its button
// carries, so editing one changes more than a label. The tiles are spaced for three: a fourth
// would start at 14 + 161 * 3 = 497, the very edge of the box.
constexpr std::array<const char*, 3> kRaceIds{"Human", "Elf", "Dwarf"};
constexpr std::array<const char*, 3> kClassIds{"Warrior", "Mage", "Ranger"};

// Binds a component through a binder made for its own type name, the kind of prefix that dotted
// aliases such as PartyMember.SE_CurrentCombatModeUpdated are keyed by. The binder is a named
// local because Bind takes a non-const reference, to which a temporary cannot be passed.
template <class T>
void Bound(T& component, const engine::AssetBinder& binder) {
    engine::AssetBinder own = binder.ForComponent(component.TypeName());
    component.Bind(own);
}

// The modal frame with its container over most of the parent.
template <class T>
T& Frame(engine::Node& root, const engine::AssetBinder& binder, ui::Vec2 min, ui::Vec2 max) {
    T& modal = BuildModalFrame<T>(root, binder);
    // BuildModalFrame has to have set Container by now, since it is used unchecked here and in
    // Box.
    ui::RectTransform* container = modal.Container.Get();
    container->SetAnchors(min, max);
    // With a zero size delta the box is exactly the span between its anchors. Another value would
    // be added to that span, and the fixed positions of the children would no longer sit centred
    // in it.
    container->SetSizeDelta({0.0f, 0.0f});
    return modal;
}

// Gives a creation step its common box and title. The title ends at y = 66 (16 + 50), clear of the
// steps' own content, which starts at y = 100 at the earliest.
template <class T>
T& StepFrame(engine::Node& root, const engine::AssetBinder& binder, const std::string& titleTerm) {
    T& modal = Frame<T>(root, binder, {0.04f, 0.1f}, {0.96f, 0.9f});
    engine::Node& box = modal.Container->GetNode();
    AddTerm(Place(box, "Title", 0.0f, 16.0f, kStepWidth, 50.0f).GetNode(), titleTerm, 30.0f);
    return modal;
}

// Children are placed in the container's node and not in the modal's root, so their positions
// count from the box.
engine::Node& Box(const ModalView& modal) {
    return modal.Container->GetNode();
}

// The -5 lets the frame reach 5 units past its parent on each side, so that it shows as a border.
// It takes no taps, and it starts inactive so that a new tile looks unselected.
ui::Image& Highlight(engine::Node& parent) {
    engine::Node& node = Fill(parent, "Selected", -5.0f).GetNode();
    ui::Image& image = AddFrame(node, parts::kHighlight);
    image.raycastTarget = false;
    node.SetActive(false);
    return image;
}

// A tall choice tile: highlight, picture, caption.
struct Tile {
    // References to nodes and components that the scene owns. A Tile only carries them from
    // AddTile to its caller, which stores their addresses in the modal or in the tile's button.
    engine::Node& node;
    ui::Button& button;
    ui::Image& selected;
    ui::Image& picture;
    engine::Node& caption;
};

// The parts are worked out from the tile's size. For 147 by 400 the picture is 131 by 336 and ends
// at y = 344, the caption runs from 348 to 392, and 8 units stay free below it. A tile less than
// 64 high would give the picture a negative height.
Tile AddTile(engine::Node& parent, const std::string& name, float x, float y, float w, float h) {
    engine::Node& node = Place(parent, name, x, y, w, h).GetNode();
    // Made before the body, so that the body is drawn over it and only the rim shows.
    ui::Image& selected = Highlight(node);
    engine::Node& body = Fill(node, "Body").GetNode();
    AddFrame(body, parts::kRow).raycastTarget = true;
    ui::Button& button = node.AddComponent<ui::Button>();
    // The button sits on the tile's node but tints the body, so a press shows on the row frame and
    // leaves the highlight alone. The body's image is also the one set to catch the tap.
    button.targetGraphic = body.GetComponent<ui::Image>();
    ui::Image& picture = AddPicture(Place(node, "Avatar", 8.0f, 8.0f, w - 16.0f, h - 64.0f).GetNode());
    engine::Node& caption = Place(node, "Caption", 0.0f, h - 52.0f, w, 44.0f).GetNode();
    return {node, button, selected, picture, caption};
}

// Serves both gender modals without asking for a common base: the type passed in must have the
// icon and selection fields for both genders, and GenderIconSelected(bool). The female tile covers
// x 36 to 236 and the male one 261 to 461, which leaves 36 free on either side of a box 497 wide.
void AddGenderChoices(engine::Node& box, auto& modal) {
    for (const bool female : {true, false}) {
        Tile tile = AddTile(box, female ? "FemaleButton" : "MaleButton", female ? 36.0f : 261.0f, 110.0f, 200.0f,
                            340.0f);
        AddTerm(tile.caption, female ? "CHR/CHR_Female" : "CHR/CHR_Male", 24.0f);
        (female ? modal.FemaleIcon : modal.MaleIcon) = &tile.picture;
        (female ? modal.FemaleSelectedImage : modal.MaleSelectedImage) = &tile.selected;
        // The flag is captured by value, because the loop variable is gone by the time a tile is
        // tapped.
        OnTap(tile.button, modal, [female](auto& m) { m.GenderIconSelected(female); });
    }
}

// Base is deduced apart from T because a member pointer keeps the class that declares the method:
// the back handler is a void (CreationStepModal::*)() even when the modal is a ChooseNameScript.
// With a single parameter the two deductions would conflict and the call would not compile.
template <class T, class Base>
ui::Button& AddStepButton(engine::Node& box, const std::string& name, const std::string& term, bool right, T& modal,
                          void (Base::*handler)(), ui::Color colour = parts::kButton) {
    // The left button spans x 30 to 230 and the right one 267 to 467, so both keep 30 from the
    // edges of the box.
    engine::Node& node = Place(box, name, right ? 267.0f : 30.0f, kButtonsY, 200.0f, 64.0f).GetNode();
    ui::Button& button = AddButton(node, term, colour).button;
    OnTap(button, modal, [handler](T& m) { (m.*handler)(); });
    return button;
}

// The end of the creation chain: it is handed to the class step and straight to the hero gender
// step. The welcome template is made once, together with this one, and copied into the builder;
// FTUEModal instantiates it only when called.
ModalTemplate<ChooseNameScript> NameStep(engine::Scene& scene, const engine::AssetBinder& binder) {
    return {scene, "ChooseNameScript", [binder, welcome = MakeFTUEModalViewTemplate(scene, binder)](
                                           engine::Node& root) -> ChooseNameScript& {
                auto& modal = StepFrame<ChooseNameScript>(root, binder, "CHR/CHR_ChooseName");
                modal.FTUEModal = [welcome]() -> IModalView* { return welcome.Instantiate(); };
                engine::Node& box = Box(modal);
                engine::Node& entry = Place(box, "NameEntry", 40.0f, 200.0f, 417.0f, 70.0f).GetNode();
                entry.AddComponent<ui::Image>().color = {0.08f, 0.08f, 0.11f, 1.0f};
                auto& input = entry.AddComponent<ui::InputField>();
                // The limit comes from the name rules in LocalizedStringExtensions, so the field
                // follows when they change. The rename field of the details modal takes the same
                // one.
                input.characterLimit = static_cast<int>(kMostNameCodePoints);
                engine::Node& placeholder = Fill(entry, "Placeholder", 12.0f).GetNode();
                ui::Text& hint = AddText(placeholder, 26.0f, ui::TextAlign::MiddleLeft);
                hint.color = parts::kDimInk;
                ShowAsPlainText(hint);
                engine::Node& typed = Fill(entry, "Text", 12.0f).GetNode();
                ui::Text& text = AddText(typed, 26.0f, ui::TextAlign::MiddleLeft);
                // Keeps a long name on one line. With rich text off, anything in it that looks
                // like a tag is shown as typed.
                text.wrap = false;
                ShowAsPlainText(text);
                input.textComponent = &text;
                input.placeholder = &placeholder;
                modal.NameEntry = &input;
                modal.PlaceholderText = &hint;
                // The translated label and the Text that draws it sit on one node, so the colour
                // is set by going back through the node. The pointer is used unchecked and relies
                // on AddTerm having added a Text.
                AddTerm(Place(box, "Hint", 40.0f, 290.0f, 417.0f, 80.0f).GetNode(), "CHR/CHR_NameHint", 20.0f)
                    .GetNode()
                    .GetComponent<ui::Text>()
                    ->color = parts::kDimInk;
                modal.BtnBack = &AddStepButton(box, "BtnBack", "CHR/CHR_Back", false, modal,
                                               &CreationStepModal::OnBackButtonSelected);
                modal.BtnCreate = &AddStepButton(box, "BtnCreate", "CHR/CHR_Create", true, modal,
                                                 &ChooseNameScript::OnCreateButtonSelected, parts::kGoButton);
                return modal;
            }};
}

// Takes the template of the step that follows and copies it into each modal built, so the modal
// can open that step without knowing how it is made. The name step must therefore exist before
// this one.
ModalTemplate<ChooseClassModalView> ClassStep(engine::Scene& scene, const engine::AssetBinder& binder,
                                              ModalTemplate<ChooseNameScript> name) {
    return {scene, "ChooseClassModalView", [binder, name](engine::Node& root) -> ChooseClassModalView& {
                auto& modal = StepFrame<ChooseClassModalView>(root, binder, "CHR/CHR_ChooseClass");
                modal.ChooseNamePrefab = name;
                engine::Node& box = Box(modal);
                engine::Node& row = Place(box, "Classes", 0.0f, 100.0f, kStepWidth, 420.0f).GetNode();
                for (std::size_t i = 0; i < kClassIds.size(); ++i) {
                    // The tiles start at 14, 175 and 336 and are 147 wide, so the gaps and both
                    // side margins are all 14: the last tile ends at 483 in a box 497 wide.
                    Tile tile = AddTile(row, kClassIds[i], 14.0f + 161.0f * static_cast<float>(i), 10.0f, 147.0f,
                                        400.0f);
                    auto& button = tile.node.AddComponent<CharacterClassButton>();
                    button.ClassId = kClassIds[i];
                    button.AvatarImage = &tile.picture;
                    button.SelectedBG = &tile.selected;
                    button.ClassTitleLocalize = &AddTerm(tile.caption, "", 22.0f);
                    // Comes after the fields are filled, so the component has its id, picture and
                    // caption when it is bound.
                    Bound(button, binder);
                    // The tap goes to the tile's own component and not to the modal, which gets to
                    // know the tiles through ClassButtons.
                    OnTap(tile.button, button, [](CharacterClassButton& b) { b.OnCharacterClassButtonSelected(); });
                    modal.ClassButtons.emplace_back(&button);
                }
                modal.BtnBack = &AddStepButton(box, "BtnBack", "CHR/CHR_Back", false, modal,
                                               &CreationStepModal::OnBackButtonSelected);
                modal.BtnCreate = &AddStepButton(box, "BtnCreate", "CHR/CHR_Next", true, modal,
                                                 &ChooseClassModalView::OnNextButtonSelected);
                return modal;
            }};
}

// Laid out like the class step, with the class step as the one that follows. The captions differ:
// a race button is given a plain Text, a class button a LocalizedText.
ModalTemplate<ChooseRaceModalView> RaceStep(engine::Scene& scene, const engine::AssetBinder& binder,
                                            ModalTemplate<ChooseClassModalView> cls) {
    return {scene, "ChooseRaceModalView", [binder, cls](engine::Node& root) -> ChooseRaceModalView& {
                auto& modal = StepFrame<ChooseRaceModalView>(root, binder, "CHR/CHR_ChooseRace");
                modal.ChooseClassPrefab = cls;
                engine::Node& box = Box(modal);
                engine::Node& row = Place(box, "Races", 0.0f, 100.0f, kStepWidth, 420.0f).GetNode();
                for (std::size_t i = 0; i < kRaceIds.size(); ++i) {
                    Tile tile = AddTile(row, kRaceIds[i], 14.0f + 161.0f * static_cast<float>(i), 10.0f, 147.0f,
                                        400.0f);
                    auto& button = tile.node.AddComponent<RaceButton>();
                    button.RaceId = kRaceIds[i];
                    button.AvatarImage = &tile.picture;
                    button.SelectedBG = &tile.selected;
                    button.RaceTitleText = &AddText(tile.caption, 22.0f);
                    Bound(button, binder);
                    OnTap(tile.button, button, [](RaceButton& b) { b.OnRaceButtonSelected(); });
                    modal.RaceButtons.emplace_back(&button);
                }
                // Kept as BtnCancel, yet it runs the same OnBackButtonSelected as the back buttons
                // of the other steps.
                modal.BtnCancel = &AddStepButton(box, "BtnCancel", "CHR/CHR_Back", false, modal,
                                                 &CreationStepModal::OnBackButtonSelected);
                modal.BtnCreate = &AddStepButton(box, "BtnCreate", "CHR/CHR_Next", true, modal,
                                                 &ChooseRaceModalView::OnNextButtonSelected);
                return modal;
            }};
}

// The start of the chain gender, race, class, name. The chooser and the slots of the party page
// are both given this template to begin a new character with.
ModalTemplate<CharacterGenderModal> GenderStep(engine::Scene& scene, const engine::AssetBinder& binder,
                                               ModalTemplate<ChooseRaceModalView> race) {
    return {scene, "CharacterGenderModal", [binder, race](engine::Node& root) -> CharacterGenderModal& {
                auto& modal = StepFrame<CharacterGenderModal>(root, binder, "CHR/CHR_ChooseGender");
                modal.ChooseRacePrefab = race;
                engine::Node& box = Box(modal);
                AddGenderChoices(box, modal);
                modal.BtnBack = &AddStepButton(box, "BtnBack", "CHR/CHR_Back", false, modal,
                                               &CreationStepModal::OnBackButtonSelected);
                modal.BtnNext = &AddStepButton(box, "BtnNext", "CHR/CHR_Next", true, modal,
                                               &CharacterGenderModal::OnNextButtonSelected);
                return modal;
            }};
}

// The hero's gender step leads straight to the name step, with no choice of race or class between
// them. It places a next button only, so there is no way back in its button row.
ModalTemplate<HeroGenderModal> HeroGenderStep(engine::Scene& scene, const engine::AssetBinder& binder,
                                              ModalTemplate<ChooseNameScript> name) {
    return {scene, "HeroGenderModal", [binder, name](engine::Node& root) -> HeroGenderModal& {
                auto& modal = StepFrame<HeroGenderModal>(root, binder, "CHR/CHR_ChooseGender");
                modal.ChooseNamePrefab = name;
                engine::Node& box = Box(modal);
                AddGenderChoices(box, modal);
                modal.BtnNext = &AddStepButton(box, "BtnNext", "CHR/CHR_Next", true, modal,
                                               &HeroGenderModal::OnNextButtonSelected);
                return modal;
            }};
}

// A labelled value: the caption term on the left, the value text on the right.
ui::Text& AddReading(engine::Node& parent, const std::string& name, const std::string& term, float x, float y,
                     float w) {
    // The caption takes 60 percent of the width and the value 40: at 150 wide that is 90 and 60,
    // at 322 it is 193.2 and 128.8. The caller gets the value text only, since the caption is
    // settled by its term.
    engine::Node& node = Place(parent, name, x, y, w, 36.0f).GetNode();
    AddTerm(Place(node, "Caption", 0.0f, 0.0f, w * 0.6f, 36.0f).GetNode(), term, 18.0f, ui::TextAlign::MiddleLeft);
    return AddText(Place(node, "Value", w * 0.6f, 0.0f, w * 0.4f, 36.0f).GetNode(), 20.0f,
                   ui::TextAlign::MiddleRight);
}

ModalTemplate<DeleteCharacterModal> DeleteStep(engine::Scene& scene, const engine::AssetBinder& binder) {
    return {scene, "DeleteCharacterModal", [binder](engine::Node& root) -> DeleteCharacterModal& {
                auto& modal = Frame<DeleteCharacterModal>(root, binder, {0.08f, 0.22f}, {0.92f, 0.78f});
                engine::Node& box = Box(modal);
                // The box spans 0.08 to 0.92 of its parent, which is 453.6 on a width of 540. The
                // avatar is centred in it at (454 - 120) / 2 = 167, and the buttons, at 20 to 220
                // and 234 to 434, keep 20 from each side.
                const float w = 454.0f;
                AddTerm(Place(box, "Title", 0.0f, 10.0f, w, 44.0f).GetNode(), "CHR/CHR_DeleteTitle", 28.0f);
                modal.AvatarImage = &AddPicture(Place(box, "Avatar", 167.0f, 60.0f, 120.0f, 150.0f).GetNode());
                modal.DescLocalize =
                    &AddTerm(Place(box, "Desc", 16.0f, 216.0f, w - 32.0f, 100.0f).GetNode(), "DeleteCharConfirm", 20.0f);
                modal.DescLocalize->SetParameter("char", "");
                engine::Node& cancel = Place(box, "CancelButton", 20.0f, 330.0f, 200.0f, 56.0f).GetNode();
                modal.CancelButton = &AddButton(cancel, "Cancel").button;
                OnTap(*modal.CancelButton, modal, [](DeleteCharacterModal& m) { m.OnCloseButtonSelected(); });
                engine::Node& del = Place(box, "DeleteButton", 234.0f, 330.0f, 200.0f, 56.0f).GetNode();
                modal.DeleteButton = &AddButton(del, "CHR/CHR_Delete", parts::kDangerButton).button;
                OnTap(*modal.DeleteButton, modal, [](DeleteCharacterModal& m) { m.OnConfirmButtonSelected(); });
                return modal;
            }};
}

// The other features' modals the details modal opens, made once with it.
struct DetailsParts {
    // Shared because two closures of the details modal and the opener of each power row copy it;
    // they all open the powers modal from this one template.
    std::shared_ptr<ModalTemplate<SpecialPowersModal>> List;
    BoostPurchaseMaker BoostPurchase;
};

ModalTemplate<CharacterDetailsModal> DetailsStep(engine::Scene& scene, const engine::AssetBinder& binder,
                                                 ModalTemplate<DeleteCharacterModal> remove) {
    // Built here and not inside the lambda, which runs again for each details modal and would make
    // new templates every time.
    const DetailsParts opens{
        std::make_shared<ModalTemplate<SpecialPowersModal>>(MakeSpecialPowersModalTemplate(scene, binder)),
        MakeBoostPurchaseOpener(scene, binder)};
    return {scene, "CharacterDetailsModal", [binder, remove, opens](engine::Node& root) -> CharacterDetailsModal& {
                auto& modal = Frame<CharacterDetailsModal>(root, binder, {0.03f, 0.02f}, {0.97f, 0.98f});
                modal.DeleteCharacterModalPrefab = remove;
                // Builds one power row in the given node. Item and IsScreenModal are set before
                // UpdateVisual, so that the first drawing already has the power and the mode to
                // work from. The row's opener uses the same powers template as SpecialsModalPrefab
                // below.
                modal.SpecialPrefab = [binder, list = opens.List](engine::Node& vert,
                                                                  const std::shared_ptr<InstancedSpecialPower>& power,
                                                                  bool isScreenModal) {
                    InstancedSpecialWidget& widget =
                        BuildInstancedSpecialWidget(vert, binder, [list] { return list->Instantiate(); });
                    widget.Item = power;
                    widget.IsScreenModal = isScreenModal;
                    widget.UpdateVisual();
                };
                modal.SpecialsModalPrefab = [list = opens.List]() -> IModalView* {
                    // Instantiate may give null. The drawing is then skipped and the null passed
                    // on, so whoever calls this maker must be ready for it.
                    SpecialPowersModal* shown = list->Instantiate();
                    if (shown) {
                        shown->UpdateVisual();
                    }
                    return shown;
                };
                modal.BoostPurchasePrefab = opens.BoostPurchase;
                engine::Node& box = Box(modal);
                // The box spans 0.03 to 0.97 of its parent, 507.6 on a width of 540. Rows of the
                // full width are w - 28 = 480 wide with 14 on each side; the column right of the
                // portrait runs from x = 176 to 498.
                const float w = 508.0f;
                engine::Node& close = Place(box, "CloseButton", w - 124.0f, 12.0f, 110.0f, 44.0f).GetNode();
                OnTap(AddButton(close, "Close", parts::kButton, 18.0f).button, modal,
                      [](CharacterDetailsModal& m) { m.OnCloseButtonSelected(); });

                engine::Node& frame = Place(box, "AvatarLevelBg", 14.0f, 14.0f, 150.0f, 190.0f).GetNode();
                modal.AvatarLevelBg = &frame.AddComponent<ui::Image>();
                OnTap(frame.AddComponent<ui::Button>(), modal,
                      [](CharacterDetailsModal& m) { m.AvatarButtonSpecialsOverrideSelected(); });
                // Inside the frame and under the avatar: the party's emblem, faint.
                engine::Node& bg = Place(frame, "AvatarBG", 10.0f, 10.0f, 130.0f, 170.0f).GetNode();
                modal.AvatarBG = &bg.AddComponent<ui::Image>();
                // White with no opacity: nothing shows at first, and raising the alpha alone
                // brings the emblem out in its own colours. It takes no taps, so they are left to
                // the frame's button.
                modal.AvatarBG->color = {1.0f, 1.0f, 1.0f, 0.0f};
                modal.AvatarBG->preserveAspect = true;
                modal.AvatarBG->raycastTarget = false;
                modal.Avatar = &AddPicture(Place(frame, "Avatar", 10.0f, 10.0f, 130.0f, 170.0f).GetNode());

                engine::Node& nameNode = Place(box, "NameInput", 176.0f, 64.0f, 240.0f, 48.0f).GetNode();
                nameNode.AddComponent<ui::Image>().color = {0.08f, 0.08f, 0.11f, 1.0f};
                auto& input = nameNode.AddComponent<ui::InputField>();
                input.characterLimit = static_cast<int>(kMostNameCodePoints);
                engine::Node& typed = Fill(nameNode, "Text", 8.0f).GetNode();
                ui::Text& text = AddText(typed, 22.0f, ui::TextAlign::MiddleLeft);
                text.wrap = false;
                ShowAsPlainText(text);
                input.textComponent = &text;
                // Runs when editing of the name ends. The modal is held by a handle and tested
                // before use, in case the edit ends after the modal is gone; a plain reference
                // could then dangle.
                input.onEndEdit.AddListener([m = engine::Handle<CharacterDetailsModal>(&modal)](const std::string& v) {
                    if (m) {
                        m->OnNameChangeConfirmSelected(v);
                    }
                });
                modal.CharacterNameInput = &input;
                engine::Node& gender = Place(box, "GenderButton", 424.0f, 64.0f, 74.0f, 48.0f).GetNode();
                // The button's label doubles as the display of the gender. It is built with the
                // male term and kept as GenderLocalize, so that the modal can put the right term
                // in.
                parts::LabelledButton genderButton = AddButton(gender, "CHR/CHR_Male", parts::kButton, 16.0f);
                modal.GenderLocalize = &genderButton.label;
                OnTap(genderButton.button, modal, [](CharacterDetailsModal& m) { m.OnGenderButtonSelected(); });
                modal.DescParams = &AddTerm(Place(box, "Desc", 176.0f, 118.0f, 322.0f, 36.0f).GetNode(),
                                            "CHR/CHR_DetailsDesc", 20.0f, ui::TextAlign::MiddleLeft);
                modal.AFText = &AddReading(box, "Attack", "CHR/CHR_Attack", 176.0f, 160.0f, 150.0f);
                modal.DFText = &AddReading(box, "Defense", "CHR/CHR_Defense", 340.0f, 160.0f, 158.0f);
                modal.PPBalanceText = &AddReading(box, "PrestigePoints", "CHR/CHR_PrestigePoints", 176.0f, 200.0f, 322.0f);
                engine::Node& boosts = Place(box, "BoostButton", 176.0f, 244.0f, 322.0f, 48.0f).GetNode();
                modal.BoostButton = &AddButton(boosts, "CHR/CHR_Boosts", parts::kButton, 20.0f).button;
                OnTap(*modal.BoostButton, modal, [](CharacterDetailsModal& m) { m.OnBoostButtonSelected(); });

                AddTerm(Place(box, "PowersTitle", 14.0f, 300.0f, w - 28.0f, 32.0f).GetNode(), "CHR/CHR_SpecialPowers",
                        20.0f, ui::TextAlign::MiddleLeft);
                // The powers in a row after the start mark, one tile each.
                engine::Node& vert = Place(box, "Vert", 14.0f, 336.0f, w - 28.0f, 104.0f).GetNode();
                auto& row = vert.AddComponent<ui::HorizontalLayoutGroup>();
                row.spacing = 6.0f;
                // The row neither resizes nor stretches its children, so a power tile keeps the
                // size it was built with and the tiles pack from the left.
                row.childControlWidth = false;
                row.childControlHeight = false;
                row.childForceExpandWidth = false;
                row.childForceExpandHeight = false;
                row.childAlignment = ui::TextAlign::MiddleLeft;
                // The row's first child, 100 high and without width, so it gives the tiles a place
                // to start from and takes no room itself.
                engine::Node& start = vert.AddChild("PowersStartRect");
                start.AddComponent<ui::RectTransform>().SetSizeDelta({0.0f, 100.0f});
                start.AddComponent<ui::LayoutElement>().preferredWidth = 0.0f;
                modal.Vert = &vert;
                modal.PowersStartRect = &start;

                // This container and the one with the activate and remove buttons have the same
                // rectangle: x 14, y 510, 480 by 60. They are to be shown one at a time, or the
                // later one covers the earlier. Keeping each pair of buttons in a container lets
                // it be switched as a whole.
                engine::Node& forge = Place(box, "ForgeButtonContainer", 14.0f, 510.0f, w - 28.0f, 60.0f).GetNode();
                OnTap(AddButton(Fill(forge, "ForgeButton").GetNode(), "CHR/CHR_Forge").button, modal,
                      [](CharacterDetailsModal& m) { m.OnForgeButtonSelected(); });
                modal.ForgeButtonContainer = &forge;

                engine::Node& actions = Place(box, "ActivateButtonContainer", 14.0f, 510.0f, w - 28.0f, 60.0f).GetNode();
                // Two buttons of 234 with 12 between them make up the 480 of the container.
                engine::Node& activate = Place(actions, "ActivateButton", 0.0f, 0.0f, 234.0f, 60.0f).GetNode();
                modal.ActivateButton = &AddButton(activate, "CHR/CHR_Activate", parts::kGoButton).button;
                OnTap(*modal.ActivateButton, modal, [](CharacterDetailsModal& m) { m.OnActivateButtonSelected(); });
                engine::Node& removeNode = Place(actions, "RemoveButton", 246.0f, 0.0f, 234.0f, 60.0f).GetNode();
                modal.RemoveButton = &AddButton(removeNode, "CHR/CHR_Remove", parts::kDangerButton).button;
                OnTap(*modal.RemoveButton, modal, [](CharacterDetailsModal& m) { m.OnRemoveButtonSelected(); });
                modal.ActivateButtonContainer = &actions;

                engine::Node& notice = Place(box, "CombatModeContainer", 14.0f, 580.0f, w - 28.0f, 110.0f).GetNode();
                AddFrame(notice, {0.35f, 0.22f, 0.12f, 1.0f});
                modal.CombatModeInfoParams =
                    &AddTerm(Fill(notice, "Info", 10.0f).GetNode(), "CHR/CHR_CombatModeInfo", 20.0f);
                modal.CombatModeInfoParams->SetParameter("name", "");
                modal.CombatModeInfoParams->SetParameter("loc", "");
                modal.CombatModeContainer = &notice;
                // Starts hidden. Its place begins at y = 580, just under the action row, which
                // ends at 570.
                notice.SetActive(false);
                return modal;
            }};
}

// The row comes back complete but for its character: PartyMember is still null, so the caller has
// to assign it and call UpdateVisual. The text will hold a character's name, hence the plain text.
CharacterChooserOption& ChooserOption(engine::Node& container, const engine::AssetBinder& binder) {
    engine::Node& row = container.AddChild("Option");
    // Switched on only once bound, so its listeners register with their events set.
    row.SetActive(false);
    row.AddComponent<ui::RectTransform>();
    row.AddComponent<ui::LayoutElement>().preferredHeight = 120.0f;
    row.AddComponent<ui::Image>().color = parts::kRow;
    auto& option = row.AddComponent<CharacterChooserOption>();
    option.AvatarImage = &AddPicture(Place(row, "Avatar", 10.0f, 10.0f, 90.0f, 100.0f).GetNode());
    ui::Text& text = AddText(Place(row, "Text", 112.0f, 0.0f, 340.0f, 120.0f).GetNode(), 22.0f,
                             ui::TextAlign::MiddleLeft);
    ShowAsPlainText(text);
    option.PartyMemberText = &text;
    Bound(option, binder);
    OnTap(row.AddComponent<ui::Button>(), option, [](CharacterChooserOption& o) { o.OnPartyMemberSelected(); });
    row.SetActive(true);
    return option;
}

// Has the same height, picture place and text column as ChooserOption, so that the slot lines up
// with the options in the list. The icon, x 20 to 90 and y 20 to 100, sits 10 units inside its
// highlight frame.
NewCharacterScript& ChooserNewSlot(engine::Node& container, const engine::AssetBinder& binder) {
    engine::Node& row = container.AddChild("NewCharacter");
    // Switched on only once bound, so its listeners register with their events set.
    row.SetActive(false);
    row.AddComponent<ui::RectTransform>();
    row.AddComponent<ui::LayoutElement>().preferredHeight = 120.0f;
    row.AddComponent<ui::Image>().color = parts::kRow;
    auto& slot = row.AddComponent<NewCharacterScript>();
    engine::Node& bg = Place(row, "IconBG", 10.0f, 10.0f, 90.0f, 100.0f).GetNode();
    slot.IconBG = &AddFrame(bg, parts::kHighlight);
    slot.CharacterIcon = &AddPicture(Place(row, "Icon", 20.0f, 20.0f, 70.0f, 80.0f).GetNode());
    slot.DescLocalize = &AddTerm(Place(row, "Desc", 112.0f, 0.0f, 340.0f, 120.0f).GetNode(), "PartyRecruit", 24.0f,
                                 ui::TextAlign::MiddleLeft);
    Bound(slot, binder);
    // The store declares the hire-a-hero modal among the game's modal templates; without it the hero
    // slot leads to the store's hero page.
    slot.HireAHeroModalPrefab = [&engine = container.GetScene().GetEngine()]() -> IModalView* {
        // Looked up when the closure is called and not when the row is built, so a template list
        // registered in between still counts.
        const auto* templates = engine.Assets().Find<ModalTemplateList>("ModalTemplates");
        // Without a list the iterator is value-initialised, which gives both branches one type;
        // decltype does not evaluate templates->Makers, so the null pointer is not followed. The
        // return tests templates first for the same reason. No list gives null, a list without
        // HireAHeroModal gives null, and a list with it gives what its maker returns.
        const auto maker = templates ? templates->Makers.find("HireAHeroModal") : decltype(templates->Makers.end()){};
        return templates && maker != templates->Makers.end() ? maker->second() : nullptr;
    };
    OnTap(row.AddComponent<ui::Button>(), slot, [](NewCharacterScript& s) { s.OnNewCharacterButtonSelected(); });
    row.SetActive(true);
    return slot;
}

ModalTemplate<CharacterChooserModalView> ChooserStep(engine::Scene& scene, const engine::AssetBinder& binder,
                                                     ModalTemplate<CharacterGenderModal> gender) {
    return {scene, "CharacterChooserModalView", [binder, gender](engine::Node& root) -> CharacterChooserModalView& {
                auto& modal = Frame<CharacterChooserModalView>(root, binder, {0.04f, 0.05f}, {0.96f, 0.95f});
                modal.GenderModalPrefab = gender;
                engine::Node& box = Box(modal);
                AddTerm(Place(box, "Title", 0.0f, 14.0f, kStepWidth, 50.0f).GetNode(), "CHR/CHR_ChooseCharacter",
                        30.0f);
                // The window is 770 high. Six rows of 120 with five gaps of 10 come to 770 and
                // just fit; a seventh makes 900, and the list scrolls. The mask hides what lies
                // outside the window.
                engine::Node& scroll = Place(box, "Scroll", 16.0f, 76.0f, kStepWidth - 32.0f, 770.0f).GetNode();
                scroll.AddComponent<ui::RectMask>();
                auto& scroller = scroll.AddComponent<ui::ScrollRect>();
                // Starts without height. The size fitter below grows it to the height its rows
                // prefer, which is what the scroller needs to tell how far the list can move.
                ui::RectTransform& content = Place(scroll, "Content", 0.0f, 0.0f, kStepWidth - 32.0f, 0.0f);
                auto& column = content.GetNode().AddComponent<ui::VerticalLayoutGroup>();
                column.childForceExpandHeight = false;
                column.spacing = 10.0f;
                content.GetNode().AddComponent<ui::ContentSizeFitter>().verticalFit =
                    ui::ContentSizeFitter::FitMode::PreferredSize;
                scroller.content = &content;
                modal.CharactersContainer = &content.GetNode();
                // Each closure carries its own copy of the binder, since rows are built after this
                // builder has returned.
                modal.PartyMemberPrefab = [binder](engine::Node& c) -> CharacterChooserOption& {
                    return ChooserOption(c, binder);
                };
                modal.NewCharacterPrefab = [binder](engine::Node& c) -> NewCharacterScript& {
                    return ChooserNewSlot(c, binder);
                };
                return modal;
            }};
}

// Lets the asset registry own the templates, so that they outlast the call that first asked for
// them. An empty Made means they are still to be built.
class CharacterTemplatesAsset : public engine::Asset {
public:
    std::unique_ptr<CharacterScreenTemplates> Made;
};

// Builds a party row with two faces over the same area, Occupied and Unoccupied, each with its own
// button. Nothing here chooses between them: the slot gets a handle to both containers and decides
// which one to show.
PartyMember& PartySlot(engine::Node& list, const engine::AssetBinder& binder, const CharacterScreenTemplates& made) {
    engine::Node& row = list.AddChild("Slot");
    // Switched on only once bound, so its listeners register with their events set.
    row.SetActive(false);
    row.AddComponent<ui::RectTransform>();
    row.AddComponent<ui::LayoutElement>().preferredHeight = 130.0f;
    auto& slot = row.AddComponent<PartyMember>();
    // Copies from the shared set: the gender template for an open place, the details template for
    // a filled one.
    slot.ChooseGenderModal = made.Gender;
    slot.DetailsModalPrefab = made.Details;

    engine::Node& occupied = Fill(row, "Occupied").GetNode();
    occupied.AddComponent<ui::Image>().color = parts::kRow;
    OnTap(occupied.AddComponent<ui::Button>(), slot, [](PartyMember& s) { s.OnCharacterDetailsButtonSelected(); });
    slot.CharacterAvatar = &AddPicture(Place(occupied, "Avatar", 10.0f, 10.0f, 96.0f, 110.0f).GetNode());
    slot.InfoParams = &AddTerm(Place(occupied, "Info", 118.0f, 6.0f, 380.0f, 74.0f).GetNode(), "PartyMemberInfo", 21.0f,
                               ui::TextAlign::MiddleLeft);
    for (const char* name : {"CharacterName", "CharacterLevel", "CharacterRace", "CharacterClass"}) {
        slot.InfoParams->SetParameter(name, "");
    }
    ui::RectTransform& frame = Place(occupied, "ProgressFrame", 118.0f, 88.0f, 380.0f, 22.0f);
    ui::Image& track = frame.GetNode().AddComponent<ui::Image>();
    track.color = {0.06f, 0.06f, 0.08f, 1.0f};
    track.skin = ui::ImageSkin::Plain;
    track.raycastTarget = false;
    // The bar covers its track and shows its share by its fill, so a frame of earning moves no rectangle.
    ui::RectTransform& bar = Fill(frame.GetNode(), "Progress");
    ui::Image& fill = bar.GetNode().AddComponent<ui::Image>();
    // The fill runs from 0 to 1, so 0.25 would show 95 of the 380 units. It starts empty.
    fill.fillAmount = 0.0f;
    fill.color = {0.95f, 0.78f, 0.25f, 1.0f};
    fill.skin = ui::ImageSkin::Plain;
    fill.raycastTarget = false;
    slot.ProgressFrame = &frame;
    slot.ProgressImage = &bar;
    // Added last inside Occupied, so that the shade covers the avatar, the text and the bar. Its
    // image takes no taps, which leaves them to the button beneath.
    engine::Node& paused = Fill(occupied, "Disabled").GetNode();
    ui::Image& shade = paused.AddComponent<ui::Image>();
    shade.color = {0.0f, 0.0f, 0.0f, 0.65f};
    shade.skin = ui::ImageSkin::Plain;
    shade.raycastTarget = false;
    slot.DisabledParams = &AddTerm(Fill(paused, "Text", 12.0f).GetNode(), "PartyMemberPaused", 20.0f);
    slot.DisabledParams->SetParameter("loc", "");
    slot.DisabledRect = &paused;
    paused.SetActive(false);
    slot.OccupiedContainer = &occupied;

    engine::Node& open = Fill(row, "Unoccupied").GetNode();
    open.AddComponent<ui::Image>().color = parts::kRow;
    OnTap(open.AddComponent<ui::Button>(), slot, [](PartyMember& s) { s.OnNewCharButtonSelected(); });
    engine::Node& portraitBg = Place(open, "PortraitBG", 10.0f, 10.0f, 96.0f, 110.0f).GetNode();
    slot.NewCharPortraitBG = &AddFrame(portraitBg, parts::kHighlight);
    slot.NewCharPortraitBG->raycastTarget = false;
    slot.NewCharPortrait = &AddPicture(Place(open, "Portrait", 18.0f, 20.0f, 80.0f, 90.0f).GetNode());
    slot.NewCharDesc = &AddTerm(Place(open, "Desc", 118.0f, 0.0f, 380.0f, 130.0f).GetNode(), "PartyLvlUpCTA", 22.0f,
                                ui::TextAlign::MiddleLeft);
    slot.UnoccupiedContainer = &open;
    Bound(slot, binder);
    row.SetActive(true);
    return slot;
}

// The icon is a square of 64, sized by its layout element because the strip sets the positions.
// With gaps of 12, six icons take 6 * 64 + 5 * 12 = 444 of the 500 wide strip; seven would need
// 520.
PartyMemberIcon& PartyIcon(engine::Node& row) {
    engine::Node& node = row.AddChild("PartyMemberIcon");
    node.AddComponent<ui::RectTransform>();
    auto& element = node.AddComponent<ui::LayoutElement>();
    element.preferredWidth = 64.0f;
    element.preferredHeight = 64.0f;
    AddFrame(node, parts::kRow).raycastTarget = false;
    auto& icon = node.AddComponent<PartyMemberIcon>();
    icon.Icon = &AddPicture(Fill(node, "Icon", 4.0f).GetNode());
    return icon;
}

SubMatrixScreen& BuildPartyPage(engine::Node& page, const engine::AssetBinder& binder) {
    engine::Scene& scene = page.GetScene();
    // The page is off while it is put together, so its components are not enabled with half their
    // fields set. At the end it returns to the state it had, so building a hidden page does not
    // show it.
    const bool wasActive = page.activeSelf();
    page.SetActive(false);
    // A reference into the registry's asset, and the slot closure below keeps it. That holds
    // because the set sits behind a pointer and CharacterTemplates does not replace it once made.
    const CharacterScreenTemplates& made = CharacterTemplates(scene, binder);
    auto& screen = page.AddComponent<PartyScreenScript>();
    screen.DetailsModalPrefab = made.Details;
    // Made once for the page and shared with the closure, so copying the closure does not copy the
    // template and each opening uses the same one.
    auto partyMoves = std::make_shared<ModalTemplate<PartyMovesModal>>(
        MakePartyMovesModalTemplate(scene, binder, SubscreenName::PartyScreen));
    screen.PartyMovesModalPrefab = [partyMoves]() -> IModalView* { return partyMoves->Instantiate(); };
    screen.PartyMemberPrefab = [binder, &made](engine::Node& list) -> PartyMember& {
        return PartySlot(list, binder, made);
    };
    ui::Text& header = AddText(Place(page, "PartyHeader", 20.0f, 8.0f, 500.0f, 44.0f).GetNode(), 28.0f);
    header.SetBold(true);
    ShowAsPlainText(header);
    screen.PartyHeaderText = &header;
    engine::Node& title = Place(page, "PartyTitle", 20.0f, 50.0f, 500.0f, 24.0f).GetNode();
    screen.PartyTitleText = &AddText(Fill(title, "Text").GetNode(), 18.0f);
    screen.PartyTitleContainer = &title;
    title.SetActive(false);

    struct PageButton {
        const char* name;
        const char* term;
        void (PartyScreenScript::*handler)();
    };
    const PageButton buttons[] = {
        {"DetailsButton", "CHR/CHR_Details", &PartyScreenScript::OnCharacterDetailsButtonSelected},
        {"PartyMovesButton", "CHR/CHR_PartyMoves", &PartyScreenScript::OnPartyMovesButtonSelected},
        {"HistoryButton", "NAV/NAV_HistoryScreen", &PartyScreenScript::OnHistoryButtonSelected},
        {"HireHeroesButton", "CHR/CHR_Heroes", &PartyScreenScript::HireHeroesButtonSelected},
    };
    for (std::size_t i = 0; i < std::size(buttons); ++i) {
        // The buttons start at 20, 147, 274 and 401 and are 119 wide, so the gaps are 8 and the
        // row ends at 520, 20 short of the edge of a page 540 wide.
        engine::Node& node =
            Place(page, buttons[i].name, 20.0f + 127.0f * static_cast<float>(i), 80.0f, 119.0f, 50.0f).GetNode();
        ui::Button& button = AddButton(node, buttons[i].term, parts::kButton, 18.0f).button;
        OnTap(button, screen, [handler = buttons[i].handler](PartyScreenScript& s) { (s.*handler)(); });
        // Recognised by its handler and not by its index, so the table can be reordered without
        // handing the screen the wrong button.
        if (buttons[i].handler == &PartyScreenScript::OnPartyMovesButtonSelected) {
            screen.PartyMovesButton = &button;
        }
    }

    engine::Node& icons = Place(page, "PartyIcons", 20.0f, 142.0f, 500.0f, 64.0f).GetNode();
    auto& iconList = icons.AddComponent<PartyIconList>();
    auto& iconRow = icons.AddComponent<ui::HorizontalLayoutGroup>();
    iconRow.childForceExpandWidth = false;
    iconRow.spacing = 12.0f;
    iconList.PartyMembersContainer = &icons;
    iconList.PartyMemberIconPrefab = [](engine::Node& row) -> PartyMemberIcon& { return PartyIcon(row); };
    // The icon list is a component of its own beside the page's script, so it needs a binding of
    // its own.
    Bound(iconList, binder);

    // The window is 530 high: three slots of 130 with gaps of 10 take 410 and fit, while a fourth
    // makes 550 and the list scrolls.
    engine::Node& scroll = Place(page, "PartyScroller", 10.0f, 218.0f, 520.0f, 530.0f).GetNode();
    scroll.AddComponent<ui::RectMask>();
    auto& scroller = scroll.AddComponent<ui::ScrollRect>();
    ui::RectTransform& content = Place(scroll, "PartyContainerVert", 0.0f, 0.0f, 520.0f, 0.0f);
    auto& column = content.GetNode().AddComponent<ui::VerticalLayoutGroup>();
    column.childForceExpandHeight = false;
    column.spacing = 10.0f;
    content.GetNode().AddComponent<ui::ContentSizeFitter>().verticalFit = ui::ContentSizeFitter::FitMode::PreferredSize;
    scroller.content = &content;
    screen.PartyContainerVert = &content.GetNode();
    screen.PartyScroller = &scroller;
    // Comes once the screen's handles and makers are set and before the page can come back on, so
    // that the screen is enabled with its events in place.
    Bound(screen, binder);
    page.SetActive(wasActive);
    return screen;
}

StandardHeaderScript& BuildCharacterHeader(engine::Node& headerNode, const engine::AssetBinder& binder) {
    engine::Scene& scene = headerNode.GetScene();
    auto& header = headerNode.AddComponent<CharacterHeaderScript>();
    // With 86 taken off each side, a header 540 wide leaves 368. That is the right edge shared by
    // the balances column (232 + 136) and the level-up slot (300 + 68).
    engine::Node& area = headerNode.AddChild("CharacterHeader");
    // Between the breadcrumb arrows.
    area.AddComponent<ui::RectTransform>().Stretch({86.0f, 0.0f}, {-86.0f, 0.0f});

    engine::Node& portraitNode = Place(area, "Portrait", 0.0f, 10.0f, 70.0f, 70.0f).GetNode();
    auto& portrait = portraitNode.AddComponent<CharacterPortrait>();
    engine::Node& emblem = Place(portraitNode, "PartyTitleImage", 44.0f, 44.0f, 26.0f, 26.0f).GetNode();
    engine::Node& frame = Fill(portraitNode, "AvatarBG").GetNode();
    portrait.AvatarBG = &frame.AddComponent<ui::Image>();
    portrait.AvatarBG->SetSprite(portrait.NormalBG);
    portrait.Avatar = &AddPicture(Fill(portraitNode, "Avatar", 5.0f).GetNode());
    // The emblem was created before the frame and the avatar, so it is moved to the end to be
    // drawn over them. It sits in the lower right corner, where 44 + 26 = 70 meets the portrait's
    // edge.
    emblem.SetAsLastSibling();
    portrait.PartyTitleImage = &AddPicture(emblem);
    emblem.SetActive(false);
    portrait.DetailsModalPrefab = CharacterTemplates(scene, binder).Details;
    OnTap(portraitNode.AddComponent<ui::Button>(), portrait, [](CharacterPortrait& p) { p.AvatarButtonClicked(); });
    Bound(portrait, binder);
    // Read after Bound, which is what fills in SO_MotivationIconsList. The authored icons go in
    // only when the variable is there and holds no list, so a list set earlier is kept, also when
    // a header is built again.
    if (portrait.SO_MotivationIconsList && !portrait.SO_MotivationIconsList->Values) {
        portrait.SO_MotivationIconsList->Values = AuthoredMotivationIcons();
    }

    // The page's title, as the other sections' headers show it.
    engine::Node& titles = headerNode.AddChild("Titles");
    // The same stretch as the area node, so both share their coordinates: the title takes y 2 to
    // 24, and the name, level and class lines follow at 24, 50 and 68 without overlapping.
    titles.AddComponent<ui::RectTransform>().Stretch({86.0f, 0.0f}, {-86.0f, 0.0f});
    header.HeaderLocalize =
        &AddTerm(Place(titles, "Title", 78.0f, 2.0f, 150.0f, 22.0f).GetNode(), "", 16.0f, ui::TextAlign::MiddleLeft);
    header.HeaderLocalize->GetNode().GetComponent<ui::Text>()->color = parts::kHighlight;
    ui::Text& name = AddText(Place(area, "Name", 78.0f, 24.0f, 150.0f, 26.0f).GetNode(), 20.0f, ui::TextAlign::MiddleLeft);
    name.SetBold(true);
    name.wrap = false;
    ShowAsPlainText(name);
    header.CharacterHeader = &name;
    header.LevelLocalize =
        &AddTerm(Place(area, "Level", 78.0f, 50.0f, 150.0f, 18.0f).GetNode(), "CHR/CHR_HeaderLevel", 14.0f,
                 ui::TextAlign::MiddleLeft);
    header.ClassRaceLocalize =
        &AddTerm(Place(area, "ClassRace", 78.0f, 68.0f, 150.0f, 18.0f).GetNode(), "CHR/CHR_HeaderClassRace", 14.0f,
                 ui::TextAlign::MiddleLeft);
    header.LevelLocalize->GetNode().GetComponent<ui::Text>()->color = parts::kDimInk;
    header.ClassRaceLocalize->GetNode().GetComponent<ui::Text>()->color = parts::kDimInk;
    // The right column: gold, XP, then prestige points beside the level-up button.
    engine::Node& balances = Place(area, "Balances", 232.0f, 4.0f, 136.0f, 82.0f).GetNode();
    // These slots are only named places; nothing is put in them here. In the area's coordinates
    // the PPBalanceSlot covers x 232 to 296 at y = 4 + 56 = 60, so the level-up slot, placed in
    // the area itself at x = 300, stands beside it on the same line.
    Place(balances, "GoldBalanceSlot", 0.0f, 0.0f, 136.0f, 26.0f);
    Place(balances, "XPBalanceSlot", 0.0f, 28.0f, 136.0f, 26.0f);
    Place(balances, "PPBalanceSlot", 0.0f, 56.0f, 64.0f, 26.0f);
    Place(area, "LevelUpButtonSlot", 300.0f, 60.0f, 68.0f, 26.0f);
    return header;
}

// Adds an avatar component to a navigation button; T must have an Icon field for the image. A null
// button is passed over, so callers can hand in the result of a lookup that failed. A button
// without an Icon child still gets the component, with a null Icon.
template <class T>
void AddAvatarIcon(engine::Node* button, const engine::AssetBinder& binder) {
    if (!button) {
        return;
    }
    engine::Node* iconNode = button->FindDeep("Icon");
    auto& avatar = button->AddComponent<T>();
    avatar.Icon = iconNode ? iconNode->GetComponent<ui::Image>() : nullptr;
    Bound(avatar, binder);
}

}  // namespace

// Each entry maps a name that components ask for to the asset that answers it. A key with a type
// name in front is meant for that type, a bare key for whoever asks. Binding goes by these names,
// so the entries belong in place before the screens are bound. For example, the details modal asks
// for SE_RequestActivatePlayerCharacter and gets SE_ActivatePlayerCharacter, the event that the
// chooser's options ask for by that very name.
void AddCharacterScreenAliases(engine::AssetAliases& aliases) {
    // Requests that stack carry a flag: the app-wide stacking add.
    for (const char* modal : {"CharacterGenderModal", "ChooseRaceModalView", "ChooseClassModalView", "ChooseNameScript",
                              "HeroGenderModal", "CharacterChooserModalView"}) {
        // The first turn adds CharacterGenderModal.AddModalViewGameEvent. A new step that asks for
        // this event needs its name in the list to be stacked the same way.
        aliases.Add(std::string(modal) + ".AddModalViewGameEvent", "SE_AddModalViewStack");
    }
    // The creation steps write what the tracker creates from.
    aliases.Add("PlayerCharacterTracker.ChosenRaceForCreate", "SO_ChosenRace");
    aliases.Add("PlayerCharacterTracker.ChosenClassForCreate", "SO_ChosenClass");
    aliases.Add("PlayerCharacterTracker.ChosenGenderForCreate", "SO_GenderFemale");
    // The bare name and the tracker's ChosenClassForCreate both lead to SO_ChosenClass. If the two
    // parted, the tracker would create from a variable that the class choice does not reach.
    aliases.Add("SO_ChosenCharacterClass", "SO_ChosenClass");
    aliases.Add("SE_ChosenRaceUpdated", "SE_RaceChosen");
    aliases.Add("SO_CharaacterParty", "SO_CharacterParty");
    // Activation and its answer, as the tracker names them.
    aliases.Add("CharacterChooserModalView.SE_SetActiveCharacterSuccess", "SE_ActivePlayerCharacterResponse");
    // The chooser and the details modal name the answer differently but wait for the same event,
    // so one activation is answered to both when both are open.
    aliases.Add("CharacterDetailsModal.SE_ActivatePlayerCharacterResponse", "SE_ActivePlayerCharacterResponse");
    aliases.Add("CharacterDetailsModal.SE_RequestActivatePlayerCharacter", "SE_ActivatePlayerCharacter");
    aliases.Add("CharacterChooserModalView.SE_CreateNewPlayer", "SE_CreateNewCharacter");
    // The party page's modals go on its own stack.
    aliases.Add("SE_AddModalViewSwipeScreenStack", "SE_AddModalViewScreenToStack");
    aliases.Add("SE_AddModalViewSubScreen", "SE_AddModalViewSubMatrixScreen");
    aliases.Add("DeleteCharacterModal.SE_RemoveModalStack", "SE_RemoveScreenModalStack");
    // What the tracker announces about the active character.
    aliases.Add("CharacterNameUpdatedGameEvent", "SE_ActiveCharacterNameUpdated");
    aliases.Add("ActiveCharLevelUpdatedGameEvent", "SE_ActiveCharLevelUpdated");
    aliases.Add("ActiveCharClassUpdatedGameEvent", "SE_ActiveCharacterClassUpdated");
    aliases.Add("ActiveCharRaceUpdatedGameEvent", "SE_ActiveCharacterRaceUpdated");
    aliases.Add("PartyScreenScript.SE_PartyMembersListUpdated", "SE_PartyMembersUpdated");
    aliases.Add("PartyMember.SE_CurrentCombatModeUpdated", "SE_CombatModeUpdated");
    aliases.Add("CharacterFooterButtons.SE_XPBalanceUpdated", "XPBalanceUpdatedEvent");
}

// Returns the one set kept in the registry and builds it on the first call. Later calls use the
// binder for its registry alone: their scene plays no part, and the templates stay tied to the
// scene and binder of the first call. The reference is good for as long as the asset keeps the
// set.
const CharacterScreenTemplates& CharacterTemplates(engine::Scene& scene, const engine::AssetBinder& binder) {
    auto& holder = binder.Registry().GetOrCreate<CharacterTemplatesAsset>("CharacterScreenTemplates");
    if (!holder.Made) {
        // Filled in a local and stored only at the end, so a step that throws leaves Made empty
        // and the next call starts afresh.
        auto made = std::make_unique<CharacterScreenTemplates>();
        ModalTemplate<ChooseNameScript> name = NameStep(scene, binder);
        // Reads from the inside out: the class step is made with the name step, the race step with
        // the class step, the gender step with the race step. The player walks the other way. The
        // name step is copied into the hero's gender step as well.
        made->Gender = GenderStep(scene, binder, RaceStep(scene, binder, ClassStep(scene, binder, name)));
        made->HeroGender = HeroGenderStep(scene, binder, name);
        made->Details = DetailsStep(scene, binder, DeleteStep(scene, binder));
        // Copies made->Gender, so it has to come after the line that fills it.
        made->Chooser = ChooserStep(scene, binder, made->Gender);
        holder.Made = std::move(made);
    }
    return *holder.Made;
}

// Needs a set that CharacterTemplates has filled. The chooser is handed back without being put on
// a modal stack, which is left to the caller.
IModalView* MakeCharacterChooser(const CharacterScreenTemplates& templates) {
    return templates.Chooser.Instantiate();
}

// Only registers closures; the page and the header are built when navigation calls them, so each
// closure owns a copy of the binder. The two maker entries replace a maker already set under the
// same key, while AfterBuild is appended to and leaves the other features' steps in place.
void AddCharacterScreensToNavigation(NavigationBuildOptions& navigation, const engine::AssetBinder& binder) {
    navigation.Makers[SubscreenName::PartyScreen] = [binder](engine::Node& page) -> SubMatrixScreen& {
        return BuildPartyPage(page, binder);
    };
    navigation.HeaderMakers["Character"] = [binder](engine::Node& header) -> StandardHeaderScript& {
        return BuildCharacterHeader(header, binder);
    };
    navigation.AfterBuild.emplace_back([binder](MainNavigation& built) {
        if (!built.Root) {
            return;
        }
        AddAvatarIcon<CharacterMainFooterButton>(built.Root->FindDeep("Foot Character"), binder);
        // Tested here because the next lookup is made on the menu itself. The button lookups may
        // fail, since AddAvatarIcon passes over null.
        if (engine::Node* menu = built.Root->FindDeep("SubMenu Character")) {
            AddAvatarIcon<CharacterSubScreenButton>(menu->FindDeep("CharacterScreen"), binder);
        }
    });
}

void AddCharacterFooterButtons(engine::Node& page, const engine::AssetBinder& binder) {
    // A row under the summary's lines: the right-hand column above them holds the notices.
    engine::Node& row = Place(page, "CharacterFooter", 20.0f, 402.0f, 500.0f, 42.0f).GetNode();
    auto& footer = row.AddComponent<CharacterFooterButtons>();
    struct FooterButton {
        const char* name;
        const char* term;
        void (CharacterFooterButtons::*handler)();
    };
    const FooterButton buttons[] = {
        {"AchButton", "NAV/NAV_AchievementsScreen", &CharacterFooterButtons::OnAchButtonSelected},
        {"HuntButton", "NAV/NAV_HuntScreen", &CharacterFooterButtons::OnHuntButtonSelected},
        {"PartyButton", "NAV/NAV_PartyScreen", &CharacterFooterButtons::OnPartyButtonSelected},
    };
    // Three buttons of 160, one every 170 units, fill the 500 wide row exactly: 0 to 160, 170 to
    // 330 and 340 to 500.
    for (std::size_t i = 0; i < std::size(buttons); ++i) {
        engine::Node& node = Place(row, buttons[i].name, 170.0f * static_cast<float>(i), 0.0f, 160.0f, 42.0f).GetNode();
        parts::LabelledButton button = AddButton(node, buttons[i].term, parts::kButton, 20.0f);
        OnTap(button.button, footer, [handler = buttons[i].handler](CharacterFooterButtons& f) { (f.*handler)(); });
        // The icon belongs to the party button, the third entry, so the order of the table matters
        // here. The label is pushed in to x = 46 to clear the icon, which ends at 8 + 36 = 44.
        if (i == 2) {
            button.label.GetNode().GetComponent<ui::RectTransform>()->Stretch({46.0f, 2.0f}, {-6.0f, -2.0f});
            ui::Image& icon = AddPicture(Place(node, "Icon", 8.0f, 6.0f, 36.0f, 36.0f).GetNode(), footer.PartySprite);
            footer.PartyButtonImage = &icon;
        }
    }
    // Comes last, once PartyButtonImage has been set and the buttons are in the row.
    Bound(footer, binder);
}

}  // namespace vr
