/*
 * Builds the character part of the scene and the closures that connect it to data and navigation.
 * The tracker is made on an inactive object, gets its fields from the asset registry and its
 * callbacks from here, and goes active last, so its listeners find finished fields. The
 * confirmation dialog shares the tracker's object, while the stat engine has its own and is
 * reached through handles that may come up empty. Aliases must be added before the install, whose
 * binders work with them. The catalogue lookups and the page maker run later, on a registry
 * pointer and a copied binder.
 */
#include "characters/CharactersInstaller.h"

#include "app/navigation/NavigationInstaller.h"
#include "app/ShellModalTemplates.h"
#include "characters/PendingRewardsConfirm.h"
#include "characters/PlayerCharacterTracker.h"
#include "characters/screens/CharacterScreensInstaller.h"
#include "characters/screens/CharacterSummaryScreen.h"
#include "common/Debug.h"
#include "data/gateway/PlayerStateCatalogue.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/render/AudioSource.h"
#include "progression/ResourceInfoVariable.h"
#include "progression/StatsManager.h"
#include "questing/records/QuestDifficulty.h"

#include <utility>

namespace vr {

namespace {

// The name is the key the DebugTimescale asset is found or created under; the other two values are
// copied into that asset on install, over whatever it held.
struct TimescalePreset {
    const char* name;
    DebugTimescales setting;
    float amount;
};

// Row order becomes the order of AvailableTimescales. The fifth row, for instance, sets
// Timescale_SlothSpeed to SlothSpeed with the amount 0.5 and is appended last, after the 10.0 row.
constexpr TimescalePreset kTimescales[] = {
    {"Timescale_Normal", DebugTimescales::Normal, 1.0f},
    {"Timescale_LightSpeed", DebugTimescales::LightSpeed, 2.0f},
    {"Timescale_RidiculousSpeed", DebugTimescales::RidiculousSpeed, 5.0f},
    {"Timescale_LudicrousSpeed", DebugTimescales::LudicrousSpeed, 10.0f},
    {"Timescale_SlothSpeed", DebugTimescales::SlothSpeed, 0.5f},
};

constexpr std::pair<const char*, DebugDifficulty> kDifficulties[] = {
    {"Difficulty_TooEasy", DebugDifficulty::TooEasy}, {"Difficulty_Easy", DebugDifficulty::Easy},
    {"Difficulty_Normal", DebugDifficulty::Normal},   {"Difficulty_Hard", DebugDifficulty::Hard},
    {"Difficulty_Brutal", DebugDifficulty::Brutal},
};

// A new owned item of the catalogue entry of that slot and id, or none.
std::shared_ptr<InstancedItem> DropLootByIdKey(const GearLootTableLootSlotListVariable* gear,
                                               const VersionConfigVariable* version, LootSlot slot,
                                               const std::string& idKey, std::int32_t tier, Rarity rarity,
                                               std::int32_t level) {
    if (!gear) {
        return nullptr;
    }
    std::shared_ptr<GearLootTableItem> base = gear->GetBySlotAndId(slot, idKey);
    if (!base) {
        return nullptr;
    }
    // Stands in when there is no version config or it has no value yet. A named static object lets
    // the reference below bind to either choice without a copy.
    static const GearLevelingConfig kNoLeveling{};
    const GearLevelingConfig& leveling =
        version && version->Value ? version->Value->GearLevelingConfig : kNoLeveling;
    return GearLootTableItem::CopyToNewInstancedItem(base, leveling, slot, tier, rarity, level);
}

}  // namespace

// The part after the dot is the field name that PlayerCharacterTracker::Bind asks for, so renaming
// it there means renaming it here.
void AddCharacterAliases(engine::AssetAliases& aliases) {
    // The settings screens raise the reset and cache clearing under their own names.
    aliases.Add("PlayerCharacterTracker.SE_DebugResetGameEvent", "DebugResetGameEvent");
    aliases.Add("PlayerCharacterTracker.SE_DebugClearCacheGameEvent", "SE_DebugClearCache");
    AddCharacterScreenAliases(aliases);
}

PlayerCharacterTracker& InstallCharacterTracker(engine::Engine& engine, const engine::AssetAliases& aliases,
                                                CharacterTrackerOptions options) {
    engine::AssetRegistry& registry = engine.Assets();
    engine::AssetBinder binder(registry, aliases);
    engine::Node& node = engine.GetScene().CreateRoot("PlayerCharacterTracker");
    // Off while the component is built: the tracker's OnEnable makes its listener table and
    // registers with the events bound at that moment, and an event still null would simply be
    // passed over.
    node.SetActive(false);
    auto& tracker = node.AddComponent<PlayerCharacterTracker>();
    engine::AssetBinder forTracker = binder.ForComponent(tracker.TypeName());
    tracker.Bind(forTracker);
    for (const TimescalePreset& preset : kTimescales) {
        auto& timescale = registry.GetOrCreate<DebugTimescale>(preset.name);
        timescale.TimescaleSetting = preset.setting;
        timescale.TimescaleAmount = preset.amount;
        tracker.AvailableTimescales.push_back(&timescale);
    }
    for (const auto& [name, difficulty] : kDifficulties) {
        auto& entry = registry.GetOrCreate<QuestDifficulty>(name);
        entry.Difficulty = difficulty;
        tracker.AvailableDifficulties.push_back(&entry);
    }
    tracker.GDPRModalPrefab = std::move(options.GDPRModal);
    // The capture runs CharacterTemplates once, now, and keeps a reference to its result; a later
    // call only runs MakeCharacterChooser on those same templates.
    tracker.PostPrestigeModalPrefab = [&templates = CharacterTemplates(engine.GetScene(), binder)] {
        return MakeCharacterChooser(templates);
    };
    TrackerNeighbours& n = tracker.Neighbours;
    n.LoadCoreData = std::move(options.LoadCoreData);
    n.RetryUnfinishedCoreData = std::move(options.RetryUnfinishedCoreData);
    n.ShowMainScreen = std::move(options.ShowMainScreen);
    // The two pointers are copied out of the tracker here, so this must come after Bind. The
    // version's Value is still read at each drop, which lets a config loaded later take effect.
    n.CreateLootByIdKey = [gear = tracker.SO_SlottedGear, version = tracker.SO_VersionConfig](
                              LootSlot slot, const std::string& idKey, std::int32_t tier, Rarity rarity,
                              std::int32_t level) {
        return DropLootByIdKey(gear, version, slot, idKey, tier, rarity, level);
    };
    // Both resources look up the party and the active character through the tracker's own
    // variables, so they follow a change made there. Bind must have filled both pointers before
    // this loop.
    for (ResourceInfoVariable* resource : {tracker.SO_ResourceInfo_Mana, tracker.SO_ResourceInfo_Stanima}) {
        resource->SO_CharacterParty = tracker.SO_CharacterParty;
        resource->SO_ActivePlayerCharacter = tracker.SO_ActivePlayerCharacter;
    }
    tracker.SO_ResourceInfo_Mana->ResourceType = ResourceType::Mana;
    tracker.SO_ResourceInfo_Stanima->ResourceType = ResourceType::Stamina;

    auto& confirm = node.AddComponent<PendingRewardsConfirm>();
    engine::AssetBinder forConfirm = binder.ForComponent(confirm.TypeName());
    confirm.Bind(forConfirm);
    confirm.ConfirmModal = MakeConfirmationModalTemplate(engine.GetScene(), binder);
    // The handle yields null once the component is gone, and the answer is then a finished task
    // with false, so the caller is told that the player did not agree.
    n.ConfirmDiscardPendingRewards = [asker = engine::Handle<PendingRewardsConfirm>(&confirm)] {
        PendingRewardsConfirm* live = asker.Get();
        return live ? live->Ask() : engine::Task<bool>::FromResult(false);
    };

    // The stat engine, on an object of its own.
    engine::Node& statsNode = engine.GetScene().CreateRoot("StatsManager");
    // Same order as for the tracker: off, add, bind, on. It goes active before the tracker does,
    // so the stat callbacks have a bound engine when the tracker's first listeners run.
    statsNode.SetActive(false);
    auto& stats = statsNode.AddComponent<StatsManager>();
    engine::AssetBinder forStats = binder.ForComponent(stats.TypeName());
    stats.Bind(forStats);
    statsNode.SetActive(true);
    const engine::Handle<StatsManager> engineOfStats(&stats);
    n.CalculateStatDataForCharacter = [engineOfStats](BaseStat& stat,
                                                      const std::shared_ptr<PlayerCharacter>& pc) {
        if (StatsManager* live = engineOfStats.Get()) {
            live->CalculateStatDataForCharacter(stat, pc);
        }
    };
    n.UpdateCharacterAttackFactor = [engineOfStats](const std::shared_ptr<PlayerCharacter>& pc) {
        if (StatsManager* live = engineOfStats.Get()) {
            live->UpdateCharacterAttackFactor(pc);
        }
    };
    n.UpdateCharacterDefenseFactor = [engineOfStats](const std::shared_ptr<PlayerCharacter>& pc) {
        if (StatsManager* live = engineOfStats.Get()) {
            live->UpdateCharacterDefenseFactor(pc);
        }
    };
    tracker.Upgrades.UpdateStatBuffFromUpgrades = [engineOfStats](BaseStat& stat) {
        if (StatsManager* live = engineOfStats.Get()) {
            live->UpdateStatBuffFromUpgrades(stat);
        }
    };
    // A raw pointer is enough here: Potions is a member of the tracker, and so is the Neighbours
    // that stores this callback.
    n.ProcessPotions = [potions = &tracker.Potions] { potions->ProcessPotions(); };
    n.ResetCombatStats = [engineOfStats] {
        if (StatsManager* live = engineOfStats.Get()) {
            live->ResetCombatStats();
        }
    };
    auto& prestigeAudio = node.AddChild("PrestigeAudio").AddComponent<render::AudioSource>();
    prestigeAudio.clip = "PrestigeSuccess";
    n.PlayPrestigeSound = [audio = engine::Handle<render::AudioSource>(&prestigeAudio)](float volume) {
        if (render::AudioSource* live = audio.Get()) {
            live->SetVolume(volume);
            live->Play();
        }
    };
    // From here the tracker receives events. A callback assigned after this line could be missed
    // by a handler that has already run.
    node.SetActive(true);
    return tracker;
}

namespace {
// Linear search of a holder's list for the first non-null item with that KeyId; a holder that is
// not in the registry gives null, like an unknown key. The return type is read off the list's
// element type, so one template serves lists of different records. The Find inside decltype is
// never run.
template <class Holder>
auto FindIn(const engine::AssetRegistry& registry, const char* holder, const std::string& key)
    -> std::remove_cvref_t<decltype(registry.Find<Holder>("")->Values()->front())> {
    const Holder* list = registry.Find<Holder>(holder);
    if (!list) {
        return nullptr;
    }
    for (const auto& item : *list->Values()) {
        if (item && item->KeyId == key) {
            return item;
        }
    }
    return nullptr;
}
}  // namespace

PlayerStateCatalogue CharacterCatalogueLookups(const engine::AssetRegistry& registry) {
    PlayerStateCatalogue lookups;
    // The closures copy this pointer, not the registry, so the registry has to outlive the
    // catalogue.
    const engine::AssetRegistry* assets = &registry;
    lookups.CharacterClassById = [assets](const std::string& key) {
        return FindIn<CharacterClassListVariable>(*assets, "SO_CharacterClasses", key);
    };
    lookups.HeroClassById = [assets](const std::string& key) {
        return FindIn<HeroClassListVariable>(*assets, "SO_HeroClasses", key);
    };
    lookups.RaceById = [assets](const std::string& key) {
        return FindIn<RaceListVariable>(*assets, "SO_Races", key);
    };
    lookups.GearBySlotAndId = [assets](LootSlot slot,
                                       const std::string& idKey) -> std::shared_ptr<const GearLootTableItem> {
        const auto* gear = assets->Find<GearLootTableLootSlotListVariable>("SO_SlottedGear");
        return gear ? gear->GetBySlotAndId(slot, idKey) : nullptr;
    };
    // Written out instead of using FindIn because boosts are matched by IdKey, not KeyId.
    lookups.CharacterBoostById = [assets](const std::string& idKey) -> std::shared_ptr<const CharacterBoost> {
        const auto* boosts = assets->Find<CharacterBoostListVariable>("SO_CharacterBoosts");
        if (!boosts) {
            return nullptr;
        }
        for (const auto& boost : *boosts->Values()) {
            if (boost && boost->IdKey == idKey) {
                return boost;
            }
        }
        return nullptr;
    };
    lookups.CurrentVersionConfig = [assets]() -> std::shared_ptr<const VersionConfig> {
        const auto* config = assets->Find<VersionConfigVariable>("SO_VersionConfig");
        return config ? config->Value : nullptr;
    };
    return lookups;
}

void AddCharacterScreenMaker(NavigationBuildOptions& navigation, const engine::AssetBinder& binder) {
    navigation.Makers[SubscreenName::CharacterScreen] = [binder](engine::Node& page) -> SubMatrixScreen& {
        CharacterSummaryScreen& summary = InstallCharacterSummaryScreen(page, binder);
        // The page is switched off while the footer buttons are added, so their components are not
        // enabled half built, then put back as it was: a page that came in inactive stays
        // inactive.
        const bool wasActive = page.activeSelf();
        page.SetActive(false);
        AddCharacterFooterButtons(page, binder);
        page.SetActive(wasActive);
        return summary;
    };
    AddCharacterScreensToNavigation(navigation, binder);
}

}  // namespace vr
