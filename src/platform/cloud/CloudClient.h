#pragma once

// The cloud back end's client as the game uses it: dependency check,
// authentication, realtime database, callable functions, file storage,
// analytics and crash reports.
//
// Invariants of every implementation:
// - no worker thread: every answer, listener call and task completion runs on
//   the main thread (through engine::MainThread), never inside the call that
//   asked for it;
// - a refused operation faults its task with a CloudError, it never throws
//   out of the call;
// - the services live as long as the client.

#include "platform/cloud/Analytics.h"
#include "platform/cloud/Auth.h"
#include "platform/cloud/CrashReports.h"
#include "platform/cloud/Database.h"
#include "platform/cloud/Functions.h"
#include "platform/cloud/Storage.h"
#include "platform/engine/Task.h"

#include <string_view>

namespace vr::cloud {

enum class DependencyStatus {
    Available = 0,
    UnavailableDisabled = 1,
    UnavailableInvalid = 2,
    UnavailableMissing = 3,
    UnavailablePermission = 4,
    UnavailableUpdateRequired = 5,
    UnavailableUpdating = 6,
    UnavailableOther = 7,
};

std::string_view DependencyStatusName(DependencyStatus status);

class CloudClient {
public:
    virtual ~CloudClient() = default;

    virtual engine::Task<DependencyStatus> CheckAndFixDependenciesAsync() = 0;
    virtual Auth& GetAuth() = 0;
    virtual Database& GetDatabase() = 0;
    virtual Functions& GetFunctions() = 0;
    virtual Storage& GetStorage() = 0;
    virtual Analytics& GetAnalytics() = 0;
    virtual CrashReports& GetCrashReports() = 0;
};

}  // namespace vr::cloud
