/*
 * Reports packaged JSON files that could not be used and tells blank text from content. The read
 * coroutine in JsonHelper.h calls these functions, and one read makes at most one of the two
 * reports.
 */
#include "data/catalogue/records/JsonHelper.h"

#include "common/Debug.h"
#include "data/catalogue/records/InvalidJsonFileException.h"
#include "platform/cloud/CrashReports.h"
#include "platform/engine/App.h"

namespace vr::jsonhelper {

void ReportMissingFile(std::string_view path) {
    const auto slash = path.find_last_of('/');
    // A path without a slash is already the name; "a/b.json" gives "b.json", and a path ending in
    // a slash gives an empty name.
    const std::string fileName(slash == std::string_view::npos ? path : path.substr(slash + 1));
    if (engine::App::HasCurrent()) {
        engine::App::Current().Analytics().CustomEvent("Android_StrAss_JsonMissing",
                                                       {{"item_name", fileName}});
    }
}

void ReportInvalidFile(std::string_view path, std::string_view reason, cloud::CrashReports* crashReports) {
    const InvalidJsonFileException report{std::string(path), ""};
    Debug::LogError(std::string(report.what()) + " (" + std::string(reason) + ")");
    if (crashReports) {
        crashReports->LogException(report);
    }
}

bool IsBlank(std::string_view text) {
    return engine::detail::IsBlankJson(text);
}

}  // namespace vr::jsonhelper
