/*
 * Exercises the cloud's functions, storage, analytics and crash reports in their local form.
 * Function calls and uploads are tasks that the tests complete by pumping frames. Analytics events
 * and crash reports are read straight back from JSON lines files in the data folder, with no
 * frames pumped. Uploads are checked both for where an accepted file lands and for which addresses
 * are refused.
 */
#include "CloudTestSupport.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <regex>
#include <sstream>

namespace vr::cloud::testing {
namespace {

using Services = LocalCloudTest;

// Parses one JSON value per line. A broken or blank line makes parse throw and so fails the test;
// the newline that ends the last line adds no extra entry.
std::vector<nlohmann::json> JsonLines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(ReadFile(file));
    for (std::string line; std::getline(in, line);) {
        lines.push_back(nlohmann::json::parse(line));
    }
    return lines;
}

TEST_F(Services, ServerTimestampFunctionAnswersIsoUtcOfTheSkewedClock) {
    Cloud().SetServerClockSkew(std::chrono::minutes(3));
    auto task = Cloud().GetFunctions().CallAsync("getServerTimestamp");
    // The answer must not be there at once; it arrives with the pumped frames.
    EXPECT_FALSE(task.IsCompleted());
    PumpFrames(Cloud());
    ASSERT_TRUE(task.IsCompletedSuccessfully()) << ErrorOf(task);
    const auto date = task.Result().Child("date").AsText();
    // Asserted before the text is parsed, so the code below can rely on its shape, with three
    // digits of milliseconds and a closing Z for UTC.
    ASSERT_TRUE(std::regex_match(date, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)"))) << date;

    std::tm parts{};
    std::istringstream(date) >> std::get_time(&parts, "%Y-%m-%dT%H:%M:%S");
    // timegm reads the fields as UTC, where mktime would shift them by the machine's time zone.
    // The milliseconds were left unread, so both sides are whole seconds.
    const auto serverSeconds = static_cast<std::int64_t>(timegm(&parts));
    const auto deviceSeconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // Three minutes of skew are 180 seconds. The two seconds of tolerance cover the cut-off
    // fractions and the time between the answer and this reading of the clock.
    EXPECT_NEAR(static_cast<double>(serverSeconds - deviceSeconds), 180.0, 2.0);
}

TEST_F(Services, UnknownFunctionFaultsWithNotFound) {
    auto task = Cloud().GetFunctions().CallAsync("noSuchFunction");
    PumpFrames(Cloud());
    EXPECT_EQ(FaultCode(task), CloudErrorCode::NotFound);
}

TEST_F(Services, UploadBelowTheOwnFolderLandsInTheDataFolderWithProgress) {
    const auto uid = SignIn();
    // The address ends in a slash, yet the path expected below has no doubled one, so joining
    // children must cope with that.
    auto root = Cloud().GetStorage().GetReferenceFromUrl("gs://vaultreach.local/UserData/1.0.0.1/");
    auto file = root.Child(uid).Child("Settings").Child("PlayerSettings.json");
    std::vector<std::uint8_t> bytes(100000, 'x');
    std::vector<std::int64_t> progress;
    auto task = file.PutBytesAsync(bytes, [&](const UploadProgress& p) {
        EXPECT_EQ(p.TotalBytes, 100000);
        progress.push_back(p.BytesTransferred);
    });
    // No progress may be reported from inside PutBytesAsync itself, only once frames are pumped.
    EXPECT_TRUE(progress.empty());
    PumpFrames(Cloud());
    ASSERT_TRUE(task.IsCompletedSuccessfully()) << ErrorOf(task);
    EXPECT_EQ(progress.back(), 100000);
    EXPECT_EQ(task.Result().Path, "UserData/1.0.0.1/" + uid + "/Settings/PlayerSettings.json");
    // On disk the bucket's name is a folder of its own under storage, while the Path in the result
    // leaves the bucket out.
    const auto stored = Cloud().StorageFileOf(file);
    EXPECT_EQ(stored, DataFolder() / "cloud" / "storage" / "vaultreach.local" / "UserData" / "1.0.0.1" / uid /
                          "Settings" / "PlayerSettings.json");
    EXPECT_EQ(ReadFile(stored), std::string(100000, 'x'));
}

// One upload that must fail, with the error it must fail with.
struct UploadCase {
    const char* name;
    const char* url;  // "{uid}" stands for the signed-in user's id
    CloudErrorCode code;
};

class RefusedUpload : public LocalCloudTest, public ::testing::WithParamInterface<UploadCase> {};

TEST_P(RefusedUpload, FaultsAndWritesNothing) {
    const auto uid = SignIn();
    const std::string url = WithUserId(GetParam().url, uid);
    // Even an address that is no storage address has to come back as the task's fault; an
    // exception from GetReferenceFromUrl would end the test here.
    auto task = Cloud().GetStorage().GetReferenceFromUrl(url).PutBytesAsync({1, 2, 3});
    PumpFrames(Cloud());
    EXPECT_EQ(FaultCode(task), GetParam().code) << ErrorOf(task);
    EXPECT_FALSE(std::filesystem::exists(DataFolder() / "cloud" / "escaped"));
}

// Well-formed paths outside the user's own folder are denied, and so is the folder itself, since a
// file has to lie below it. Parent steps, backslashes and other schemes are invalid arguments,
// whoever is signed in.
INSTANTIATE_TEST_SUITE_P(
    Urls, RefusedUpload,
    ::testing::Values(
        UploadCase{"OtherUser", "gs://b/UserData/1.0/someone/f.json", CloudErrorCode::PermissionDenied},
        UploadCase{"OutsideUserData", "gs://b/Public/1.0/{uid}/f.json", CloudErrorCode::PermissionDenied},
        UploadCase{"UserFolderItself", "gs://b/UserData/1.0/{uid}", CloudErrorCode::PermissionDenied},
        UploadCase{"DotDot", "gs://b/UserData/1.0/{uid}/../../../../escaped",
                   CloudErrorCode::InvalidArgument},
        UploadCase{"BucketDotDot", "gs://../UserData/1.0/{uid}/f", CloudErrorCode::InvalidArgument},
        UploadCase{"Backslash", "gs://b/UserData/1.0/{uid}/..\\..\\escaped", CloudErrorCode::InvalidArgument},
        UploadCase{"NotAStorageUrl", "https://b/UserData/1.0/{uid}/f", CloudErrorCode::InvalidArgument}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Services, UploadBeforeSignInIsRefused) {
    // The path has the shape of an accepted one, with a user folder and a file in it, but with
    // nobody signed in no folder is one's own.
    auto task = Cloud().GetStorage().GetReferenceFromUrl("gs://b/UserData/1.0/u/f").PutBytesAsync({1});
    PumpFrames(Cloud());
    EXPECT_EQ(FaultCode(task), CloudErrorCode::PermissionDenied);
}

TEST_F(Services, AnalyticsEventsAreJsonLinesDroppedWhileCollectionIsOff) {
    auto& analytics = Cloud().GetAnalytics();
    analytics.LogEvent("AUTH_InitialDataSaveFailed");
    analytics.LogEvent("QuestComplete", ParameterNames::Level, 4);
    // The switch acts when an event is logged: "Dropped" is lost for good and is not written later
    // when collection is on again. Four events are logged and three lines remain.
    analytics.SetAnalyticsCollectionEnabled(false);
    analytics.LogEvent("Dropped");
    analytics.SetAnalyticsCollectionEnabled(true);
    analytics.LogEvent("Many", {{"Gender", std::string("F")}, {"Tier", std::int64_t{2}}, {"Ratio", 0.5}});
    const auto lines = JsonLines(DataFolder() / "cloud" / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["name"], "AUTH_InitialDataSaveFailed");
    EXPECT_TRUE(lines[0]["parameters"].empty());
    EXPECT_EQ(lines[1]["parameters"]["level"], 4);
    // Compares the whole object, so an added parameter or a number written as text would fail.
    EXPECT_EQ(lines[2]["parameters"], (nlohmann::json{{"Gender", "F"}, {"Tier", 2}, {"Ratio", 0.5}}));
}

TEST_F(Services, AnalyticsSwitchIsKeptAcrossRuns) {
    Cloud().GetAnalytics().SetAnalyticsCollectionEnabled(false);
    // The switch is read from the cloud that Restart() returns, so it must have been stored and
    // not just kept in memory.
    EXPECT_FALSE(Restart().GetAnalytics().AnalyticsCollectionEnabled());
}

TEST_F(Services, CrashReportRecordsTypeMessageInnerKeysAndUser) {
    auto& reports = Cloud().GetCrashReports();
    reports.SetUserId("u1");
    reports.SetCustomKey("file", "Party.json");
    try {
        try {
            throw std::out_of_range("inner cause");
        } catch (...) {
            // Thrown inside the handler, so the out_of_range being handled is stored in the new
            // exception as its cause. The report has to unwrap it to fill "inner".
            std::throw_with_nested(std::runtime_error("outer"));
        }
    } catch (const std::exception& e) {
        reports.LogException(e);
    }
    const auto lines = JsonLines(DataFolder() / "cloud" / "crash-reports.jsonl");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["message"], "outer");
    // std::throw_with_nested throws a type of the library's own that derives from runtime_error,
    // so its exact name varies and only a part is checked. The inner exception keeps its plain
    // type and is compared in full.
    EXPECT_NE(lines[0]["type"].get<std::string>().find("runtime_error"), std::string::npos);
    ASSERT_EQ(lines[0]["inner"].size(), 1u);
    EXPECT_EQ(lines[0]["inner"][0]["type"], "std::out_of_range");
    EXPECT_EQ(lines[0]["inner"][0]["message"], "inner cause");
    EXPECT_EQ(lines[0]["keys"]["file"], "Party.json");
    EXPECT_EQ(lines[0]["userId"], "u1");
}

}  // namespace
}  // namespace vr::cloud::testing
