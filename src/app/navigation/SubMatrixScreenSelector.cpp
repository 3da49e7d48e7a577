/*
 * Subscribes to two request events while enabled and gives both up when disabled; the handlers are
 * empty, so a raise changes nothing here. The event pointers must be bound before OnEnable, which
 * passes them on as they stand.
 */
#include "app/navigation/SubMatrixScreenSelector.h"

#include "platform/engine/Asset.h"

namespace vr {

void SubMatrixScreenSelector::Bind(engine::AssetBinder& binder) {
    binder.Field("SE_RequestSetSubScreen", SE_RequestSetSubScreen);
    binder.Field("SE_RequestSetSubScreenById", SE_RequestSetSubScreenById);
}

void SubMatrixScreenSelector::OnEnable() {
    setSubScreen_.Listen<&SubMatrixScreenSelector::OnRequestSetSubScreen>(this, SE_RequestSetSubScreen);
    setById_.Listen<&SubMatrixScreenSelector::OnRequestSetSubscreenById>(this, SE_RequestSetSubScreenById);
}

void SubMatrixScreenSelector::OnDisable() {
    setSubScreen_.Stop<&SubMatrixScreenSelector::OnRequestSetSubScreen>(this, SE_RequestSetSubScreen);
    setById_.Stop<&SubMatrixScreenSelector::OnRequestSetSubscreenById>(this, SE_RequestSetSubScreenById);
}

}  // namespace vr
