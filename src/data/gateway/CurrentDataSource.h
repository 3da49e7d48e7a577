#pragma once

#include "platform/engine/Asset.h"

namespace vr {

class IDataSource;

// A serialisable holder of the one object that implements the storage
// contract; it adds no logic of its own.
struct IDataSourceContainer {
    IDataSource* Result = nullptr;
};

// The shared asset through which every user reaches the storage contract.
// Users read GameDataGateway anew at every use and never keep the result,
// so the implementation behind it can be set (or replaced) by the scene.
class CurrentDataSource : public engine::Asset {
public:
    IDataSourceContainer DataSource;

    // None when nothing is set.
    IDataSource* GameDataGateway() const { return DataSource.Result; }
};

}  // namespace vr
