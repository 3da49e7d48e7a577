/*
 * Turns storage addresses into references and stores uploaded bytes as files, one per object. A
 * reference carries whatever bucket and path the address gave, unchecked, and PutBytes judges it
 * only when its scheduled job runs. That job checks the names, then the simulated network, then
 * the access rule, then where the file really lies, and only after that reports progress and
 * writes. Each failure on that path reaches the caller through the returned task.
 */
#include "platform/cloud/local/LocalStorage.h"

#include "platform/cloud/CloudJson.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"

#include <algorithm>

namespace vr::cloud::local {

namespace {

constexpr std::size_t kChunkBytes = 64 * 1024;

CloudError StorageError(CloudErrorCode code, const std::string& detail) {
    return CloudError(CloudService::Storage, code, detail);
}

bool IsValidBucket(std::string_view bucket) {
    return !bucket.empty() && bucket != "." && bucket != ".." &&
           std::all_of(bucket.begin(), bucket.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '.' || c == '-' || c == '_';
           });
}

// Tests one path segment, not a whole path. The cast keeps UTF-8 bytes from 0x80 up from counting
// as control characters where char is signed.
bool IsValidName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && std::none_of(name.begin(), name.end(), [](char c) {
        return c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
}

}  // namespace

StorageReference LocalStorage::GetReferenceFromUrl(std::string_view url) {
    constexpr std::string_view scheme = "gs://";
    if (url.substr(0, scheme.size()) != scheme) {
        return StorageReference(this, {}, {});
    }
    url.remove_prefix(scheme.size());
    const auto slash = url.find('/');
    const auto bucket = url.substr(0, slash);
    const auto path = slash == std::string_view::npos ? std::string_view() : url.substr(slash + 1);
    return StorageReference(this, std::string(bucket), path);
}

// Only joins the segments and checks nothing, so PutBytes validates the names before it calls
// this.
std::filesystem::path LocalStorage::FileOf(const StorageReference& at) const {
    auto file = context_.Folder() / "storage" / at.Bucket();
    for (const auto& name : cloudjson::SplitPath(at.Path())) {
        file /= name;
    }
    return file;
}

engine::Task<StorageMetadata> LocalStorage::PutBytes(const StorageReference& at,
                                                     std::vector<std::uint8_t> bytes,
                                                     UploadProgressListener progress) {
    engine::TaskCompletionSource<StorageMetadata> source;
    // The job owns the bytes and the listener but holds a plain pointer to this storage, which
    // must still exist when the job runs.
    context_.Schedule([this, source, at, bytes = std::move(bytes), progress = std::move(progress)]() mutable {
        try {
            const auto names = cloudjson::SplitPath(at.Path());
            if (!IsValidBucket(at.Bucket()) || names.empty() ||
                !std::all_of(names.begin(), names.end(),
                             [](const std::string& n) { return IsValidName(n); })) {
                throw StorageError(CloudErrorCode::InvalidArgument,
                                   "invalid object \"" + at.Bucket() + "/" + at.Path() + "\"");
            }
            if (context_.Faults().offline) {
                throw StorageError(CloudErrorCode::NetworkError, "offline; upload of \"" + at.Path() + "\"");
            }
            const auto& uid = context_.SignedInUserId();
            // The shortest path allowed has four segments, such as "UserData/x/<uid>/a.png". The
            // empty test comes first so that nobody signed in never matches an empty segment.
            if (uid.empty() || names.size() < 4 || names[0] != "UserData" || names[2] != uid) {
                throw StorageError(CloudErrorCode::PermissionDenied,
                                   "upload to \"" + at.Path() + "\" refused");
            }
            // Valid names can still lead elsewhere through a symbolic link, so both paths are
            // resolved first. Comparing whole components keeps a sibling such as "storage2" from
            // passing as "storage".
            const auto root = std::filesystem::weakly_canonical(context_.Folder() / "storage");
            const auto file = std::filesystem::weakly_canonical(FileOf(at));
            const auto [rootEnd, fileAt] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
            if (rootEnd != root.end()) {
                throw StorageError(CloudErrorCode::InvalidArgument, "object outside the storage folder");
            }
            const auto total = static_cast<std::int64_t>(bytes.size());
            // With a listener, 150000 bytes are reported as 65536, 131072 and 150000, and an empty
            // upload once as 0 of 0. The full count comes before the write, so it does not mean
            // the object is stored.
            for (std::size_t done = 0; progress;) {
                done = std::min(bytes.size(), done + kChunkBytes);
                // A listener that throws is reported and the upload goes on.
                try {
                    progress(UploadProgress{static_cast<std::int64_t>(done), total});
                } catch (...) {
                    engine::ReportUnhandledException(std::current_exception(), "cloud upload progress");
                }
                if (done == bytes.size()) {
                    break;
                }
            }
            try {
                engine::Files::CreateFolders(file.parent_path());
                engine::Files::WriteAtomic(
                    file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
            } catch (const std::exception& e) {
                throw StorageError(CloudErrorCode::OperationFailed, e.what());
            }
            source.SetResult(StorageMetadata{at.Bucket(), at.Path(), total});
        } catch (...) {
            source.SetException(std::current_exception());
        }
    });
    return source.GetTask();
}

}  // namespace vr::cloud::local
