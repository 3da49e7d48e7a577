// Timed events: the event-dungeon records, the paid start and the local run file.

#include "data/gateway/JsonMixedSODataSource.h"

#include "combat/records/NpcCategory.h"
#include "combat/records/Tileset.h"
#include "common/Debug.h"
#include "common/Lifetime.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "data/gateway/CloudMarks.h"
#include "data/gateway/EventRecordReads.h"
#include "dungeons/records/DungeonBaseData.h"
#include "dungeons/records/DungeonBoss.h"
#include "dungeons/records/Dungeonality.h"
#include "events/records/EventHolders.h"
#include "events/records/InstancedEventDungeon.h"
#include "loot/records/DirtyRewards.h"
#include "platform/cloud/CloudClient.h"
#include "platform/cloud/CloudValueJson.h"
#include "platform/engine/RecordJson.h"

#include <algorithm>
#include <stdexcept>

namespace vr {

using namespace event_record_reads;

// Runs an event dungeon's life in the data source: paying for the start, storing its record,
// resolving the definition of the current run and keeping that run in a local file.
// StartEventDungeon and UpdateEventDungeon both write the record under the player's Pds by
// DungeonId, and both serialize its pending rewards first so that the JSON carries them. Cloud
// marks still waiting are sent ahead of a direct write. The local run lives in
// SO_CurrentEventDungeon, which the load fills and which the save and the definition lookup read.
engine::Task<bool> JsonMixedSODataSource::StartEventDungeon(std::shared_ptr<PlayerEventDungeon> dungeon) {
    if (dungeon) {
        SerializeDirtyRewards(dungeon->PendingRewards);
    }
    // A mark not sent yet (an earlier Collect's emptied record) would land on
    // the record after this start.
    std::weak_ptr<bool> sending = alive_;
    if (!co_await CloudMarks::Of(PlayerFiles()).Send()) {
        Debug::LogError("StartEventDungeon: earlier changes of the record are not in the cloud yet.");
        co_return false;
    }
    // The wait above may outlast this object, so no member is touched until the token shows it is
    // still there.
    if (!IsAlive(sending)) {
        co_return false;
    }
    const auto current = CurrentDungeonEvent();
    if (!current) {
        throw EventStateError("StartEventDungeon: there is no current event.");
    }
    cloud::Database* database = GetDatabase();
    const std::string signedIn = SignedInEventUserId();
    const std::string uid = EventUserId();
    if (!dungeon || !database || signedIn.empty() || uid.empty() || !SO_FirebasePlayerData) {
        Debug::LogError("StartEventDungeon: no dungeon record or nobody signed in.");
        co_return false;
    }
    // A run costs at least one key, so a RunCost of 0 or below is charged as 1.
    const int cost = std::max(current->RunCost, 1);
    auto& data = *SO_FirebasePlayerData->Value();
    // A balance equal to the cost is enough: 2 keys at cost 2 leave 0. Too few keys return false
    // without a log line, unlike the failures around it.
    if (data.EventKeyBalance < cost) {
        co_return false;
    }
    const int newBalance = data.EventKeyBalance - cost;
    // The keys are paid and the record written in one change, so a failed
    // write neither loses keys nor starts a run without paying.
    cloud::CloudValue::Map update;
    // The keys of this map are full paths from the database root, which lets one update reach both
    // the Players and the Events branch. The balance goes under the signed-in id, the record under
    // the event user id.
    update["Players/" + signedIn + "/EventKeyBalance"] = cloud::CloudValue(newBalance);
    update["Events/" + current->IdKey + "/Players/" + uid + "/Pds/" + dungeon->DungeonId] =
        cloud::CloudValueFromJson(engine::RecordJson::ToJson(*dungeon));
    std::weak_ptr<bool> alive = alive_;
    try {
        co_await database->RootReference().UpdateChildrenAsync(std::move(update));
    } catch (const std::exception& error) {
        Debug::LogError("Failed to start the event dungeon " + dungeon->DungeonId + ".");
        Debug::LogError(error.what());
        co_return false;
    }
    // The balance in memory drops only after the cloud took the change, so a failed start leaves
    // the player's keys as they were.
    if (IsAlive(alive) && SO_FirebasePlayerData) {
        SO_FirebasePlayerData->Value()->EventKeyBalance = newBalance;
    }
    co_return true;
}

// Stores the record without touching the key balance. A missing current event throws, while a
// missing record, no player reference or a failed write is logged and returns false. Inside a
// group, true means the mark was handed over, not that the cloud already holds it.
engine::Task<bool> JsonMixedSODataSource::UpdateEventDungeon(std::shared_ptr<PlayerEventDungeon> dungeon) {
    if (dungeon) {
        SerializeDirtyRewards(dungeon->PendingRewards);
    }
    const auto current = CurrentDungeonEvent();
    if (!current) {
        throw EventStateError("UpdateEventDungeon: there is no current event.");
    }
    const auto ref = EventPlayerRef(*current);
    if (!dungeon || !ref) {
        Debug::LogError("UpdateEventDungeon: no dungeon record or nobody signed in.");
        co_return false;
    }
    // Inside a group (a Collect's payment) the record goes with the group's
    // files as their cloud mark, sent once they are written.
    CloudMarks& marks = CloudMarks::Of(PlayerFiles());
    if (marks.InGroup()) {
        marks.Mark(ref->Child("Pds").Child(dungeon->DungeonId).Path(), engine::RecordJson::ToJson(*dungeon));
        co_return true;
    }
    // Alone: the marks not sent yet first, or one would land over this write.
    co_await marks.Send();
    try {
        co_await ref->Child("Pds")
            .Child(dungeon->DungeonId)
            .SetRawJsonValueAsync(engine::RecordJson::ToJson(*dungeon));
    } catch (const std::exception& error) {
        Debug::LogError("Failed to store the event dungeon " + dungeon->DungeonId + ".");
        Debug::LogError(error.what());
        co_return false;
    }
    co_return true;
}

// Matches the run in the holder to a dungeon of the current event by id, then fills in the objects
// that the definition names only by id. Having no run, or a run this event does not list, ends
// quietly; having no current event throws.
engine::Task<void> JsonMixedSODataSource::GetCurrentEventDungeonData() {
    if (!SO_CurrentEventDungeon || !SO_CurrentEventDungeon->Value) {
        co_return;
    }
    const auto current = CurrentDungeonEvent();
    if (!current) {
        throw EventStateError("GetCurrentEventDungeonData: there is no current event.");
    }
    const std::string runId = SO_CurrentEventDungeon->Value->EventDungeonIdKey;
    std::shared_ptr<EventDungeon> definition;
    for (const auto& dungeon : current->Dungeons()) {
        if (dungeon && dungeon->IdKey == runId) {
            definition = dungeon;
            break;
        }
    }
    if (!definition) {
        co_return;
    }
    // Base data and boss are fetched again on every call, whereas the tileset and both
    // dungeonalities below are looked up only while still unset.
    definition->BaseData = co_await GetDungeonBaseDataById(definition->DungeonBaseDataIdKey);
    definition->Boss = co_await GetDungeonBossByIdKey(definition->BossIdKey);
    if (!IsBlank(definition->TilesetId) && !definition->Tileset) {
        // The event tilesets already held are searched first, and GetTilesetById is awaited only
        // when none of them has the id.
        if (eventTilesets_) {
            for (const auto& tileset : *eventTilesets_->Values()) {
                if (tileset && tileset->IdKey == definition->TilesetId) {
                    definition->Tileset = tileset;
                    break;
                }
            }
        }
        if (!definition->Tileset) {
            definition->Tileset = co_await GetTilesetById(definition->TilesetId);
        }
    }
    // Filled afresh, so loading the same run twice never doubles them.
    definition->npcCategories.clear();
    for (const std::string& id : definition->NpcCategoryIdKeys) {
        // An id that yields no category is skipped, so the list can be shorter than
        // NpcCategoryIdKeys and positions in the two need not match.
        if (auto category = co_await GetNpcCategoryById(id)) {
            definition->npcCategories.push_back(std::move(category));
        }
    }
    if (!IsBlank(definition->Dungeonality1Id) && !definition->Dungeonality1) {
        definition->Dungeonality1 = FindDungeonality(definition->Dungeonality1Id);
    }
    if (!IsBlank(definition->Dungeonality2Id) && !definition->Dungeonality2) {
        definition->Dungeonality2 = FindDungeonality(definition->Dungeonality2Id);
    }
}

// The flag is ignored. The files fill the holder in place, and the result is whatever the holder
// contains afterwards.
std::shared_ptr<InstancedEventDungeon> JsonMixedSODataSource::LoadCurrentEventDungeon(bool) {
    if (!SO_CurrentEventDungeon) {
        Debug::LogError("No current event dungeon holder is set.");
        return nullptr;
    }
    PlayerFiles().LoadCurrentEventDungeon(*SO_CurrentEventDungeon, SignedInEventUserId());
    return SO_CurrentEventDungeon->Value;
}

// Saves the run in the holder, not the argument, which is ignored; with an empty holder nothing is
// written.
void JsonMixedSODataSource::SaveCurrentEventDungeon(const std::shared_ptr<InstancedEventDungeon>&) {
    if (SO_CurrentEventDungeon && SO_CurrentEventDungeon->Value) {
        PlayerFiles().SaveCurrentEventDungeon(SO_CurrentEventDungeon->Value);
    }
}

// The holder is not cleared here, so a later save with its Value still set passes that run to the
// files again.
void JsonMixedSODataSource::RemoveCurrentEventDungeon() {
    PlayerFiles().RemoveCurrentEventDungeon();
}

}  // namespace vr
