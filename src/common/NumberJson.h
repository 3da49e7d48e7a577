#pragma once

// The saved form of the stored big numbers inside player records: an object
// with the single key "ValueString" holding the number's text. Records declare
// their big-number fields with these types; they are the holders themselves
// (every QMBigInteger / QMBigDecimal operation applies), adding only the field
// list the record reader and writer need. The text is checked when the
// record is read, so a bad number fails the read of its file (and the file's
// damage handling runs) instead of a later use.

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
    void AfterRead() const { Value(); }
};

struct StoredBigDecimal : QMBigDecimal {
    StoredBigDecimal() = default;
    StoredBigDecimal(QMBigDecimal value) : QMBigDecimal(std::move(value)) {}
    template <class V>
    void Fields(V& v) {
        v("ValueString", ValueString);
    }
    void AfterRead() const { Value(); }
};

}  // namespace vr
