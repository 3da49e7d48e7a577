// The merchant's selector slides its strip to the sub-screen asked for, a
// footer button asks for its sub-screen and is counted, the currency
// products name their currencies, and leaving a run covers every kind.

#include "app/navigation/NavigationFixture.h"
#include "common/AnalyticsManager.h"
#include "framework/BasicGameEvent.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/ui/RectTransform.h"
#include "store/LeaveRun.h"
#include "store/records/CurrencyProducts.h"
#include "store/screens/MerchantScreens.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace vr::test {
namespace {

// Turns each logged event into one line of text, so a test can compare an event and its parameters
// with a single string.
class NamedAnalytics : public cloud::Analytics {
public:
    void SetAnalyticsCollectionEnabled(bool) override {}
    bool AnalyticsCollectionEnabled() const override { return true; }
    using cloud::Analytics::LogEvent;
    // Builds for example "ButtonSelect item_name=MerchFooter_Page1". Parameters that are not
    // strings are left out of the line. The using declaration above keeps the base's other
    // overloads visible, which this override would otherwise hide.
    void LogEvent(std::string_view name, const std::vector<cloud::AnalyticsEventParameter>& parameters) override {
        std::string line(name);
        for (const auto& p : parameters) {
            if (const auto* text = std::get_if<std::string>(&p.Value)) {
                line += " " + p.Name + "=" + *text;
            }
        }
        lines.push_back(line);
    }
    std::vector<std::string> lines;
};

// Builds a selector with a strip of three pages and one screen outside it, and records what the
// selector announces. Requests go in through the shared event or straight to the selector, and the
// strip's x position shows the slide.
class MerchantScreensTest : public ::testing::Test {
protected:
    MerchantScreensTest() : binder(engine.Assets(), aliases) {
        // The name on the left resolves to the event on the right. It has to be in place before
        // anything is bound, because the tests raise the event by its second name.
        aliases.Add("SE_RequestSetMatrixSubscreen", "SE_RequestSetSubScreen");
        engine.LoadScene();
        engine::Node& root = engine.GetScene().CreateRoot("Merchant");
        // Kept inactive while it is built, so the selector does not start before it has its
        // container, its pages and its bound events.
        root.SetActive(false);
        root.AddComponent<ui::RectTransform>();
        engine::Node& strip = root.AddChild("Strip");
        auto& stripRect = strip.AddComponent<ui::RectTransform>();
        selector = &root.AddComponent<SubMerchantScreenSelector>();
        selector->Container = stripRect;
        for (int i = 0; i < 3; ++i) {
            engine::Node& page = strip.AddChild("Page" + std::to_string(i));
            // The pages stand at x = 0, 540 and 1080, so the strip has to move to 0, -540 or -1080
            // to bring each into place.
            page.AddComponent<ui::RectTransform>().SetAnchoredPosition({540.0f * static_cast<float>(i), 0.0f});
            pages.push_back(&page.AddComponent<SubMatrixScreen>());
            selector->SubScreens.emplace_back(*pages.back());
        }
        // A screen the selector does not list. It stands at x = 100, so a wrong slide to it would
        // move the strip away from 0 and be noticed.
        engine::Node& elsewhere = engine.GetScene().CreateRoot("Elsewhere");
        elsewhere.AddComponent<ui::RectTransform>().SetAnchoredPosition({100.0f, 0.0f});
        stranger = &elsewhere.AddComponent<SubMatrixScreen>();
        engine::AssetBinder own = binder.ForComponent(selector->TypeName());
        selector->Bind(own);
        root.SetActive(true);
        // The listener is registered after the selector is active, so what it records are answers
        // to the tests' own requests.
        auto& updated = engine.Assets().GetOrCreate<GameEventOfSubMatrixScreen>("SE_SubScreenUpdated");
        updatedListener.GameEvent = &updated;
        updatedResponses.AddListener([this](SubMatrixScreen* s) { announced.push_back(s); });
        updatedListener.Event = &updatedResponses;
        updated.RegisterListener(updatedListener);
    }
    // The event keeps hold of the listener, which is a member of this fixture, so it is
    // unregistered before the members are destroyed. The scene is cleared while the engine and the
    // binder still exist.
    ~MerchantScreensTest() override {
        engine.Assets().GetOrCreate<GameEventOfSubMatrixScreen>("SE_SubScreenUpdated").UnregisterListener(updatedListener);
        engine.GetScene().Clear();
    }

    float StripX() const { return selector->Container->anchoredPosition().x; }
    // Each frame advances the time by 0.05 s, which makes slides easy to count: three frames are
    // 0.15 s and ten are half a second.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine.Frame(0.05f);
        }
    }

    // The binder is built from the engine's assets and the aliases, so both must stay declared
    // before it.
    engine::Engine engine;
    engine::AssetAliases aliases;
    engine::AssetBinder binder;
    SubMerchantScreenSelector* selector = nullptr;
    std::vector<SubMatrixScreen*> pages;
    SubMatrixScreen* stranger = nullptr;
    std::vector<SubMatrixScreen*> announced;
    ResponseList<SubMatrixScreen*> updatedResponses;
    BasicGameEventListener<SubMatrixScreen*> updatedListener;
};

