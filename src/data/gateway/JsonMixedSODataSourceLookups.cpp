// The game-data lookups by id: memory, then the versioned local cache, then
// one cloud read of the record's node, written back to the cache. Overlapping
// lookups of one id are joined, so the second finds what the first stored; a
// record enters memory only once it is linked, and what the cloud lacks is
// never cached as an empty record.

#include "data/gateway/JsonMixedSODataSource.h"

#include "combat/records/NpcCategory.h"
#include "combat/records/NpcBaseData.h"
#include "combat/records/Tileset.h"
#include "common/Debug.h"
#include "data/catalogue/DataPathConstants.h"
#include "data/gateway/GatewayCatalogue.h"
#include "data/gateway/GatewayLookupStores.h"
#include "dungeons/records/Dungeonality.h"
#include "progression/records/PartyMove.h"

#include <algorithm>
#include <array>
#include <functional>
#include <stdexcept>

namespace vr {

namespace gamedatalookups {

using DP = DataPathConstants;
using V = DataVersionsConfig;

// The records are held by shared pointer, so a store, the callers and the records that link to one
// another can all refer to the same object.
template <class T>
using List = std::vector<std::shared_ptr<T>>;

// The stores are made on the first call and reused after that. The reference returned stays good
// as long as catalogue.Lookups keeps the same object, and several lookups rely on this when they
// hold a store reference across a co_await.
GatewayLookupStores& StoresOf(GatewayCatalogue& catalogue) {
    if (!catalogue.Lookups) {
        catalogue.Lookups = std::make_shared<GatewayLookupStores>();
    }
    return *catalogue.Lookups;
}

// Unlike the stores, the holders are not created on demand. A catalogue without them is a set-up
// error and throws, so callers can use the result without a check, but each holder pointer inside
// it may still be null and is tested where it is used.
GameDataHolders& HoldersOf(GatewayCatalogue& catalogue) {
    if (!catalogue.Holders) {
        throw std::runtime_error("The game-data holders are not installed in the gateway");
    }
    return *catalogue.Holders;
}

// A blank id names nothing; an id that cannot be a cache path component is
// refused, since it would also reach outside the record's cloud node.
bool UsableId(const std::string& id, const char* what) {
    // A blank id is an ordinary case, a record that simply has no link, so it is turned down
    // without a log line. Only an id that has text but cannot be used is reported.
    if (jsonhelper::IsBlank(id)) {
        return false;
    }
    // An id the file system cannot take (too long) is still looked up in the
    // cloud; only the cache passes it by.
    if (!gamedatacache::IsSafeName(id)) {
        Debug::LogError(std::string("Refused the ") + what + " id \"" + id +
                        "\": not a valid path component");
        return false;
    }
    return true;
}

// A linear search that gives back the first match, or null when there is none. Empty slots in the
// list are passed over before match is called, so a matcher may take its argument by reference and
// need not think about null.
template <class T, class Match>
std::shared_ptr<T> FindIn(const List<T>& items, Match match) {
    for (const auto& item : items) {
        if (item && match(*item)) {
            return item;
        }
    }
    return nullptr;
}

// This works only for records that call their id IdKey. Reward tables use KeyId and dungeon keys
// use DungeonId, so their lookups call FindIn with a matcher of their own.
template <class T>
std::shared_ptr<T> FindById(const List<T>& items, const std::string& id) {
    return FindIn(items, [&](const T& item) { return item.IdKey == id; });
}

// The held record when one with the same id is already there, else record.
template <class T, class Match>
std::shared_ptr<T> Keep(List<T>& items, std::shared_ptr<T> record, Match match) {
    // The search is made again here because the caller has usually waited on the cloud since its
    // first look at the store. If an equal record came in meanwhile, that one wins and the new one
    // is dropped, so everybody shares one object per id. The record passed in must not be null,
    // since a null would be stored as an empty slot.
    if (auto held = FindIn(items, match)) {
        return held;
    }
    items.push_back(record);
    return record;
}

// Where one record lives: its cache file and its cloud node.
struct Where {
    // CachePath is the fixed folder of a set, and CacheFolder replaces it when it is not empty.
    // For a category drop table with category "gold", CacheFolder is "Rewards/gold" and Folder()
    // returns that instead of the constant path.
    const char* CachePath = "";
    std::string CacheFolder;  // folder of a set path filled in at run time
    std::string SubFolder;
    std::string FileName;
    // A pointer to the member of the versions config that holds this set's version. It must be set
    // before PinVersions is called, which follows it without a check. A lookup that uses no local
    // cache, such as the one for collectible sets, can leave it null.
    int V::*Version = nullptr;
    // The names of the nested cloud nodes from the outermost inwards, for example {"Dungeon",
    // "Dungeons", id}. The id goes in as one element.
    std::vector<std::string> Node;
    bool KeptReference = false;
    std::string ErrorLine;
    // Read only by Fetch, when it reports a cloud record that cannot be parsed. Lookups that parse
    // the node themselves leave it empty.
    std::string What;  // the record's kind in log lines

