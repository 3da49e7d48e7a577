#pragma once

// The one reward tile every reward list draws with: the sub-tile of the
// record's type, a marker when a gear or enchant reward finds no room, and
// a tap that opens the reward's detail modal on the current stack or on a
// named sub-screen's. A tile whose record has no typed reward is an empty
// placeholder that opens nothing.

#include "app/modals/IModalView.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/SubscreenName.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "loot/records/RewardHistoryItem.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace vr {

namespace ui {
class Button;
}

struct IReward;
struct PlayerCharacter;

// Makers of the detail modals a tile opens, by reward type; a type without
// a maker opens nothing.
using RewardDetailModals = std::map<RewardType, std::function<IModalView*(const std::shared_ptr<IReward>&)>>;

class RewardHistoryItemWidget : public engine::Component {
public:
    std::string TypeName() const override { return "RewardHistoryItemWidget"; }
    void Bind(engine::AssetBinder& binder) override;

    VersionConfigVariable* SO_VersionConfig = nullptr;
    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    GameEventOfIModalViewBool* SE_AddModalViewStack = nullptr;
    GameEventOfIModalViewSubscreenNameBool* SE_AddModalViewStackToScreen = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    GameEventListInstancedEnchantItem* SE_EnchantsUpdatedGameEvent = nullptr;
    GameEventListInstancedItem* SE_InventoryUpdatedGameEvent = nullptr;

    // Empty (no JSON) in the template: a tile drawn without a record of its own.
    std::shared_ptr<RewardHistoryItem> Item = std::make_shared<RewardHistoryItem>();
    engine::Handle<engine::Node> RewardContainer;
    engine::Handle<engine::Node> Highlight;
    engine::Handle<ui::Button> InfoButton;
    bool DisableInfoModal = false;
    bool UnavailableOverride = false;
    std::string ScreenModal;
    std::shared_ptr<const RewardDetailModals> DetailModals;

    void UpdateVisual();
    // Draws `record` in place of the tile's record: a tile scrolled away
    // serves a record scrolled to. A tile drawn empty serves no reward again.
    void ShowRecord(std::shared_ptr<RewardHistoryItem> record);
    void UpdateHighlight();
    bool HasSpace() const;
    bool HighlightShown() const;
    void OnButtonSelected();

protected:
    void OnDisable() override;

private:
    void ListenForRoom(bool gear, bool enchants);

    ListenerTable listeners_;
    bool listening_ = false;
};

// The sub-screen a tile's ScreenModal names, in any case; none when blank or unknown.
std::optional<SubscreenName> SubscreenFromText(const std::string& text);

// Makes the picture and amount of one typed reward under `container`.
engine::Node& MakeRewardSubTile(engine::Node& container, RewardType type, const std::shared_ptr<IReward>& reward);

struct RewardTileOptions {
    std::shared_ptr<const RewardDetailModals> DetailModals;
    std::string ScreenModal;
    bool DisableInfoModal = false;
    float Size = 96.0f;
};

// Makes a tile under `parent`, bound and enabled; the caller sets Item and
// calls UpdateVisual.
RewardHistoryItemWidget& BuildRewardTile(engine::Node& parent, const engine::AssetBinder& binder,
                                         const RewardTileOptions& options);

}  // namespace vr
