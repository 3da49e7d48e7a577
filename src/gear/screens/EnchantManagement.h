#pragma once

// The enchant screen: the active character's twelve loadout slots as drop
// targets, the sell zone, and its enchants as a grid of tiles, filled up with empty cells to the
// enchant capacity. A list published while a tile is dragged is held back
// and asked for again once the drag is over, so a tile never disappears
// under the player's finger.

#include "app/navigation/SubMatrixScreen.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "framework/ListenerTable.h"
#include "gear/screens/GearDisplayTables.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Handle.h"

#include <functional>
#include <memory>
#include <vector>

namespace vr {

struct InstancedEnchantItem;
struct NavigationBuildOptions;
class EnchantItemWidget;
class EnchantSlotZone;

class EnchantManagement : public SubMatrixScreen {
public:
    VersionConfigVariable* SO_VersionConfig = nullptr;
    GameEventListInstancedEnchantItem* EnchantsUpdatedGameEvent = nullptr;
    GameEventBool* SE_EnchantItemDragging = nullptr;
    GameEventBool* SE_CombineEnchantsSuccess = nullptr;
    GameEvent* SE_RequestEnchantItems = nullptr;
    engine::Handle<engine::Node> GridView;
    std::vector<engine::Handle<EnchantSlotZone>> Slots;
    // Binds a new tile's fields.
    std::function<void(EnchantItemWidget&)> BindTile;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "EnchantManagement"; }

    void OnEnchantsUpdated(const std::shared_ptr<std::vector<std::shared_ptr<InstancedEnchantItem>>>& list);
    void OnEnchantItemDragging(bool dragging);
    std::vector<EnchantItemWidget*> Tiles() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    int Capacity() const;

    ListenerTable listeners_;
    bool enchantItemBeingDragged_ = false;
    bool doRefreshEnchants_ = false;
};

struct EnchantScreenOptions {
    // The stat colours, icons and names the stat row and the bolt use.
    StatDisplay Stats;
    std::function<void()> ThunderAudio;
};

// Fills the page with the slots, the stat row ("StatBox <Abbr>"), the grid
// and the stat bolt over them, and binds them.
EnchantManagement& InstallEnchantScreen(engine::Node& page, const engine::AssetBinder& binder,
                                        const EnchantScreenOptions& options = {});
void AddEnchantScreenMaker(NavigationBuildOptions& navigation, const engine::AssetBinder& binder,
                           EnchantScreenOptions options = {});
// The pairs of fields that name one asset on both sides of a drag.
void AddEnchantScreenAliases(engine::AssetAliases& aliases);

}  // namespace vr
