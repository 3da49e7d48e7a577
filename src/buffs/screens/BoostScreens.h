#pragma once

// The boosts page and its modals. The page lists every catalogue boost with
// its total strength, for the whole party or for one chosen character; a row
// opens a detail modal that splits the total by where it comes from; the
// purchase modal lets one character spend prestige points on boost levels.
// The page's chat link opens only an https address from the packaged
// settings.

#include "app/modals/ModalTemplate.h"
#include "app/modals/ModalView.h"
#include "app/navigation/SubMatrixScreen.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "platform/engine/Handle.h"
#include "progression/screens/BalanceWidgets.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vr {

namespace ui {
class Button;
class Image;
class LocalizedText;
class Text;
}  // namespace ui
class QM_TMP_DropdownWithImage;
struct CharacterBoost;
struct CharacterParty;
struct ExternalLinks;
struct NavigationBuildOptions;
struct PlayerCharacter;
enum class BoostType : int;

// The four parts of a boost's total, each a strength (0.05 is 5%).
struct BoostParts {
    float Bought = 0.0f;
    float StoreAndAds = 0.0f;
    float Gear = 0.0f;
    float Achievements = 0.0f;
    float Total() const { return Bought + StoreAndAds + Gear + Achievements; }
};
// The parts for one character, or for the party's current party without one.
BoostParts BoostPartsOf(const CharacterBoost& boost, const CharacterParty& party,
                        const std::shared_ptr<PlayerCharacter>& character);
// "{sign}{n}%" of a strength, n rounded half to even.
std::string BoostPercent(float strength, bool plusSign);
// Whether a link may be opened: an https address with a host.
bool IsSafeExternalLink(const std::string& url);

class BoostItemWidget : public engine::Component {
public:
    std::shared_ptr<PlayerCharacter> playerCharacter;
    std::shared_ptr<CharacterBoost> boost;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    bool IsParty = false;
    engine::Handle<ui::LocalizedText> TitleLocalize;
    engine::Handle<ui::Text> AmountText;
    GameEventOfCharacterBoostAndPC* SE_PcBoostUpdated = nullptr;
    GameEventOfBoostType* SE_BoostOfTypeUpdated = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    GameEventOfIModalViewSubscreenNameBool* SE_AddModalViewScreenToStack = nullptr;
    std::function<class BoostDetailModal*()> BoostDetailPrefab;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "BoostItemWidget"; }
    void UpdateVisual();
    void OnPopupDetailSelected();

protected:
    void Awake() override;
    void OnEnable() override { listeners_.Enable(); }
    void OnDisable() override { listeners_.Disable(); }

private:
    ListenerTable listeners_;
};

class BoostOriginInfoWidget : public engine::Component {
public:
    engine::Handle<ui::Text> OriginName;
    engine::Handle<ui::Text> AmountText;
    std::string TypeName() const override { return "BoostOriginInfoWidget"; }
    void UpdateVisual(const std::string& text, float amount);
};

// The boost modals' shared shape: a column of rows in BoostsVert, a close
// button that removes the modal, and listeners live only while it shows.
class BoostRowsModal : public ModalView {
public:
    BoostRowsModal()
        : ModalView({.useBrickBG = false, .allowFullScreenDismiss = false, .close = CloseVariant::Always}) {}

    engine::Handle<engine::Node> BoostsVert;
    GameEventIModalView* RemoveCurrentModalGameEvent = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    void OnCloseButtonSelected();

protected:
    void OnEnable() override;
    void OnDisable() override;

    ListenerTable listeners_;
};

class BoostDetailModal : public BoostRowsModal {
public:
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    std::shared_ptr<PlayerCharacter> playerCharacter;
    std::shared_ptr<CharacterBoost> boost;
    engine::Handle<ui::LocalizedText> BoostNameLocalize;
    engine::Handle<ui::Text> TotalText;
    GameEventOfBoostType* SE_BoostOfTypeUpdated = nullptr;
    std::function<BoostOriginInfoWidget&(engine::Node& vert)> BoostOriginPrefab;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "BoostDetailModal"; }
    void UpdateVisual();

