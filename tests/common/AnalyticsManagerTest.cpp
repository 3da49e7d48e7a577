/*
 * Checks how the static AnalyticsManager delivers a logged event to two back ends, a cloud
 * analytics object and an engine sink, as picked by a list of providers. The fixture connects both
 * before each test and disconnects them afterwards, since the manager's connection outlives a
 * single test. The cloud side is a recorder that keeps each call, and the engine side is read back
 * from the sink itself. The tests cover delivery order, the type each value arrives with, and
 * events logged while nothing is connected.
 */
#include "common/AnalyticsManager.h"

#include "platform/engine/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace vr {
namespace {

using ::testing::HasSubstr;

struct CloudCall {
    std::string name;
    std::vector<cloud::AnalyticsEventParameter> parameters;
    std::size_t engineEventsBefore;  // shows which back end was served first
};

class RecordingCloudAnalytics : public cloud::Analytics {
public:
    explicit RecordingCloudAnalytics(const engine::AnalyticsSink& sink) : sink_(sink) {}
    void SetAnalyticsCollectionEnabled(bool enabled) override { enabled_ = enabled; }
    bool AnalyticsCollectionEnabled() const override { return enabled_; }
    using cloud::Analytics::LogEvent;
    void LogEvent(std::string_view name,
                  const std::vector<cloud::AnalyticsEventParameter>& parameters) override {
        // The sink's size is taken as the call arrives. In a fresh test, a 1 on the first call
        // means the engine was served before the cloud.
        calls.push_back({std::string(name), parameters, sink_.Recent().size()});
    }
    std::vector<CloudCall> calls;

private:
    const engine::AnalyticsSink& sink_;
    bool enabled_ = true;
};

class AnalyticsManagerTest : public ::testing::Test {
protected:
    void SetUp() override { AnalyticsManager::Connect(&cloudAnalytics, &sink); }
    // The manager was given pointers to this fixture's members, so they must be withdrawn before
    // the members are destroyed.
    void TearDown() override { AnalyticsManager::Connect(nullptr, nullptr); }

