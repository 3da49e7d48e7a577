// Timed events: the player's record in the current or previous event.

#include "data/gateway/JsonMixedSODataSource.h"

#include "common/Debug.h"
#include "common/Lifetime.h"
#include "data/gateway/CloudMarks.h"
#include "data/gateway/EventRecordReads.h"
#include "events/records/EventHolders.h"
#include "platform/cloud/CloudClient.h"

#include <stdexcept>

namespace vr {

using namespace event_record_reads;

// The dungeon list is rebuilt by hand from the "Pds" children, replacing whatever ReadRecord put
// there, so that one damaged dungeon is logged and left out while the rest of the record survives.
// A record without "Pds" keeps the list ReadRecord gave it. Returns null when the record itself
// yields nothing.
std::shared_ptr<PlayerEvent> JsonMixedSODataSource::ReadPlayerEvent(const cloud::DataSnapshot& snapshot) {
    auto record = ReadRecord<PlayerEvent>(snapshot);
    if (!record) {
        return nullptr;
    }
    if (snapshot.HasChild("Pds")) {
        record->Dungeons().clear();
        for (const cloud::DataSnapshot& child : snapshot.Child("Pds").Children()) {
            try {
                if (auto dungeon = ReadRecord<PlayerEventDungeon>(child)) {
                    record->Dungeons().push_back(std::move(dungeon));
                }
            } catch (const std::exception& error) {
                Debug::LogError("The event dungeon record " + child.Key() +
                                " cannot be read: " + error.what());
            }
        }
    }
    return record;
}

engine::Task<void> JsonMixedSODataSource::GetPlayerEventStatus() {
    if (!SO_PlayerEventStatus) {
        Debug::LogError("No player event status holder is set.");
        co_return;
    }
    // Reset before the first await, so an exit without an event, after a failure or with an
    // unreadable record leaves NotSet and not the answer of an earlier call.
    SO_PlayerEventStatus->Status = EventStatus::NotSet;
    auto event = CurrentDungeonEvent();
    const bool current = event != nullptr;
    if (current) {
        Debug::Log("GetPlayerEventStatus: Current Event");
    } else if ((event = PreviousDungeonEvent())) {
        Debug::Log("GetPlayerEventStatus: Previous Event");
    } else {
        co_return;
    }
    // Taken before the awaits: this object may be gone when one resumes, so members are touched
    // only after IsAlive.
    std::weak_ptr<bool> alive = alive_;
    std::shared_ptr<PlayerEvent> record;
    bool exists = false;
    try {
        const auto ref = EventPlayerRef(*event);
        if (!ref) {
            throw EventStateError("nobody is signed in");
        }
        // The record is read only once it holds what the player files hold.
        CloudMarks& marks = CloudMarks::Of(PlayerFiles());
        co_await marks.Send();
        if (!IsAlive(alive)) {
            co_return;
        }
        // Send may finish with marks still waiting. Reading then would return a record older than
        // the player files, so the call gives up through the catch below.
        if (marks.HoldsBelow(ref->Path())) {
            throw EventStateError("the player's event record waits for marks not sent yet");
        }
        const cloud::DataSnapshot snapshot = co_await ref->GetValueAsync();
        if (!IsAlive(alive)) {
            co_return;
        }
        exists = snapshot.Exists();
        if (exists) {
            record = ReadPlayerEvent(snapshot);
        }
    } catch (const std::exception& error) {
        if (!IsAlive(alive)) {
            co_return;
        }
        Debug::LogError("Error checking whether player in event");
        Debug::LogError(error.what());
        co_return;
    }
    // No node means the player never joined: for the current event that is an offer to join, for
    // the previous one the status stays NotSet.
    if (!exists) {
        if (current) {
            SO_PlayerEventStatus->Status = EventStatus::Avaialable;
        }
        co_return;
    }
    if (!record) {
        Debug::LogError("The player's record in event " + event->IdKey + " holds no record.");
        co_return;
    }
    // Both records name the event they were read for, so notices about the
    // previous event compare the right id.
    record->EventId = event->IdKey;
    SO_PlayerEventStatus->PlayerEvent = record;
    // The same kind of record means Participating when it belongs to the current event and Ended
    // when it belongs to the previous one.
    SO_PlayerEventStatus->Status = current ? EventStatus::Participating : EventStatus::Ended;
}

}  // namespace vr
