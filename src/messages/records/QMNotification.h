#pragma once

#include "loot/records/RewardHistoryItem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vr {

enum class NotificationRelation : int { General = 0, CharacterParty = 1, PlayerCharacter = 2 };

// An older notice record carried unchanged in character and party files.
// The creation date-time is kept as the text the file held.
struct QMNotification {
    std::string NotificationID;
    std::int32_t Priority = 0;
    std::string CreatedDate;
    NotificationRelation Relation = NotificationRelation::General;
    bool Viewed = false;
    std::string TemplateId;
    std::string NavToScreen;
    std::vector<std::shared_ptr<RewardHistoryItem>> rewards;

    template <class V>
    void Fields(V& v) {
        v("NotificationID", NotificationID);
        v("Priority", Priority);
        v("CreatedDate", CreatedDate);
        v("Relation", Relation);
        v("Viewed", Viewed);
        v("TemplateId", TemplateId);
        v("NavToScreen", NavToScreen);
        v("rewards", rewards);
    }
};

}  // namespace vr
