/*
 * Checks in-place text reversal, a dictionary kept as two parallel lists, and a wrapper that
 * starts a coroutine and keeps the last value it yielded. The dictionary cases also capture the
 * log, since a missing key is reported there on removal but not on reading. The coroutine cases
 * need an engine with a host component, and move on by running frames.
 */
#include "framework/CoroutineWithData.h"
#include "framework/Extensions.h"
#include "framework/SerializableDict.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <string>

namespace vr {
namespace {

struct ReverseCase {
    std::string text;
    std::string reversed;
};

class ReverseTest : public ::testing::TestWithParam<ReverseCase> {};

TEST_P(ReverseTest, ReversesInPlace) {
    std::string buffer = GetParam().text;
    Extensions::Reverse(buffer);
    EXPECT_EQ(buffer, GetParam().reversed);
}

// Covers odd and even lengths, empty text and a single character; the comma in "1,234" moves like
// any other character.
INSTANTIATE_TEST_SUITE_P(Texts, ReverseTest,
                         ::testing::Values(ReverseCase{"abc", "cba"}, ReverseCase{"abcd", "dcba"},
                                           ReverseCase{"", ""}, ReverseCase{"x", "x"},
                                           ReverseCase{"1,234", "432,1"}));

TEST(SerializableDictTest, ParallelListsStayAlignedThroughAddAndRemove) {
    SerializableDict<std::string, std::string> dict;
    dict.Add("k1", "a");
    dict.Add("k2", "b");
    EXPECT_EQ(dict.Count(), 2);
    EXPECT_EQ(dict["k2"], "b");
    dict.Remove("k1");
    // Stops the test here on a wrong size, because index 0 is read next. Removing "k1" must shift
    // "k2" and "b" to index 0 together.
    ASSERT_EQ(dict.Keys.size(), 1u);
    EXPECT_EQ(dict.Keys[0], "k2");
    EXPECT_EQ(dict.Values[0], "b");
    EXPECT_TRUE(dict.ContainsKey("k2"));
    EXPECT_FALSE(dict.ContainsKey("k1"));
    dict.Clear();
    EXPECT_EQ(dict.Count(), 0);
    EXPECT_TRUE(dict.Values.empty());
}

TEST(SerializableDictTest, ReadingAbsentKeyGivesDefaultAndLogsNothing) {
    SerializableDict<int, std::string> dict;
    engine::Log::Capture log;
    EXPECT_EQ(dict[7], "");
    EXPECT_EQ(log.Text(), "");
}

TEST(SerializableDictTest, RemovingAbsentKeyLogsErrorAndChangesNothing) {
    SerializableDict<int, int> dict;
    dict.Add(1, 10);
    engine::Log::Capture log;
    dict.Remove(2);
    EXPECT_TRUE(log.Contains("Error - could not find key 2 in SerializableDict."));
    EXPECT_EQ(dict.Count(), 1);
}

TEST(SerializableDictTest, WriteByKeyReplacesThePresentValue) {
    SerializableDict<std::string, int> dict;
    dict.Set("gold", 1);
    // The first Set adds the key and this one overwrites it, so the count stays 1.
    dict.Set("gold", 2);
    EXPECT_EQ(dict.Count(), 1);
    EXPECT_EQ(dict["gold"], 2);
}

// Adds nothing to the base component; it only gives the coroutines something to run on.
class Host : public engine::Component {};

engine::Routine Produce() {
    co_yield std::string("x");
    co_yield std::string("y");
}

TEST(CoroutineWithDataTest, ResultIsTheLastValueOnceTheRoutineHasFinished) {
    engine::Engine engine;
    Host& host = engine.GetScene().CreateRoot("Root").AddComponent<Host>();
    CoroutineWithData<std::string> download(host, Produce());
    EXPECT_TRUE(download.Coroutine().IsRunning());
    // Construction already runs the routine to its first co_yield, so "x" is there before any
    // frame.
    EXPECT_EQ(download.Result, "x");
    // Three frames are enough to yield "y" and then run off the end. Finishing does not clear
    // Result.
    engine.RunFrames(3, 0.1f);
    EXPECT_FALSE(download.Coroutine().IsRunning());
    EXPECT_EQ(download.Result, "y");
}

engine::Routine ProduceWrongType() {
    co_yield std::string("text");
    // An int where the wrapper expects a string: the routine ends here, "never" is not reached,
    // Result stays "text" and something is logged.
    co_yield 5;
    co_yield std::string("never");
}

TEST(CoroutineWithDataTest, ValueOfAnotherTypeEndsTheRoutineAndKeepsTheLastResult) {
    engine::Engine engine;
    Host& host = engine.GetScene().CreateRoot("Root").AddComponent<Host>();
    engine::Log::Capture log;
    CoroutineWithData<std::string> download(host, ProduceWrongType());
    engine.RunFrames(4, 0.1f);
    EXPECT_FALSE(download.Coroutine().IsRunning());
    EXPECT_EQ(download.Result, "text");
    EXPECT_NE(log.Text(), "");
}

}  // namespace
}  // namespace vr
