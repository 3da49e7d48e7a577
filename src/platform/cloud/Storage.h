#pragma once

#include "platform/cloud/CloudError.h"
#include "platform/engine/Task.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vr::cloud {

class Storage;

struct UploadProgress {
    std::int64_t BytesTransferred = 0;
    std::int64_t TotalBytes = 0;
};

struct StorageMetadata {
    std::string Bucket;
    std::string Path;
    std::int64_t SizeBytes = 0;
};

using UploadProgressListener = std::function<void(const UploadProgress&)>;

// An object location in file storage: a bucket and a path of names. A cheap
// value. A malformed URL or path makes its operations fault with
// InvalidArgument; making one never fails.
class StorageReference {
public:
    StorageReference() = default;
    StorageReference(Storage* storage, std::string bucket, std::string_view path);

    const std::string& Bucket() const { return bucket_; }
    const std::string& Path() const { return path_; }
    std::string Name() const;
    StorageReference Child(std::string_view path) const;

    // Progress reports arrive on the main thread before the task completes.
    engine::Task<StorageMetadata> PutBytesAsync(std::vector<std::uint8_t> bytes,
                                                UploadProgressListener progress = {}) const;

    bool operator==(const StorageReference& other) const = default;

private:
    Storage* storage_ = nullptr;
    std::string bucket_;
    std::string path_;
};

// File storage. Answers arrive on the main thread, never inside the call.
class Storage {
public:
    virtual ~Storage() = default;

    // "gs://<bucket>/<path>".
    virtual StorageReference GetReferenceFromUrl(std::string_view url) = 0;
    virtual engine::Task<StorageMetadata> PutBytes(const StorageReference& at,
                                                   std::vector<std::uint8_t> bytes,
                                                   UploadProgressListener progress) = 0;
};

}  // namespace vr::cloud
