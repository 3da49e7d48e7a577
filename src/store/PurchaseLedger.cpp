/*
 * Keeps the granted transaction ids in a set in memory and mirrors it to a JSON file. Load
 * replaces the set from the file, or from its backup when the file gives no usable list, and has
 * to run before Holds can answer for earlier sessions. Add puts one id in the set and writes the
 * whole set out again.
 */
#include "store/PurchaseLedger.h"

#include "data/gateway/VaultreachFileManager.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string>

namespace vr {

namespace {

using json = nlohmann::json;

// Entries that are not strings are skipped and repeated ids fall together in the set.
std::set<std::string> Ids(const json& list) {
    std::set<std::string> out;
    if (list.is_array()) {
        for (const json& id : list) {
            if (id.is_string()) {
                out.insert(id.get<std::string>());
            }
        }
    }
    return out;
}

// None means unusable text, while an empty "Granted" array gives an empty set. Load relies on the
// difference: only none sends it to the backup.
std::optional<std::set<std::string>> Parse(const std::optional<std::string>& text) {
    if (!text) {
        return std::nullopt;
    }
    // With exceptions turned off, broken JSON gives a discarded value, which fails the is_object
    // test below.
    const json doc = json::parse(*text, nullptr, false);
    if (!doc.is_object() || !doc.value("Granted", json()).is_array()) {
        return std::nullopt;
    }
    return Ids(doc["Granted"]);
}

}  // namespace

PurchaseLedger::PurchaseLedger(std::filesystem::path dataFolder) : folder_(std::move(dataFolder)) {}

std::filesystem::path PurchaseLedger::File() const {
    return folder_ / "Purchases" / "Granted.json";
}

void PurchaseLedger::Load() {
    granted_.clear();
    // A grant cut short is in the journal of its group until that is finished
    // (the first use of the store's folders does it): read before it, the
    // ledger would not hold the grant and it would be paid again.
    try {
        VaultreachFileManager::Instance().CharacterFolder();
    } catch (const std::exception& error) {
        engine::Log::Warning(std::string("Store: no player folder to finish cut-short saves in: ") + error.what());
    }
    const auto file = File();
    const auto backup = std::filesystem::path(file.string() + ".backup");
    const bool exists = engine::Files::FileExists(file);
    auto read = exists ? Parse(engine::Files::TryReadText(file)) : std::nullopt;
    if (!read && exists) {
        engine::Log::Error("Store: the ledger of granted purchases " + file.string() +
                           " is damaged; kept as .corrupt, its backup is read");
        // The error code overload does not throw on a failed copy, so the backup is still read.
        std::error_code ignored;
        std::filesystem::copy_file(file, file.string() + ".corrupt", std::filesystem::copy_options::overwrite_existing,
                                   ignored);
    }
    // Also reached when the main file is absent and only the backup is left.
    if (!read && engine::Files::FileExists(backup)) {
        read = Parse(engine::Files::TryReadText(backup));
    }
    if (read) {
        granted_ = std::move(*read);
    }
}

void PurchaseLedger::Add(const std::string& transactionId) {
    granted_.insert(transactionId);
    Save();
}

void PurchaseLedger::Save() const {
    json doc{{"Granted", json::array()}};
    for (const std::string& id : granted_) {
        doc["Granted"].push_back(id);
    }
    engine::Files::CreateFolders(File().parent_path());
    VaultreachFileManager::Instance().Write(File(), doc.dump(2), true);
}

}  // namespace vr
