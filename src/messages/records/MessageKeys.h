#pragma once

// The keys the game's features post to the message system. A feature posts,
// and removes, a kind only through these constants, so a notice is always
// taken away under the key it was put up under, and the packaged-data check
// reads its list of kinds from here rather than from a copy of its own.

#include "messages/records/MessageCategorizer.h"

#include <array>
#include <memory>

namespace vr {

struct MessageKey {
    MessageCategory Category = MessageCategory::System;
    MessageSubCategory SubCategory = MessageSubCategory::Hunt;
    MessageTrigger Trigger = MessageTrigger::Available;

    // A new request of this key, with no parameters and no message id.
    std::shared_ptr<MessageCategorizer> Categorizer() const {
        return MessageCategorizer::Of(Category, SubCategory, Trigger);
    }
    // The same request naming its template by `messageId`.
    std::shared_ptr<MessageCategorizer> Categorizer(std::string messageId) const {
        auto request = Categorizer();
        request->MessageId = std::move(messageId);
        return request;
    }
    bool operator==(const MessageKey&) const = default;
};

namespace message_keys {

using C = MessageCategory;
using S = MessageSubCategory;
using T = MessageTrigger;

// Named by the dungeon's display-name key, one template per dungeon for both ends of a run.
inline constexpr MessageKey DungeonRunComplete{C::Notification, S::Dungeon, T::Complete};
inline constexpr MessageKey DungeonRunDeath{C::Notification, S::Dungeon, T::Death};
// Named by the event dungeon's display-name key.
inline constexpr MessageKey EventDungeonRunComplete{C::Notification, S::EventDungeon, T::Complete};
inline constexpr MessageKey EventDungeonRunDeath{C::Notification, S::EventDungeon, T::Death};
inline constexpr MessageKey EventStarted{C::Notification, S::Event, T::EventStarted};
inline constexpr MessageKey EventEnding{C::Notification, S::Event, T::EventEnding};
inline constexpr MessageKey EventEnded{C::Notification, S::Event, T::EventEnded};
inline constexpr MessageKey HuntAvailable{C::Notification, S::Hunt, T::Available};
inline constexpr MessageKey HuntComplete{C::Notification, S::Hunt, T::Complete};
// Carries the move's key as its display reference.
inline constexpr MessageKey MoveAvailable{C::Notification, S::Move, T::Available};
inline constexpr MessageKey AdLadderAvailable{C::Notification, S::AdLadder, T::Available};
inline constexpr MessageKey AchievementReached{C::Notification, S::Achivement, T::Complete};
inline constexpr MessageKey DailyGoalReached{C::Notification, S::DailyAchievement, T::Complete};
// Named by one of kTutorialMessageIds.
inline constexpr MessageKey TutorialStep{C::Notification, S::Tutorial, T::CompleteTutorialStep};
// Up while at least one roll is ready; the roll panel removes it by its category and sub-category.
inline constexpr MessageKey DailyRollReady{C::Notification, S::DailyRoll, T::Available};
inline constexpr MessageKey DungeonKeyReward{C::Reward, S::DungeonKey, T::Reward};
inline constexpr MessageKey QuestReward{C::Reward, S::Quest, T::Reward};
inline constexpr MessageKey QuestLineReward{C::Reward, S::QuestLine, T::Reward};
inline constexpr MessageKey QuestLineTierReward{C::Reward, S::QuestLineTier, T::Reward};
inline constexpr MessageKey CollectibleThreshold{C::Reward, S::Collectible, T::ThresholdMet};
inline constexpr MessageKey CollectibleSetComplete{C::Reward, S::CollectibleSet, T::Complete};

inline constexpr std::array<const char*, 3> kTutorialMessageIds{"TutorialLearnMoves", "TutorialEquipGear",
                                                                "TutorialEnchantGear"};

}  // namespace message_keys

// How a kind's notice must come back once the player has closed it.
enum class NoticeRepeat {
    EveryPost,     // posted again after a close, it shows again (a run's end, a hunt, a goal reached)
    Daily,         // posted again on a later day it shows again; the same day it stays closed
    PerReference,  // posted again for another display reference (another move), it shows again
    PerEvent,      // once per timed event
    PerId,         // each reward post names its own message
};

// How the poster finds its template.
enum class TemplateLookup {
    ByKey,               // exactly one template of the key
    ByDungeonName,       // one per dungeon, named by its display-name key
    ByEventDungeonName,  // one per event dungeon, named by its display-name key
    ByTutorialId,        // one per id of kTutorialMessageIds
};

struct PostedMessageKind {
    MessageKey Key;
    TemplateLookup Lookup;
    NoticeRepeat Repeat;
    const char* PostedBy;
};

// Every kind a feature of the game posts.
inline constexpr std::array kPostedMessageKinds{
    PostedMessageKind{message_keys::DungeonRunComplete, TemplateLookup::ByDungeonName, NoticeRepeat::EveryPost,
                      "a dungeon run won"},
    PostedMessageKind{message_keys::DungeonRunDeath, TemplateLookup::ByDungeonName, NoticeRepeat::EveryPost,
                      "a dungeon run lost"},
    PostedMessageKind{message_keys::EventDungeonRunComplete, TemplateLookup::ByEventDungeonName,
                      NoticeRepeat::EveryPost, "an event dungeon run won"},
    PostedMessageKind{message_keys::EventDungeonRunDeath, TemplateLookup::ByEventDungeonName,
                      NoticeRepeat::EveryPost, "an event dungeon run lost"},
    PostedMessageKind{message_keys::EventStarted, TemplateLookup::ByKey, NoticeRepeat::PerEvent,
                      "an event started"},
    PostedMessageKind{message_keys::EventEnding, TemplateLookup::ByKey, NoticeRepeat::PerEvent,
                      "an event ending"},
    PostedMessageKind{message_keys::EventEnded, TemplateLookup::ByKey, NoticeRepeat::PerEvent,
                      "an event ended"},
    PostedMessageKind{message_keys::HuntAvailable, TemplateLookup::ByKey, NoticeRepeat::EveryPost,
                      "a hunt offered"},
    PostedMessageKind{message_keys::HuntComplete, TemplateLookup::ByKey, NoticeRepeat::EveryPost,
                      "a hunt finished"},
    PostedMessageKind{message_keys::MoveAvailable, TemplateLookup::ByKey, NoticeRepeat::PerReference,
                      "a move that can be bought"},
    PostedMessageKind{message_keys::AdLadderAvailable, TemplateLookup::ByKey, NoticeRepeat::EveryPost,
                      "a ladder video ready to watch"},
    PostedMessageKind{message_keys::AchievementReached, TemplateLookup::ByKey, NoticeRepeat::EveryPost,
                      "an achievement reached"},
    PostedMessageKind{message_keys::DailyGoalReached, TemplateLookup::ByKey, NoticeRepeat::Daily,
                      "a daily goal reached"},
    PostedMessageKind{message_keys::TutorialStep, TemplateLookup::ByTutorialId, NoticeRepeat::EveryPost,
                      "a first step done"},
    PostedMessageKind{message_keys::DailyRollReady, TemplateLookup::ByKey, NoticeRepeat::EveryPost,
                      "a daily roll ready"},
    PostedMessageKind{message_keys::DungeonKeyReward, TemplateLookup::ByKey, NoticeRepeat::PerId,
                      "a dungeon key (tower drop, reward milestone)"},
    PostedMessageKind{message_keys::QuestReward, TemplateLookup::ByKey, NoticeRepeat::PerId,
                      "a quest's authored drop"},
    PostedMessageKind{message_keys::QuestLineReward, TemplateLookup::ByKey, NoticeRepeat::PerId,
                      "a quest line's authored drop"},
    PostedMessageKind{message_keys::QuestLineTierReward, TemplateLookup::ByKey, NoticeRepeat::PerId,
                      "a tier's authored drop"},
    PostedMessageKind{message_keys::CollectibleThreshold, TemplateLookup::ByKey, NoticeRepeat::PerId,
                      "a collectible's threshold (hunts, events, tower)"},
    PostedMessageKind{message_keys::CollectibleSetComplete, TemplateLookup::ByKey, NoticeRepeat::PerId,
                      "a collectible set completed (hunts and events)"},
};

}  // namespace vr
