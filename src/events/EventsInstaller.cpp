/*
 * Creates the event jobs as scene roots and fills their callback slots with closures, so the jobs
 * call each other without knowing who installed them. InstallEvents comes first, because
 * ConnectEvents works on the references it returns. The closures between jobs hold engine handles
 * and resolve them on each call; a job that is gone yields false, 0, null or no action.
 * AddEventDungeonCombat only queues a step. Once navigation is built, that step puts the combat
 * screen on the events page and looks the run driver up by its root's name whenever it is needed.
 */
#include "events/EventsInstaller.h"

#include "app/navigation/NavigationInstaller.h"
#include "app/navigation/SubMatrixScreen.h"
#include "buffs/records/InstancedPotion.h"
#include "characters/PlayerCharacterTracker.h"
#include "combat/CombatEngine.h"
#include "combat/DungeonCombatPolicy.h"
#include "combat/screens/DungeonFightView.h"
#include "combat/screens/EventDungeonCombatScreen.h"
#include "dungeons/DungeonManager.h"
#include "dungeons/screens/CurrentDungeonRewards.h"
#include "events/CurrentEventDungeonRewards.h"
#include "events/EventClaimCollection.h"
#include "events/EventCollectibles.h"
#include "events/EventDungeonRunDriver.h"
#include "events/EventDungeonRuns.h"
#include "events/EventKeys.h"
#include "events/EventManager.h"
#include "events/modals/EventDungeonModals.h"
#include "events/records/PlayerEvent.h"
#include "loot/RewardsManager.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"

