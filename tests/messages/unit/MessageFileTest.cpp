/*
 * Checks that a message history survives being written to disk, read back and written again.
 * Builders assemble four messages with links, rewards, event ties and triggers; the fixture points
 * a file manager at a temporary folder and offers LoadAndSave, which stands for one run of the
 * program. A test saves first, because LoadAndSave and File() need a written file, then compares
 * parsed JSON with parsed JSON, so layout and key order in the text do not matter. The second test
 * also edits the file by hand before the next run.
 */
#include "data/gateway/VaultreachFileManager.h"
#include "framework/SubscreenName.h"
#include "framework/Variables.h"
#include "loot/records/RewardHistoryItem.h"
#include "messages/records/InstancedMessage.h"
#include "messages/records/MessageDeepLink.h"
#include "messages/records/MessageHistory.h"
#include "platform/engine/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace vr {
namespace {

namespace fs = std::filesystem;

// The version and both dates are constants and not taken from the clock, so repeated saves can be
// compared for equality.
std::shared_ptr<InstancedMessage> Message(const std::string& id, const std::string& templateId) {
    auto message = std::make_shared<InstancedMessage>();
    message->IdKey = id;
    message->VrcMessageId = templateId;
    message->Version = 3;
    message->CreatedDate = 1700000000;
    message->Expiration = 1900000000;
    return message;
}

// The body goes in as JSON text; no typed reward object is built here, so the round trip has to
// carry that text.
std::shared_ptr<RewardHistoryItem> Reward(RewardType type, DropSource source, const std::string& json) {
    auto reward = std::make_shared<RewardHistoryItem>();
    reward->RewardType = type;
    reward->Source = source;
    reward->SourceId = "Src";
    reward->RewardJson = json;
    reward->CreatedDate = 1700000100;
    return reward;
}

// The texts derive from the item with differing prefixes, so two swapped fields would show:
// "Bundle1" gives ModalName "ModalBundle1" and SubScreenId "SubBundle1".
std::shared_ptr<MessageDeepLink> Link(SubscreenName screen, const std::string& item) {
    auto link = std::make_shared<MessageDeepLink>();
    link->SubscreenEnum = screen;
    link->ItemId = item;
    link->ModalName = "Modal" + item;
    // Carried for the screens that read them, not read by the messages.
    link->ScreenId = "Screen" + item;
    link->SubScreenId = "Sub" + item;
    link->ScreenModalName = "ScreenModal" + item;
    return link;
}

// Messages the store, the timed events, the hunts and the daily roll post:
// links to their screens, their rewards and their event ties.
std::shared_ptr<MessageHistory> OtherFeaturesMessages() {
    auto history = std::make_shared<MessageHistory>();
    auto store = Message("StoreOffer_Bundle1", "StoreOffer");
    store->deepLink = Link(SubscreenName::BundlesScreen, "Bundle1");
    store->messageStringReplacements = {{"Price", "$4.99"}};
    auto event = Message("SpringEvent", "EventStarted");
    event->FrequencyInfo = std::make_shared<FrequencyReference>();
    event->FrequencyInfo->IdKey = "SpringEvent";
    event->FrequencyInfo->Frequency = FrequencyType::OncePerEvent;
    event->deepLink = Link(SubscreenName::EventsScreen, "SpringEvent");
    event->rewardList = {Reward(RewardType::TreasureChest, DropSource::GachaChest, R"({"ChestId":"Gacha1"})"),
                         Reward(RewardType::EventCollectible, DropSource::EventDungeon,
                                R"({"CollectibleId":"Egg","Quantity":2})")};
    auto hunt = Message("HuntAvailable", "HuntAvailable");
    hunt->deepLink = Link(SubscreenName::HuntScreen, "");
    hunt->autoActionTriggers = {{AutoActionTriggerType::ExpirationSeconds, 3600}};
    auto roll = Message("DailyRollReady", "DailyRollReady");
    roll->deepLink = Link(SubscreenName::RollsScreen, "");
    roll->DisplayReference = std::make_shared<DisplayReference>();
    roll->DisplayReference->IdKey = "Roll";
    roll->DisplayReference->MinTimeSecs = 60;
    roll->rewardList = {Reward(RewardType::BankRoll, DropSource::DailyRoll, R"({"Rolls":1})")};
    // JSON arrays compare in order, so this order has to come back from the file as well.
    history->messages = {store, event, hunt, roll};
    return history;
}

// A file that cannot be opened gives an empty string, on which json::parse throws, so a missing
// file fails the test.
std::string Slurp(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class MessageFileTest : public ::testing::Test {
protected:
    MessageFileTest() {
        files.SetFolders(data.Path() / "data", data.Path() / "tmp");
        fs::create_directories(data.Path() / "tmp");
    }
    fs::path File() const { return files.CharacterFolder() / "MessageHistory" / "Messages.json"; }
    // A fresh run reads the file and writes its history back.
    nlohmann::json LoadAndSave() {
        // The holder is local to the call, so two runs share no messages through it.
        MessageHistoryVariable holder;
        files.LoadMessageHistory(holder, "user-1");
        files.SaveMessageHistory(holder.Value());
        return nlohmann::json::parse(Slurp(File()));
    }

    // Declared before the manager and so destroyed after it: the folder outlives the object that
    // uses its paths.
    engine::testing::TempFolder data;
    VaultreachFileManager files;
};

TEST_F(MessageFileTest, OtherFeaturesMessagesComeBackAsTheyWere) {
    files.SaveMessageHistory(OtherFeaturesMessages());
    const nlohmann::json written = nlohmann::json::parse(Slurp(File()));
    // Two empty lists would also compare equal, so the count is pinned first.
    ASSERT_EQ(written["messages"].size(), 4u);
    EXPECT_EQ(LoadAndSave(), written);
    // Starts from the file the previous run rewrote, which catches a change that appears at the
    // second rewrite.
    EXPECT_EQ(LoadAndSave(), written);
}

TEST_F(MessageFileTest, TheUnsubscribedListsInTheFileAreWrittenBack) {
    files.SaveMessageHistory(OtherFeaturesMessages());
    nlohmann::json file = nlohmann::json::parse(Slurp(File()));
    file["unsubscribedIds"] = {"StoreOffer", "HuntAvailable"};
    // The explicit array call keeps the single entry inside an array; its inner pairs of a string
    // and a value become the members of one object.
    file["unsubscribedCategories"] = nlohmann::json::array({{{"Category", 2},
                                                            {"SubCategory", 11},
                                                            {"Trigger", 0},
                                                            {"DisplayReferenceId", ""},
                                                            {"MessageId", "StoreOffer"},
                                                            {"replacements", nlohmann::json::array()}}});
    // The unnamed stream closes at the end of this statement, so the text is on disk before
    // LoadAndSave opens the file.
    std::ofstream(File()) << file.dump(2);

    const nlohmann::json saved = LoadAndSave();
    EXPECT_EQ(saved["unsubscribedIds"], file["unsubscribedIds"]) << saved.dump(2);
    // Stops the test before [0] is applied to an empty array, which a const json does not check.
    ASSERT_EQ(saved["unsubscribedCategories"].size(), 1u) << saved.dump(2);
    EXPECT_EQ(saved["unsubscribedCategories"][0]["SubCategory"], 11);
    EXPECT_EQ(saved["unsubscribedCategories"][0]["MessageId"], "StoreOffer");
    EXPECT_EQ(saved["messages"], file["messages"]);
}

}  // namespace
}  // namespace vr
