/*
 * Checks the event log both as a file of JSON lines and as a bounded list in memory. An event
 * given to CustomEvent goes into the list, and also to the file once Open has been given a usable
 * folder. Tests that never call Open look at the list alone; the others read the file back as
 * lines.
 */
#include "platform/engine/AnalyticsSink.h"

#include "platform/engine/Files.h"
#include "platform/engine/RecordJson.h"
#include "platform/engine/TempFolder.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vr::engine {
namespace {

// A last line without a newline counts as a line too, which the torn-line test relies on when it
// counts.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(AnalyticsSinkTest, EventsAreAppendedAsJsonLinesAndKeptInMemory) {
    testing::TempFolder temp;
    {
        AnalyticsSink sink;
        sink.Open(temp.Path());
        EXPECT_TRUE(sink.CustomEvent("DBG_LaunchLoadFailed"));
        EXPECT_TRUE(sink.CustomEvent("DungeonFail", {{"item_id", std::string("d1")},
                                                     {"level", std::int64_t{3}},
                                                     {"count", 2},
                                                     {"ratio", 0.5},
                                                     {"first", true}}));
        ASSERT_EQ(sink.Recent().size(), 2u);
        EXPECT_FALSE(sink.Recent()[0].hasParameters);
        EXPECT_EQ(sink.Recent()[1].parameters.size(), 5u);
    }
    // A second sink on the same folder must append: two events from the first sink and one from
    // this one make three lines.
    AnalyticsSink reopened;
    reopened.Open(temp.Path());
    reopened.CustomEvent("Third");

    auto lines = Lines(Files::ReadText(temp / AnalyticsSink::kFileName));
    ASSERT_EQ(lines.size(), 3u);
    // The brace right after the name shows that an event without parameters gets no parameters
    // member at all.
    EXPECT_NE(lines[0].find("\"event\":\"DBG_LaunchLoadFailed\"}"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find(
                  "\"parameters\":{\"item_id\":\"d1\",\"level\":3,\"count\":2,\"ratio\":0.5,\"first\":true}"),
              std::string::npos)
        << lines[1];
    EXPECT_NE(lines[2].find("\"event\":\"Third\""), std::string::npos);
}

TEST(AnalyticsSinkTest, EventAfterALineTornByACrashIsALineOfItsOwn) {
    testing::TempFolder temp;
    // The text stops inside a key and has no newline, as after a kill in the middle of a write.
    Files::WriteText(temp / AnalyticsSink::kFileName, "{\"time\":\"2026-01-01T00:00:00.000Z\",\"ev");
    AnalyticsSink sink;
    sink.Open(temp.Path());
    sink.CustomEvent("AfterCrash");
    const auto lines = Lines(Files::ReadText(temp / AnalyticsSink::kFileName));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].find("AfterCrash"), std::string::npos);
    EXPECT_EQ(lines[1].rfind("{\"time\":", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find("\"event\":\"AfterCrash\"}"), std::string::npos) << lines[1];
}

TEST(AnalyticsSinkTest, RepeatedParameterNameKeepsItsLastValueInFirstPlace) {
    AnalyticsSink sink;
    // The second a overwrites the first where it stands: the result is a=3, b=2.
    sink.CustomEvent("E", {{"a", 1}, {"b", 2}, {"a", 3}});
    const auto& p = sink.Recent().back().parameters;
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].first, "a");
    EXPECT_EQ(std::get<std::int32_t>(p[0].second), 3);
}

TEST(AnalyticsSinkTest, EventWithoutNameIsDroppedAndRecentListIsBounded) {
    AnalyticsSink sink;
    EXPECT_FALSE(sink.CustomEvent(""));
    EXPECT_TRUE(sink.Recent().empty());
    for (std::size_t i = 0; i < AnalyticsSink::kRecentLimit + 10; ++i) {
        sink.CustomEvent("E" + std::to_string(i));
    }
    EXPECT_EQ(sink.Recent().size(), AnalyticsSink::kRecentLimit);
    // With ten events more than the limit, E0 to E9 have dropped out and E10 is the oldest one
    // left.
    EXPECT_EQ(sink.Recent().front().name, "E10");
}

TEST(AnalyticsSinkTest, UnwritableFolderKeepsEventsInMemory) {
    AnalyticsSink sink;
    // Open must not throw here, and the event is still accepted; a log that cannot be written must
    // not stop the program.
    sink.Open("/nonexistent/folder");
    EXPECT_TRUE(sink.CustomEvent("E"));
    EXPECT_EQ(sink.Recent().size(), 1u);
}

}  // namespace
}  // namespace vr::engine
