// A dungeon key as a reward: its identity and dirty flag, the details
// modal a key tile opens, and the modal's collect road.

#include "dungeons/unit/DungeonFixture.h"

#include "common/AnalyticsManager.h"
#include "dungeons/records/KeyReward.h"
#include "dungeons/screens/KeyDetailsModal.h"
#include "loot/records/TypedRewardReader.h"
#include "loot/screens/RewardDataWidgets.h"
#include "loot/screens/RewardHistoryItemWidget.h"
#include "platform/cloud/Analytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/LocalizedText.h"

namespace vr::test {
namespace {

// Every call makes a new KeyReward, so two calls with one dungeon id give two separate rewards.
// The name key is built from the id: "DG_A" becomes "DGN_DG_AKey".
std::shared_ptr<KeyReward> KeyFor(const std::string& dungeon) {
    auto key = std::make_shared<KeyReward>();
    key->Item->DungeonId = dungeon;
    key->Item->DisplayNameKey = "DGN_" + dungeon + "Key";
    return key;
}

TEST(KeyRewardTest, IdentityIsTheRewardsOwnIdNotItsDungeon) {
    const auto first = KeyFor("DG_A");
    const auto second = KeyFor("DG_A");
    EXPECT_EQ(first->RewardType(), RewardType::AccessKey);
    EXPECT_FALSE(*first == *second) << "two keys of one dungeon made apart";
    // The copy is made by a trip through ToJson and ReadTypedReward, so its equality with the
    // original shows that the identity is part of the written JSON.
    const auto copy = std::dynamic_pointer_cast<KeyReward>(ReadTypedReward(RewardType::AccessKey, first->ToJson()));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(*first == *copy);
    EXPECT_EQ(copy->Item->DungeonId, "DG_A");
    EXPECT_EQ(first->Hash(), copy->Hash());
    // Both ids become the same single space, so a plain string comparison would call the rewards
    // equal. The check below wants them unequal.
    copy->SetUniqueId(" ");
    first->SetUniqueId(" ");
    EXPECT_FALSE(*first == *copy) << "blank ids never match";
    // The id is still blank here, so an object has to equal itself without help from the id
    // comparison.
    EXPECT_TRUE(*first == *first);
}

TEST(KeyRewardTest, OnlyAChangeOfTheRedeemedFlagMakesItDirty) {
    // The rows cover the four possible transitions. A setter that marked the key dirty on each
    // call would fail the {false, false} and {true, true} rows.
    const struct {
        bool start;
        bool set;
        bool dirty;
    } cases[] = {{false, false, false}, {false, true, true}, {true, true, false}, {true, false, true}};
    for (const auto& c : cases) {
        KeyReward key;
        // The start value is written straight to the field. Going through SetIsRedeemed would
        // already dirty the rows that start as true.
        key.isRedeemed = c.start;
        key.SetIsRedeemed(c.set);
        EXPECT_EQ(key.IsDirty(), c.dirty) << c.start << " -> " << c.set;
        EXPECT_EQ(key.IsRedeemed(), c.set);
    }
}

// The ModalView events with their item name and item id.
class ModalAnalytics : public cloud::Analytics {
public:
    void SetAnalyticsCollectionEnabled(bool) override {}
    // Collection reads as on whatever was set, so code that asks before logging still logs.
    bool AnalyticsCollectionEnabled() const override { return true; }
    using cloud::Analytics::LogEvent;
    void LogEvent(std::string_view name, const std::vector<cloud::AnalyticsEventParameter>& parameters) override {
        // Other events are dropped, so a test can compare the whole list of views or its size.
        if (name != "ModalView") {
            return;
        }
        std::string item, id;
        for (const auto& p : parameters) {
            if (p.Name == cloud::ParameterNames::ItemName) {
                item = std::get<std::string>(p.Value);
            } else if (p.Name == cloud::ParameterNames::ItemId) {
                id = std::get<std::string>(p.Value);
            }
        }
        // A parameter that was not sent leaves its string empty, so a view without an item id is
        // kept with "" as its second part.
        views.emplace_back(item, id);
    }
    std::vector<std::pair<std::string, std::string>> views;
};

class KeyDetailsModalTest : public DungeonFixture {
protected:
    KeyDetailsModalTest() { AnalyticsManager::Connect(&analytics, nullptr); }
    // The destructor body runs before the members are destroyed, so the manager lets go of
    // analytics while it still exists.
    ~KeyDetailsModalTest() override { AnalyticsManager::Connect(nullptr, nullptr); }

    // The reward is set before RenderContents, so the first rendering already knows its key. Each
    // call renders under a new root, which lets one test hold several modals.
    KeyDetailsModal& Open(std::shared_ptr<KeyReward> key) {
        KeyDetailsModal* modal = keys.Instantiate();
        EXPECT_NE(modal, nullptr);
        modal->SetReward(std::move(key));
        modal->RenderContents(&engine.GetScene().CreateRoot("Stack"));
        return *modal;
    }
    bool CollectShown(KeyDetailsModal& modal) { return modal.CollectRect->activeSelf(); }