namespace vr {

namespace {

// Each job on a root of its own, named as the component is.
template <class T>
T& InstallJob(engine::Engine& engine, const engine::AssetBinder& binder) {
    engine::Node& node = engine.GetScene().CreateRoot("");
    // The node stays inactive until Bind has filled the component's fields, so activation finds
    // its assets in place. Activating earlier would enable a component whose event pointers are
    // still unset.
    node.SetActive(false);
    auto& job = node.AddComponent<T>();
    // The type name is known only once the component exists, which is why the root starts unnamed.
    // FindDriver depends on this name to find the run driver.
    node.SetName(job.TypeName());
    engine::AssetBinder own = binder.ForComponent(job.TypeName());
    job.Bind(own);
    node.SetActive(true);
    return job;
}

}  // namespace

EventsInstalled InstallEvents(engine::Engine& engine, const engine::AssetBinder& binder) {
    // Braces evaluate their elements from left to right, so the jobs are created in this order. It
    // must also match the member order of EventsInstalled, whose references point at the
    // components in the scene and own nothing.
    EventsInstalled events{InstallJob<EventManager>(engine, binder), InstallJob<EventKeys>(engine, binder),
                           InstallJob<EventCollectibles>(engine, binder),
                           InstallJob<EventClaimCollection>(engine, binder), InstallJob<EventDungeonRuns>(engine, binder)};
    // The driver is not part of the returned struct; FindDriver fetches it from the scene later.
    InstallJob<EventDungeonRunDriver>(engine, binder);

    const engine::Handle<EventKeys> keys(&events.Keys);
    const engine::Handle<EventCollectibles> collectibles(&events.Collectibles);
    const engine::Handle<EventDungeonRuns> runs(&events.Runs);
    const engine::Handle<EventManager> manager(&events.Manager);
    // A reference, so the assignments below land in the installed manager and not in a copy.
    EventStatusNeighbours& neighbours = events.Manager.Neighbours;
    // Captures of a coroutine lambda live in the closure object, not in the coroutine's frame. The
    // handle is therefore read before the first co_await, and the awaited call goes through the
    // local pointer. Keep that order in the other coroutine closures too.
    neighbours.WriteKeyBalance = [keys](std::int64_t awardedAt, bool updateAwarded) -> engine::Task<bool> {
        EventKeys* live = keys.Get();
        co_return live ? co_await live->WriteKeyBalance(awardedAt, updateAwarded) : false;
    };
    neighbours.AwardPendingKeys = [keys]() -> engine::Task<std::int32_t> {
        EventKeys* live = keys.Get();
        co_return live ? co_await live->AwardPendingKeys() : 0;
    };
    neighbours.LoadCollectibles = [collectibles] {
        if (EventCollectibles* live = collectibles.Get()) {
            live->LoadPlayerEventCollectibles();
        }
    };
    neighbours.WriteChangedRuns = [runs]() -> engine::Task<void> {
        if (EventDungeonRuns* live = runs.Get()) {
            co_await live->WriteDirtyRecords();
        }
    };
    neighbours.FollowStatus = [runs]() -> engine::Task<void> {
        if (EventDungeonRuns* live = runs.Get()) {
            co_await live->FollowStatus();
        }
    };
    neighbours.EndRun = [runs] {
        if (EventDungeonRuns* live = runs.Get()) {
            live->EndRun();
        }
    };
    // The link back from the runs to the manager. With handles on both sides, neither job keeps
    // the other alive.
    events.Runs.JoinCurrentEvent = [manager]() -> engine::Task<bool> {
        EventManager* live = manager.Get();
        co_return live ? co_await live->JoinCurrentEvent() : false;
    };
    return events;
}

void ConnectEvents(const EventsInstalled& events, PlayerCharacterTracker& tracker, RewardsManager& rewards) {
    const engine::Handle<EventManager> manager(&events.Manager);
    tracker.Neighbours.LoadEventData = [manager]() -> engine::Task<void> {
        if (EventManager* live = manager.Get()) {
            co_await live->LoadAll();
        }
    };
    // One closure is copied into both slots below, so a collectible ends in the same
    // ProcessCollectibleReward call whether the rewards manager or the tracker's redemption hands
    // it over.
    const auto collect = [collectibles = engine::Handle<EventCollectibles>(&events.Collectibles)](
                             std::shared_ptr<EventCollectibleReward> reward, std::int32_t quantity) -> engine::Task<void> {
        if (EventCollectibles* live = collectibles.Get()) {
            co_await live->ProcessCollectibleReward(std::move(reward), quantity);
        }
    };
    rewards.Neighbours.ProcessEventCollectibleReward = collect;
    tracker.Redemption.Neighbours.ProcessEventCollectibleReward = collect;
}

void ConnectEventDungeonRuns(EventDungeonRuns& runs, DungeonManager& dungeons) {
    // Slot and roll are taken by value, so the coroutine's frame owns them across suspension and
    // can move them on. References could dangle once the caller has gone on.
    runs.RollDungeonReward = [manager = engine::Handle<DungeonManager>(&dungeons)](
                                 DungeonReward slot, EventRewardRoll roll)
        -> engine::Task<std::shared_ptr<RewardHistoryItem>> {
        DungeonManager* live = manager.Get();
        if (!live) {
            // Without a dungeon manager the roll yields a null history item, so whoever awaits it
            // has to allow for null.
            co_return nullptr;
        }
        co_return co_await live->ProcessEventDungeonReward(std::move(slot), std::move(roll));
    };
}

// The left side of a pair is the component and the field name its Bind asks for, the right side
// the asset that answers. The driver's SE_DropRequestGameEvent, for example, resolves to
// SO_DropRequestGameEvent.
void AddEventRunAliases(engine::AssetAliases& aliases) {
    AddEventDungeonModalAliases(aliases);
    // An elite's drop goes to the tracker's generic drop request, as the dungeon run's does.
    aliases.Add("EventDungeonRunDriver.SE_DropRequestGameEvent", "SO_DropRequestGameEvent");
    // The footer panel counts the potions as the dungeon's panel does.
    aliases.Add("CurrentEventDungeonInfo.SO_ActivePotions", "SO_Potions");
    aliases.Add("CurrentEventDungeonInfo.SE_InstancedPotionListUpdated", "SE_InstancedPotionsUpdated");
}

namespace {

// Gives null as long as no such root stands in the scene, so callers test the result each time
// instead of keeping it.
EventDungeonRunDriver* FindDriver(engine::Engine& engine) {
    engine::Node* root = engine.GetScene().FindRoot("EventDungeonRunDriver");
    return root ? root->GetComponent<EventDungeonRunDriver>() : nullptr;
}

}  // namespace

void AddEventDungeonCombat(NavigationBuildOptions& navigation, const engine::AssetBinder& binder,
                           std::shared_ptr<const RewardDetailModals> detailModals,
                           std::function<IModalView*(const std::shared_ptr<InstancedPotion>&)> buyPotionModal,
                           std::shared_ptr<std::function<void(const std::shared_ptr<PlayerEventDungeon>&)>>
                               openPendingRewards) {
    // The step runs after this function has returned, so everything it needs is captured by value.
    navigation.AfterBuild.push_back([binder, detailModals, buyPotionModal, openPendingRewards](MainNavigation& built) {
        const auto at = built.Screens.find(SubscreenName::EventsScreen);
        // Without an events page nothing is built, and the caller's openPendingRewards is left as
        // it was.
        if (at == built.Screens.end() || !at->second) {
            return;
        }
        engine::Node& page = at->second->GetNode();
        engine::Engine& engine = page.GetScene().GetEngine();
        engine::Scene& scene = page.GetScene();
        // The templates are shared with the option closures below, which keep them alive after
        // this step ends.
        auto settings = std::make_shared<ModalTemplate<EventDungeonSettingsModal>>(
            MakeEventDungeonSettingsModalTemplate(scene, binder));
        auto failed = std::make_shared<ModalTemplate<EventDungeonFailedModal>>(
            MakeEventDungeonFailedModalTemplate(scene, binder));
        auto rewards = std::make_shared<ModalTemplate<EventDungeonRewardsModal>>(
            MakeEventDungeonRewardsModalTemplate(scene, binder, detailModals));
        // The driver's callbacks need the screen, but the screen is built last. They share this
        // handle, which is empty at first and filled once the screen exists.
        auto screenHandle = std::make_shared<engine::Handle<DungeonEventCombatScript>>();
        // The driver is put in after the pages; it is wired when first found.
        const auto driver = [&engine, screenHandle, buyPotionModal]() -> EventDungeonRunDriver* {
            EventDungeonRunDriver* live = FindDriver(engine);
            // An empty ShowFailedModal marks a driver that is not wired yet, so both callbacks
            // must be set together in this block. A driver created anew is wired at its first
            // lookup in the same way.
            if (live && !live->ShowFailedModal) {
                live->ShowFailedModal = [screenHandle] {
                    if (DungeonEventCombatScript* screen = screenHandle->Get()) {
                        screen->ShowFailed();
                    }
                };
                live->BuyPotion = [screenHandle, buyPotionModal](const std::shared_ptr<InstancedPotion>& potion) {
                    DungeonEventCombatScript* screen = screenHandle->Get();
                    // Without a live screen or a modal factory there is no modal, and the request
                    // ends quietly.
                    IModalView* modal = screen && buyPotionModal ? buyPotionModal(potion) : nullptr;
                    if (modal && screen->SE_AddModalViewStack) {
                        screen->SE_AddModalViewStack->Raise(modal, true);
                    }
                };
            }
            return live;
        };
        EventDungeonCombatOptions options;
        options.BuildFightView = [detailModals](engine::Node& area, const engine::AssetBinder& viewBinder) {
            engine::AssetBinder scoped = viewBinder;
            DungeonFightView& view = BuildDungeonFightView(area, scoped);
            view.GetNode().SetName("EventRunFightView");
            // Over the view, as the dungeon's: the loot the run's event dungeon yielded so far.
            BuildCurrentEventDungeonRewards(AddRunLootPanel(area), viewBinder, detailModals);
            // The returned function shows a fight only when both policy and engine are given; one
            // null is enough to stop the view. The pair of nulls that CurrentFight gives without a
            // driver would therefore stop it.
            return std::function<void(DungeonCombatPolicy*, CombatEngine*)>(
                [shown = engine::Handle<DungeonFightView>(&view)](DungeonCombatPolicy* policy, CombatEngine* fight) {
                    if (DungeonFightView* live = shown.Get()) {
                        if (policy && fight) {
                            live->Show(*policy, *fight);
                        } else {
                            live->Stop();
                        }
                    }
                });
        };
        options.CurrentFight = [driver]() -> std::pair<DungeonCombatPolicy*, CombatEngine*> {
            EventDungeonRunDriver* live = driver();
            // Both arms must have the same pair type. The second spells it out, because a pair
            // deduced from two nullptr values would hold nullptr_t and not the pointer types.
            return live ? std::pair{live->Policy(), live->Engine()}
                        : std::pair<DungeonCombatPolicy*, CombatEngine*>{nullptr, nullptr};
        };
        options.UsePotion = [driver](PotionTypes kind) {
            if (EventDungeonRunDriver* live = driver()) {
                live->OnPotionButtonSelected(kind);
            }
        };
        options.PotionStock = [driver](PotionTypes kind) -> std::int64_t {
            EventDungeonRunDriver* live = driver();
            // No driver, no potion of this kind and a potion without an inventory record all count
            // as 0. A potion whose inventory holds 3 stacks gives 3.
            const std::shared_ptr<InstancedPotion> potion = live ? live->CombatPotion(kind) : nullptr;
            return potion && potion->Inventory ? potion->Inventory->Stacks : 0;
        };
        options.SettingsModal = [settings]() -> IModalView* { return settings->Instantiate(); };
        options.FailedModal = [failed](const std::shared_ptr<PlayerEventDungeon>& record) -> IModalView* {
            EventDungeonFailedModal* modal = failed->Instantiate();
            if (modal) {
                // The record goes in before UpdateVisual, which reads it and hides the text when
                // it is null.
                modal->DungeonInfo = record;
                modal->UpdateVisual();
            }
            return modal;
        };
        options.RewardsModal = [rewards](const std::shared_ptr<PlayerEventDungeon>& record,
                                         std::function<void()> closed) -> IModalView* {
            EventDungeonRewardsModal* modal = rewards->Instantiate();
            if (modal) {
                // Record and callback are set before the drawing, since the modal takes its reward
                // list from Dungeon and has none without it.
                modal->Closed = std::move(closed);
                modal->Dungeon = record;
                modal->UpdateVisual();
                modal->SetHeaderText("DGN/DGN_Complete");
            }
            return modal;
        };
        engine::AssetBinder scoped = binder;
        // The options are moved into the screen and must not be used after this call. The closures
        // inside them live on with the screen.
        DungeonEventCombatScript& screen = BuildEventDungeonCombatScreen(page, scoped, std::move(options));
        *screenHandle = engine::Handle<DungeonEventCombatScript>(&screen);
        // The caller's shared function is filled only now, after the screen handle. Until then it
        // holds whatever the caller put there, and calling an empty std::function throws, so test
        // it before use.
        if (openPendingRewards) {
            *openPendingRewards = [screenHandle](const std::shared_ptr<PlayerEventDungeon>& record) {
                if (DungeonEventCombatScript* live = screenHandle->Get()) {
                    live->ShowPendingRewards(record);
                }
            };
        }
    });
}

}  // namespace vr
