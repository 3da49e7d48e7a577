#pragma once

#include "gear/records/InstancedItem.h"
#include "progression/records/BaseStat.h"
#include "store/records/PurchaseCurrency.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace vr {

enum class DungeonRewardItemType : int {
    Gear = 0,
    Enchant = 1,
    Collectible = 2,
    EquippedGear = 4,
    ExactEnchant = 6,
    ExactCollectible = 7,
    NeededCollectible = 8,
    Key = 9,
    DungeonDropTable = 10,
    SpecialDropTable = 11,
    Xp = 12,
    Gold = 13,
    Element = 14,
    Everlerium = 15,
    EveBolt = 16,
    TowerTreasure = 17,
    RoyalChest = 18,
    GachaChest = 19,
    EventCollectible = 20,
    EventGear = 21,
    Renown = 22,
};

// A reward row of a dungeon or event reward: its kind, its weight in a table
// and a quantity. Each kind has a row class with the fields it needs; rows
// are read and written through DungeonRewardRow, which picks the class.
struct IDungeonRewardTableItem {
    DungeonRewardItemType rewardItemType = DungeonRewardItemType::Gear;
    std::int32_t weightRating = 0;
    std::int32_t quantity = 0;

    virtual ~IDungeonRewardTableItem() = default;

    virtual DungeonRewardItemType RewardItemType() const { return rewardItemType; }
    virtual void SetRewardItemType(DungeonRewardItemType kind) { rewardItemType = kind; }
    std::int32_t WeightRating() const { return weightRating; }
    void SetWeightRating(std::int32_t weight) { weightRating = weight; }
    std::int32_t Quantity() const { return quantity; }
    void SetQuantity(std::int32_t amount) { quantity = amount; }

protected:
    template <class V>
    void CommonFields(V& v) {
        v("rewardItemType", rewardItemType);
        v("weightRating", weightRating);
        v("quantity", quantity);
    }
};

// A kind without fields of its own.
struct TableItemGeneric : IDungeonRewardTableItem {
    template <class V>
    void Fields(V& v) {
        CommonFields(v);
    }
};

struct TableItemCollectible : TableItemGeneric {};
struct TableItemNeededCollectible : TableItemGeneric {};
struct TableItemGachaChest : TableItemGeneric {};
struct TableItemRoyalChest : TableItemGeneric {};

struct TableItemGear : IDungeonRewardTableItem {
    LootSlot Slot = LootSlot::NotSet;
    bool UseRarity = false;
    vr::Rarity Rarity = vr::Rarity::Common;
    std::string IdKey;

    template <class V>
    void Fields(V& v) {
        CommonFields(v);
        v("Slot", Slot);
        v("UseRarity", UseRarity);
        v("Rarity", Rarity);
        v("IdKey", IdKey);
    }
};

// Event tables only; the own fields are carried.
struct TableItemEventGear : TableItemGear {};

struct TableItemEquippedGear : IDungeonRewardTableItem {
    bool UseRarity = false;
    vr::Rarity Rarity = vr::Rarity::Common;
    LootSlot Slot = LootSlot::NotSet;

    template <class V>
    void Fields(V& v) {
        CommonFields(v);
        v("UseRarity", UseRarity);
        v("Rarity", Rarity);
        v("Slot", Slot);
    }
};

struct TableItemEnchant : IDungeonRewardTableItem {
    vr::Stat Stat = vr::Stat::NotSet;

    template <class V>
    void Fields(V& v) {
        CommonFields(v);
        v("Stat", Stat);
    }
};

struct TableItemExactEnchant : IDungeonRewardTableItem {
    vr::Stat Stat = vr::Stat::NotSet;
    std::int32_t Amount = 0;

    template <class V>
    void Fields(V& v) {
        CommonFields(v);
        v("Stat", Stat);
        v("Amount", Amount);
    }
};

struct TableItemExactCollectible : IDungeonRewardTableItem {
    std::string CollectibleId;

    template <class V>
    void Fields(V& v) {
        CommonFields(v);
        v("CollectibleId", CollectibleId);
    }
};

struct TableItemEventCollectible : TableItemExactCollectible {};

struct TableItemKey : IDungeonRewardTableItem {
    std::string IdKey;

    template <class V>
    void Fields(V& v) {
        CommonFields(v);
        v("IdKey", IdKey);
    }
};

// The currency a currency row's kind stands for.
constexpr PurchaseCurrency CurrencyOfKind(DungeonRewardItemType kind) {
    switch (kind) {
        case DungeonRewardItemType::Xp:
            return PurchaseCurrency::XP;
        case DungeonRewardItemType::Element:
            return PurchaseCurrency::Element;
        case DungeonRewardItemType::Everlerium:
            return PurchaseCurrency::Everlerium;
        case DungeonRewardItemType::EveBolt:
            return PurchaseCurrency::EveBolts;
        default:
            return PurchaseCurrency::Gold;
    }
}

