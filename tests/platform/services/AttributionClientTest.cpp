/*
 * Checks what the attribution client reports and logs, and how its settings are read from JSON.
 * The client takes a key and a receiver first; starting it then only queues a report, which
 * reaches the receiver when the main thread queue is drained. The settings tests feed in good and
 * damaged text and search the captured log for what must and must not be there.
 */
#include "platform/services/AttributionClient.h"
#include "platform/services/AttributionSettings.h"

#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vr::services {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Keeps the success reports in order of arrival. The other callbacks do nothing.
class Receiver : public IConversionDataReceiver {
public:
    void onConversionDataSuccess(const std::string& data) override { received.push_back(data); }
    void onConversionDataFail(const std::string&) override {}
    void onAppOpenAttribution(const std::string&) override {}
    void onAppOpenAttributionFailure(const std::string&) override {}
    std::vector<std::string> received;
};

TEST(AttributionClient, LogsThatAKeyIsSetButNeverTheKey) {
    engine::Log::Capture capture;
    AttributionClient client;
    client.initSDK("s3cr3t-key-value", nullptr);
    EXPECT_TRUE(client.HasDevKey());
    EXPECT_THAT(capture.Text(), HasSubstr("with a developer key"));
    // Looks for the start of the key only, so a shortened key in the log would fail as well.
    EXPECT_THAT(capture.Text(), Not(HasSubstr("s3cr3t")));
}

TEST(AttributionClient, StartReportsConversionDataLaterAndOnlyToACurrentReceiver) {
    // The queue is shared by the process, so work left by other tests is run off first.
    engine::MainThread::Get().Drain();
    AttributionClient client;
    Receiver receiver;
    client.initSDK("k", &receiver);
    client.startSDK();
    EXPECT_TRUE(receiver.received.empty()) << "not inside the start call";
    engine::MainThread::Get().Drain();
    EXPECT_EQ(receiver.received,
              std::vector<std::string>{std::string(AttributionClient::kOrganicConversionData)});

    // The second start queues another report, but the receiver is taken back before the queue
    // runs. The count must stay at 1.
    client.startSDK();
    client.ForgetReceiver(&receiver);
    engine::MainThread::Get().Drain();
    EXPECT_EQ(receiver.received.size(), 1u);
}

TEST(AttributionClient, WithoutReceiverNothingIsReported) {
    engine::MainThread::Get().Drain();
    AttributionClient client;
    client.initSDK("k", nullptr);
    client.startSDK();
    // No receiver means that nothing is even queued. The count is meaningful only because of the
    // drain at the top.
    EXPECT_EQ(engine::MainThread::Get().PendingCount(), 0u);
}

TEST(AttributionSettings, ReadsTheAttributionObject) {
    const auto s = AttributionSettings::FromJson(
        R"({"attribution":{"devKey":"abc","appID":"id1","isDebug":true,"getConversionData":true}})", "test");
    EXPECT_EQ(s.devKey, "abc");
    EXPECT_EQ(s.appID, "id1");
    EXPECT_TRUE(s.isDebug);
    EXPECT_TRUE(s.getConversionData);
}

class DamagedAttributionSettings : public ::testing::TestWithParam<const char*> {};

TEST_P(DamagedAttributionSettings, GiveDefaultsAndALogLineWithoutTheKey) {
    engine::Log::Capture capture;
    const auto s = AttributionSettings::FromJson(GetParam(), "services.json");
    EXPECT_FALSE(s.isDebug);
    EXPECT_THAT(capture.Text(), HasSubstr("services.json"));
    // "hidden" is the value in one of the damaged texts. The log line may name the file, but must
    // not quote what it contains.
    EXPECT_THAT(capture.Text(), Not(HasSubstr("hidden")));
}

// From the outside in: no JSON at all, a root that is no object, no attribution entry, an entry of
// the wrong type, and fields of the wrong type. The text "yes" is not taken as true.
INSTANTIATE_TEST_SUITE_P(Texts, DamagedAttributionSettings,
                         ::testing::Values("not json", "[1,2]", R"({"other":{}})",
                                           R"({"attribution":"hidden"})",
                                           R"({"attribution":{"devKey":42,"isDebug":"yes"}})"));

TEST(AttributionSettings, PackagedFileIsReadable) {
    engine::Log::Capture capture;
    // The returned settings do not matter here; only an error line in the log fails the test.
    AttributionSettings::Load(VR_ASSETS_DIR);
    EXPECT_THAT(capture.Text(), Not(HasSubstr("[error]")));
}

}  // namespace
}  // namespace vr::services
