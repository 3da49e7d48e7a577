#pragma once

// A shared holder of one record behind `Value`, made on first read: a read
// while none is held makes a record with its constructor without arguments,
// and every later read hands out that same object until a write replaces it.
// A write stores the given record unchanged, none included; a read after a
// write of none makes a fresh record rather than bringing the old one back.

#include "framework/MadeOnFirstRead.h"
#include "platform/engine/Asset.h"

#include <memory>
#include <utility>

namespace vr {

template <class T>
class RecordVariable : public engine::Asset {
public:
    RecordVariable() = default;

    const std::shared_ptr<T>& Value() const { return v_.Get(); }
    void SetValue(std::shared_ptr<T> value) { v_.Set(std::move(value)); }
    // Whether a record is held, without making one.
    bool HasValue() const { return v_.Holds(); }

private:
    MadeOnFirstRead<T> v_;
};

// A record holder with the `Initialized` flag that its loader sets once its
// load has finished, found or not. The variable itself never touches it.
template <class T>
class InitializedRecordVariable : public RecordVariable<T> {
public:
    bool Initialized = false;
};

}  // namespace vr
