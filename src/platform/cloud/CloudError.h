#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vr::cloud {

// Identifies an attached listener; 0 is never handed out, and removing an
// unknown or already removed id does nothing.
using ListenerId = std::uint64_t;

enum class CloudService { Auth, Database, Functions, Storage };

enum class CloudErrorCode {
    InvalidArgument,   // a refused key, path, URL or value
    NetworkError,      // the back end cannot be reached
    PermissionDenied,  // the access rules refuse the operation
    OperationFailed,   // the back end failed the operation
    NotFound,          // no such function or object
};

std::string_view CloudServiceName(CloudService service);
std::string_view CloudErrorCodeName(CloudErrorCode code);

// The fault of a cloud task: which service refused and why. The message
// names the code, so logging what() alone is enough.
class CloudError : public std::runtime_error {
public:
    CloudError(CloudService service, CloudErrorCode code, const std::string& detail);

    CloudService Service() const { return service_; }
    CloudErrorCode Code() const { return code_; }
    std::string_view CodeName() const { return CloudErrorCodeName(code_); }

private:
    CloudService service_;
    CloudErrorCode code_;
};

}  // namespace vr::cloud
