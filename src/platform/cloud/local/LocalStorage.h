#pragma once

#include "platform/cloud/Storage.h"
#include "platform/cloud/local/LocalContext.h"

namespace vr::cloud::local {

// File storage of the local back end: objects are files under
// "storage"/<bucket>/<path> in the context's folder. Names are checked so no
// object can land outside that folder. Access rule: a signed-in user may
// upload only below "UserData"/<any>/<own id>/.
class LocalStorage final : public Storage {
public:
    explicit LocalStorage(LocalContext& context) : context_(context) {}

    StorageReference GetReferenceFromUrl(std::string_view url) override;
    engine::Task<StorageMetadata> PutBytes(const StorageReference& at, std::vector<std::uint8_t> bytes,
                                           UploadProgressListener progress) override;

    // Where an object's bytes are kept.
    std::filesystem::path FileOf(const StorageReference& at) const;

private:
    LocalContext& context_;
};

}  // namespace vr::cloud::local
