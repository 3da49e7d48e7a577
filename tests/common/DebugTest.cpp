/*
 * Tests the logging front end: the UTC time stamp it puts before each message, the level each
 * operation writes at, and the handling of format items and context objects. Stamps are checked
 * exactly through TimestampOf with fixed moments, while log lines are matched by pattern because
 * their time is not known beforehand. The log tests read what was written through an
 * engine::Log::Capture held by the fixture, one for each test.
 */
#include "common/Debug.h"

#include "common/CompositeFormat.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <regex>
#include <string>

namespace vr {
namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;

std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

struct StampCase {
    std::int64_t unixMs;
    const char* expected;
};

class DebugTimestamp : public ::testing::TestWithParam<StampCase> {};

TEST_P(DebugTimestamp, IsTheUtcTimeOfDayWithMilliseconds) {
    EXPECT_EQ(Debug::TimestampOf(GetParam().unixMs), GetParam().expected);
}

// The last case lies one millisecond before 1970 and must show the end of the previous day. A
// plain remainder would be -1 there, so the time of day has to be wrapped into 0 to 86399999.
INSTANTIATE_TEST_SUITE_P(Moments, DebugTimestamp,
                         ::testing::Values(StampCase{0, "00:00:00.000: "},
                                           // 2024-05-01 13:45:02.123 UTC
                                           StampCase{1714571102123, "13:45:02.123: "},
                                           StampCase{1714571102999, "13:45:02.999: "},
                                           StampCase{86'399'999, "23:59:59.999: "},
                                           StampCase{-1, "23:59:59.999: "}));

TEST(DebugTimestampNow, LiesBetweenTheClockReadingsAroundIt) {
    const std::int64_t before = NowMs();
    const std::string stamp = Debug::getTimestamp();
    const std::int64_t after = NowMs();
    // Stamps have fixed width, so comparing them as text orders them by time, but only within one
    // day. A later reading that compares smaller means the day changed, and the range check below
    // would be meaningless.
    if (Debug::TimestampOf(before) > Debug::TimestampOf(after)) {
        GTEST_SKIP() << "midnight passed during the call";
    }
    EXPECT_GE(stamp, Debug::TimestampOf(before));
    EXPECT_LE(stamp, Debug::TimestampOf(after));
}

TEST(DebugTimestampNow, SameMillisecondGivesTheSameStamp) {
    const std::int64_t ms = NowMs();
    EXPECT_EQ(Debug::TimestampOf(ms), Debug::TimestampOf(ms));
}

// The stamp itself ends in a colon and a space. The formatted variants add " : " after it, so
// their lines hold two colons with two spaces between them.
constexpr const char* kStamp = "[0-9][0-9]:[0-9][0-9]:[0-9][0-9]\\.[0-9][0-9][0-9]: ";

class DebugLog : public ::testing::Test {
protected:
    engine::Log::Capture capture;
};

TEST_F(DebugLog, LogLeavesPlaceholdersUnfilled) {
    Debug::Log("Loading step: {0}");
    // MatchesRegex must match the whole captured text, so this also proves that nothing else was
    // logged.
    EXPECT_THAT(capture.Text(),
                MatchesRegex(std::string("\\[info\\] ") + kStamp + "Loading step: \\{0\\}\n"));
}

TEST_F(DebugLog, LogFormatPutsTheStampBeforeASpacedColon) {
    Debug::LogFormat("Loading step: {0}", 3);
    EXPECT_THAT(capture.Text(), MatchesRegex(std::string("\\[info\\] ") + kStamp + " : Loading step: 3\n"));
}

TEST_F(DebugLog, EachOperationWritesAtItsLevel) {
    Debug::LogWarning("w1");
    Debug::LogError("e1");
    Debug::LogWarningFormat("w{0}", 2);
    Debug::LogErrorFormat("e{0}", 2);
    const std::string text = capture.Text();
    EXPECT_THAT(text, MatchesRegex(std::string("\\[warning\\] ") + kStamp + "w1\n" + "\\[error\\] " + kStamp +
                                   "e1\n" + "\\[warning\\] " + kStamp + " : w2\n" + "\\[error\\] " + kStamp +
                                   " : e2\n"));
}

TEST_F(DebugLog, MissingObjectAddsNothingAfterTheStamp) {
    Debug::Log(nullptr);
    EXPECT_THAT(capture.Text(), MatchesRegex(std::string("\\[info\\] ") + kStamp + "\n"));
}

TEST_F(DebugLog, FormatWithoutItsArgumentThrowsAndWritesNothing) {
    EXPECT_THROW(Debug::LogFormat("Loading step: {0}"), FormatError);
    EXPECT_THROW(Debug::LogErrorFormat("{0} and {1}", 1), FormatError);
    // The text is filled before anything is written, so a bad format leaves no half-finished line
    // behind.
    EXPECT_EQ(capture.Text(), "");
}

TEST_F(DebugLog, StampBracesCannotBeMistakenForPlaceholders) {
    // Doubled braces come out as single ones and are not filled afterwards: "{{0}}" ends as "{0}",
    // although an argument 0 exists.
    Debug::LogFormat("{{0}} is {0}", "zero");
    EXPECT_THAT(capture.Text(), HasSubstr(" : {0} is zero\n"));
}

TEST_F(DebugLog, LiveContextIsNamedAndDestroyedContextIsNone) {
    engine::Engine engine;
    engine::Node& node = engine.GetScene().CreateRoot("Hud").AddChild("Button");
    Debug::LogError("with context", node);

    auto gone = std::make_unique<engine::Object>();
    // The context is made while the object still lives and used after it is gone, so it has to
    // notice the destruction itself rather than follow a dangling pointer.
    const Debug::Context stale(gone.get());
    gone.reset();
    Debug::LogError("after destruction", stale);

    const std::string text = capture.Text();
    EXPECT_THAT(text, HasSubstr("with context [Hud/Button]"));
    // The leading (.|\n)* skips the earlier line, since the pattern must cover the whole text. The
    // line feed right after the message shows that no context name was added.
    EXPECT_THAT(text, MatchesRegex(std::string("(.|\n)*\\[error\\] ") + kStamp + "after destruction\n"));
    EXPECT_THAT(text, Not(HasSubstr("after destruction [")));
}

}  // namespace
}  // namespace vr
