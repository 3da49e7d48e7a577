#pragma once

// The one place where catalogue records meet JSON text: one record, the list
// wrapper {"Items": [...]} of every list file, and the packaged-file reads.
//
// The packaged reads always call their callback: once with the result, or
// with none for a missing, blank or invalid file (a missing file is reported
// to analytics, an invalid one to the crash reports). A callback that throws
// is reported like an invalid file and called again with none.

#include "framework/EventParam.h"
#include "platform/engine/PackagedFileRequest.h"
#include "platform/engine/RecordJson.h"
#include "platform/engine/Routine.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vr::cloud {
class CrashReports;
}

namespace vr {

namespace jsonhelper {
// "Android_StrAss_JsonMissing" with the file's name (without folders).
void ReportMissingFile(std::string_view path);
// InvalidJsonFileException(path, "") logged and handed to the crash reports
// when there are any.
void ReportInvalidFile(std::string_view path, std::string_view reason, cloud::CrashReports* crashReports);
bool IsBlank(std::string_view text);
}  // namespace jsonhelper

template <class T>
class JsonHelper {
public:
    using RecordPtr = std::shared_ptr<T>;
    using List = ListRef<RecordPtr>;

    struct Wrapper {
        std::vector<RecordPtr> Items;
        template <class V>
        void Fields(V& v) {
            v("Items", Items);
        }
    };

    // None for blank text; InvalidJsonError for text the reader rejects.
    static RecordPtr ParseJsonToT(std::string_view json) {
        return engine::RecordJson::FromJsonShared<T>(json);
    }

    // The records of a list file; an object without "Items" holds none.
    static std::vector<RecordPtr> FromJsonList(std::string_view json) {
        auto wrapper = engine::RecordJson::FromJson<Wrapper>(json);
        return wrapper ? std::move(wrapper->Items) : std::vector<RecordPtr>{};
    }

    static std::string ToJson(const std::vector<RecordPtr>& items, bool prettyPrint = false) {
        Wrapper wrapper;
        wrapper.Items = items;
        return engine::RecordJson::ToJson(wrapper, prettyPrint);
    }

    // path is relative to assetsFolder; an invalid file is reported to
    // crashReports under its full path.
    static engine::Routine GetAndroidJsonFile(std::filesystem::path assetsFolder, std::string path,
                                              std::function<void(RecordPtr)> callback,
                                              cloud::CrashReports* crashReports = nullptr) {
        return Read<RecordPtr>(
            std::move(assetsFolder), std::move(path), std::move(callback),
            [](std::string_view text) { return ParseJsonToT(text); }, crashReports);
    }

    static engine::Routine LoadAndroidJsonListFile(std::filesystem::path assetsFolder, std::string path,
                                                   std::function<void(List)> callback,
                                                   cloud::CrashReports* crashReports = nullptr) {
        return Read<List>(
            std::move(assetsFolder), std::move(path), std::move(callback),
            [](std::string_view text) {
                return std::make_shared<std::vector<RecordPtr>>(FromJsonList(text));
            },
            crashReports);
    }

private:
    template <class R, class Parse>
    static engine::Routine Read(std::filesystem::path assetsFolder, std::string path,
                                std::function<void(R)> callback, Parse parse,
                                cloud::CrashReports* crashReports) {
        auto request = engine::PackagedFileRequest::Get(assetsFolder, path);
        request->Send();
        co_await request;
        if (request->result() != engine::PackagedFileRequest::Result::Success) {
            callback(R{});
            jsonhelper::ReportMissingFile(path);
            request->Dispose();
            co_return;
        }
        const std::string text = request->text();
        request->Dispose();
        if (jsonhelper::IsBlank(text)) {
            callback(R{});
            co_return;
        }
        std::string failure;
        try {
            callback(parse(text));
        } catch (const std::exception& error) {
            failure = error.what();
        } catch (...) {
            failure = "unknown error";
        }
        if (!failure.empty()) {
            const std::string fullPath =
                assetsFolder.empty() ? path : (assetsFolder / path).lexically_normal().generic_string();
            jsonhelper::ReportInvalidFile(fullPath, failure, crashReports);
            callback(R{});
        }
    }
};

}  // namespace vr
