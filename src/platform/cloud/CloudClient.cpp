/*
 * Maps each dependency status to its enumerator's name, as a view of a string literal that stays
 * valid for the whole run.
 */
#include "platform/cloud/CloudClient.h"

namespace vr::cloud {

std::string_view DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdateRequired:
            return "UnavailableUpdateRequired";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    // Reached only by a number cast to the enum that matches no enumerator. The switch has no
    // default, so compilers can warn when a new status lacks its case.
    return "Unknown";
}

}  // namespace vr::cloud