    // Declared before cloudAnalytics, which keeps a reference to it: members are built in this
    // order and destroyed in reverse.
    engine::AnalyticsSink sink;
    RecordingCloudAnalytics cloudAnalytics{sink};
};

constexpr auto F = AnalyticsProvider::Firebase;
constexpr auto C = AnalyticsProvider::Cue;

// The counts are for one logged event. The test logs three, one through each overload, and
// multiplies them by 3.
struct ProviderCase {
    const char* label;
    AnalyticsManager::Providers providers;
    std::size_t cloudEvents;
    std::size_t engineEvents;
    // For each cloud event, how many engine events were sent before it.
    std::vector<std::size_t> engineEventsBeforeEachCloudEvent;
};

class AnalyticsProviderOrder : public AnalyticsManagerTest,
                               public ::testing::WithParamInterface<ProviderCase> {};

TEST_P(AnalyticsProviderOrder, EachListedProviderIsServedInListOrder) {
    const ProviderCase& c = GetParam();
    AnalyticsManager::LogEvent("QuestComplete", c.providers);
    AnalyticsManager::LogEvent("QuestComplete", "QuestLineTier", 3, c.providers);
    AnalyticsManager::LogEvent("QuestComplete", {AnalyticsParameter("Gender", "F")}, c.providers);

    ASSERT_EQ(cloudAnalytics.calls.size(), 3 * c.cloudEvents) << c.label;
    EXPECT_EQ(sink.Recent().size(), 3 * c.engineEvents) << c.label;
    for (std::size_t call = 0; call < 3; ++call) {
        for (std::size_t i = 0; i < c.cloudEvents; ++i) {
            // Cloud calls come in groups of cloudEvents per overload, and each earlier overload
            // has already added engineEvents to the sink. For "engine then cloud", the third
            // overload expects 2 * 1 + 1 = 3 engine events before its cloud call.
            EXPECT_EQ(cloudAnalytics.calls[call * c.cloudEvents + i].engineEventsBefore,
                      call * c.engineEvents + c.engineEventsBeforeEachCloudEvent[i])
                << c.label << " overload " << call;
        }
    }
}

// A provider listed twice is served twice and not merged, so "cloud twice" records six calls over
// the three overloads. The value 7 matches no provider; it is passed over and the rest of the list
// is still served.
INSTANTIATE_TEST_SUITE_P(
    Lists, AnalyticsProviderOrder,
    ::testing::Values(ProviderCase{"cloud only", {F}, 1, 0, {0}}, ProviderCase{"engine only", {C}, 0, 1, {}},
                      ProviderCase{"cloud then engine", {F, C}, 1, 1, {0}},
                      ProviderCase{"engine then cloud", {C, F}, 1, 1, {1}},
                      ProviderCase{"cloud twice", {F, F}, 2, 0, {0, 0}}, ProviderCase{"empty", {}, 0, 0, {}},
                      ProviderCase{
                          "unknown value skipped", {static_cast<AnalyticsProvider>(7), C, F}, 1, 1, {1}}));

TEST_F(AnalyticsManagerTest, OverloadsWithoutAListReachTheCloudOnly) {
    AnalyticsManager::LogEvent("DBG_ResetGame");
    AnalyticsManager::LogEvent("A", "p", "text");
    // 2 to the power of 40 does not fit in 32 bits, so a narrowing on the way would change the
    // value.
    AnalyticsManager::LogEvent("B", "p", std::int64_t{1} << 40);
    AnalyticsManager::LogEvent("C", {AnalyticsParameter("p", 2.5)});
    ASSERT_EQ(cloudAnalytics.calls.size(), 4u);
    EXPECT_TRUE(cloudAnalytics.calls[0].parameters.empty());
    EXPECT_EQ(std::get<std::string>(cloudAnalytics.calls[1].parameters.at(0).Value), "text");
    EXPECT_EQ(std::get<std::int64_t>(cloudAnalytics.calls[2].parameters.at(0).Value), std::int64_t{1} << 40);
    EXPECT_EQ(std::get<double>(cloudAnalytics.calls[3].parameters.at(0).Value), 2.5);
    EXPECT_TRUE(sink.Recent().empty());
}

TEST_F(AnalyticsManagerTest, EngineEventWithoutParametersHasNoDictionary) {
    AnalyticsManager::LogEvent("Opened", {C});
    ASSERT_EQ(sink.Recent().size(), 1u);
    // The flag tells an event sent without a dictionary from one that has it, as in the cue event
    // test below.
    EXPECT_FALSE(sink.Recent()[0].hasParameters);
}

TEST_F(AnalyticsManagerTest, OneParameterKeepsItsKindPerBackEnd) {
    // The integer widths are spelled out so that each call picks the overload for its own type.
    AnalyticsManager::LogEvent("E", "int", std::int32_t{5}, {F, C});
    AnalyticsManager::LogEvent("E", "long", std::int64_t{6}, {F, C});
    AnalyticsManager::LogEvent("E", "double", 7.5, {F, C});
    AnalyticsManager::LogEvent("E", "text", "eight", {F, C});

    ASSERT_EQ(cloudAnalytics.calls.size(), 4u);
    ASSERT_EQ(sink.Recent().size(), 4u);
    // The cloud has no 32-bit integers; the engine keeps them.
    EXPECT_EQ(std::get<std::int64_t>(cloudAnalytics.calls[0].parameters.at(0).Value), 5);
    EXPECT_EQ(std::get<std::int32_t>(sink.Recent()[0].parameters.at(0).second), 5);
    EXPECT_EQ(std::get<std::int64_t>(sink.Recent()[1].parameters.at(0).second), 6);
    EXPECT_EQ(std::get<double>(sink.Recent()[2].parameters.at(0).second), 7.5);
    EXPECT_EQ(std::get<std::string>(sink.Recent()[3].parameters.at(0).second), "eight");
    EXPECT_EQ(sink.Recent()[3].parameters.at(0).first, "text");
}

TEST_F(AnalyticsManagerTest, ParameterListGoesWholeToBothBackEndsInOrder) {
    const std::vector<AnalyticsParameter> parameters{AnalyticsParameter("Gender", "F"),
                                                     AnalyticsParameter("Level", 12),
                                                     AnalyticsParameter("Ratio", 0.25)};
    AnalyticsManager::LogEvent("CharacterCreated", parameters, {F, C});
    ASSERT_EQ(cloudAnalytics.calls.size(), 1u);
    ASSERT_EQ(sink.Recent().size(), 1u);
    const auto& cloudParams = cloudAnalytics.calls[0].parameters;
    const auto& engineParams = sink.Recent()[0].parameters;
    ASSERT_EQ(cloudParams.size(), 3u);
    ASSERT_EQ(engineParams.size(), 3u);
    // Checked by position, because the list must arrive in the order it was given.
    EXPECT_EQ(cloudParams[0].Name, "Gender");
    EXPECT_EQ(cloudParams[1].Name, "Level");
    EXPECT_EQ(cloudParams[2].Name, "Ratio");
    // An integer made as a parameter record is 64-bit on both back ends.
    EXPECT_EQ(std::get<std::int64_t>(cloudParams[1].Value), 12);
    EXPECT_EQ(std::get<std::int64_t>(engineParams[1].second), 12);
    EXPECT_EQ(std::get<double>(engineParams[2].second), 0.25);
}

TEST_F(AnalyticsManagerTest, EmptyTextAndUnknownTypeAreSentAsText) {
    AnalyticsParameter empty("Empty", "");
    // The cast selects the text constructor, which a bare nullptr would not name clearly. A null
    // text is expected to arrive as an empty one.
    AnalyticsParameter missing("Missing", static_cast<const char*>(nullptr));
    AnalyticsParameter odd("Odd", 3);
    // The type is overwritten after construction with a value outside the known kinds. The text
    // field must then be sent, and not the 3 the parameter was made with.
    odd.ParamType = static_cast<ParameterType>(9);
    odd.StringValue = "as text";
    AnalyticsManager::LogEvent("E", {empty, missing, odd}, {F, C});

    const auto& cloudParams = cloudAnalytics.calls.at(0).parameters;
    const auto& engineParams = sink.Recent().at(0).parameters;
    EXPECT_EQ(std::get<std::string>(cloudParams.at(0).Value), "");
    EXPECT_EQ(std::get<std::string>(cloudParams.at(1).Value), "");
    EXPECT_EQ(std::get<std::string>(cloudParams.at(2).Value), "as text");
    EXPECT_EQ(std::get<std::string>(engineParams.at(2).second), "as text");
}

TEST_F(AnalyticsManagerTest, CueEventBuildsItsDictionaryFromThePairs) {
    // This call takes no provider list and hands over finished pairs; they reach the engine sink
    // and leave the cloud untouched.
    AnalyticsManager::LogCueEvent("Raw", {{"a", std::string("x")}, {"b", std::int64_t{2}}});
    ASSERT_EQ(sink.Recent().size(), 1u);
    EXPECT_TRUE(sink.Recent()[0].hasParameters);
    EXPECT_EQ(sink.Recent()[0].parameters.size(), 2u);
    EXPECT_TRUE(cloudAnalytics.calls.empty());
}

TEST(AnalyticsManagerUnconnected, DropsEventsWithOneLogLinePerBackEnd) {
    // This test runs without the fixture, so it clears the connection itself and does not depend
    // on what ran before.
    AnalyticsManager::Connect(nullptr, nullptr);
    // The capture has to exist before the first event, or the lines about its dropping would be
    // missed.
    engine::Log::Capture capture;
    AnalyticsManager::LogEvent("First", {F, C});
    AnalyticsManager::LogEvent("Second", {F, C});
    const std::string text = capture.Text();
    EXPECT_THAT(text, HasSubstr("Cloud analytics not connected; dropping First"));
    EXPECT_THAT(text, HasSubstr("Engine analytics not connected; dropping First"));
    // Only the first dropped event is reported for each back end; later ones vanish silently, so
    // the second name must not appear anywhere in the log.
    EXPECT_EQ(text.find("Second"), std::string::npos);
}

}  // namespace
}  // namespace vr
