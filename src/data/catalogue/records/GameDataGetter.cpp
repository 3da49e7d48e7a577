/*
 * Supplies the getters with what they share: the loaded versions record, the cloud node of a set,
 * and one awaited read of that node. A getter takes the versions first, then hands the node from
 * NodeOf to Read. The reference below CoreData is held in playerVersionRef_ and reused by the sets
 * that ask for it.
 */
#include "data/catalogue/records/GameDataGetter.h"

#include "common/Debug.h"

#include <cctype>

namespace vr {

namespace {
bool IsBlank(const std::string& text) {
    for (const char c : text) {
        // The cast is needed because isspace is undefined for a negative char, which a non-ASCII
        // byte can be.
        if (!std::isspace(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}
}  // namespace

std::shared_ptr<DataVersionsConfig> GameDataContext::Versions() const {
    if (!SO_DataVersionsConfig || !SO_DataVersionsConfig->Value) {
        throw std::runtime_error("The data-versions record is not loaded");
    }
    return SO_DataVersionsConfig->Value;
}

std::optional<cloud::DatabaseReference> GameDataContext::PlayerVersionRef() {
    // Nothing is kept while the database or the version is missing, so a later call tries again.
    if (!playerVersionRef_ && Database && !IsBlank(DataVersion())) {
        playerVersionRef_ = Database->RootReference().Child("CoreData").Child(DataVersion());
    }
    return playerVersionRef_;
}

cloud::DatabaseReference GameDataContext::NodeOf(const GameDataSource& source,
                                                 const std::string& dataVersion) {
    cloud::DatabaseReference at;
    // The kept reference already ends in CoreData and the version, so a set under another root has
    // to start from the root.
    if (source.KeptReference && std::string(source.RootNode) == "CoreData") {
        auto kept = PlayerVersionRef();
        if (!kept) {
            throw std::runtime_error("No cloud reference without a data version");
        }
        at = *kept;
    } else {
        if (!Database) {
            throw std::runtime_error("No cloud database");
        }
        at = Database->RootReference().Child(source.RootNode).Child(dataVersion);
    }
    for (const auto& part : source.CloudNode) {
        at = at.Child(part);
    }
    return at;
}

engine::Task<std::optional<cloud::DataSnapshot>> GameDataContext::Read(cloud::DatabaseReference at,
                                                                       std::string errorLine) {
    std::optional<cloud::DataSnapshot> result;
    std::string failure;
    // An exception caught here becomes an empty result, so the awaiting getter carries on.
    try {
        result = co_await at.GetValueAsync();
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (!result && !errorLine.empty()) {
        Debug::LogError(errorLine);
    }
    co_return result;
}

}  // namespace vr
