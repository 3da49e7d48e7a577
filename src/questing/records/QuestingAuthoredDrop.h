#pragma once

#include "loot/records/AuthoredDrop.h"

#include <cstdint>
#include <string>

namespace vr {

// The authored payout at the end of quest q of line l of tier t; q = 0 is the
// end of the line, q = l = 0 the end of the tier.
struct QuestingAuthoredDrop {
    std::int32_t QuestNumber = 0;
    std::int32_t QuestLineNumber = 0;
    std::int32_t QuestLineTierNumber = 0;
    AuthoredDrop Drop;

    // Not stored: "Q{0}_QL{1}_QLT{2}".
    std::string IdKey() const {
        return "Q" + std::to_string(QuestNumber) + "_QL" + std::to_string(QuestLineNumber) + "_QLT" +
               std::to_string(QuestLineTierNumber);
    }

    // The payout is named by this record's id on every road the set is read
    // by, so the screen's check and the granting side's record agree.
    void NameDropByOuterId() { Drop.IdKey = IdKey(); }

    template <class V>
    void Fields(V& v) {
        v("QuestNumber", QuestNumber);
        v("QuestLineNumber", QuestLineNumber);
        v("QuestLineTierNumber", QuestLineTierNumber);
        v("Drop", Drop);
    }

    friend bool operator==(const QuestingAuthoredDrop& a, const QuestingAuthoredDrop& b) {
        return a.IdKey() == b.IdKey();
    }
};

}  // namespace vr
