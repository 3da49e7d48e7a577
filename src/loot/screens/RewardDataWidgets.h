#pragma once

// The small components that each show one typed reward inside a reward
// tile. The tile sets `reward` and calls UpdateVisual.

#include "loot/records/TypedRewards.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace vr {

class PlayerEventStatusVariable;
struct EventCollectibleReward;
struct KeyReward;
struct TowerTreasureReward;

namespace ui {
class Button;
class Image;
class LocalizedText;
class Text;
}  // namespace ui

// Plain digits up to 1000, the short number format from 1001 up.
std::string ShortRewardAmountText(std::int32_t amount);

// A component's type name as a template argument.
template <std::size_t N>
struct ComponentName {
    char text[N];
    constexpr ComponentName(const char (&name)[N]) { std::copy_n(name, N, text); }
};

// One amount reward: its picture and its amount, short from 1001 up when
// ShortForm, else always as plain digits.
template <class Reward, bool ShortForm, ComponentName Name>
class AmountRewardData : public engine::Component {
public:
    std::string TypeName() const override { return Name.text; }

    engine::Handle<ui::Image> AmountImage;
    engine::Handle<ui::Text> AmountText;
    std::shared_ptr<Reward> reward;

    void UpdateVisual();
};

using GoldRewardData = AmountRewardData<GoldReward, true, "GoldRewardData">;
using XPRewardData = AmountRewardData<XPReward, true, "XPRewardData">;
using RenownRewardData = AmountRewardData<RenownReward, true, "RenownRewardData">;
using ElementRewardData = AmountRewardData<ElementReward, false, "ElementRewardData">;
using EverleriumRewardData = AmountRewardData<EverleriumReward, false, "EverleriumRewardData">;
using EveBoltRewardData = AmountRewardData<EveBoltReward, false, "EveBoltRewardData">;

// A chest reward: the chest of its category and the quantity. A gacha chest
// shows doubled while the current event's chest boost is above 1.
class ChestRewardData : public engine::Component {
public:
    std::string TypeName() const override { return "ChestRewardData"; }
    void Bind(engine::AssetBinder& binder) override;

    engine::Handle<ui::Image> Icon;
    engine::Handle<ui::Text> QuantityText;
    std::string RedChest = "Chest Red";
    std::string PurpleChest = "Chest Purple";
    std::string GreenChest = "Chest Green";
    std::string TwoXGreenChest = "Chest Green 2x";
    PlayerEventStatusVariable* SO_PlayerEventStatus = nullptr;
    std::shared_ptr<TreasureChestReward> reward;

    // The sprite address for the reward's category.
    std::string IconAddress() const;
    void UpdateVisual();
};

// A dungeon key reward: the tile shows the picture and name it was made
// with, so a refresh has nothing to redraw.
class KeyRewardData : public engine::Component {
public:
    std::string TypeName() const override { return "KeyRewardData"; }

    engine::Handle<ui::Image> KeyImage;
    engine::Handle<ui::Text> KeyName;
    engine::Handle<ui::LocalizedText> KeyNameLocalize;
    std::shared_ptr<KeyReward> reward;

    const std::shared_ptr<KeyReward>& Reward() const { return reward; }
    void SetReward(std::shared_ptr<KeyReward> value) { reward = std::move(value); }
    void UpdateVisual() {}
};

// An enchant reward: the picture of the enchant's stat and its amount, drawn
// as the enchant screen's tiles are; a tap on its tile opens the enchant's
// details. The sell button is part of the tile and has no behaviour of its own.
class EnchantItemData : public engine::Component {
public:
    std::string TypeName() const override { return "EnchantItemData"; }

    engine::Handle<ui::Image> EnchantImage;
    engine::Handle<ui::Text> EnchantAmount;
    engine::Handle<ui::Button> SellButton;
    engine::Handle<engine::Node> DisplaySellButton;
    std::shared_ptr<EnchantReward> Reward;

    void UpdateVisual();
};

// An event collectible reward: the collectible's own picture.
class EventCollectibleItemData : public engine::Component {
public:
    std::string TypeName() const override { return "EventCollectibleItemData"; }

    engine::Handle<ui::Image> Icon;
    std::shared_ptr<EventCollectibleReward> item;

    void UpdateVisual();
};

// A tower treasure reward: the treasure's own picture.
class TowerTreasureData : public engine::Component {
public:
    std::string TypeName() const override { return "TowerTreasureData"; }

    engine::Handle<ui::Image> Icon;
    std::shared_ptr<TowerTreasureReward> reward;

    const std::shared_ptr<TowerTreasureReward>& Item() const { return reward; }
    void SetItem(std::shared_ptr<TowerTreasureReward> value) { reward = std::move(value); }
    void UpdateVisual();
};

}  // namespace vr