TEST_F(MerchantScreensTest, ARequestSlidesTheStripInAThirdOfASecondAndLogsTheMove) {
    engine::Log::Capture log;
    engine.Assets().GetOrCreate<GameEventOfSubMatrixScreen>("SE_RequestSetSubScreen").Raise(pages[2]);
    EXPECT_NE(log.Text().find("MOVING TO Merchant Page2"), std::string::npos) << log.Text();
    // Checked before a frame has run: the move is announced when it is asked for, not when the
    // strip arrives.
    EXPECT_EQ(announced, std::vector<SubMatrixScreen*>{pages[2]});
    // After 0.15 s the strip must be strictly between its start and its end, which rules out both
    // a jump and a slide that never began. Six more frames bring the time to 0.45 s, past the end
    // of the slide.
    Frames(3);
    EXPECT_TRUE(selector->CurrentlyScrolling());
    EXPECT_LT(StripX(), 0.0f);
    EXPECT_GT(StripX(), -1080.0f);
    Frames(6);
    EXPECT_FALSE(selector->CurrentlyScrolling());
    EXPECT_FLOAT_EQ(StripX(), -1080.0f);
    EXPECT_EQ(selector->ActiveScreen(), pages[2]);
}

TEST_F(MerchantScreensTest, AScreenThatIsNotTheMerchantsIsLoggedButNeitherAnnouncedNorSlidTo) {
    engine::Log::Capture log;
    selector->OnRequestSetSubScreen(stranger);
    // Half a second is longer than a slide takes, so a strip still at 0 has not been asked to
    // move.
    Frames(10);
    EXPECT_NE(log.Text().find("MOVING TO Merchant Elsewhere"), std::string::npos);
    EXPECT_TRUE(announced.empty());
    EXPECT_FLOAT_EQ(StripX(), 0.0f);
    EXPECT_EQ(selector->ActiveScreen(), nullptr);
}

TEST_F(MerchantScreensTest, ASecondRequestDuringASlideGoesOnFromWhereTheFirstStopped) {
    selector->OnRequestSetSubScreen(pages[2]);
    Frames(3);
    const float stopped = StripX();
    ASSERT_LT(stopped, 0.0f);
    // The first slide must not have passed Page1 yet. The second request then goes on in the same
    // direction, and the next checks can tell a new target from a slide still heading for -1080.
    ASSERT_GT(stopped, -540.0f);
    selector->OnRequestSetSubScreen(pages[1]);
    EXPECT_FLOAT_EQ(StripX(), stopped) << "the new slide starts where the first one stood";
    Frames(2);
    EXPECT_LT(StripX(), stopped);
    // If the first slide kept running beside the second, the strip would be carried beyond -540.
    EXPECT_GE(StripX(), -540.0f) << "towards the new target, not on to the first";
    Frames(8);
    EXPECT_FLOAT_EQ(StripX(), -540.0f);
    EXPECT_EQ(selector->ActiveScreen(), pages[1]);
}

TEST_F(MerchantScreensTest, AFooterButtonAsksForItsSubScreenAndIsCounted) {
    NamedAnalytics analytics;
    // The analytics connection is static, so this test connects its own recorder and has to undo
    // that itself.
    AnalyticsManager::Connect(&analytics, nullptr);
    engine::Node& node = engine.GetScene().CreateRoot("Footer");
    auto& footer = node.AddComponent<MerchantFooterButton>();
    footer.AssociatedSubscreen = *pages[1];
    engine::AssetBinder own = binder.ForComponent(footer.TypeName());
    // The button is bound through the same aliases as the selector, so its request reaches the
    // event the selector listens to.
    footer.Bind(own);
    footer.OnSectionButtonSelected();
    // Disconnected before the assertions, since a failed ASSERT leaves the test early and the
    // manager would keep a pointer to a destroyed local.
    AnalyticsManager::Connect(nullptr, nullptr);
    // The announcement comes from the selector, so it proves the whole way: button, request event,
    // selector, update event.
    EXPECT_EQ(announced, std::vector<SubMatrixScreen*>{pages[1]});
    ASSERT_FALSE(analytics.lines.empty());
    EXPECT_EQ(analytics.lines.back(), "ButtonSelect item_name=MerchFooter_Page1");
}