    std::string Folder() const { return CacheFolder.empty() ? std::string(CachePath) : CacheFolder; }
};

// Fills in what the id-based lookups have in common. SubFolder, CacheFolder and What stay empty,
// and the caller sets those it needs afterwards.
Where At(const char* cachePath, const std::string& id, int V::*version, std::vector<std::string> node,
         bool kept, std::string errorLine) {
    Where where;
    where.CachePath = cachePath;
    where.FileName = gamedatacache::FileNameOf(id);
    where.Version = version;
    where.Node = std::move(node);
    where.KeptReference = kept;
    where.ErrorLine = std::move(errorLine);
    return where;
}

// The two versions that pick the cache folder, copied once at the start of a lookup. The cache
// read, the cloud read and the later cache write all use this copy, so a version that changes
// during the wait cannot file data read for one version under another.
struct Pinned {
    std::string DataVersion;
    int SetVersion = 0;
};

Pinned PinVersions(GameDataContext& context, const Where& where) {
    // The local keeps hold of the config object while the number is read out of it. Only plain
    // values leave this function, so nothing in the result depends on that object afterwards.
    const auto versions = context.Versions();
    return {context.DataVersion(), versions.get()->*where.Version};
}

// The arguments here must match those of WriteCache one for one, because together they name the
// file. A change to one of the two functions has to be made in the other, or saved records are not
// found again.
template <class T>
std::shared_ptr<T> ReadCache(const Pinned& pinned, const Where& where) {
    return DataHelpers<T>::LoadFirebaseDataFromLocalStorage(
        pinned.DataVersion, where.Folder(), pinned.SetVersion, where.SubFolder, where.FileName);
}

// Called only with records that were read from the cloud. A record that came from the cache is not
// written back.
template <class T>
void WriteCache(const std::shared_ptr<T>& record, const Pinned& pinned, const Where& where) {
    DataHelpers<T>::SaveDataToLocalStorage(record, pinned.DataVersion, where.Folder(), pinned.SetVersion,
                                           where.SubFolder, where.FileName);
}

// One read of the record's node; none when it failed (logged) or is absent.
engine::Task<std::optional<cloud::DataSnapshot>> ReadNode(GameDataContext& context, const Where& where,
                                                          const std::string& dataVersion) {
    // Both context and where are taken by reference and used by a coroutine, so the caller must
    // keep them alive until the task is done. The callers here do so by awaiting it at once, with
    // where in their own frame.
    GameDataSource source;
    source.CloudNode = where.Node;
    source.KeptReference = where.KeptReference;
    auto snapshot = co_await context.Read(context.NodeOf(source, dataVersion), where.ErrorLine);
    // A failed read and an absent node give the same answer here. A lookup that must tell them
    // apart, as the one for reward tables does, calls context.Read itself.
    if (!snapshot || !snapshot->Exists()) {
        co_return std::nullopt;
    }
    co_return snapshot;
}

// A cloud record that does not fit its type is logged and taken as absent.
template <class T>
std::shared_ptr<T> ParseNode(const cloud::DataSnapshot& node, const char* what) {
    // The exception stops here so that one bad record costs only itself: a lookup answers null,
    // and a list built from several nodes can go on to the next. The result can be null, so
    // callers test it before they set fields.
    try {
        return JsonHelper<T>::ParseJsonToT(node.RawJson());
    } catch (const std::exception& error) {
        Debug::LogError(std::string("Unreadable ") + what + " \"" + node.Key() +
                        "\" from firebase: " + error.what());
        return nullptr;
    }
}

// Cache, then cloud; a cloud record gets its id and is written to the cache.
// The record is not stored here: the caller links it first.
template <class T>
engine::Task<std::shared_ptr<T>> Fetch(GameDataContext& context, const Where& where, std::string T::*idField,
                                       std::string id) {
    // The versions are pinned before the first co_await, so the write at the end goes to the same
    // folder that was searched at the start.
    const Pinned pinned = PinVersions(context, where);
    if (auto cached = ReadCache<T>(pinned, where)) {
        // The id the caller asked for replaces whatever the file holds. The memory search compares
        // this field, so a record with a different or empty id would be stored but not found by
        // the next lookup. idField is null for a record without an id, such as the daily roll
        // config.
        if (idField) {
            (*cached).*idField = id;
        }
        co_return cached;
    }
    const auto node = co_await ReadNode(context, where, pinned.DataVersion);
    // Nothing is remembered about a failure. A failed read, an absent node and an unreadable
    // record all end in null with no cache write, so the next lookup of the id tries again from
    // the start.
    if (!node) {
        co_return nullptr;
    }
    auto record = ParseNode<T>(*node, where.What.c_str());
    if (record) {
        if (idField) {
            (*record).*idField = id;
        }
        // The save comes before the caller looks up linked records such as a boss's category.
        // Those links are filled in after every Fetch, whether the record came from the cache or
        // the cloud.
        WriteCache(record, pinned, where);
    }
    co_return record;
}

// Reads one reward row and takes it out of its DungeonRewardRow wrapper. Blank text gives null,
// while text that cannot be parsed may throw, so both callers wrap the call in a try block and
// decide for themselves what a bad row costs.
std::shared_ptr<IDungeonRewardTableItem> ParseRewardRow(std::string_view json) {
    if (jsonhelper::IsBlank(json)) {
        return nullptr;
    }
    auto row = JsonHelper<DungeonRewardRow>::ParseJsonToT(json);
    return row ? row->Row : nullptr;
}

// The three reward arrays run in step: slot 0 is the cloud child "Reward1", the cache folder "rw1"
// and the member Reward1. Loops use one index for all of them, so a new or moved slot has to be
// changed in both name arrays and in RewardsOf.
constexpr std::array<const char*, 3> kRewardSlots{"Reward1", "Reward2", "Reward3"};
constexpr std::array<const char*, 3> kRewardFolders{"rw1", "rw2", "rw3"};

// The pointers lead into the dungeon itself, so a change made through them changes the record.
// They are good only while that dungeon is alive.
std::array<DungeonReward*, 3> RewardsOf(Dungeon& dungeon) {
    return {&dungeon.Reward1, &dungeon.Reward2, &dungeon.Reward3};
}

// Builds the path of one row file, under the dungeon's own folder within the version folder. For
// id "d7" and slot 1 it ends in d7/rw2/rw.json. The result may be empty, and the load and the save
// both take that as having no file to work with.
std::optional<gamedatacache::Path> RewardRowFile(const Pinned& pinned, const std::string& id,
                                                 std::size_t slot) {
    using namespace gamedatacache;
    const auto version = VersionFolder(SetFolder(pinned.DataVersion, DP::PATH_DUNGEONS), pinned.SetVersion);
    return Below(Below(Below(version, id), kRewardFolders[slot]), "rw.json");
}

std::shared_ptr<IDungeonRewardTableItem> LoadDungeonRewardItem(const Pinned& pinned, const std::string& id,
                                                               std::size_t slot) {
    // The lambda names its return type because its branches return nullptr in one place and a
    // shared pointer in another, which would not deduce to a single type.
    return gamedatacache::Guarded("load failed, taken as a miss",
                                  [&]() -> std::shared_ptr<IDungeonRewardTableItem> {
                                      const auto file = RewardRowFile(pinned, id, slot);
                                      if (!file || !engine::Files::FileExists(*file)) {
                                          return nullptr;
                                      }
                                      const auto text = gamedatacache::ReadText(*file);
                                      if (!text) {
                                          return nullptr;
                                      }
                                      // This inner try separates bad content from the other
                                      // failures. A file whose text cannot be parsed is passed to
                                      // Discard, while an absent or unread file just counts as a
                                      // miss.
                                      try {
                                          return ParseRewardRow(*text);
                                      } catch (const std::exception& error) {
                                          gamedatacache::Discard(*file, error.what());
                                          return nullptr;
                                      }
                                  });
}

void SaveDungeonRewardItem(const Pinned& pinned, const std::string& id, std::size_t slot,
                           const DungeonRewardRow& row) {
    gamedatacache::Guarded("save failed, nothing written", [&] {
        // The row is saved in its wrapper, the same shape that ParseRewardRow takes apart when the
        // file is read back.
        if (const auto file = RewardRowFile(pinned, id, slot)) {
            gamedatacache::Write(*file, engine::RecordJson::ToJson(row, true));
        }
    });
}

Where DungeonWhere(const std::string& id) {
    // The id is used three times: as the file name, as the last cloud node and as the subfolder.
    // RewardRowFile also puts the row files under a folder named after the id, so the rows of two
    // dungeons do not mix.
    Where where = At(DP::PATH_DUNGEONS, id, &V::Dungeons, {"Dungeon", "Dungeons", id}, false,
                     "Error reading dungeons from firebase.");
    where.SubFolder = id;
    return where;
}

// The dungeon with the rows of its item rewards; only an item reward keeps a
// row, a table reward picks one later.
engine::Task<std::shared_ptr<Dungeon>> FetchDungeon(GameDataContext& context, const std::string& id) {
    // This follows the same steps as Fetch but cannot use it, because a dungeon is spread over
    // several cache files: its own and one for each item reward that has a row.
    const Where where = DungeonWhere(id);
    const Pinned pinned = PinVersions(context, where);
    if (auto cached = ReadCache<Dungeon>(pinned, where)) {
        cached->IdKey = id;
        auto rewards = RewardsOf(*cached);
        // The Row of each slot is set again, not trusted from the dungeon's file. An item reward
        // takes the row from its own file and any other kind gets null. A row that cannot be
        // loaded leaves its slot empty, and the dungeon is still answered from the cache.
        for (std::size_t slot = 0; slot < rewards.size(); ++slot) {
            rewards[slot]->Item.Row = rewards[slot]->RewardType == DungeonRewardType::Item
                                          ? LoadDungeonRewardItem(pinned, id, slot)
                                          : nullptr;
        }
        co_return cached;
    }
    const auto node = co_await ReadNode(context, where, pinned.DataVersion);
    if (!node) {
        co_return nullptr;
    }
    auto dungeon = ParseNode<Dungeon>(*node, "dungeon");
    if (!dungeon) {
        co_return nullptr;
    }
    dungeon->IdKey = id;
    auto rewards = RewardsOf(*dungeon);
    // Clears the rows that do not count before anything is saved. With slot 0 an item reward that
    // has an "Item" child and slot 1 a table reward, slot 0 keeps its row and slot 1 loses it, so
    // only rw1/rw.json is written below.
    for (std::size_t slot = 0; slot < rewards.size(); ++slot) {
        const auto reward = node->Child(kRewardSlots[slot]);
        if (rewards[slot]->RewardType != DungeonRewardType::Item || !reward.HasChild("Item")) {
            rewards[slot]->Item.Row.reset();
        }
    }
    WriteCache(dungeon, pinned, where);
    for (std::size_t slot = 0; slot < rewards.size(); ++slot) {
        if (rewards[slot]->RewardType == DungeonRewardType::Item && rewards[slot]->Item.Row) {
            SaveDungeonRewardItem(pinned, id, slot, rewards[slot]->Item);
        }
    }
    co_return dungeon;
}

// The rows of a cloud reward table, in order; a row that reads as none is
// skipped. Rows go through the same reader as the cache, so a row reads the
// same from either.
std::shared_ptr<DungeonRewardDropTable> ParseRewardTable(const cloud::DataSnapshot& node,
                                                         const std::string& id) {
    // The table is put together child by child instead of being parsed in one piece, so a single
    // bad row is logged and left out while the rows around it survive. A node without
    // "rewardTypes" children gives a table with no rows, not null.
    auto table = std::make_shared<DungeonRewardDropTable>();
    table->KeyId = id;
    for (const auto& child : node.Child("rewardTypes").Children()) {
        try {
            if (auto row = ParseRewardRow(child.RawJson())) {
                table->rewardTypes.push_back(DungeonRewardRow{std::move(row)});
            }
        } catch (const std::exception& error) {
            Debug::LogError("Skipped an unreadable row of the dungeon reward table \"" + id +
                            "\": " + error.what());
        }
    }
    return table;
}

// The set's own fields are parsed first and its collectibles are then added from the "Items"
// children. An unreadable set gives null, but an unreadable collectible is only skipped.
std::shared_ptr<EventCollectibleSet> ParseCollectibleSet(const cloud::DataSnapshot& node,
                                                         const std::string& id) {
    auto set = ParseNode<EventCollectibleSet>(node, "event collectible set");
    if (!set) {
        return nullptr;
    }
    set->IdKey = id;
    for (const auto& child : node.Child("Items").Children()) {
        auto collectible = ParseNode<EventCollectible>(child, "event collectible");
        if (!collectible) {
            continue;
        }
        // The id of a collectible is the key of its cloud node, and SetId points back to the set
        // that owns it. Both are set here, whatever the child's own text says.
        collectible->keyId = child.Key();
        collectible->SetId = id;
        set->values.push_back(std::move(collectible));
    }
    return set;
}

engine::Task<std::shared_ptr<Tileset>> TilesetLookup(GatewayCatalogue& c, TilesetListVariable& holder,
                                                     std::string id) {
    // Memory is searched again although GetTilesetById has just done so, because this part runs
    // later, inside the joined call, and another lookup may have stored the tileset by then.
    if (auto held = FindById(*holder.Values(), id)) {
        co_return held;
    }
    Where where = At(DP::PATH_TILESETS, id, &V::Tilesets, {"Combat", "Tilesets", id}, true,
                     "Error reading tileset data from firebase.");
    where.What = "tileset";
    auto tileset = co_await Fetch<Tileset>(c.Context, where, &Tileset::IdKey, id);
    if (!tileset) {
        co_return nullptr;
    }
    co_return Keep(*holder.Values(), tileset, [&](const Tileset& t) { return t.IdKey == id; });
}

// Links are resolved one after another through the public getters, so each linked record goes
// through its own memory and cache path. The data enters the store only when all four links have
// been tried, so no other lookup can pick up a half-linked record from it.
engine::Task<std::shared_ptr<DungeonBaseData>> BaseDataLookup(JsonMixedSODataSource& self,
                                                              GatewayCatalogue& c, std::string id) {
    if (auto held = FindById(StoresOf(c).DungeonBaseDatas, id)) {
        co_return held;
    }
    Where where = At(DP::PATH_DUNGEONBASEDATA, id, &V::DungeonBaseData, {"Dungeon", "DungeonBaseData", id},
                     false, "Error reading dungeon base data config from firebase.");
    where.What = "dungeon base data";
    auto data = co_await Fetch<DungeonBaseData>(c.Context, where, &DungeonBaseData::IdKey, id);
    if (!data) {
        co_return nullptr;
    }
    // A blank or unknown id leaves its link null, and the base data is kept all the same. Users of
    // the record have to allow for null links.
    data->NpcData = co_await self.GetNpcBaseDataById(data->NpcDataIdKey);
    data->NpcBossData = co_await self.GetNpcBaseDataById(data->NpcBossDataIdKey);
    data->RandomDrop = co_await self.GetDropTableById(data->RandomDropIdKey);
    data->EliteDrop = co_await self.GetDropTableById(data->EliteDropIdKey);
    co_return Keep(StoresOf(c).DungeonBaseDatas, data,
                   [&](const DungeonBaseData& d) { return d.IdKey == id; });
}

// Fetches the boss, then links its category, which may need a load, and its party move, which is
// taken only from memory.
engine::Task<std::shared_ptr<DungeonBoss>> BossLookup(JsonMixedSODataSource& self, GatewayCatalogue& c,
                                                      std::string id) {
    if (auto held = FindById(StoresOf(c).DungeonBosses, id)) {
        co_return held;
    }
    Where where = At(DP::PATH_DUNGEONBOSS, id, &V::DungeonBosses, {"Dungeon", "DungeonBosses", id}, false,
                     "Error reading dungeon bosses from firebase.");
    where.What = "dungeon boss";
    auto boss = co_await Fetch<DungeonBoss>(c.Context, where, &DungeonBoss::IdKey, id);
    if (!boss) {
        co_return nullptr;
    }
    boss->BossCategory = co_await self.GetNpcCategoryById(boss->BossCategoryId);
    // The move is reset first, so it stays null when the id is blank, the holder is not bound or
    // the id is unknown. No cloud read is made for a move, so the moves must already be in their
    // holder when the boss is looked up, since the stored boss is not linked again later.
    boss->PartyMove = nullptr;
    if (!jsonhelper::IsBlank(boss->PartyMoveId)) {
        if (auto* moves = HoldersOf(c).SO_PartyMoves) {
            boss->PartyMove = FindById(*moves->Values(), boss->PartyMoveId);
        }
    }
    co_return Keep(StoresOf(c).DungeonBosses, boss, [&](const DungeonBoss& b) { return b.IdKey == id; });
}

// The widest of the lookups: it gathers the base data, boss, tileset, categories and
// dungeonalities of one dungeon. Of the getters shown here that it awaits, none leads back to
// GetDungeonById, and a new link must keep it so, or a lookup could end up waiting for itself.
engine::Task<std::shared_ptr<Dungeon>> DungeonLookup(JsonMixedSODataSource& self, GatewayCatalogue& c,
                                                     std::string id) {
    if (auto held = FindById(StoresOf(c).CachedDungeons, id)) {
        co_return held;
    }
    auto dungeon = co_await FetchDungeon(c.Context, id);
    if (!dungeon) {
        co_return nullptr;
    }
    // This throws when the holders are not installed. By then the dungeon may already be in the
    // local cache, but it has not entered memory.
    auto& holders = HoldersOf(c);
    dungeon->BaseData = co_await self.GetDungeonBaseDataById(dungeon->DungeonBaseDataIdKey);
    dungeon->Boss = co_await self.GetDungeonBossByIdKey(dungeon->BossIdKey);
    dungeon->Tileset = nullptr;
    // A tileset already in the holder is linked directly. Otherwise the full lookup is made, and
    // it may still answer null, which leaves the dungeon without a tileset but does not stop it
    // from being stored.
    if (!jsonhelper::IsBlank(dungeon->TilesetId)) {
        if (holders.SO_Tilesets) {
            dungeon->Tileset = FindById(*holders.SO_Tilesets->Values(), dungeon->TilesetId);
        }
        if (!dungeon->Tileset) {
            dungeon->Tileset = co_await self.GetTilesetById(dungeon->TilesetId);
        }
    }
    // The list is rebuilt in the order of NpcCategoryIdKeys, and ids that match no category are
    // dropped. With keys a, b, c and b unknown, the list is a, c, so c sits at index 1 and
    // positions in the two lists must not be paired up.
    dungeon->npcCategories.clear();
    for (const std::string& categoryId : dungeon->NpcCategoryIdKeys) {
        if (auto category = co_await self.GetNpcCategoryById(categoryId)) {
            dungeon->npcCategories.push_back(std::move(category));
        }
    }
    // Dungeonalities come from memory alone, as party moves do. A blank id, an unbound holder or
    // an unknown id each give null. The lambda is called only before the coroutine ends, so
    // capturing locals by reference is fine.
    const auto dungeonality = [&](const std::string& dungeonalityId) -> std::shared_ptr<Dungeonality> {
        if (jsonhelper::IsBlank(dungeonalityId) || !holders.SO_Dungeonalities) {
            return nullptr;
        }
        return FindById(*holders.SO_Dungeonalities->Values(), dungeonalityId);
    };
    dungeon->Dungeonality1 = dungeonality(dungeon->Dungeonality1Id);
    dungeon->Dungeonality2 = dungeonality(dungeon->Dungeonality2Id);
    co_return Keep(StoresOf(c).CachedDungeons, dungeon, [&](const Dungeon& d) { return d.IdKey == id; });
}

engine::Task<std::shared_ptr<DungeonRewardDropTable>> RewardTableLookup(GatewayCatalogue& c, std::string id) {
    auto& store = StoresOf(c).CachedDungeonRewardDropTables;
    // The same matcher serves both the first search and Keep, so the two cannot disagree about
    // which field is the id.
    const auto match = [&](const DungeonRewardDropTable& t) { return t.KeyId == id; };
    if (auto held = FindIn(store, match)) {
        co_return held;
    }
    const Where where = At(DP::PATH_DUNGEONREWARDTABLES, id, &V::DungeonRewardDropTables,
                           {"Dungeon", "DungeonRewardTables", id}, false,
                           "Error reading dungeon reward tables from firebase.");
    const Pinned pinned = PinVersions(c.Context, where);
    if (auto cached = ReadCache<DungeonRewardDropTable>(pinned, where)) {
        cached->KeyId = id;
        co_return Keep(store, cached, match);
    }
    std::optional<cloud::DataSnapshot> node;
    GameDataSource source;
    source.CloudNode = where.Node;
    source.KeptReference = false;
    // Read is called directly, not through ReadNode, because the two kinds of nothing are answered
    // differently: an empty optional means the read failed and gives null, while a snapshot that
    // does not exist goes on and gives an empty table.
    node = co_await c.Context.Read(c.Context.NodeOf(source, pinned.DataVersion), where.ErrorLine);
    if (!node) {
        co_return nullptr;
    }
    auto table = ParseRewardTable(*node, id);
    // A table the cloud lacks is answered empty but never cached,
    // so a later lookup asks the cloud again.
    if (node->Exists()) {
        WriteCache(table, pinned, where);
    }
    co_return table;
}

// A key is known by the id of its dungeon and has none of its own, so id here is a dungeon id and
// is matched against DungeonId.
engine::Task<std::shared_ptr<DungeonKey>> KeyLookup(GatewayCatalogue& c, std::string id) {
    auto& store = StoresOf(c).CachedDungeonKeys;
    const auto match = [&](const DungeonKey& k) { return k.DungeonId == id; };
    if (auto held = FindIn(store, match)) {
        co_return held;
    }
    // The key lies inside the dungeon's cloud node, which is why it shares the version of the
    // Dungeons set: raising that number makes cached dungeons and cached keys out of date
    // together. Its cache folder is still a separate one.
    Where where = At(DP::PATH_DUNGEONKEYS, id, &V::Dungeons, {"Dungeon", "Dungeons", id, "KeyRequired"},
                     false, "Error reading dungeon keys from firebase.");
    where.What = "dungeon key";
    auto key = co_await Fetch<DungeonKey>(c.Context, where, &DungeonKey::DungeonId, id);
    if (!key) {
        co_return nullptr;
    }
    co_return Keep(store, key, match);
}

engine::Task<std::shared_ptr<DropTable>> CategoryTableLookup(GatewayCatalogue& c, std::string id,
                                                             std::string category) {
    auto& tables = StoresOf(c).CachedLeagueDropTables;
    // The map is searched with find, because operator[] would add an empty list for a category
    // that may turn out to have no such table.
    if (const auto it = tables.find(category); it != tables.end()) {
        if (auto held = FindById(it->second, id)) {
            co_return held;
        }
    }
    // The category is part of the cloud node and of the cache folder as well as the memory key, so
    // two tables with the same id in different categories stay apart at all three levels.
    Where where = At(DP::PATH_LEAGUEDROPTABLES, id, &V::LeagueDropTables, {"Rewards", category, id}, false,
                     "Error reading drop tables from firebase.");
    where.CacheFolder = "Rewards/" + category;
    where.What = "drop table";
    auto table = co_await Fetch<DropTable>(c.Context, where, &DropTable::IdKey, id);
    if (!table) {
        co_return nullptr;
    }
    // Only here, with a table in hand, is operator[] used, and it creates the category's list if
    // this is the first table in it.
    co_return Keep(StoresOf(c).CachedLeagueDropTables[category], table,
                   [&](const DropTable& t) { return t.IdKey == id; });
}

// The plain form of these lookups: memory, Fetch, then Keep. Nothing has to be linked, so the
// record is stored as soon as it arrives.
engine::Task<std::shared_ptr<EnhancedDropTable>> EnhancedTableLookup(GatewayCatalogue& c, std::string id) {
    auto& store = StoresOf(c).EnhancedDropTables;
    if (auto held = FindById(store, id)) {
        co_return held;
    }
    Where where = At(DP::PATH_ENHANCEDTABLES, id, &V::DropTables, {"Rewards", "EnhancedTables", id}, true,
                     "Error reading enhanced drop tables from firebase.");
    where.What = "enhanced drop table";
    auto table = co_await Fetch<EnhancedDropTable>(c.Context, where, &EnhancedDropTable::IdKey, id);
    if (!table) {
        co_return nullptr;
    }
    co_return Keep(store, table, [&](const EnhancedDropTable& t) { return t.IdKey == id; });
}

engine::Task<std::shared_ptr<EventCollectibleSet>> CollectibleSetLookup(JsonMixedSODataSource& self,
                                                                        GatewayCatalogue& c, std::string id) {
    // The sets live in the bound holder if there is one, else in the catalogue's own store. Taking
    // a reference matters, since a copy would be searched correctly but would not share what is
    // added later.
    auto& store = self.SO_EventCollectibleSets ? *self.SO_EventCollectibleSets->Values()
                                               : StoresOf(c).EventCollectibleSets;
    if (auto held = FindById(store, id)) {
        co_return held;
    }
    // No cache path, file name or version is set, because this lookup goes from memory straight to
    // the cloud and writes nothing to disk. For the same reason it must not call PinVersions,
    // which needs a version member.
    Where where;
    where.Node = {"Events", "ColSets", id};
    where.KeptReference = true;
    where.ErrorLine = "Error reading collectibles from firebase.";
    const auto node = co_await ReadNode(c.Context, where, c.Context.DataVersion());
    if (!node) {
        co_return nullptr;
    }
    auto set = ParseCollectibleSet(*node, id);
    if (!set) {
        co_return nullptr;
    }
    // The choice between holder and store is made anew after the wait, so the set goes to
    // whichever one is in use now.
    auto& into = self.SO_EventCollectibleSets ? *self.SO_EventCollectibleSets->Values()
                                              : StoresOf(c).EventCollectibleSets;
    co_return Keep(into, set, [&](const EventCollectibleSet& s) { return s.IdKey == id; });
}

// There is a single config, so it has a fixed file name and no id. Fetch gets a null idField and
// an empty id, and skips the step that writes the id into the record.
engine::Task<std::shared_ptr<DailyRollConfig>> DailyRollConfigLookup(JsonMixedSODataSource& self,
                                                                     GatewayCatalogue& c) {
    auto& held = self.SO_DailyRollConfig ? self.SO_DailyRollConfig->Value : StoresOf(c).DailyRollConfig;
    if (held) {
        co_return held;
    }
    Where where;
    where.CachePath = DP::PATH_DAILYROLLCONFIG;
    where.FileName = DP::FILE_DAILYROLLCONFIG;
    where.Version = &V::DailyRollConfig;
    where.Node = {"Config", "DailyRoll"};
    where.KeptReference = true;
    where.ErrorLine = "Error reading daily roll config from firebase.";
    where.What = "daily roll config";
    auto config = co_await Fetch<DailyRollConfig>(c.Context, where, nullptr, {});
    auto& into = self.SO_DailyRollConfig ? self.SO_DailyRollConfig->Value : StoresOf(c).DailyRollConfig;
    // A config that was put in place during the wait is kept and the one just fetched is dropped.
    // The answer is always the held value, so it is null only when nothing was held and the fetch
    // brought nothing.
    if (config && !into) {
        into = std::move(config);
    }
    co_return into;
}

// Waits for the list to be filled, then returns a copy of it. The copy holds its own shared
// pointers, so a caller can walk it across later waits even if the holder's list changes, though
// the DropLevel objects are still shared. The holder is taken by reference and must outlive the
// task.
engine::Task<std::vector<std::shared_ptr<DropLevel>>> LevelsAfter(engine::Task<void> fill,
                                                                  DropLevelListVariable& holder) {
    co_await fill;
    co_return *holder.Values();
}

// The same three steps as for the enhanced tables. Each table is fetched by its own id, so only
// the tables that are asked for are loaded.
engine::Task<std::shared_ptr<DailyRollDropTable>> DailyRollTableLookup(GatewayCatalogue& c, std::string id) {
    auto& store = StoresOf(c).DailyRollDropTables;
    if (auto held = FindById(store, id)) {
        co_return held;
    }
    Where where = At(DP::PATH_DAILYROLLDROPTABLE, id, &V::DailyRollDropTables,
                     {"DailyRoll", "DropTables", id}, true, "Error reading daily roll tables from firebase.");
    where.What = "daily roll table";
    auto table = co_await Fetch<DailyRollDropTable>(c.Context, where, &DailyRollDropTable::IdKey, id);
    if (!table) {
        co_return nullptr;
    }
    co_return Keep(store, table, [&](const DailyRollDropTable& t) { return t.IdKey == id; });
}

}  // namespace gamedatalookups

using namespace gamedatalookups;

// Chooses in two steps: the level with the highest MinTotalRolls that totalRolls reaches, then
// within it the row with the highest StreakThreshold that streak reaches. With levels at 0, 10 and
// 50 and 30 total rolls, the level at 10 is taken. If its rows have thresholds 1, 3 and 7, a
// streak of 5 gives index 1. Neither list has to be sorted.
std::optional<DailyRollChoice> ChooseDailyRollRow(const std::vector<std::shared_ptr<DropLevel>>& levels,
                                                  int streak, int totalRolls) {
    DropLevel* level = nullptr;
    for (const auto& candidate : levels) {
        // The comparison is strict, so of two levels with the same minimum the first one listed is
        // kept. The row search below settles ties the same way.
        if (candidate && candidate->MinTotalRolls <= totalRolls &&
            (!level || candidate->MinTotalRolls > level->MinTotalRolls)) {
            level = candidate.get();
        }
    }
    if (!level) {
        return std::nullopt;
    }
    std::optional<DailyRollChoice> choice;
    // Only the chosen level is searched. If none of its rows is within reach of the streak, the
    // answer is empty, and there is no falling back to a lower level.
    for (std::size_t i = 0; i < level->Tables.size(); ++i) {
        const int threshold = level->Tables[i].StreakThreshold;
        if (threshold <= streak && (!choice || threshold > level->Tables[choice->Index].StreakThreshold)) {
            // The choice carries a raw pointer to the level, which does not keep it alive. The
            // caller must hold on to the levels for as long as it uses the choice.
            choice = DailyRollChoice{level, i};
        }
    }
    return choice;
}

// This is not itself a coroutine, so an unbound holder throws at the call and not when the task is
// awaited. Memory is searched before the id is checked, which lets a tileset already in the holder
// be found whatever its id looks like.
engine::Task<std::shared_ptr<Tileset>> JsonMixedSODataSource::GetTilesetById(std::string idKey) {
    auto& c = Catalogue();
    auto* holder = HoldersOf(c).SO_Tilesets;
    if (!holder) {
        throw std::runtime_error("The holder SO_Tilesets is not bound");
    }
    if (auto held = FindById(*holder->Values(), idKey)) {
        return engine::Task<std::shared_ptr<Tileset>>::FromResult(std::move(held));
    }
    if (!UsableId(idKey, "tileset")) {
        return engine::Task<std::shared_ptr<Tileset>>::FromResult(std::shared_ptr<Tileset>());
    }
    // The key that joins lookups starts with the method name, so a tileset and a dungeon with the
    // same id do not get in each other's way. The lambda copies idKey because it may run after
    // this function has returned, while the catalogue is captured by reference and has to outlive
    // the task.
    return c.Flights.Run<std::shared_ptr<Tileset>>(
        "GetTilesetById/" + idKey, [&c, holder, idKey] { return TilesetLookup(c, *holder, idKey); });
}

engine::Task<std::shared_ptr<DungeonBaseData>> JsonMixedSODataSource::GetDungeonBaseDataById(
    std::string idKey) {
    auto& c = Catalogue();
    // A refused id gives a task that is already finished with null, so callers await every outcome
    // in the same way and nothing is read for it.
    if (!UsableId(idKey, "dungeon base data")) {
        return engine::Task<std::shared_ptr<DungeonBaseData>>::FromResult(std::shared_ptr<DungeonBaseData>());
    }
    return c.Flights.Run<std::shared_ptr<DungeonBaseData>>(
        "GetDungeonBaseDataById/" + idKey, [this, &c, idKey] { return BaseDataLookup(*this, c, idKey); });
}

engine::Task<std::shared_ptr<DungeonBoss>> JsonMixedSODataSource::GetDungeonBossByIdKey(std::string idKey) {
    auto& c = Catalogue();
    if (!UsableId(idKey, "dungeon boss")) {
        return engine::Task<std::shared_ptr<DungeonBoss>>::FromResult(std::shared_ptr<DungeonBoss>());
    }
    // The memory search is left to BossLookup, inside the joined call. Done only out here, it
    // could miss a boss stored between the check and the start of the work.
    return c.Flights.Run<std::shared_ptr<DungeonBoss>>(
        "GetDungeonBossByIdKey/" + idKey, [this, &c, idKey] { return BossLookup(*this, c, idKey); });
}

engine::Task<std::shared_ptr<Dungeon>> JsonMixedSODataSource::GetDungeonById(std::string idKey) {
    auto& c = Catalogue();
    if (!UsableId(idKey, "dungeon")) {
        return engine::Task<std::shared_ptr<Dungeon>>::FromResult(std::shared_ptr<Dungeon>());
    }
    // The data source itself is captured by pointer, since DungeonLookup calls back into its
    // getters. It must stay alive until the task has finished.
    return c.Flights.Run<std::shared_ptr<Dungeon>>(
        "GetDungeonById/" + idKey, [this, &c, idKey] { return DungeonLookup(*this, c, idKey); });
}

engine::Task<std::shared_ptr<DungeonRewardDropTable>> JsonMixedSODataSource::GetDungeonDropTableById(
    std::string keyId) {
    auto& c = Catalogue();
    if (!UsableId(keyId, "dungeon reward table")) {
        return engine::Task<std::shared_ptr<DungeonRewardDropTable>>::FromResult(
            std::shared_ptr<DungeonRewardDropTable>());
    }
    // Only the catalogue is captured and not this, because reward tables link to no other record.
    return c.Flights.Run<std::shared_ptr<DungeonRewardDropTable>>(
        "GetDungeonDropTableById/" + keyId, [&c, keyId] { return RewardTableLookup(c, keyId); });
}

// Despite the parameter's name, the id to pass is the dungeon's, as KeyLookup matches it against
// DungeonId.
engine::Task<std::shared_ptr<DungeonKey>> JsonMixedSODataSource::GetDungeonKeyById(std::string idKey) {
    auto& c = Catalogue();
    if (!UsableId(idKey, "dungeon key")) {
        return engine::Task<std::shared_ptr<DungeonKey>>::FromResult(std::shared_ptr<DungeonKey>());
    }
    return c.Flights.Run<std::shared_ptr<DungeonKey>>("GetDungeonKeyById/" + idKey,
                                                      [&c, idKey] { return KeyLookup(c, idKey); });
}

// The whole category list is asked for and then searched, so there is no cache file or cloud node
// per category here. The id does not become part of a path, which is why it is not put through
// UsableId.
engine::Task<std::shared_ptr<NpcCategory>> JsonMixedSODataSource::GetNpcCategoryById(std::string idKey) {
    const auto categories = co_await GetNpcCategories();
    co_return FindById(categories, idKey);
}

// An unknown category and an unknown npc both give null, and a caller cannot tell which of the two
// was not found.
engine::Task<std::shared_ptr<NpcCharacter>> JsonMixedSODataSource::GetNpcByCategoryAndId(
    std::string categoryId, std::string npcId) {
    const auto category = co_await GetNpcCategoryById(categoryId);
    if (!category) {
        co_return nullptr;
    }
    co_return FindById(category->Npcs, npcId);
}

engine::Task<std::shared_ptr<NpcBaseData>> JsonMixedSODataSource::GetNpcBaseDataById(std::string idKey) {
    // The early return saves loading the whole list for a record that has no such link, a case
    // that BaseDataLookup passes in as it comes.
    if (jsonhelper::IsBlank(idKey)) {
        co_return nullptr;
    }
    const auto baseDatas = co_await GetNpcBaseDatas();
    co_return FindById(baseDatas, idKey);
}

// Looks through the full list from GetDropTables. Tables that belong to a reward category are a
// separate set with their own store, and are reached through GetCategoryDropTableById.
engine::Task<std::shared_ptr<DropTable>> JsonMixedSODataSource::GetDropTableById(std::string idKey) {
    if (jsonhelper::IsBlank(idKey)) {
        co_return nullptr;
    }
    const auto tables = co_await GetDropTables();
    co_return FindById(tables, idKey);
}

engine::Task<std::shared_ptr<DropTable>> JsonMixedSODataSource::GetCategoryDropTableById(
    std::string idKey, std::string rewardCat) {
    auto& c = Catalogue();
    // Both strings become parts of the cloud node and the cache path, so both must pass. The check
    // stops at the first one refused, so at most one log line is written.
    if (!UsableId(idKey, "drop table") || !UsableId(rewardCat, "reward category")) {
        return engine::Task<std::shared_ptr<DropTable>>::FromResult(std::shared_ptr<DropTable>());
    }
    // The category is part of the joining key: id "t1" in "gold" and id "t1" in "silver" run as
    // separate lookups, in line with the separate lists they are stored in.
    return c.Flights.Run<std::shared_ptr<DropTable>>(
        "GetCategoryDropTableById/" + rewardCat + "/" + idKey,
        [&c, idKey, rewardCat] { return CategoryTableLookup(c, idKey, rewardCat); });
}

engine::Task<std::shared_ptr<EnhancedDropTable>> JsonMixedSODataSource::GetEnhancedDropTableById(
    std::string idKey) {
    auto& c = Catalogue();
    if (!UsableId(idKey, "enhanced drop table")) {
        return engine::Task<std::shared_ptr<EnhancedDropTable>>::FromResult(
            std::shared_ptr<EnhancedDropTable>());
    }
    return c.Flights.Run<std::shared_ptr<EnhancedDropTable>>(
        "GetEnhancedDropTableById/" + idKey, [&c, idKey] { return EnhancedTableLookup(c, idKey); });
}

engine::Task<std::shared_ptr<EventCollectibleSet>> JsonMixedSODataSource::GetEventCollectibleSetById(
    std::string idKey) {
    auto& c = Catalogue();
    if (!UsableId(idKey, "event collectible set")) {
        return engine::Task<std::shared_ptr<EventCollectibleSet>>::FromResult(
            std::shared_ptr<EventCollectibleSet>());
    }
    // The data source is captured because the lookup has to see its SO_EventCollectibleSets
    // holder, both before and after the wait.
    return c.Flights.Run<std::shared_ptr<EventCollectibleSet>>(
        "GetEventCollectibleSetById/" + idKey,
        [this, &c, idKey] { return CollectibleSetLookup(*this, c, idKey); });
}

// With no id to add, the method name alone is the key, so all overlapping loads of the config are
// joined.
engine::Task<std::shared_ptr<DailyRollConfig>> JsonMixedSODataSource::LoadDailyRollConfig() {
    auto& c = Catalogue();
    return c.Flights.Run<std::shared_ptr<DailyRollConfig>>(
        "LoadDailyRollConfig", [this, &c] { return DailyRollConfigLookup(*this, c); });
}

engine::Task<std::vector<std::shared_ptr<DropLevel>>> JsonMixedSODataSource::GetDailyRollDropLevels() {
    auto& c = Catalogue();
    // The holder is needed right away, since it is both the place the list is filled into and the
    // place it is read from afterwards. As with tilesets, the exception is thrown at the call
    // itself.
    auto* holder = HoldersOf(c).SO_DailyRollDropLevels;
    if (!holder) {
        throw std::runtime_error("The holder SO_DailyRollDropLevels is not bound");
    }
    GameDataSource source;
    source.CachePath = DP::PATH_DAILYROLLDROPLVLS;
    source.FileName = DP::FILE_DAILYROLLDROPLVLS;
    source.Version = &V::DailyRollDropLevels;
    source.CloudNode = {"DailyRoll", "DropLevels"};
    source.KeptReference = false;
    source.ErrorLine = "Error reading daily roll drop levels from firebase.";
    source.WriteOnlyWhenFilled = true;
    // The joined task only fills the holder and returns no value. Each caller then gets its own
    // copy of the list through LevelsAfter. The source is captured by value because the lambda can
    // outlive this function's locals.
    auto fill = c.Flights.Run<void>("GetDailyRollDropLevels", [&c, holder, source] {
        return GetListSet<DropLevelListVariable, DropLevel>(c.Context, *holder, source, {});
    });
    return LevelsAfter(std::move(fill), *holder);
}

engine::Task<std::shared_ptr<DailyRollDropTable>> JsonMixedSODataSource::GetDailyRollDropTableById(
    std::string keyId) {
    auto& c = Catalogue();
    if (!UsableId(keyId, "daily roll table")) {
        return engine::Task<std::shared_ptr<DailyRollDropTable>>::FromResult(
            std::shared_ptr<DailyRollDropTable>());
    }
    return c.Flights.Run<std::shared_ptr<DailyRollDropTable>>(
        "GetDailyRollDropTableById/" + keyId, [&c, keyId] { return DailyRollTableLookup(c, keyId); });
}

// Gives the position of the chosen row counted from 1, so index 1 becomes tier 2. When no level or
// row fits, the answer is also 1, the same as for the first row.
engine::Task<int> JsonMixedSODataSource::GetDailyRollTierByStreak(int streak, int totalRolls) {
    const auto levels = co_await GetDailyRollDropLevels();
    const auto choice = ChooseDailyRollRow(levels, streak, totalRolls);
    co_return choice ? static_cast<int>(choice->Index) + 1 : 1;
}

engine::Task<std::shared_ptr<DailyRollDropTable>> JsonMixedSODataSource::GetDailyRollTableByStreak(
    int streak, int totalRolls) {
    // This local copy of the list keeps the chosen level alive during the wait below, as the
    // choice itself holds only a raw pointer.
    const auto levels = co_await GetDailyRollDropLevels();
    const auto choice = ChooseDailyRollRow(levels, streak, totalRolls);
    if (!choice) {
        co_return nullptr;
    }
    // row refers to an element inside the shared level and is used again after the co_await, so
    // the level's Tables must not be resized in between. The table found is also left in the row,
    // where others who hold the level can see it, and a lookup that finds nothing sets it to null.
    auto& row = choice->Level->Tables[choice->Index];
    row.DropTable = co_await GetDailyRollDropTableById(row.DropTableId);
    co_return row.DropTable;
}

}  // namespace vr
