/*
 * Two components on one scene node exchange a sale request and its reply through event assets, and
 * the tests check how that binding and its listeners behave. The fixture binds both components
 * while their node is inactive, then activates it, which puts the manager's listener on the
 * request event. Selling raises the request, the manager answers inside that same raise, and the
 * button records the answer. The two components name the reply event differently, and an alias
 * makes both names lead to one asset.
 */
#include "framework/BasicGameEvent.h"
#include "framework/EndOfFrame.h"
#include "framework/OneShotReply.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

#include <vector>

namespace vr {
namespace {

// Answers sale requests; subscribes with the listening idiom.
class SaleManager : public engine::Component {
public:
    GameEventInt* SE_RequestSale = nullptr;
    GameEventBool* SE_SoldItem = nullptr;
    IntVariable* SO_Gold = nullptr;
    CueEventOfInt RequestSaleEvent;

    void Bind(engine::AssetBinder& b) override {
        b.Field("SE_RequestSale", SE_RequestSale);
        b.Field("SE_SoldItem", SE_SoldItem);
        b.Field("SO_Gold", SO_Gold);
    }

    // Enabling and disabling both fetch the listener here, so the one taken off the event is the
    // one that was put on it.
    GameEventIntListener& RequestSaleListener() {
        return requestSaleListener_.Get(SE_RequestSale, RequestSaleEvent);
    }

protected:
    // Bind must have run before this, because the event pointer is dereferenced. The handler joins
    // the response list first, so the listener has something to invoke from its first raise.
    void OnEnable() override {
        RequestSaleEvent.AddListener<&SaleManager::OnRequestSale>(this);
        SE_RequestSale->RegisterListener(RequestSaleListener());
    }
    void OnDisable() override {
        SE_RequestSale->UnregisterListener(RequestSaleListener());
        RequestSaleEvent.RemoveListener<&SaleManager::OnRequestSale>(this);
    }

private:
    // Each request gets one reply, raised before the request's own Raise returns. A price of 25
    // takes gold from 100 to 125 and replies true; 0 or -1 leaves the gold alone and replies
    // false.
    void OnRequestSale(int price) {
        const bool sold = price > 0;
        if (sold) {
            SO_Gold->Value += price;
        }
        SE_SoldItem->Raise(sold);
    }

    LazyListener<GameEventIntListener> requestSaleListener_;
};

// Raises a sale request and waits for its one reply.
class SellButton : public engine::Component {
public:
    GameEventInt* SE_RequestSale = nullptr;
    GameEventBool* SE_SaleResult = nullptr;
    CueEventOfBool SaleResultEvent;
    std::vector<bool> results;

    void Bind(engine::AssetBinder& b) override {
        b.Field("SE_RequestSale", SE_RequestSale);
        b.Field("SE_SaleResult", SE_SaleResult);
    }

    void Sell(int price) {
        // Listening has to start before the raise below, since the manager replies during it and a
        // later listener would miss the answer.
        saleReply_.Listen(*SE_SaleResult, SaleResultEvent, [this](bool sold) { results.push_back(sold); });
        SE_RequestSale->Raise(price);
    }

    bool Waiting() const { return saleReply_.IsListening(); }

protected:
    void OnDisable() override { saleReply_.Cancel(); }

private:
    // The reply listener leaves at the end of the frame, not inside the callback, because changing
    // an event's listener list while it is being raised makes the raise fail.
    OneShotReplyFor<GameEventBool> saleReply_{EndOfFrameOf(*this)};
};

class AssetBindingTest : public ::testing::Test {
protected:
    AssetBindingTest() {
        aliases.Add("SaleManager.SE_SoldItem", "SE_SaleResult");
        engine.Assets().Create<IntVariable>("SO_Gold", 100);
        engine::AssetBinder binder(engine.Assets(), aliases);
        engine::Node& node = engine.GetScene().CreateRoot("Shop");
        // Activation would run OnEnable, so the node stays inactive until both Bind calls have
        // filled the pointers.
        node.SetActive(false);
        manager = &node.AddComponent<SaleManager>();
        button = &node.AddComponent<SellButton>();
        auto managerBinder = binder.ForComponent("SaleManager");
        manager->Bind(managerBinder);
        auto buttonBinder = binder.ForComponent("SellButton");
        button->Bind(buttonBinder);
        engine.LoadScene();
        node.SetActive(true);
    }

    engine::Engine engine;
    engine::AssetAliases aliases;
    SaleManager* manager = nullptr;
    SellButton* button = nullptr;
};

TEST_F(AssetBindingTest, FieldsWithDifferentNamesShareOneAssetCreatedByName) {
    EXPECT_EQ(manager->SE_RequestSale, button->SE_RequestSale);
    EXPECT_EQ(manager->SE_SoldItem, button->SE_SaleResult);
    EXPECT_EQ(engine.Assets().Find<GameEventBool>("SE_SaleResult"), button->SE_SaleResult);
    EXPECT_EQ(manager->SO_Gold->Value, 100);
}

TEST_F(AssetBindingTest, RequestReachesManagerAndReplyListenerLeavesAtEndOfFrame) {
    button->Sell(25);
    EXPECT_EQ(button->results, (std::vector<bool>{true}));
    EXPECT_EQ(manager->SO_Gold->Value, 125);
    // The answer is already in, yet the listener stays registered until the frame ends.
    EXPECT_TRUE(button->Waiting());
    EXPECT_EQ(button->SE_SaleResult->ListenerCount(), 1u);

    engine.Frame(0.016f);
    EXPECT_FALSE(button->Waiting());
    EXPECT_EQ(button->SE_SaleResult->ListenerCount(), 0u);
}

TEST_F(AssetBindingTest, RepeatedEnableAndDisableNeverRegistersTwice) {
    manager->SetEnabled(false);
    EXPECT_EQ(manager->SE_RequestSale->ListenerCount(), 0u);
    manager->SetEnabled(true);
    manager->SetEnabled(false);
    manager->SetEnabled(true);
    EXPECT_EQ(manager->SE_RequestSale->ListenerCount(), 1u);
    // A second entry here would add each price to the gold twice and send two replies.
    EXPECT_EQ(manager->RequestSaleEvent.Count(), 1u);
    button->Sell(5);
    EXPECT_EQ(button->results, (std::vector<bool>{true}));
}

TEST_F(AssetBindingTest, DisablingTheWaiterStopsListeningAtOnce) {
    button->Sell(-1);
    EXPECT_EQ(button->results, (std::vector<bool>{false}));
    button->SetEnabled(false);
    EXPECT_EQ(button->SE_SaleResult->ListenerCount(), 0u);
    // The frame end must cope with a reply listener that is already gone.
    EXPECT_NO_THROW(engine.Frame(0.016f));
}

}  // namespace
}  // namespace vr
