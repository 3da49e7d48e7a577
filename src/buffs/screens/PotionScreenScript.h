/*
 * Declares the components of a potions page and a purchase modal, with the functions that install
 * them. The page creates its cards and header rows through two factory functions held as members,
 * so the way a card is built can change without touching the page. Card and modal follow the same
 * pattern: an Item, a pending purchase, a pair of request and success events, and a callback for
 * currency conversion. The card, the modal and the page each own a ListenerTable, so their
 * subscriptions are separate.
 */
#pragma once

// The potions page: the active character's attack and defense factors, HP
// and damage, the number of active potion stacks, and one card per potion
// (level potions first, then a header and the combat potions). A card buys
// a potion with gold and drinks one; the purchase modal sells a heal or rage
// potion from inside combat. All buying goes through the purchase request
// and ends in the tracker's potion bookkeeping. A card acts only on answers
// to its own purchase.

#include "app/modals/ModalTemplate.h"
#include "app/modals/ModalView.h"
#include "app/navigation/SubMatrixScreen.h"
#include "common/BigInteger.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "platform/engine/Handle.h"
#include "store/records/PurchaseCurrency.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vr {

namespace render {
// The interface types are only named in handles here, so forward declarations are enough. A source
// file that uses their members must include the full headers.
class AudioSource;
}
namespace ui {
class Button;
class Image;
class LocalizedText;
class RectTransform;
class Text;
}  // namespace ui
struct InstancedPotion;
struct NavigationBuildOptions;
struct PlayerCharacter;
struct Purchase;

// Opens the currency-conversion modal for the missing amount.
using OpenConversionModal = std::function<void(const BigInteger& amountNeeded, PurchaseCurrency currency)>;

// It declares no Bind and no listeners of its own, so whoever creates the row has to set the text
// handle and choose its wording.
class InstancedPotionHeader : public engine::Component {
public:
    engine::Handle<ui::LocalizedText> HeaderLocalize;
    std::string TypeName() const override { return "InstancedPotionHeader"; }
};

class InstancedPotionWidget : public engine::Component {
public:
    // A class constant shared by all cards, unlike minGaugeWidth, which can be set on a single
    // card.
    static constexpr float kGaugeSeconds = 1.0f;

    // Shared ownership: other holders of the same potion see changes made through this pointer. It
    // is null until a card is given its potion.
    std::shared_ptr<InstancedPotion> Item;
    engine::Handle<ui::Image> GaugeImage;
    engine::Handle<ui::Image> PotionIcon;
    engine::Handle<ui::Text> OwnedText;
    engine::Handle<ui::Text> CurrentPriceText;
    engine::Handle<ui::Button> PotionButton;
    // The name's and the description's parameter holders.
    std::vector<engine::Handle<ui::LocalizedText>> ParamsManager;
    engine::Handle<ui::LocalizedText> PotionNameLocalize;
    engine::Handle<ui::LocalizedText> DescriptionLocalize;
    engine::Handle<engine::Node> GaugeBackground;
    engine::Handle<ui::RectTransform> GaugeMask;
    engine::Handle<ui::RectTransform> Gauge;
    float minGaugeWidth = 11.0f;
    // The SE_ and SO_ members are plain pointers that start null. The class declares no destructor
    // to free them, so they are borrowed and must outlive their use here.
    GameEventInstancedPotion* SE_InstancedPotionUpdated = nullptr;
    GameEventInstancedPotion* SE_AddPotionToInventory = nullptr;
    // The success event hands its listeners a Purchase pointer, and this is the card's own copy to
    // compare it with. It is null while the card has never asked for a purchase.
    std::shared_ptr<Purchase> currentPurchase;
    GameEventPurchase* SE_PurchaseRequest = nullptr;
    GameEventPurchase* SE_PurchaseRequestSuccess = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    engine::Handle<render::AudioSource> GoldAudio;
    QMBigIntegerVariable* SO_GoldEarned = nullptr;
    QMBigIntegerVariable* SO_GoldSpent = nullptr;
    GameEventInstancedPotion* SE_ActivatePotion = nullptr;
    PlayerSettingsVariable* SO_PlayerSettings = nullptr;
    engine::Handle<render::AudioSource> DrinkPotionAudio;
    // May be empty, as it is in default PotionScreenOptions. Calling an empty std::function
    // throws, so test it before the call.
    OpenConversionModal PurchaseConversionModalViewPrefab;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "InstancedPotionWidget"; }

    void UpdateVisual();
    void OnPurchaseWithGold();
    void OnActivatePotion();

protected:
    void Awake() override;
    // Only the listener table is switched here and nothing is drawn, so a change raised while the
    // card was disabled is not picked up by this call.
    void OnEnable() override { listeners_.Enable(); }
    void OnDisable() override { listeners_.Disable(); }