    ModalAnalytics analytics;
    ModalTemplate<KeyDetailsModal> keys = MakeKeyDetailsModalTemplate(engine.GetScene(), binder);
    // Each raise is kept as a tuple of the event's arguments, so std::get<0> yields the reward.
    Heard<std::shared_ptr<IReward>> collect{Asset<GameEventOfIReward>("SE_CollectIReward")};
    Heard<> closeTop{Asset<GameEvent>("SE_RemoveTopModalInStack")};
};

TEST_F(KeyDetailsModalTest, AKeyOfADungeonThePartyHoldsOffersNoCollect) {
    // DG_A is unlocked while DG_New is merely added, and that difference decides whether Collect
    // is shown.
    Unlock("DG_A");
    AddDungeon("DG_New");
    KeyDetailsModal& held = Open(KeyFor("DG_A"));
    KeyDetailsModal& fresh = Open(KeyFor("DG_New"));
    EXPECT_FALSE(CollectShown(held));
    EXPECT_TRUE(CollectShown(fresh));
    // The term is "DGN/" followed by the key's display name key, here "DGN_DG_NewKey" from KeyFor.
    EXPECT_EQ(fresh.DetailsLocalize->Term(), "DGN/DGN_DG_NewKey");
    EXPECT_EQ(analytics.views, (std::vector<std::pair<std::string, std::string>>{
                                   {"MODAL_DungenKeyDetails", "DG_A"}, {"MODAL_DungenKeyDetails", "DG_New"}}));
}

TEST_F(KeyDetailsModalTest, ATowerKeyWithoutANameKeepsTheTemplatesName) {
    auto key = std::make_shared<KeyReward>();
    // DisplayNameKey is left unset, so the modal has no term of its own to show. The missing name
    // does not hide Collect.
    key->Item->DungeonId = "DG_Tower";
    KeyDetailsModal& modal = Open(key);
    EXPECT_EQ(modal.DetailsLocalize->Term(), "DGN/DGN_KeyUnnamed");
    EXPECT_TRUE(CollectShown(modal));
}

TEST_F(KeyDetailsModalTest, CollectAsksForTheKeyAndOnlyItsOwnCollectionClosesTheModal) {
    const auto mine = KeyFor("DG_B");
    KeyDetailsModal& modal = Open(mine);
    modal.OnCollectButtonSelected();
    ASSERT_EQ(collect.raises.size(), 1u);
    // Comparing shared pointers compares addresses, so the event has to carry the very reward the
    // modal was given.
    EXPECT_EQ(std::get<0>(collect.raises[0]), mine);
    EXPECT_FALSE(modal.CollectButton->interactable());

    auto& collected = Asset<GameEventOfIReward>("SE_IRewardCollected");
    // This key has the same dungeon but its own unique id, so a match by dungeon would close the
    // modal too early.
    collected.Raise(KeyFor("DG_B"));
    auto gold = std::make_shared<GoldReward>();
    // Gold borrows the key's unique id, which leaves the reward type as the thing that tells them
    // apart.
    gold->SetUniqueId(mine->UniqueId());
    collected.Raise(gold);
    EXPECT_TRUE(closeTop.raises.empty()) << "another key, or another kind with the same id, leaves it open";
    // The collected reward is a parsed copy at another address, so the modal has to match by
    // identity and not by pointer.
    collected.Raise(ReadTypedReward(RewardType::AccessKey, mine->ToJson()));
    EXPECT_EQ(closeTop.raises.size(), 1u);
}

TEST_F(KeyDetailsModalTest, CollectWithoutARewardOnlyCloses) {
    KeyDetailsModal* modal = keys.Instantiate();
    ASSERT_NE(modal, nullptr);
    // SetReward is skipped on purpose: rendering has to cope with no reward, and still logs one
    // view, with an empty item id.
    modal->RenderContents(&engine.GetScene().CreateRoot("Stack"));
    modal->OnCollectButtonSelected();
    EXPECT_TRUE(collect.raises.empty());
    EXPECT_EQ(closeTop.raises.size(), 1u);
    ASSERT_EQ(analytics.views.size(), 1u);
    EXPECT_EQ(analytics.views[0].second, "");
}

TEST_F(KeyDetailsModalTest, AKeyTileCarriesItsRewardAndOpensTheKeyModal) {
    Heard<IModalView*, bool> pushed{Asset<GameEventOfIModalViewBool>("SE_AddModalViewStack")};
    RewardTileOptions options;
    options.DetailModals = std::make_shared<const RewardDetailModals>(MakeKeyDetailModals(engine.GetScene(), binder));
    RewardHistoryItemWidget& tile = BuildRewardTile(engine.GetScene().CreateRoot("Tiles"), binder, options);
    const auto key = KeyFor("DG_B");
    tile.Item = std::make_shared<RewardHistoryItem>();
    tile.Item->RewardType = RewardType::AccessKey;
    tile.Item->SetRewardItem(key);
    // The reward is in place before UpdateVisual, which has to leave a KeyRewardData under the
    // tile's container holding the same pointer.
    tile.UpdateVisual();
    const auto* data = tile.RewardContainer->FindDeep("KeyRewardData")->GetComponent<KeyRewardData>();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->Reward(), key);

    tile.OnButtonSelected();
    ASSERT_EQ(pushed.raises.size(), 1u);
    // The pushed event carries an IModalView, and the cast gives null for any other kind of modal,
    // which the next check catches.
    auto* modal = dynamic_cast<KeyDetailsModal*>(std::get<0>(pushed.raises[0]));
    ASSERT_NE(modal, nullptr);
    EXPECT_EQ(modal->Reward(), key);
}

}  // namespace
}  // namespace vr::test
