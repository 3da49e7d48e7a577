/*
 * Makes references to stored objects and hands uploads to the storage behind them. The path is
 * normalised in the constructor, through which child references also pass.
 */
#include "platform/cloud/Storage.h"

#include "platform/cloud/CloudJson.h"

namespace vr::cloud {

StorageReference::StorageReference(Storage* storage, std::string bucket, std::string_view path)
    : storage_(storage), bucket_(std::move(bucket)), path_(cloudjson::JoinPath(cloudjson::SplitPath(path))) {}

// "images/a.png" gives "a.png"; a path of one name is returned whole.
std::string StorageReference::Name() const {
    const auto slash = path_.rfind('/');
    return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

StorageReference StorageReference::Child(std::string_view path) const {
    return StorageReference(storage_, bucket_, path_ + "/" + std::string(path));
}

engine::Task<StorageMetadata> StorageReference::PutBytesAsync(std::vector<std::uint8_t> bytes,
                                                              UploadProgressListener progress) const {
    // A default-made reference has no storage, so the upload answers with a faulted task and drops
    // the bytes.
    if (!storage_) {
        return engine::Task<StorageMetadata>::FromException(std::make_exception_ptr(CloudError(
            CloudService::Storage, CloudErrorCode::InvalidArgument, "reference without a storage")));
    }
    return storage_->PutBytes(*this, std::move(bytes), std::move(progress));
}

}  // namespace vr::cloud
