#pragma once

#include "platform/engine/App.h"
#include "platform/engine/Log.h"
#include "platform/engine/PackagedFileRequest.h"
#include "platform/engine/RecordJson.h"
#include "platform/engine/Routine.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace vr {

// Reading records from JSON text and from the packaged files. Damaged text
// never crashes the reader: it is logged and answered with none.
class JsonHelper {
public:
    // The engine's plain-record reader: none for blank text; invalid JSON
    // raises the reader's error.
    template <class T>
    static std::shared_ptr<T> ParseJsonToT(std::string_view json) {
        return engine::RecordJson::FromJsonShared<T>(json);
    }

    // A routine to start on the caller's component: reads one record stored
    // as a plain JSON object in the packaged file at path (relative to the
    // assets folder) and calls back once with it, or with none when the file
    // is missing, blank or not valid JSON.
    template <class T>
    static engine::Routine GetAndroidJsonFile(std::string path, std::function<void(std::shared_ptr<T>)> callback) {
        auto request = engine::PackagedFileRequest::Get(path);
        request->Send();
        co_await request;
        if (request->result() != engine::PackagedFileRequest::Result::Success) {
            engine::Log::Error("Packaged file " + path + " could not be read: " + request->error());
            callback(nullptr);
            ReportMissing(path);
            co_return;
        }
        std::shared_ptr<T> record;
        try {
            record = ParseJsonToT<T>(request->text());
        } catch (const std::exception& error) {
            engine::Log::Error("Invalid Json File " + path + ". " + error.what());
            record = nullptr;
        }
        callback(std::move(record));
    }

private:
    static void ReportMissing(const std::string& path) {
        if (engine::App::HasCurrent()) {
            const auto slash = path.find_last_of('/');
            engine::App::Current().Analytics().CustomEvent(
                "Android_StrAss_JsonMissing",
                {{"item_name", path.substr(slash == std::string::npos ? 0 : slash + 1)}});
        }
    }
};

}  // namespace vr
