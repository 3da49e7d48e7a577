#include "dungeons/records/DungeonRewardTable.h"

namespace vr {

std::shared_ptr<IDungeonRewardTableItem> MakeDungeonRewardRow(DungeonRewardItemType kind) {
    std::shared_ptr<IDungeonRewardTableItem> row;
    switch (kind) {
        case DungeonRewardItemType::Gear: row = std::make_shared<TableItemGear>(); break;
        case DungeonRewardItemType::Enchant: row = std::make_shared<TableItemEnchant>(); break;
        case DungeonRewardItemType::Collectible: row = std::make_shared<TableItemCollectible>(); break;
        case DungeonRewardItemType::EquippedGear: row = std::make_shared<TableItemEquippedGear>(); break;
        case DungeonRewardItemType::ExactEnchant: row = std::make_shared<TableItemExactEnchant>(); break;
        case DungeonRewardItemType::ExactCollectible: row = std::make_shared<TableItemExactCollectible>(); break;
        case DungeonRewardItemType::NeededCollectible: row = std::make_shared<TableItemNeededCollectible>(); break;
        case DungeonRewardItemType::Key: row = std::make_shared<TableItemKey>(); break;
        case DungeonRewardItemType::SpecialDropTable: row = std::make_shared<TableItemSpecialDropTable>(); break;
        case DungeonRewardItemType::Xp:
        case DungeonRewardItemType::Gold:
        case DungeonRewardItemType::Element:
        case DungeonRewardItemType::Everlerium:
        case DungeonRewardItemType::EveBolt: row = std::make_shared<TableItemCurrency>(); break;
        case DungeonRewardItemType::TowerTreasure: row = std::make_shared<TableItemTowerTreasure>(); break;
        case DungeonRewardItemType::RoyalChest: row = std::make_shared<TableItemRoyalChest>(); break;
        case DungeonRewardItemType::GachaChest: row = std::make_shared<TableItemGachaChest>(); break;
        case DungeonRewardItemType::EventCollectible: row = std::make_shared<TableItemEventCollectible>(); break;
        case DungeonRewardItemType::EventGear: row = std::make_shared<TableItemEventGear>(); break;
        case DungeonRewardItemType::Renown: return std::make_shared<TableItemRenown>();
        default: row = std::make_shared<TableItemGeneric>(); break;
    }
    row->SetRewardItemType(kind);
    return row;
}

}  // namespace vr