protected:
    void Awake() override;
};

class BoostPurchaseWidget : public engine::Component {
public:
    std::shared_ptr<PlayerCharacter> playerCharacter;
    std::shared_ptr<CharacterBoost> boost;
    engine::Handle<ui::LocalizedText> TitleParams;
    engine::Handle<ui::Text> LevelText;
    engine::Handle<ui::LocalizedText> CostParams;
    engine::Handle<ui::Button> PurchaseButton;
    std::int32_t cost = 0;
    GameEventOfCharacterBoostAndPC* SE_RequestPurchaseBoost = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    GameEventOfCharacterBoostAndPC* SE_PcBoostUpdated = nullptr;
    GameEvent* SE_PrestigePointBalanceUpdated = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "BoostPurchaseWidget"; }
    void UpdateVisual();
    void OnPurchaseBoostSelected();

protected:
    void Awake() override;
    void OnEnable() override { listeners_.Enable(); }
    void OnDisable() override { listeners_.Disable(); }

private:
    void CheckBalance();
    ListenerTable listeners_;
};

class BoostPurchaseModal : public BoostRowsModal {
public:
    std::shared_ptr<PlayerCharacter> playerCharacter;
    // The character a modal opened without one shows.
    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    CharacterBoostListVariable* SO_CharacterBoosts = nullptr;
    engine::Handle<ui::Image> AvatarImage;
    engine::Handle<engine::Node> AvatarBG;
    engine::Handle<ui::LocalizedText> PPParams;
    engine::Handle<ui::LocalizedText> NameParams;
    GameEvent* SE_PrestigePointBalanceUpdated = nullptr;
    std::function<BoostPurchaseWidget&(engine::Node& vert)> BoostPurchasePrefab;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "BoostPurchaseModal"; }
    void UpdateVisual();

protected:
    void Awake() override;
    void OnEnable() override;
};

class BoostsScreenScript : public SubMatrixScreen {
public:
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    CharacterBoostListVariable* SO_CharacterBoosts = nullptr;
    engine::Handle<QM_TMP_DropdownWithImage> CharacterChooserDropdown;
    engine::Handle<engine::Node> StatsVert;
    std::vector<std::shared_ptr<PlayerCharacter>> orderedCharacters;
    std::shared_ptr<PlayerCharacter> currentCharacter;
    std::string PartySprite = "Sub Menu Party Icon";
    GameEvent* SE_PlayerCharacterBoostsUpdated = nullptr;
    GameEventOfSubMatrixScreen* SE_CurrentScreenUpdated = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    const ExternalLinks* Links = nullptr;
    std::function<BoostItemWidget&(engine::Node& vert)> BoostItemWidgetPrefab;
    // The balance row of the chosen character, with the way to spend it.
    std::function<PPBalanceWIdget&(engine::Node& vert)> PPBalanceWidgetPrefab;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "BoostsScreenScript"; }
    void UpdateVisual();
    void OnCharacterChooserChanged(int option);
    void LoadData(const std::shared_ptr<PlayerCharacter>& character);
    void OnChatButtonSelected();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<std::shared_ptr<CharacterBoost>> SortedBoosts() const;
    ListenerTable listeners_;
};

BoostsScreenScript& InstallBoostsScreen(engine::Node& page, const engine::AssetBinder& binder);
ModalTemplate<BoostPurchaseModal> MakeBoostPurchaseModalTemplate(engine::Scene& scene,
                                                                 const engine::AssetBinder& binder);
// Opens the purchase modal drawn for a character (none without one); every
// place that sells boost levels opens it through this.
BoostPurchaseMaker MakeBoostPurchaseOpener(engine::Scene& scene, const engine::AssetBinder& binder);
void AddBoostsScreenMaker(NavigationBuildOptions& navigation, const engine::AssetBinder& binder);
void AddBoostsScreenAliases(engine::AssetAliases& aliases);

}  // namespace vr
