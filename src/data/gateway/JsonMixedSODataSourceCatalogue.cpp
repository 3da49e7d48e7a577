// The game-data getters: each fills its holder from memory, the versioned
// local cache or one cloud read (see GameDataGetter.h). Overlapping calls of
// one getter are joined: the second waits for the first and then finds the
// holder filled.

#include "data/gateway/JsonMixedSODataSource.h"

#include "common/Debug.h"
#include "data/catalogue/DataPathConstants.h"
#include "data/gateway/DropConfigNodeReader.h"
#include "data/gateway/FirebaseAuth.h"
#include "data/gateway/GatewayCatalogue.h"
#include "hunts/records/Hunt.h"

#include <cstdlib>
#include <stdexcept>

namespace vr {

namespace gamedatagetters {

using DP = DataPathConstants;
using V = DataVersionsConfig;

// A list holds shared pointers, so copying a list copies the pointers and not the records. A
// change made to a record through one copy shows in the holder and in the other copies.
template <class T>
using List = std::vector<std::shared_ptr<T>>;

// Turns a pointer to a string member into the setter that writes a child's key into the record.
// With IdFrom(&Race::KeyId), a child keyed "r1" gives a record whose KeyId is "r1", overwriting
// what the parse put there.
template <class T>
IdSetter<T> IdFrom(std::string T::*field) {
    // The member pointer is captured by value, because the setter is stored and called after
    // IdFrom has returned.
    return [field](T& record, const std::string& key) { record.*field = key; };
}

// The version arrives as a pointer to a member of the versions record, not as a number. The number
// is thus looked up when the getter runs, and not when the source is described.
GameDataSource Source(const char* cachePath, const char* fileName, int V::*version,
                      std::vector<std::string> node, bool kept, const char* errorLine = "") {
    GameDataSource source;
    source.CachePath = cachePath;
    source.FileName = fileName;
    source.Version = version;
    source.CloudNode = std::move(node);
    source.KeptReference = kept;
    source.ErrorLine = errorLine;
    return source;
}

// Takes the source by value and hands it back with one flag set, so that a getter can describe its
// source inside a single expression. Getters that need several flags set them on a named local
// instead.
GameDataSource With(GameDataSource source, bool GameDataSource::*flag) {
    source.*flag = true;
    return source;
}

// The getters below are plain functions that build a task, not coroutines. This exception, like
// the one from Need, therefore leaves the getter call itself and not the later co_await.
GameDataHolders& HoldersOf(GatewayCatalogue& catalogue) {
    if (!catalogue.Holders) {
        throw std::runtime_error("The game-data holders are not installed in the gateway");
    }
    return *catalogue.Holders;
}

// Turns a bound holder pointer into a reference and otherwise throws with the holder's name. The
// reference is captured by the running task, so the holder must outlive every task started on it.
template <class Holder>
Holder& Need(Holder* holder, const char* name) {
    if (!holder) {
        throw std::runtime_error(std::string("The holder ") + name + " is not bound");
    }
    return *holder;
}

// Class, then move: each move takes its key and its class's key.
template <class Holder>
void ParseMoves(const cloud::DataSnapshot& node, Holder& holder) {
    // A missing node leaves the holder as it was. A node that exists but has no children goes on
    // to hand over an empty list, which replaces the old one.
    if (!node.Exists()) {
        return;
    }
    // Built aside, so an exception while parsing leaves the holder's present list untouched.
    auto moves = std::make_shared<List<AbilityMove>>();
    for (const auto& cls : node.Children()) {
        for (const auto& child : cls.Children()) {
            auto move = JsonHelper<AbilityMove>::ParseJsonToT(child.RawJson());
            if (!move) {
                continue;
            }
            // Both ids come from the tree and not from the record's JSON. If classes A and B each
            // have a move m1, the result is two records with KeyId m1, told apart only by
            // AssociatedClassId.
            move->KeyId = child.Key();
            move->AssociatedClassId = cls.Key();
            moves->push_back(std::move(move));
        }
    }
    // Replaces the whole list; nothing is merged with what the holder had and duplicates are not
    // looked for.
    holder.SetValues(std::move(moves));
}

// The scalar children of a config node as 32-bit floats; a missing child or
// a text that is no number fails the parse.
float FloatChild(const cloud::DataSnapshot& node, const char* name) {
    const auto child = node.Child(name);
    if (!child.Exists()) {
        throw std::runtime_error(std::string("CombatConfig lacks ") + name);
    }
    const std::string text = child.AsText();
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    // The whole text must be consumed: "1.5" ends at offset 3 of 3 and passes, while "1.5x" ends
    // at 3 of 4 and throws. Empty text needs its own test, since strtof then stops at offset 0,
    // which equals the size.
    if (text.empty() || end != text.c_str() + text.size()) {
        throw std::runtime_error(std::string("CombatConfig ") + name + " is not a number: " + text);
    }
    return value;
}

// The record is built aside and handed over only when the whole node read.
std::shared_ptr<CombatConfig> ParseCombatConfig(const cloud::DataSnapshot& node) {
    auto config = std::make_shared<CombatConfig>();
    for (const auto& child : node.Child("LuckDamageFactor").Child("FactorRanges").Children()) {
        // A range that parses to null is left out without an error, unlike the scalar factors
        // below, where a missing value throws. The ranges are stored by value.
        if (auto range = JsonHelper<DamageFactorRange>::ParseJsonToT(child.RawJson())) {
            config->LuckDamageFactor.factorRanges.push_back(*range);
        }
    }
    // These four factors are required. If one is missing or malformed, FloatChild throws and the
    // half-built record is dropped with the local pointer.
    config->BaseRegenFactor = FloatChild(node, "BaseRegenFactor");
    config->MoveIndexPowerFactor = FloatChild(node, "MoveIndexPowerFactor");
    config->PartyAFLevelFactor = FloatChild(node, "PartyAFLevelFactor");
    config->PartyAFMemberFactor = FloatChild(node, "PartyAFMemberFactor");
    // Optional: most nodes leave it out, and the factor then stays 0.
    if (node.HasChild("PowerRatingFactor")) {
        config->PowerRatingFactor = FloatChild(node, "PowerRatingFactor");
    }
    return config;
}

}  // namespace gamedatagetters

// Gives the one catalogue of this data source, created on first use. The getters must share it,
// since it carries the Flights that join overlapping calls and the context they read through.
GatewayCatalogue& JsonMixedSODataSource::Catalogue() {
    if (!catalogue_) {
        catalogue_ = std::make_shared<GatewayCatalogue>();
    }
    // The signed-in client once there is one; until then the installer's.
    if (cloud::Database* database = GetDatabase()) {
        // Checked again on each call, so a database that appears after the first getter ran is
        // picked up by the next one. A null result leaves the earlier database in place.
        catalogue_->Context.Database = database;
    }
    // Copied only while the context has none, so a version variable already placed in the context
    // wins over this object's own.
    if (!catalogue_->Context.SO_PlayerDataVersion) {
        catalogue_->Context.SO_PlayerDataVersion = SO_PlayerDataVersion;
    }
    return *catalogue_;
}

namespace gamedatagetters {

// Starts or joins the fill of a list holder. The name is the key under which Flights joins calls,
// so each getter must pass one of its own. A getter gives either an id setter for plain keyed
// children or its own parse for a node of another shape; landings give neither.
template <class Holder, class T>
engine::Task<void> Joined(GatewayCatalogue& catalogue, const char* name, Holder& holder,
                          GameDataSource source, IdSetter<T> setId,
                          std::function<void(const cloud::DataSnapshot&, Holder&)> parse = {}) {
    // The source, setter and parse are moved into the closure because they must outlast this call.
    // Without mutable the moves in the body would turn into copies; with it, the closure is good
    // for a single run. Catalogue and holder are captured by reference and must outlive the
    // flight.
    return catalogue.Flights.Run<void>(name, [&catalogue, &holder, source = std::move(source),
                                              setId = std::move(setId), parse = std::move(parse)]() mutable {
        return GetListSet<Holder, T>(catalogue.Context, holder, std::move(source), std::move(setId),
                                     std::move(parse));
    });
}

// The counterpart of Joined for holders of a single record. Here the parse returns the finished
// record instead of writing into the holder, so one that throws has no half-read record to leave
// behind.
template <class Holder, class T>
engine::Task<void> JoinedConfig(GatewayCatalogue& catalogue, const char* name, Holder& holder,
                                GameDataSource source,
                                std::function<std::shared_ptr<T>(const cloud::DataSnapshot&)> parse) {
    // The closure follows the same lifetime rules as the one in Joined: the moved values belong to
    // it, while catalogue and holder are borrowed.
    return catalogue.Flights.Run<void>(
        name, [&catalogue, &holder, source = std::move(source), parse = std::move(parse)]() mutable {
            return GetConfigSet<Holder, T>(catalogue.Context, holder, std::move(source), std::move(parse));
        });
}

// Adapts a fill task to the getters that return their list. The record type is taken from the
// holder's item pointer type, so callers need not name it.
template <class Holder>
engine::Task<List<typename Holder::Item::element_type>> Typed(engine::Task<void> fill, Holder& holder) {
    co_await fill;
    // The caller receives a copy of the list, so adding or removing entries there does not touch
    // the holder. The records themselves stay shared. The holder must have a list by now, as the
    // pointer is not tested.
    co_return *holder.Values();
}

// Every authored drop names its drop by the drop's own id, also one read
// back from the cache (written before that id existed).
void NameAuthoredDrop(QuestingAuthoredDrop& drop, const std::string& = {}) {
    // The key parameter is ignored and is there only so that the function fits IdSetter. Its
    // default value lets NameAuthoredDrops call it with the record alone.
    drop.NameDropByOuterId();
}

// Runs over the whole holder after each fill, also when the fill found the holder already filled.
// The same drop can therefore be named more than once, so naming must stay repeatable.
engine::Task<void> NameAuthoredDrops(engine::Task<void> fill, QuestingAuthoredDropListVariable& holder) {
    co_await fill;
    for (const auto& drop : *holder.Values()) {
        if (drop) {
            NameAuthoredDrop(*drop);
        }
    }
}

// The landings the getter filled take their tilesets: from the holder, else
// fetched by id one after the other. Two tilesets of one id leave the
// landing's choice open, which fails the getter.
engine::Task<void> LinkLandingTilesets(engine::Task<void> fill, JsonMixedSODataSource& gateway,
                                       TowerLandingListVariable& landings, TilesetListVariable* tilesets) {
    // Nothing can be linked before the landings are in the holder, so the fill is awaited first.
    // If it throws, no tileset is looked up.
    co_await fill;
    // Taken once, ahead of the awaits in the loop, so the loop walks one list from start to end.
    const auto list = landings.Values();
    for (const auto& landing : *list) {
        // A landing with a blank tileset id is passed over and keeps whatever Tileset it had.
        if (!landing || jsonhelper::IsBlank(landing->TilesetId)) {
            continue;
        }
        std::shared_ptr<Tileset> found;
        // A null holder is allowed and simply means that the tilesets are fetched by id.
        if (tilesets) {
            for (const auto& tileset : *tilesets->Values()) {
                if (!tileset || tileset->IdKey != landing->TilesetId) {
                    continue;
                }
                // The search goes on after a match in order to notice a second one. With tilesets
                // a, b, a and a landing that asks for a, the first sets found and the third
                // throws. Stopping at the first match would hide the clash.
                if (found) {
                    throw std::runtime_error("More than one tileset " + landing->TilesetId +
                                             " for a tower landing");
                }
                found = tileset;
            }
        }
        if (!found) {
            // Each missing tileset costs its own awaited fetch. Two landings with the same missing
            // id ask twice, as the result is not added to the tileset holder here.
            found = co_await gateway.GetTilesetById(landing->TilesetId);
        }
        landing->Tileset = std::move(found);
    }
}

}  // namespace gamedatagetters

using namespace gamedatagetters;

// Shows the order the getters follow: get the catalogue, check the holder, describe the source,
// then start or join the flight. The checks come first so that no flight starts for an unbound
// holder.
engine::Task<void> JsonMixedSODataSource::GetCharacterClasses() {
    auto& c = Catalogue();
    auto& holder = Need(HoldersOf(c).SO_CharacterClasses, "SO_CharacterClasses");
    auto source = Source(DP::PATH_CHARACTERCLASSES, DP::FILE_CHARACTERCLASSES, &V::CharacterClasses,
                         {"Character", "CharacterClasses"}, false);
    source.AddWithoutPresenceTest = true;
    source.RewriteAfterCacheHit = true;
    source.DistinctAfterCacheRead = true;
    return Joined(c, "GetCharacterClasses", holder, source, IdFrom(&CharacterClass::KeyId));
}

engine::Task<void> JsonMixedSODataSource::GetHeroClasses() {
    auto& c = Catalogue();
    auto& holder = Need(HoldersOf(c).SO_HeroClasses, "SO_HeroClasses");
    auto source = Source(DP::PATH_HEROCLASSES, DP::FILE_HEROCLASSES, &V::HeroClasses,
                         {"Character", "HeroClasses"}, true);
    source.ClearWhenNodeExists = true;
    source.RewriteAfterCacheHit = true;
    return Joined(c, "GetHeroClasses", holder, source, IdFrom(&HeroClass::KeyId));
}

// The template arguments are spelled out because an empty setter says nothing about the record
// type, and a plain function cannot be matched to the std::function parameter by deduction.
// ParseMoves sets both ids itself, so no setter is needed.
engine::Task<void> JsonMixedSODataSource::GetAllHeroClassMoves() {
    auto& c = Catalogue();
    auto& holder = Need(HoldersOf(c).SO_HeroMoves, "SO_HeroMoves");
    return Joined<AbilityMoveListVariable, AbilityMove>(
        c, "GetAllHeroClassMoves", holder,
        Source(DP::PATH_HEROMOVES, DP::FILE_HEROMOVES, &V::HeroMoves, {"Character", "HeroClassMoves"}, true,
               "Error reading hero class moves from firebase."),
        {}, ParseMoves<AbilityMoveListVariable>);
}

engine::Task<void> JsonMixedSODataSource::GetRaces() {
    auto& c = Catalogue();
    auto& holder = Need(HoldersOf(c).SO_Races, "SO_Races");
    return Joined(c, "GetRaces", holder,
                  With(Source(DP::PATH_RACES, DP::FILE_RACES, &V::Races, {"Character", "Races"}, false,
                              "Error reading races from firebase."),
                       &GameDataSource::ClearWhenNodeExists),
                  IdFrom(&Race::KeyId));
}

// Reads the same class-then-move tree as the hero moves and uses the same parse, but has its own
// holder, cache entry and version field.
engine::Task<void> JsonMixedSODataSource::GetAllCharacterClassMoves() {
    auto& c = Catalogue();
    auto& holder = Need(HoldersOf(c).SO_AbilityMoves, "SO_AbilityMoves");
    return Joined<AbilityMoveListVariable, AbilityMove>(
        c, "GetAllCharacterClassMoves", holder,
        Source(DP::PATH_ABILITYMOVES, DP::FILE_ABILITYMOVES, &V::ClassMoves, {"Character", "ClassMoves"},
               true, "Error reading class moves from firebase."),
        {}, ParseMoves<AbilityMoveListVariable>);
}

// The node as a whole is one record here, so ParseWholeNode does the job and no child keys are
// involved.
engine::Task<void> JsonMixedSODataSource::GetVersionConfig() {
    auto& c = Catalogue();
    auto& holder = Need(HoldersOf(c).SO_VersionConfig, "SO_VersionConfig");
    return JoinedConfig<VersionConfigVariable, VersionConfig>(
        c, "GetVersionConfig", holder,
        Source(DP::PATH_VERSIONCONFIG, DP::FILE_VERSIONCONFIG, &V::VersionConfig, {"Config", "VersionConfig"},
               false, "Error reading version {0} config from firebase."),
        ParseWholeNode<VersionConfig>);
}

engine::Task<void> JsonMixedSODataSource::GetForgeConfig() {
    auto& c = Catalogue();
    auto& holder = Need(HoldersOf(c).SO_ForgeConfig, "SO_ForgeConfig");
    return JoinedConfig<ForgeConfigVariable, ForgeConfig>(
        c, "GetForgeConfig", holder,
        Source(DP::PATH_FORGECONFIG, DP::FILE_FORGECONFIG, &V::ForgeConfig, {"Config", "ForgeConfig"}, true,
               "Error reading version {0} config from firebase."),
        ParseWholeNode<ForgeConfig>);
}

// The node is turned into a DropConfig by a reader of its own instead of ParseWholeNode, and that
// reader's result is what goes into the holder.
engine::Task<void> JsonMixedSODataSource::GetDropConfig() {
    auto& c = Catalogue();
    auto& holder = Need(HoldersOf(c).SO_DropConfig, "SO_DropConfig");
    return JoinedConfig<DropConfigVariable, DropConfig>(
        c, "GetDropConfig", holder,
        Source(DP::PATH_DROPCONFIG, DP::FILE_DROPCONFIG, &V::DropConfig, {"Config", "DropConfig"}, false,
               "Error reading version {0} config from firebase."),
        DropConfigNodeReader::Read);
}

// ParseCombatConfig picks the node apart child by child, so a lacking required factor raises an
// error that names it rather than leaving a silent 0 in the record.
engine::Task<void> JsonMixedSODataSource::GetCombatConfig() {
    auto& c = Catalogue();
    auto& holder = Need(HoldersOf(c).SO_CombatConfig, "SO_CombatConfig");
    return JoinedConfig<CombatConfigVariable, CombatConfig>(
        c, "GetCombatConfig", holder,
        Source(DP::PATH_COMBATCONFIG, DP::FILE_COMBATCONFIG, &V::CombatComfig, {"Config", "CombatConfig"},
               false, "Error reading version {0} config from firebase."),
        ParseCombatConfig);
}

// No sorting is done in this getter. A caller that relies on an order has to look to the fill or
// sort the list itself.
engine::Task<void> JsonMixedSODataSource::GetOrderedPotions() {
    auto& c = Catalogue();
    auto& holder = Need(HoldersOf(c).SO_BasePotions, "SO_BasePotions");
    return Joined(c, "GetOrderedPotions", holder,
                  Source(DP::PATH_POTIONS, DP::FILE_POTIONS, &V::Potions, {"Potions", "BasePotions"}, true,
                         "Error reading potions from firebase."),
                  IdFrom(&Potion::IdKey));
}

engine::Task<void> JsonMixedSODataSource::GetOrderedUpgrades() {
    auto& c = Catalogue();
    auto& holder = Need(HoldersOf(c).SO_BaseUpgrades, "SO_BaseUpgrades");
    return Joined(c, "GetOrderedUpgrades", holder,
                  With(Source(DP::PATH_UPGRADES, DP::FILE_UPGRADES, &V::Upgrades,
                              {"Upgrades", "BaseUpgrades"}, true, "Error reading upgrades from firebase."),
                       &GameDataSource::AddWithoutPresenceTest),
                  IdFrom(&Upgrade::IdKey));
}

engine::Task<void> JsonMixedSODataSource::GetDungeonsSimpleInfo() {
    auto& c = Catalogue();
    auto& holder = Need(HoldersOf(c).SO_DungeonSimpleInfo, "SO_DungeonSimpleInfo");
    auto source = Source(DP::PATH_TMP_DUNGEONSIMPLE, DP::FILE_TMP_DUNGEONSIMPLE, &V::Dungeons,
                         {"Dungeon", "TMP_VRCs"}, false, "Error reading dungeon simple info from firebase.");
    // This is the only source here that sets its own root; the others keep the default that
    // GameDataSource starts with.
    source.RootNode = "TmpData";
    return Joined(c, "GetDungeonsSimpleInfo", holder, source, IdFrom(&DungeonSimpleInfo::DungeonIdKey));
}

engine::Task<std::vector<std::shared_ptr<NpcCategory>>> JsonMixedSODataSource::GetNpcCategories() {
    auto& c = Catalogue();
    auto& holder = Need(HoldersOf(c).SO_NpcCategories, "SO_NpcCategories");
    auto parse = [](const cloud::DataSnapshot& node, NpcCategoriesListVariable& into) {
        // Starts from a copy of the held list, so new categories are added to what is there, yet
        // the holder sees nothing until SetValues. The holder must already have a list, as the
        // pointer is not tested.
        auto categories = std::make_shared<List<NpcCategory>>(*into.Values());
        for (const auto& child : node.Children()) {
            std::vector<std::shared_ptr<NpcCharacter>> npcs;
            // The characters are parsed one by one because the id of each is its key in the tree,
            // which the category's own JSON parse would not put into IdKey.
            for (const auto& npcChild : child.Child("Characters").Children()) {
                if (auto npc = JsonHelper<NpcCharacter>::ParseJsonToT(npcChild.RawJson())) {
                    npc->IdKey = npcChild.Key();
                    npcs.push_back(std::move(npc));
                }
            }
            auto category = JsonHelper<NpcCategory>::ParseJsonToT(child.RawJson());
            // A category that parses to null is dropped together with the characters gathered for
            // it.
            if (!category) {
                continue;
            }
            category->IdKey = child.Key();
            // Overwrites any Npcs the category's parse produced. The id and the characters are set
            // before the comparison below, so that finished records are compared.
            category->Npcs = std::move(npcs);
            if (!ContainsEqual(*categories, category)) {
                categories->push_back(std::move(category));
            }
        }
        into.SetValues(std::move(categories));
    };
    // Joined fills the holder, then Typed copies its list out for the caller. Both must be given
    // the same holder, or the caller would receive a list that this fill did not touch.
    return Typed(
        Joined<NpcCategoriesListVariable, NpcCategory>(
            c, "GetNpcCategories", holder,
            With(Source(DP::PATH_NPCCATS, DP::FILE_NPCCATS, &V::NPCCategories, {"Npc", "NpcCategories"},
                        false, "Error reading npc categories from firebase."),
                 &GameDataSource::WriteOnlyWhenFilled),
            {}, parse),
        holder);
}

// Branches are plain keyed children, so IdFrom is enough; the source is a named local because it
// carries two flags.
engine::Task<std::vector<std::shared_ptr<QuestBranch>>> JsonMixedSODataSource::GetQuestBranches() {
    auto& c = Catalogue();
    auto& holder = Need(HoldersOf(c).SO_QuestBranches, "SO_QuestBranches");
    auto source = Source(DP::PATH_QUESTBRANCHES, DP::FILE_QUESTBRANCHES, &V::QuestBranches,
                         {"Questing", "QuestBranches"}, false, "Error reading quest branches from firebase.");
    source.WriteOnlyWhenFilled = true;
    source.DistinctAfterCacheRead = true;
    return Typed(Joined(c, "GetQuestBranches", holder, source, IdFrom(&QuestBranch::IdKey)), holder);
}

engine::Task<std::vector<std::shared_ptr<QuestingAuthoredDrop>>>
JsonMixedSODataSource::GetQuestingAuthoredDrops() {
    auto& c = Catalogue();
    auto& holder = Need(HoldersOf(c).SO_QuestingAuthoredDrops, "SO_QuestingAuthoredDrops");
    // Three layers run from the inside out: Joined fills the holder, NameAuthoredDrops names the
    // drops, and Typed returns the list. The middle layer is needed because the id setter alone
    // would not reach records that came from the cache.
    return Typed(NameAuthoredDrops(Joined<QuestingAuthoredDropListVariable, QuestingAuthoredDrop>(
                                       c, "GetQuestingAuthoredDrops", holder,
                                       With(Source(DP::PATH_QUESTAUTHOREDDROPS, DP::FILE_QUESTAUTHOREDDROPS,
                                                   &V::QuestingAuthoredDrops, {"Questing", "AuthoredDrops"},
                                                   true, "Error reading authored drops from firebase."),
                                            &GameDataSource::WriteOnlyWhenFilled),
                                       IdSetter<QuestingAuthoredDrop>(&NameAuthoredDrop)),
                                   holder),
                 holder);
}

engine::Task<std::vector<std::shared_ptr<NpcBaseData>>> JsonMixedSODataSource::GetNpcBaseDatas() {
    auto& c = Catalogue();
    auto& holder = Need(HoldersOf(c).SO_NpcBaseDatas, "SO_NpcBaseDatas");
    return Typed(
        Joined(c, "GetNpcBaseDatas", holder,
               With(Source(DP::PATH_NPCBASEDATA, DP::FILE_NPCBASEDATA, &V::NPCBaseData,
                           {"Npc", "NpcBaseData"}, true, "Error reading npc base datas from firebase."),
                    &GameDataSource::WriteOnlyWhenFilled),
               IdFrom(&NpcBaseData::IdKey)),
        holder);
}

engine::Task<std::vector<std::shared_ptr<DropTable>>> JsonMixedSODataSource::GetDropTables() {
    auto& c = Catalogue();
    auto& holder = Need(HoldersOf(c).SO_DropTables, "SO_DropTables");
    return Typed(
        Joined(c, "GetDropTables", holder,
               With(Source(DP::PATH_DROPTABLES, DP::FILE_DROPTABLES, &V::DropTables,
                           {"Rewards", "DropTables"}, true, "Error reading drop tables from firebase."),
                    &GameDataSource::WriteOnlyWhenFilled),
               IdFrom(&DropTable::IdKey)),
        holder);
}

engine::Task<void> JsonMixedSODataSource::GetMilestones() {
    auto& c = Catalogue();
    auto& holder = Need(HoldersOf(c).SO_BaseMilestones, "SO_BaseMilestones");
    return Joined(c, "GetMilestones", holder,
                  Source(DP::PATH_MILESTONES, DP::FILE_MILESTONES, &V::HuntMilestones,
                         {"TheHunt", "Milestones"}, true, "Error GetMilestones from firebase."),
                  IdFrom(&Milestone::KeyId));
}

engine::Task<void> JsonMixedSODataSource::GetCollectibles() {
    auto& c = Catalogue();
    auto& holder = Need(HoldersOf(c).SO_AvailableCollectibles, "SO_AvailableCollectibles");
    return Joined(c, "GetCollectibles", holder,
                  Source(DP::PATH_COLLECTIBLES, DP::FILE_COLLECTIBLES, &V::HuntCollectibles,
                         {"TheHunt", "Collectibles"}, false, "Error reading collectibles from firebase."),
                  IdFrom(&Collectible::keyId));
}

engine::Task<void> JsonMixedSODataSource::GetMotivationCollectibles() {
    auto& c = Catalogue();
    auto& holder = Need(HoldersOf(c).SO_MotivationCollectibles, "SO_MotivationCollectibles");
    return Joined(
        c, "GetMotivationCollectibles", holder,
        Source(DP::PATH_MOTVCOLLECTIBLES, DP::FILE_MOTVCOLLECTIBLES, &V::MotivationCollectibles,
               {"TheHunt", "MotivationCollectibles"}, false, "Error reading collectibles from firebase."),
        IdFrom(&MotivationCollectible::keyId));
}

engine::Task<void> JsonMixedSODataSource::GetCollectibleSets() {
    auto& c = Catalogue();
    auto& holder = Need(HoldersOf(c).SO_CollectibleSets, "SO_CollectibleSets");
    return Joined(c, "GetCollectibleSets", holder,
                  Source(DP::PATH_COLLECTIBLESETS, DP::FILE_COLLECTIBLESETS, &V::HuntCollectibleSets,
                         {"TheHunt", "CollectibleSets"}, true, "Error reading collectibles from firebase."),
                  IdFrom(&CollectibleSet::KeyId));
}

// Hunts do not go through Joined because their cache is a folder with one file per hunt, not one
// file for the list. The steps are the usual ones: memory, cache, cloud, then save.
engine::Task<void> JsonMixedSODataSource::GetHunts() {
    auto& c = Catalogue();
    auto& holder = Need(HoldersOf(c).SO_Hunts, "SO_Hunts");
    // The outer lambda is not a coroutine; it calls an inner one that captures nothing and takes
    // the references as parameters. Parameters live in the coroutine frame, while captures live in
    // the closure, which may be gone when the coroutine resumes after the cloud read.
    return c.Flights.Run<void>("GetHunts", [&c, &holder]() -> engine::Task<void> {
        return [](GatewayCatalogue& c, HuntListVariable& holder) -> engine::Task<void> {
            // Tested inside the flight, so a call that waited for an earlier one stops here
            // instead of loading again.
            if (HolderFilled(holder)) {
                co_return;
            }
            // Both versions are read once, before the await, so the load and the later save use
            // the same folder version even if the versions change during the cloud read.
            const std::string dataVersion = c.Context.DataVersion();
            const int setVersion = c.Context.Versions()->Hunts;
            // The loaded list is installed even when it is empty. The code below relies on that,
            // as it dereferences the holder's list and appends to it.
            holder.SetValues(
                std::make_shared<List<Hunt>>(DataHelpers<Hunt>::LoadFirebaseListDataFromLocalStorageFolder(
                    dataVersion, DP::PATH_HUNTS, setVersion)));
            // Hunts found in the cache end the getter here, with neither a cloud read nor a
            // rewrite of the files.
            if (HolderFilled(holder)) {
                co_return;
            }
            // The file name is left empty because each hunt's file is named by its id. The source
            // serves only to locate the cloud node and to carry the error text.
            GameDataSource source = Source(DP::PATH_HUNTS, "", &V::Hunts, {"TheHunt", "Hunts"}, false,
                                           "Error reading hunts from firebase.");
            const auto node =
                co_await c.Context.Read(c.Context.NodeOf(source, dataVersion), source.ErrorLine);
            // Without a node nothing is added, and the save loop simply runs over whatever the
            // holder has.
            if (node) {
                // This is the holder's own list, so each push_back shows at once and no SetValues
                // follows. No await may be put into this loop without thinking of readers that
                // would see a partial list.
                auto& values = *holder.Values();
                for (const auto& child : node->Children()) {
                    auto hunt = ParseChild<Hunt>(child, IdFrom(&Hunt::KeyId));
                    if (hunt && !ContainsEqual(values, hunt)) {
                        values.push_back(std::move(hunt));
                    }
                }
            }
            for (const auto& hunt : *holder.Values()) {
                // The id names the cached file: one that could leave the folder stays in memory only.
                if (!IsFileSafeId(hunt->KeyId)) {
                    Debug::LogWarningFormat("Hunt {0} is not cached: its id cannot name a file", hunt->KeyId);
                    continue;
                }
                // A hunt with id h1 is written as h1.json in the hunts folder, under the versions
                // read at the start.
                DataHelpers<Hunt>::SaveDataToLocalStorage(hunt, dataVersion, DP::PATH_HUNTS, setVersion,
                                                          hunt->KeyId + ".json");
            }
        }(c, holder);
    });
}

engine::Task<void> JsonMixedSODataSource::GetRewardMilestones() {
    auto& c = Catalogue();
    auto& holder = Need(HoldersOf(c).SO_RewardMilestones, "SO_RewardMilestones");
    return Joined(
        c, "GetRewardMilestones", holder,
        Source(DP::PATH_REWARDMILESTONES, DP::FILE_REWARDMILESTONES, &V::RewardMilestones,
               {"RewardMilestones", "Milestones"}, false, "Error reading reward milestones from firebase."),
        IdFrom(&RewardMilestone::KeyId));
}

// Fills the holder that GetTowerLandings searches. Loading the tilesets before the landings spares
// a separate fetch for each landing whose tileset is found there.
engine::Task<void> JsonMixedSODataSource::GetTilesets() {
    auto& c = Catalogue();
    auto& holder = Need(HoldersOf(c).SO_Tilesets, "SO_Tilesets");
    return Joined(c, "GetTilesets", holder,
                  Source(DP::PATH_TILESETS, DP::FILE_TILESETS, &V::Tilesets, {"Combat", "Tilesets"}, true,
                         "Error reading tilesets from firebase."),
                  IdFrom(&Tileset::IdKey));
}

engine::Task<void> JsonMixedSODataSource::GetAllPartyMoves() {
    auto& c = Catalogue();
    auto& holder = Need(HoldersOf(c).SO_PartyMoves, "SO_PartyMoves");
    return Joined(c, "GetAllPartyMoves", holder,
                  Source(DP::PATH_PARTYMOVES, DP::FILE_PARTYMOVES, &V::PartyMoves, {"Dungeon", "PartyMoves"},
                         false, "Error reading party moves from firebase."),
                  IdFrom(&PartyMove::IdKey));
}

engine::Task<void> JsonMixedSODataSource::GetSpecialPowers() {
    auto& c = Catalogue();
    auto& holder = Need(HoldersOf(c).SO_SpecialPowers, "SO_SpecialPowers");
    return Joined(
        c, "GetSpecialPowers", holder,
        Source(DP::PATH_SPECIALS, DP::FILE_SPECIALS, &V::SpecialPowers, {"Character", "SpecialPowers"}, false,
               "Error reading special powers from firebase."),
        IdFrom(&SpecialPower::IdKey));
}

engine::Task<void> JsonMixedSODataSource::GetTowerDropTables() {
    auto& c = Catalogue();
    auto& holder = Need(HoldersOf(c).SO_TowerDropTables, "SO_TowerDropTables");
    return Joined(
        c, "GetTowerDropTables", holder,
        Source(DP::PATH_TOWERDROPTABLES, DP::FILE_TOWERDROPTABLES, &V::TowerDropTables,
               {"Tpwer", "TpwerDropTables"}, false, "Error reading tower drop tables from firebase."),
        IdFrom(&TowerDropTable::IdKey));
}

engine::Task<void> JsonMixedSODataSource::GetTributeTables() {
    auto& c = Catalogue();
    auto& holder = Need(HoldersOf(c).SO_TributeTables, "SO_TributeTables");
    auto parse = [](const cloud::DataSnapshot& node, TributeTableListVariable& into) {
        // Refers to the holder's own list, so tables are appended to it directly. The holder must
        // have a list before the parse runs.
        auto& values = *into.Values();
        int counter = 0;
        for (const auto& child : node.Children()) {
            auto table = JsonHelper<TowerDropTable>::ParseJsonToT(child.RawJson());
            if (!table) {
                continue;
            }
            // The id is made from a running number and not from the child's key. If the children
            // are x, an unparsable y, and z, then x becomes TT0 and z becomes TT1. Ids thus depend
            // on the order of the children, and a table skipped as a duplicate still uses up its
            // number.
            table->IdKey = "TT" + std::to_string(counter++);
            if (!ContainsEqual(values, table)) {
                values.push_back(std::move(table));
            }
        }
    };
    // Tribute tables reuse the TowerDropTable record but have a holder type of their own. The
    // setter is empty because the parse assigns the ids.
    return Joined<TributeTableListVariable, TowerDropTable>(
        c, "GetTributeTables", holder,
        Source(DP::PATH_TRIBUTETABLES, DP::FILE_TRIBUTETABLES, &V::TributeTables,
               {"Tpwer", "Tribute", "TributeTables"}, true, "Error reading tribute tables from firebase."),
        {}, parse);
}

engine::Task<void> JsonMixedSODataSource::GetTowerLandings() {
    auto& c = Catalogue();
    auto& holder = Need(HoldersOf(c).SO_TowerLandings, "SO_TowerLandings");
    // Landings already held were linked by the call that brought them.
    const bool held = HolderFilled(holder);
    // Whether landings were held had to be asked before this line, since the fill itself changes
    // the answer. The empty setter means that no field of a landing takes the child's key.
    auto fill = Joined<TowerLandingListVariable, TowerLanding>(
        c, "GetTowerLandings", holder,
        With(Source(DP::PATH_TOWERLANDINGS, DP::FILE_TOWERLANDINGS, &V::TowerLandings,
                    {"Tpwer", "TowerLandings", "Landings"}, true,
                    "Error reading tower landings from firebase."),
             &GameDataSource::AddWithoutPresenceTest),
        {});
    if (held) {
        return fill;
    }
    // The tileset holder is passed without Need, because linking also works without one. The new
    // task refers to this data source and to both holders, so they must outlive it.
    return LinkLandingTilesets(std::move(fill), *this, holder, HoldersOf(c).SO_Tilesets);
}

engine::Task<void> JsonMixedSODataSource::GetAllTowerTreasure() {
    auto& c = Catalogue();
    auto& holder = Need(HoldersOf(c).SO_TowerTreasures, "SO_TowerTreasures");
    return Joined(
        c, "GetAllTowerTreasure", holder,
        With(Source(DP::PATH_TOWERTREASURE, DP::FILE_TOWERTREASURE, &V::TowerTreasure,
                    {"Tpwer", "TowerTreasureSet"}, true, "Error reading tower treasure from firebase."),
             &GameDataSource::WriteOnlyWhenFilled),
        IdFrom(&TowerTreasure::KeyId));
}

engine::Task<void> JsonMixedSODataSource::GetAllAdPermBenefit() {
    auto& c = Catalogue();
    auto& holder = Need(HoldersOf(c).SO_AdPermBenefits, "SO_AdPermBenefits");
    return Joined(c, "GetAllAdPermBenefit", holder,
                  Source(DP::PATH_ADPERMBENEFIT, DP::FILE_ADPERMBENEFIT, &V::AdPermBenefit,
                         {"Rewards", "Ads", "AdRewards"}, true, "Error reading ad benefits from firebase."),
                  IdFrom(&AdPermBenefit::IdKey));
}

engine::Task<void> JsonMixedSODataSource::GetAllVrcMessages() {
    auto& c = Catalogue();
    auto& holder = Need(HoldersOf(c).SO_VrcMessages, "SO_VrcMessages");
    return Joined(c, "GetAllVrcMessages", holder,
                  With(Source(DP::PATH_VRCMESSAGES, DP::FILE_VRCMESSAGES, &V::VrcMessages,
                              {"Messaging", "VrcMessages2"}, true, "Error reading messages from firebase."),
                       &GameDataSource::WriteOnlyWhenFilled),
                  IdFrom(&VrcMessage2::IdKey));
}

engine::Task<void> JsonMixedSODataSource::GetAllDungeonalities() {
    auto& c = Catalogue();
    auto& holder = Need(HoldersOf(c).SO_Dungeonalities, "SO_Dungeonalities");
    return Joined(
        c, "GetAllDungeonalities", holder,
        With(Source(DP::PATH_DUNGEONALITIES, DP::FILE_DUNGEONALITIES, &V::Dungeonalities,
                    {"Dungeon", "Dungeonalities"}, true, "Error reading dungeonalities from firebase."),
             &GameDataSource::DistinctAfterCacheRead),
        IdFrom(&Dungeonality::IdKey));
}

engine::Task<void> JsonMixedSODataSource::GetSlottedGear() {
    auto& c = Catalogue();
    auto& holder = Need(HoldersOf(c).SO_SlottedGear, "SO_SlottedGear");
    // A slot key that names no loot slot fails the getter; the holder keeps
    // what it had, since the new list is handed over only at the end.
    auto parse = [](const cloud::DataSnapshot& node, GearLootTableLootSlotListVariable& into) {
        // With no node the holder keeps its present list.
        if (!node.Exists()) {
            return;
        }
        auto slots = std::make_shared<List<GearLootTableLootSlot>>();
        for (const auto& child : node.Children()) {
            auto slot = std::make_shared<GearLootTableLootSlot>();
            // The slot comes from the child's key, which must be one of the names in
            // LootSlotNames. One unknown key abandons the entire parse, including slots already
            // read.
            const auto parsed = EnumFromName(LootSlotNames, child.Key());
            if (!parsed) {
                throw std::runtime_error("Gear slot key '" + child.Key() + "' names no loot slot");
            }
            slot->Slot = *parsed;
            for (const auto& itemChild : child.Children()) {
                // Items sit directly under the slot, next to the slot's own fields. These two keys
                // are such fields and would otherwise be parsed as items.
                if (itemChild.Key() == "Slot" || itemChild.Key() == "items") {
                    continue;
                }
                if (auto item = JsonHelper<GearLootTableItem>::ParseJsonToT(itemChild.RawJson())) {
                    item->IdKey = itemChild.Key();
                    // Copied from the enclosing slot, so an item agrees with the place where it
                    // was found, whatever its own JSON says.
                    item->Slot = slot->Slot;
                    slot->items.push_back(std::move(item));
                }
            }
            // A slot without items is still added. Only a node that yields no slots at all is kept
            // from replacing the holder's list, by the test below.
            slots->push_back(std::move(slot));
        }
        if (!slots->empty()) {
            into.SetValues(std::move(slots));
        }
    };
    return Joined<GearLootTableLootSlotListVariable, GearLootTableLootSlot>(
        c, "GetSlottedGear", holder,
        Source(DP::PATH_GEAR, DP::FILE_GEAR, &V::SlotGear, {"Gear", "SlotGear"}, true,
               "Error reading Gear from firebase."),
        {}, parse);
}

engine::Task<void> JsonMixedSODataSource::GetDungeonSets() {
    auto& c = Catalogue();
    auto& holder = Need(HoldersOf(c).SO_DungeonSets, "SO_DungeonSets");
    // The record type is named in IdFrom because a pointer to an inherited member has the base
    // class's type in C++. Deduction would then give the base, and the setter would not fit
    // DungeonSet.
    return Joined(c, "GetDungeonSets", holder,
                  With(Source(DP::PATH_DUNGEONSETS, DP::FILE_DUNGEONSETS, &V::DungeonSets,
                              {"Dungeon", "DungeonSets"}, true, "Error reading dungeonSets from firebase."),
                       &GameDataSource::DistinctAfterCacheRead),
                  IdFrom<DungeonSet>(&DungeonSet::idKey));
}

engine::Task<void> JsonMixedSODataSource::GetDungeonChains() {
    auto& c = Catalogue();
    auto& holder = Need(HoldersOf(c).SO_DungeonChains, "SO_DungeonChains");
    // IdFrom names DungeonChain explicitly for the same reason as in GetDungeonSets.
    return Joined(
        c, "GetDungeonChains", holder,
        With(Source(DP::PATH_DUNGEONCHAINS, DP::FILE_DUNGEONCHAINS, &V::DungeonChains,
                    {"Dungeon", "DungeonChains"}, true, "Error reading dungeonChains from firebase."),
             &GameDataSource::DistinctAfterCacheRead),
        IdFrom<DungeonChain>(&DungeonChain::idKey));
}

engine::Task<void> JsonMixedSODataSource::GetDailyAchievements() {
    auto& c = Catalogue();
    auto& holder = Need(HoldersOf(c).SO_DailyAchievements, "SO_DailyAchievements");
    return Joined(
        c, "GetDailyAchievements", holder,
        With(Source(DP::PATH_DAILYACHIEVEMENTS, DP::FILE_DAILYACHIEVEMENTS, &V::DailyAchievements,
                    {"Achievements", "Dailies"}, true, "Error reading daily achievements from firebase."),
             &GameDataSource::DistinctAfterCacheRead),
        IdFrom(&DailyAchievement::IdKey));
}

// Global achievements and dailies are sibling nodes with separate holders and version fields. A
// further getter of this shape likewise needs its own holder, cache constants, version field and
// flight name.
engine::Task<void> JsonMixedSODataSource::GetAchievements() {
    auto& c = Catalogue();
    auto& holder = Need(HoldersOf(c).SO_Achievements, "SO_Achievements");
    return Joined(c, "GetAchievements", holder,
                  With(Source(DP::PATH_ACHIEVEMENTS, DP::FILE_ACHIEVEMENTS, &V::Achievements,
                              {"Achievements", "Global"}, true, "Error reading achievements from firebase."),
                       &GameDataSource::DistinctAfterCacheRead),
                  IdFrom(&Achievement::IdKey));
}

engine::Task<void> JsonMixedSODataSource::GetHistoryMetrics() {
    auto& c = Catalogue();
    auto& holder = Need(HoldersOf(c).SO_HistoryMetrics, "SO_HistoryMetrics");
    return Joined(c, "GetHistoryMetrics", holder,
                  With(Source(DP::PATH_HISTORYMETRICS, DP::FILE_HISTORYMETRICS, &V::HistoryMetrics,
                              {"History", "Metrics"}, true, "Error reading history metrics from firebase."),
                       &GameDataSource::DistinctAfterCacheRead),
                  IdFrom(&HistoryMetric::IdKey));
}

engine::Task<void> JsonMixedSODataSource::GetCharacterBoosts() {
    auto& c = Catalogue();
    auto& holder = Need(HoldersOf(c).SO_CharacterBoosts, "SO_CharacterBoosts");
    // Both template arguments are deduced: the holder type from the holder and the record type
    // from the member pointer given to IdFrom. This works as long as IdKey is declared in
    // CharacterBoost itself; moved to a base class, it would need the explicit form used for
    // dungeon sets.
    return Joined(c, "GetCharacterBoosts", holder,
                  With(Source(DP::PATH_CHARACTERBOOSTS, DP::FILE_CHARACTERBOOSTS, &V::CharacterBoosts,
                              {"Boosts", "Character"}, true, "Error reading character boosts from firebase."),
                       &GameDataSource::DistinctAfterCacheRead),
                  IdFrom(&CharacterBoost::IdKey));
}

}  // namespace vr