// XP, gold, element, everlerium and eve-bolt rows.
struct TableItemCurrency : IDungeonRewardTableItem {
    PurchaseCurrency Currency = PurchaseCurrency::Gold;
    std::int32_t Amount = 0;

    template <class V>
    void Fields(V& v) {
        CommonFields(v);
        v("Currency", Currency);
        v("Amount", Amount);
    }
};

struct TableItemTowerTreasure : IDungeonRewardTableItem {
    std::string TreasureId;

    template <class V>
    void Fields(V& v) {
        CommonFields(v);
        v("TreasureId", TreasureId);
    }
};

// Its kind is fixed, so it stores only the weight and the quantity.
struct TableItemRenown : IDungeonRewardTableItem {
    TableItemRenown() { rewardItemType = DungeonRewardItemType::Renown; }
    DungeonRewardItemType RewardItemType() const override { return DungeonRewardItemType::Renown; }
    void SetRewardItemType(DungeonRewardItemType) override {}

    template <class V>
    void Fields(V& v) {
        v("weightRating", weightRating);
        v("quantity", quantity);
    }
};

struct TableItemSpecialDropTable;

// A fresh row of the class that holds the given kind.
inline std::shared_ptr<IDungeonRewardTableItem> MakeDungeonRewardRow(DungeonRewardItemType kind);

namespace detail {
// The record writer's field visitor carries its writer; the reader's does not.
template <class V>
concept RowFieldWriter = requires(V& v) {
    v.writer;
};
}  // namespace detail

// One stored row of any kind. Reading takes "rewardItemType" first and then
// reads the whole object as that kind's class; writing writes the class's
// fields, with the renown row's fixed kind in front so it reads back as renown.
struct DungeonRewardRow {
    std::shared_ptr<IDungeonRewardTableItem> Row;

    template <class V>
    void Fields(V& v);
};

// The weighted pick over rows in list order: a row owns the indexes from
// the sum of the weights before it up to (not including) the sum after it.
// A negative index takes the first row; an index at
// or above the total takes none.
std::int32_t TotalWeightOf(const std::vector<DungeonRewardRow>& rows);
std::shared_ptr<IDungeonRewardTableItem> RowAtWeightedIndex(const std::vector<DungeonRewardRow>& rows,
                                                            std::int32_t index);

// A row holding a weighted table of its own rows; it must not nest tables.
struct TableItemSpecialDropTable : IDungeonRewardTableItem {
    std::vector<DungeonRewardRow> rewardTypes;

    std::vector<DungeonRewardRow>& RewardTypes() { return rewardTypes; }
    std::int32_t TotalWeight() const { return TotalWeightOf(rewardTypes); }
    std::shared_ptr<IDungeonRewardTableItem> RewardAtWeightedIndex(std::int32_t index) const {
        return RowAtWeightedIndex(rewardTypes, index);
    }
    // Not empty and holding no table row; an invalid table is logged.
    bool ValidateContents() const;

    template <class V>
    void Fields(V& v) {
        CommonFields(v);
        v("rewardTypes", rewardTypes);
    }
};

template <class F>
bool VisitDungeonRewardRow(IDungeonRewardTableItem& row, F&& visit) {
    if (auto* r = dynamic_cast<TableItemRenown*>(&row)) {
        visit(*r);
        return true;
    }
    if (auto* r = dynamic_cast<TableItemEventGear*>(&row)) {
        visit(*r);
        return true;
    }
    if (auto* r = dynamic_cast<TableItemGear*>(&row)) {
        visit(*r);
        return true;
    }
    if (auto* r = dynamic_cast<TableItemEquippedGear*>(&row)) {
        visit(*r);
        return true;
    }
    if (auto* r = dynamic_cast<TableItemEnchant*>(&row)) {
        visit(*r);
        return true;
    }
    if (auto* r = dynamic_cast<TableItemExactEnchant*>(&row)) {
        visit(*r);
        return true;
    }
    if (auto* r = dynamic_cast<TableItemEventCollectible*>(&row)) {
        visit(*r);
        return true;
    }
    if (auto* r = dynamic_cast<TableItemExactCollectible*>(&row)) {
        visit(*r);
        return true;
    }
    if (auto* r = dynamic_cast<TableItemKey*>(&row)) {
        visit(*r);
        return true;
    }
    if (auto* r = dynamic_cast<TableItemCurrency*>(&row)) {
        visit(*r);
        return true;
    }
    if (auto* r = dynamic_cast<TableItemTowerTreasure*>(&row)) {
        visit(*r);
        return true;
    }
    if (auto* r = dynamic_cast<TableItemSpecialDropTable*>(&row)) {
        visit(*r);
        return true;
    }
    if (auto* r = dynamic_cast<TableItemGeneric*>(&row)) {
        visit(*r);
        return true;
    }
    return false;
}

