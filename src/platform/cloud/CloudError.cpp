/*
 * Builds the message of a cloud fault from two enum-to-name switches, and keeps the service and
 * the code beside it so that callers can branch on them without reading the text.
 */
#include "platform/cloud/CloudError.h"

namespace vr::cloud {

std::string_view CloudServiceName(CloudService service) {
    switch (service) {
        case CloudService::Auth:
            return "Auth";
        case CloudService::Database:
            return "Database";
        case CloudService::Functions:
            return "Functions";
        case CloudService::Storage:
            return "Storage";
    }
    return "Unknown";
}

std::string_view CloudErrorCodeName(CloudErrorCode code) {
    switch (code) {
        case CloudErrorCode::InvalidArgument:
            return "InvalidArgument";
        case CloudErrorCode::NetworkError:
            return "NetworkError";
        case CloudErrorCode::PermissionDenied:
            return "PermissionDenied";
        case CloudErrorCode::OperationFailed:
            return "OperationFailed";
        case CloudErrorCode::NotFound:
            return "NotFound";
    }
    return "Unknown";
}

// The base is initialised before service_ and code_, so the message is made from the parameters.
// Auth, NetworkError and the detail "offline" give "Auth error NetworkError: offline".
CloudError::CloudError(CloudService service, CloudErrorCode code, const std::string& detail)
    : std::runtime_error(std::string(CloudServiceName(service)) + " error " +
                         std::string(CloudErrorCodeName(code)) + ": " + detail),
      service_(service),
      code_(code) {}

}  // namespace vr::cloud
