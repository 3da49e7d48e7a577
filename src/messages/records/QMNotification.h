#pragma once

#include "loot/records/RewardHistoryItem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vr {

enum class NotificationRelation : int { General = 0, CharacterParty = 1, PlayerCharacter = 2 };

struct QMNotificationTemplate;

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
    // Its template, looked up at run time; not part of the saved record.
    std::shared_ptr<QMNotificationTemplate> Template;
    std::vector<std::shared_ptr<RewardHistoryItem>> rewards;

    std::vector<std::shared_ptr<RewardHistoryItem>>& Rewards() { return rewards; }
    std::shared_ptr<RewardHistoryItem> FirstReward() const { return rewards.empty() ? nullptr : rewards.front(); }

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

enum class QMNotificationAction : int { RedeemReward = 0, NavToScreen = 1, LaunchRewardsPopup = 2 };

// The older notice's template; never saved with the notice.
struct QMNotificationTemplate {
    std::string IdKey;
    std::string TitleKey;
    std::string MessageKey;
    std::string AssetBundle;
    std::string IconName;
    std::string ButtonTextKey;
    QMNotificationAction ButtonAction = QMNotificationAction::RedeemReward;

    template <class V>
    void Fields(V& v) {
        v("IdKey", IdKey);
        v("TitleKey", TitleKey);
        v("MessageKey", MessageKey);
        v("AssetBundle", AssetBundle);
        v("IconName", IconName);
        v("ButtonTextKey", ButtonTextKey);
        v("ButtonAction", ButtonAction);
    }
};

// A list of older notices, made empty on first read.
struct QMNotificationList {
    std::vector<std::shared_ptr<QMNotification>> items;

    std::vector<std::shared_ptr<QMNotification>>& Items() { return items; }
    void SetItems(std::vector<std::shared_ptr<QMNotification>> value) { items = std::move(value); }

    template <class V>
    void Fields(V& v) {
        v("items", items);
    }
};

}  // namespace vr