template <class V>
void DungeonRewardRow::Fields(V& v) {
    if constexpr (detail::RowFieldWriter<V>) {
        if (!Row) {
            return;
        }
        if (Row->RewardItemType() == DungeonRewardItemType::Renown) {
            DungeonRewardItemType kind = DungeonRewardItemType::Renown;
            v("rewardItemType", kind);
        }
        VisitDungeonRewardRow(*Row, [&](auto& typed) { typed.Fields(v); });
    } else {
        DungeonRewardItemType kind = Row ? Row->RewardItemType() : DungeonRewardItemType::Gear;
        v("rewardItemType", kind);
        Row = MakeDungeonRewardRow(kind);
        VisitDungeonRewardRow(*Row, [&](auto& typed) { typed.Fields(v); });
        // The kind names the currency; a text that says otherwise is ignored.
        if (auto* currency = dynamic_cast<TableItemCurrency*>(Row.get())) {
            currency->Currency = CurrencyOfKind(kind);
        }
    }
}

// A weighted table of reward rows, fetched by id.
struct DungeonRewardDropTable {
    std::string KeyId;
    std::vector<DungeonRewardRow> rewardTypes;

    std::vector<DungeonRewardRow>& RewardTypes() { return rewardTypes; }
    std::int32_t TotalWeight() const { return TotalWeightOf(rewardTypes); }
    std::shared_ptr<IDungeonRewardTableItem> RewardAtWeightedIndex(std::int32_t index) const {
        return RowAtWeightedIndex(rewardTypes, index);
    }
    // The authoring check: the weights total 20. Rolls use any total.
    bool ValidateWeigts() const { return TotalWeight() == 20; }

    template <class V>
    void Fields(V& v) {
        v("KeyId", KeyId);
        v("rewardTypes", rewardTypes);
    }
};

enum class DungeonRewardType : int { Item = 0, DropTable = 1 };

// A completion reward: one row, or a table to pick a row from.
struct DungeonReward {
    DungeonRewardType RewardType = DungeonRewardType::Item;
    DungeonRewardRow Item;
    std::string DungeonDropTableId;

    template <class V>
    void Fields(V& v) {
        v("RewardType", RewardType);
        v("Item", Item);
        v("DungeonDropTableId", DungeonDropTableId);
    }
};

inline std::shared_ptr<IDungeonRewardTableItem> MakeDungeonRewardRow(DungeonRewardItemType kind) {
    std::shared_ptr<IDungeonRewardTableItem> row;
    switch (kind) {
        case DungeonRewardItemType::Gear:
            row = std::make_shared<TableItemGear>();
            break;
        case DungeonRewardItemType::Enchant:
            row = std::make_shared<TableItemEnchant>();
            break;
        case DungeonRewardItemType::Collectible:
            row = std::make_shared<TableItemCollectible>();
            break;
        case DungeonRewardItemType::EquippedGear:
            row = std::make_shared<TableItemEquippedGear>();
            break;
        case DungeonRewardItemType::ExactEnchant:
            row = std::make_shared<TableItemExactEnchant>();
            break;
        case DungeonRewardItemType::ExactCollectible:
            row = std::make_shared<TableItemExactCollectible>();
            break;
        case DungeonRewardItemType::NeededCollectible:
            row = std::make_shared<TableItemNeededCollectible>();
            break;
        case DungeonRewardItemType::Key:
            row = std::make_shared<TableItemKey>();
            break;
        case DungeonRewardItemType::SpecialDropTable:
            row = std::make_shared<TableItemSpecialDropTable>();
            break;
        case DungeonRewardItemType::Xp:
        case DungeonRewardItemType::Gold:
        case DungeonRewardItemType::Element:
        case DungeonRewardItemType::Everlerium:
        case DungeonRewardItemType::EveBolt:
            row = std::make_shared<TableItemCurrency>();
            break;
        case DungeonRewardItemType::TowerTreasure:
            row = std::make_shared<TableItemTowerTreasure>();
            break;
        case DungeonRewardItemType::RoyalChest:
            row = std::make_shared<TableItemRoyalChest>();
            break;
        case DungeonRewardItemType::GachaChest:
            row = std::make_shared<TableItemGachaChest>();
            break;
        case DungeonRewardItemType::EventCollectible:
            row = std::make_shared<TableItemEventCollectible>();
            break;
        case DungeonRewardItemType::EventGear:
            row = std::make_shared<TableItemEventGear>();
            break;
        case DungeonRewardItemType::Renown:
            return std::make_shared<TableItemRenown>();
        default:
            row = std::make_shared<TableItemGeneric>();
            break;
    }
    row->SetRewardItemType(kind);
    return row;
}

}  // namespace vr