TEST(CurrencyProductsTest, EachNamesItsCurrenciesInANewListAndIsAConsumable) {
    const GoldProduct gold;
    const EverleriumProduct everlerium;
    const EveBoltProduct bolts;
    EXPECT_EQ(gold.AvailablePurchaseCurrencies(),
              (std::vector<PurchaseCurrency>{PurchaseCurrency::Element, PurchaseCurrency::AdWatch}));
    // Both products are read through the interface, as the store sees them, so the overrides are
    // checked and not just the concrete types.
    for (const IProduct* p : std::initializer_list<const IProduct*>{&everlerium, &bolts}) {
        EXPECT_EQ(p->AvailablePurchaseCurrencies(),
                  (std::vector<PurchaseCurrency>{PurchaseCurrency::RealMoney, PurchaseCurrency::AdWatch}));
        EXPECT_EQ(p->VaultreachProductType(), VaultreachProductTypes::Consumable);
    }
    EXPECT_EQ(gold.Amount, 0);
    EXPECT_TRUE(gold.IconName().empty());
}

TEST(LeaveRunTest, EveryKindOfRunIsLeftThroughItsOwnManager) {
    std::vector<std::string> left;
    RunLeavers leavers;
    // Each way out just notes its name, so a run left through the wrong manager shows up as the
    // wrong word in the list.
    leavers.Dungeon = [&] { left.push_back("dungeon"); };
    leavers.Tower = [&] { left.push_back("tower"); };
    leavers.EventDungeon = [&] { left.push_back("event"); };
    // A null name means there is no run to leave: the call must then return false and touch no
    // manager.
    const struct {
        CombatMode mode;
        const char* leaves;
    } cases[] = {{CombatMode::NonCombat, nullptr},
                 {CombatMode::Questing, nullptr},
                 {CombatMode::Vaultreach, "dungeon"},
                 {CombatMode::Tower, "tower"},
                 {CombatMode::EventVaultreach, "event"}};
    for (const auto& c : cases) {
        // Emptied for each case, so a call made for an earlier mode cannot satisfy a later one.
        left.clear();
        EXPECT_EQ(LeaveCurrentRun(c.mode, leavers), c.leaves != nullptr) << static_cast<int>(c.mode);
        EXPECT_EQ(left, c.leaves ? std::vector<std::string>{c.leaves} : std::vector<std::string>{});
    }
    // A run without a way out is reported, not silently kept.
    engine::Log::Capture log;
    // A fresh set of leavers holds empty functions. Calling one would throw, so the missing way
    // out has to be noticed first and answered with false and a log line.
    EXPECT_FALSE(LeaveCurrentRun(CombatMode::EventVaultreach, RunLeavers{}));
    EXPECT_TRUE(log.Contains("No way to leave the run"));
}

// The merchant as the game puts it into the navigation: the store's section,
// its footer row and its selector on the store's pager.
class MerchantInNavigationTest : public NavigationFixture {
protected:
    // The fixture adds the merchant's screens while it builds the navigation, so the section can
    // be looked up right after the base is constructed.
    MerchantInNavigationTest() : NavigationFixture(AddMerchantScreens), store(&Section("Store")) {}

    float StoreX() { return ContentX("Store"); }

    NavScreenSection* store = nullptr;
};

// A footer button slides the store's pages on the selector's straight line
// (the pager does not move them too), and the pager then holds that page.
TEST_F(MerchantInNavigationTest, AFooterButtonSlidesTheStoreOnTheSelectorsLineAndThePagerFollows) {
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->TypeName(), "StoreScreenScript");
    std::string error;
    // The taps bring the store forward and leave its pager on the bundles page. Each gets 0.8 s to
    // settle, so no earlier movement mixes with the slide measured below.
    for (const char* path : {"Foot Store", "SubMenu Store/BundlesScreen", "Foot Store"}) {
        ASSERT_TRUE(driver.Tap(path, &error)) << path << ": " << error;
        driver.Wait(0.8);
    }
    ASSERT_EQ(store->ScreenSwiper->Current(), Screen(SubscreenName::BundlesScreen));
    // The strip moves against the page, so a page at x = 1800 is in place when the content stands
    // at -1800.
    const float target = -Screen(SubscreenName::AdsScreen)->ScreenRect()->anchoredPosition().x;
    // The page must be far enough away for a straight line and an eased one to differ clearly at
    // the moment of measuring.
    ASSERT_LT(target, -1000.0f);
    ASSERT_TRUE(driver.Tap("MerchantFooter/AdsScreen", &error)) << error;
    // The tolerance is the distance covered in one and a half frames at 60 per second. For a
    // target of -1800 the speed is 6000 a second, or 100 a frame, so the position must be within
    // 150 of -600.
    driver.Wait(0.1);
    // A third of the way after a third of 0.3 s, give or take a frame; an eased pager would barely have left.
    EXPECT_NEAR(StoreX(), target / 3.0f, std::abs(target) / 0.3f / 60.0f * 1.5f);
    driver.Wait(0.5);
    EXPECT_FLOAT_EQ(StoreX(), target);
    // The pager did not make the move, so it has to take over the new page as its current one, or
    // its next swipe would start from the old page.
    EXPECT_EQ(store->ScreenSwiper->Current(), Screen(SubscreenName::AdsScreen));
    EXPECT_FALSE(store->ScreenSwiper->IsMoving());
}

}  // namespace
}  // namespace vr::test