private:
    void OnPurchaseRequestSuccess(const std::shared_ptr<Purchase>& purchase);
    // The fraction is passed by value, so a routine that runs on after the call keeps its own copy
    // and does not depend on the caller's variable.
    engine::Routine AnimateGauge(float fraction);
    ListenerTable listeners_;
};

class BuyPotionModal : public ModalView {
public:
    // Designated initializers must stay in the declaration order of the options struct.
    // Full-screen dismissal is off, so a change to the close variant must still leave the player a
    // way out.
    BuyPotionModal()
        : ModalView({.useBrickBG = false, .allowFullScreenDismiss = false, .close = CloseVariant::Always}) {}

    std::shared_ptr<InstancedPotion> Item;
    engine::Handle<ui::Image> PotionIcon;
    engine::Handle<ui::Text> CostText;
    engine::Handle<ui::LocalizedText> HeaderLocalize;
    engine::Handle<ui::LocalizedText> DescLocalize;
    GameEventIModalView* RemoveCurrentModalGameEvent = nullptr;
    GameEventInstancedPotion* SE_AddPotionToInventory = nullptr;
    std::shared_ptr<Purchase> currentPurchase;
    GameEventPurchase* SE_PurchaseRequest = nullptr;
    GameEventPurchase* SE_PurchaseRequestSuccess = nullptr;
    QMBigIntegerVariable* SO_GoldEarned = nullptr;
    QMBigIntegerVariable* SO_GoldSpent = nullptr;
    OpenConversionModal PurchaseConversionModalViewPrefab;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "BuyPotionModal"; }
    void UpdateVisual();
    void OnPurchaseWithGold();
    void CloseModal() override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnPurchaseRequestSuccess(const std::shared_ptr<Purchase>& purchase);
    // Takes no arguments, so the amount and the currency that the callback expects have to come
    // from the modal's own state.
    void OpenConversion();
    ListenerTable listeners_;
};

class PotionScreenScript : public SubMatrixScreen {
public:
    // Two levels can be empty: this pointer, and the character pointer inside the variable. Code
    // that reads the character has to allow for both.
    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    engine::Handle<ui::LocalizedText> ActivePotionsParams;
    engine::Handle<ui::Text> ActivePlayerDAMText;
    engine::Handle<ui::Text> ActivePlayerHPText;
    engine::Handle<ui::Text> ActivePlayerAFText;
    engine::Handle<ui::Text> ActivePLayerDFText;
    engine::Handle<engine::Node> PotionsVertContainer;
    GameEvent* SE_AttackFactorUpdated = nullptr;
    GameEvent* SE_DefenseFactorUpdated = nullptr;
    GameEventOfStat* SE_StatUpdateEvent = nullptr;
    InstancedPotionListVariable* SO_Potions = nullptr;
    GameEvent* SE_InstancedPotionListUpdated = nullptr;
    GameEventInstancedPotion* SE_InstancedPotionUpdated = nullptr;
    GameEvent* SE_PotionDataLoaded = nullptr;
    GameEventOfSubMatrixScreen* SE_CurrentScreenUpdated = nullptr;
    // The card and header templates.
    std::function<InstancedPotionWidget&(engine::Node& container)> PotionWidget;
    // Both factories return a reference, so the component must already belong to something that
    // lives on, such as a node under the container. A reference to a local object would dangle.
    std::function<InstancedPotionHeader&(engine::Node& container)> PotionsHeader;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "PotionScreenScript"; }

    void OnAttackFactorUpdated();
    void OnDefenseFactorUpdated();
    // One event serves several stats, so the stat arrives as an argument. Attack and defense
    // factors have separate events without a payload.
    void OnStatUpdated(Stat stat);
    // Takes no argument although its event is typed for a potion, so this handler cannot tell
    // which potion changed.
    void OnInstancedPotionUpdated();
    void OnInstancedPotionListUpdated();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // Returns the pointer by value, so the caller's copy keeps the character alive even if another
    // one becomes active meanwhile.
    std::shared_ptr<PlayerCharacter> Active() const;
    void ShowActiveStacks();
    ListenerTable listeners_;
};

struct PotionScreenOptions {
    OpenConversionModal OpenConversion;
};

PotionScreenScript& InstallPotionScreen(engine::Node& page, const engine::AssetBinder& binder,
                                        PotionScreenOptions options = {});
// The callback is taken by value, so the template can keep its own copy for modals made after the
// caller's object is gone.
ModalTemplate<BuyPotionModal> MakeBuyPotionModalTemplate(engine::Scene& scene, const engine::AssetBinder& binder,
                                                         OpenConversionModal openConversion = {});
void AddPotionScreenMaker(NavigationBuildOptions& navigation, const engine::AssetBinder& binder,
                          PotionScreenOptions options = {});
void AddPotionScreenAliases(engine::AssetAliases& aliases);

// The active stacks of a potion: 0 without an activation record.
std::int32_t ActiveStacks(const InstancedPotion& potion);

}  // namespace vr
