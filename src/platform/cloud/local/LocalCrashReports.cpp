/*
 * Turns an exception and those nested in it into one JSON object and appends it as a line to a
 * file in the context's folder. Describe gives the type and message of one exception, AddInner
 * follows the nesting, and LogException adds the time, keys and user.
 */
#include "platform/cloud/local/LocalCrashReports.h"

#include <nlohmann/json.hpp>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace vr::cloud::local {

namespace {

std::string TypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates with malloc, so its result is released with free; if it fails, the
    // mangled name serves instead.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

nlohmann::json Describe(const std::exception& error) {
    return nlohmann::json{{"type", TypeName(typeid(error))}, {"message", error.what()}};
}

// The nested exceptions of error, outermost first.
void AddInner(const std::exception& error, nlohmann::json& inner) {
    try {
        // Returns without throwing when nothing is nested, which ends the recursion.
        std::rethrow_if_nested(error);
    } catch (const std::exception& nested) {
        inner.push_back(Describe(nested));
        AddInner(nested, inner);
    } catch (...) {
        inner.push_back(nlohmann::json{{"type", "unknown"}, {"message", ""}});
    }
}

}  // namespace

void LocalCrashReports::LogException(const std::exception& error) {
    nlohmann::json report = Describe(error);
    nlohmann::json inner = nlohmann::json::array();
    AddInner(error, inner);
    report["time"] = context_.ServerNowMs();
    report["inner"] = std::move(inner);
    report["keys"] = keys_;
    report["userId"] = userId_;
    // An indent of -1 keeps the report on a single line, and invalid UTF-8 is replaced where dump
    // would otherwise throw.
    AppendLine(context_.Folder() / "crash-reports.jsonl",
               report.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace vr::cloud::local
