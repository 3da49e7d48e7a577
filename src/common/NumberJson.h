#pragma once

// The saved form of the stored big numbers inside player records: an object
// with the single key "ValueString" holding the number's text. Records declare
// their big-number fields with these types; they are the holders themselves
// (every QMBigInteger / QMBigDecimal operation applies), adding only the field
// list the record reader and writer need.

#include "common/QMBigDecimal.h"
#include "common/QMBigInteger.h"

#include <utility>

namespace vr {

struct StoredBigInteger : QMBigInteger {
    StoredBigInteger() = default;
    StoredBigInteger(QMBigInteger value) : QMBigInteger(std::move(value)) {}
    template <class V>
    void Fields(V& v) {
        v("ValueString", ValueString);
    }
};

struct StoredBigDecimal : QMBigDecimal {
    StoredBigDecimal() = default;
    StoredBigDecimal(QMBigDecimal value) : QMBigDecimal(std::move(value)) {}
    template <class V>
    void Fields(V& v) {
        v("ValueString", ValueString);
    }
};

}  // namespace vr
