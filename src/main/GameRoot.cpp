/*
 * Puts the game together, runs it and takes it apart again. Compose makes the engine, cloud and
 * store first, then the recipes for the screens, then the managers, and joins them with callbacks,
 * many of which look up their target only when called because screens and managers are made at
 * different times. Each frame reaches the cloud and the store through a Platform hook. Run drives
 * either a window loop or fixed steps and finishes with EndSession, which saves while everything
 * is still alive; TearDown then releases components before the services they use.
 */
#include "GameRoot.h"

#include "DataFolderGuard.h"
#include "DeveloperClock.h"
#include "LocalisedTerms.h"
#include "Presentation.h"
#include "QuitSignals.h"

#include "app/AppAssetAliases.h"
#include "app/AppAudioShell.h"
#include "app/AppShellInstaller.h"
#include "app/CommonServicesInstaller.h"
#include "app/ExternalLinks.h"
#include "app/GameInit.h"
#include "app/SettingsScreenInstaller.h"
#include "app/ShellModalTemplates.h"
#include "app/TutorialInfoButtonScript.h"
#include "app/connectivity/ConnectivityInstaller.h"
#include "app/navigation/NavigationInstaller.h"
#include "buffs/BoostsManager.h"
#include "buffs/BuffsInstaller.h"
#include "buffs/CloudBalanceKeeper.h"
#include "buffs/screens/BoostScreens.h"
#include "buffs/screens/PotionScreenScript.h"
#include "buffs/screens/UpgradeScreens.h"
#include "characters/CharactersInstaller.h"
#include "characters/PlayerCharacterTracker.h"
#include "characters/records/PlayerCharacter.h"
#include "combat/demo/SampleFight.h"
#include "combat/screens/DungeonFightView.h"
#include "common/AnalyticsManager.h"
#include "data/catalogue/CatalogueInstaller.h"
#include "data/catalogue/CoreDataManager.h"
#include "data/gateway/GatewayRoot.h"
#include "data/gateway/JsonMixedSODataSource.h"
#include "data/gateway/PlayerStateCatalogue.h"
#include "app/records/VaultreachPlayerSettings.h"
#include "dungeons/DungeonRunDriver.h"
#include "platform/render/AudioSource.h"
#include "dungeons/DungeonsInstaller.h"
#include "dungeons/screens/CurrentDungeonInfo.h"
#include "dungeons/screens/DungeonListScreen.h"
#include "dungeons/screens/KeyDetailsModal.h"
#include "forge/ForgeInstaller.h"
#include "forge/SpecialsManager.h"
#include "forge/records/PlayerCharacterSpecialPowers.h"
#include "forge/screens/ForgeScreenScript.h"
#include "forge/screens/SpecialPowerScreens.h"
#include "forge/screens/SpecialsLoadoutTiles.h"
#include "gear/EnchantManager.h"
#include "gear/GearInstaller.h"
#include "gear/GearManager.h"
#include "gear/screens/EnchantManagement.h"
#include "gear/screens/InstancedEnchantDetailModalView.h"
#include "gear/screens/InstancedItemDetailView.h"
#include "loot/records/TypedRewards.h"
#include "gear/screens/LoadoutScreen.h"
#include "events/EventClaimCollection.h"
#include "events/EventDungeonRuns.h"
#include "events/EventManager.h"
#include "events/CurrentEventDungeonInfo.h"
#include "events/EventsInstaller.h"
#include "events/screens/EventCollectibleViews.h"
#include "events/screens/EventModals.h"
#include "events/screens/EventScreens.h"
#include "gear/screens/BaseItemDetailsModal.h"
#include "chests/ChestsInstaller.h"
#include "hunts/HuntManager.h"
#include "hunts/HuntsInstaller.h"
#include "hunts/screens/CollectibleViews.h"
#include "hunts/screens/HuntOverlay.h"
#include "data/gateway/FirebaseAuth.h"
#include "main/DebugCloudHooks.h"
#include "platform/cloud/local/LocalRollSlots.h"
#include "progress/DailyRollManager.h"
#include "progress/ProgressInstaller.h"
#include "progress/screens/DailyRollScreens.h"
#include "loot/LootInstaller.h"
#include "loot/RewardMilestoneManager.h"
#include "loot/RewardsManager.h"
#include "loot/screens/RewardScreens.h"
#include "messages/MessagesInstaller.h"
#include "messages/MessagesManager.h"
#include "messages/screens/NoticesInstaller.h"
#include "platform/cloud/LocalCloud.h"
#include "platform/engine/App.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Random.h"
#include "platform/engine/WallClock.h"
#include "platform/localisation/Localization.h"
#include "platform/services/DeviceServices.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/UiSystem.h"
#include "progress/AchievementsInstaller.h"
#include "progress/AchievementsManager.h"
#include "progress/HistoryManager.h"
#include "progress/screens/ProgressScreens.h"
#include "progression/ProgressionInstaller.h"
#include "progression/StatTables.h"
#include "progression/screens/ProgressionScreens.h"
#include "questing/QuestingInstaller.h"
#include "questing/screens/WYWAModalView.h"
#include "store/AdManager.h"
#include "store/AdsInstaller.h"
#include "store/screens/AdsScreenPage.h"
#include "store/screens/PurchaseConversionModalView.h"
#include "tower/TowerInstaller.h"
#include "platform/purchasing/LocalPurchaseDialog.h"
#include "platform/purchasing/LocalPurchasingService.h"
#include "platform/purchasing/PurchasingScriptSteps.h"
#include "store/StoreInstaller.h"
#include "dungeons/DungeonManager.h"
#include "tower/TowerManager.h"
#include "tower/screens/TowerScreen.h"
#include "tower/screens/TowerModals.h"
#include "tower/screens/CurrentTowerInfo.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>

namespace vr {

namespace {

// The store's listing is keyed by language code.
std::string LanguageCodeOf(const std::string& language) {
    // The names compared are the ones the localisation reports as its current language; a language
    // without a line here gets the English listing.
    if (language == "French") return "fr";
    if (language == "German") return "de";
    if (language == "Spanish") return "es";
    if (language == "Portuguese") return "pt";
    return "en";
}

}  // namespace

// The order matters: the log file lives in the app's data folder, so the app comes first, and the
// random generator is seeded before Compose so that draws made while composing repeat from run to
// run as well.
GameRoot::GameRoot(const Options& options) : options_(options) {
    engine::AppSettings settings;
    settings.dataFolder = options.dataDir;
    settings.assetsFolder = options.assetsDir;
    app_ = std::make_unique<engine::App>(settings);
    app_->MakeCurrent();
    engine::Log::OpenFile(app_->PersistentDataFolder().string());
    if (options.seed) {
        engine::Random::Game().Seed(*options.seed);
    }
    // A part that cannot be put together (an asset asked for as two types)
    // throws half-way: what was made is taken apart in order before it leaves.
    try {
        Compose();
    } catch (...) {
        // A constructor that throws gets no destructor call, so the half-made parts must be
        // released here before the exception goes on.
        TearDown();
        throw;
    }
}

// Runs once, from the constructor, and is mostly a matter of order: a part is made before the
// installers that take a reference to it, and values that come later are reached through handles,
// shared holders or a lookup by name. Move a block only after checking which locals above it it
// reads and which callbacks below it fill in.
void GameRoot::Compose() {
    const Options& options = options_;
    engine_ = std::make_unique<engine::Engine>();
    // A pinned clock follows the engine's unscaled time instead of the system's, so a headless run
    // with the same start sees the same times. The start is multiplied by 1000 on the way in: 1000
    // is handed over as 1000000.
    if (options.headless && options.clockStart) {
        // The last moment seen stays the time while the engine is taken apart.
        engine::WallClock::Follow(*options.clockStart * 1000, [this] {
            // unique_ptr's reset empties the pointer before it destroys the engine, so a time read
            // during that destruction fails this test and gets the stored moment.
            if (engine_) {
                clockSeconds_ = engine_->GetTime().unscaledTime();
            }
            return clockSeconds_;
        });
        // Remembered so that TearDown gives the wall clock back to the system; the callback above
        // captures this object and must not outlive it.
        pinnedClock_ = true;
    } else if (options.clockStart) {
        engine::Log::Warning("--clock is for headless runs; this run reads the system clock");
    }
    cloud::LocalCloudOptions cloudOptions;
    cloudOptions.DataFolder = app_->PersistentDataFolder();
    cloudOptions.SeedFolder = app_->AssetsFolder() / "cloud-seed";
    // The same optional seed as the game's generator, so one option governs the randomness on both
    // sides; without it neither gets a fixed start.
    cloudOptions.Seed = options.seed;
    // The app store and the server share the store's receipt key.
    purchasing::LocalPurchasingOptions store =
        purchasing::LoadLocalPurchasingSettings(app_->AssetsFolder() / "config" / "purchasing.json")
            .value_or(purchasing::LocalPurchasingOptions{});
    // Must be read before the options are moved into the purchasing service below, and before the
    // cloud is built, which takes its own copy of the options' values.
    cloudOptions.ReceiptKey = store.signingKey;
    cloud_ = std::make_unique<cloud::LocalCloud>(cloudOptions);
    store.stateFile = app_->PersistentDataFolder() / "purchasing" / "store.json";
    // A callback rather than a value, because the language can change while the game runs and the
    // store asks again each time it needs the code.
    store.language = [] { return LanguageCodeOf(localisation::Localization::Global().CurrentLanguage()); };
    purchasing_ = std::make_unique<purchasing::LocalPurchasingService>(std::move(store));
    // Runs in every frame's Platform phase. The cloud is updated first, so the reachability passed
    // to the app is the one it holds after this frame's update, and a quit signal is turned into
    // an ordinary quit request that the run loops notice.
    engine_->AddHook(engine::FramePhase::Platform, [this] {
        cloud_->Update();
        purchasing_->OnFrame();
        app_->SetInternetReachability(static_cast<engine::NetworkReachability>(cloud_->Reachability()));
        // The signal stays set once it has arrived; testing the engine's request as well keeps the
        // log line and the two requests from repeating on each later frame.
        if (QuitSignal() != 0 && !engine_->QuitRequested()) {
            engine::Log::Info(fmt::format("Quitting on signal {}", QuitSignal()));
            app_->RequestQuit();
            engine_->RequestQuit();
        }
    });
    // Plain pointers into the cloud and the app are stored here, which is why TearDown connects
    // null before it releases the cloud.
    AnalyticsManager::Connect(&cloud_->GetAnalytics(), &app_->Analytics());

    auto& localization = localisation::Localization::Global();
    // The language in use is read when the settings name it; the rest when first shown.
    localization.UseFolder(app_->AssetsFolder() / "i18n");
    terms_ = std::make_unique<LocalisedTerms>(localization);
    // The store lists its products in the language chosen; the cards draw the new titles.
    terms_->AddLanguageChangedListener([this] {
        // The store refreshes its listing before the event is raised, so the listeners that redraw
        // on it read the new titles and not the old ones.
        purchasing_->OnLanguageChanged();
        engine_->Assets().GetOrCreate<GameEvent>("SE_IAPProductsUpdated").Raise();
    });

    // A script drives a window too when one is asked for, so the windowed path can be tested.
    const bool headless = options.headless;
    presentation_ = std::make_unique<Presentation>(*engine_, *app_, headless, options.dt);
    presentation_->Ui().SetTermSource(terms_.get());
    // Made before the gateway, the screens and the ad manager because all three are given it; the
    // shortfall offers of several screens come from this object.
    ads_ = std::make_unique<AdServices>(*engine_, *app_, app_->AssetsFolder(), presentation_->IsWindow());
    ads_->AddScriptSteps(presentation_->Driver());
    purchasing::AddPurchasingSteps(presentation_->Driver(), *purchasing_);
    // Only a windowed run puts up a dialog to ask about a purchase. In a headless run no asker is
    // set here, and the script steps added above are given the service directly.
    if (!headless) {
        purchasing_->SetAsk(purchasing::MakeWindowDialog(*engine_));
    }
    // An exception from an input handler is logged and reported instead of ending the frame loop.
    // The handler reads cloud_, so the presentation has to be released before the cloud, as
    // TearDown does.
    presentation_->Ui().Events().onHandlerError = [this](const std::exception& error) {
        engine::Log::Error(fmt::format("Uncaught exception in an input handler: {}", error.what()));
        cloud_->GetCrashReports().LogException(error);
    };

    // Every alias is added before the first installer or binder is handed the table. An alias
    // added later would be missing for the fields bound before it, so a new group belongs in this
    // block.
    AddAppAssetAliases(aliases_);
    AddNavigationAliases(aliases_);
    AddConnectivityAssetAliases(aliases_);
    AddCharacterAliases(aliases_);
    AddProgressionAliases(aliases_);
    AddProgressionScreenAliases(aliases_);
    AddGearAliases(aliases_);
    AddEnchantScreenAliases(aliases_);
    AddLoadoutAliases(aliases_);
    AddForgeAliases(aliases_);
    AddForgeScreenAliases(aliases_);
    AddPotionScreenAliases(aliases_);
    AddUpgradeScreenAliases(aliases_);
    AddBoostsScreenAliases(aliases_);
    AddMessagesAliases(aliases_);
    AddDungeonFightAliases(aliases_);
    AddDungeonAliases(aliases_);
    AddEventRunAliases(aliases_);
    AddQuestingAliases(aliases_);
    AddRewardScreenAliases(aliases_);
    AddDailyRollAliases(aliases_);
    AddSpecialPowerScreenAliases(aliases_);
    AddSpecialsLoadoutAliases(aliases_);
    AddChestsAliases(aliases_);
    AddStoreAliases(aliases_);
    AddTowerScreenAliases(aliases_);
    // The installers below bind their assets from what the gateway and the catalogue put in place,
    // and the sign-in returned here is used again by the developer hooks near the end.
    GatewayRoot::Installed gateway = GatewayRoot::Install(*engine_, *cloud_, aliases_, ads_.get());
    auto catalogue = InstallCatalogue(*engine_, *cloud_, aliases_);
    gateway.Gateway.SetPlayerStateCatalogue(CharacterCatalogueLookups(engine_->Assets()));

    // Collects one maker per reward type. With a standard map, merge keeps an entry that already
    // exists, so for a type offered twice the earlier group wins, while the two assignments
    // further down replace whatever was there.
    const engine::AssetBinder rewardBinder(engine_->Assets(), aliases_);
    RewardDetailModals moreDetails = MakeKeyDetailModals(engine_->GetScene(), rewardBinder);
    moreDetails.merge(MakeCollectibleDetailModals(engine_->GetScene(), rewardBinder));
    moreDetails.merge(MakeChestDetailModals(engine_->GetScene(), rewardBinder));
    moreDetails.merge(MakeTowerDetailModals(engine_->GetScene(), rewardBinder));
    moreDetails.merge(MakeEventCollectibleDetailModals(engine_->GetScene(), rewardBinder));
    // A gear reward's tile shows the item, with Collect while it is pending.
    moreDetails[RewardType::Gear] =
        [gearDetail = MakeGearDetailModalTemplate(
             engine_->GetScene(), rewardBinder,
             {StatColor::GetStatColor, StatIconFilename::GetStatIconFilename,
              StatLocalizedString::GetLocalizedValueForStat})](const std::shared_ptr<IReward>& reward) -> IModalView* {
        // A reward of another type, or one whose item is not set, gives a null view, so nothing is
        // instantiated for it.
        const auto gear = std::dynamic_pointer_cast<GearReward>(reward);
        InstancedItemDetailView* view = gear && gear->Item ? gearDetail.Instantiate() : nullptr;
        if (view) {
            view->Item = gear->Item;
            // The reward goes in beside the item because the view needs it to offer Collect; the
            // enchant view below gets only its item.
            view->Reward = gear;
        }
        return view;
    };
    // An enchant reward's tile opens the enchant's details.
    moreDetails[RewardType::Enchant] = [enchantDetail = MakeEnchantDetailModalTemplate(engine_->GetScene(), rewardBinder)](
                                           const std::shared_ptr<IReward>& reward) -> IModalView* {
        const auto enchant = std::dynamic_pointer_cast<EnchantReward>(reward);
        InstancedEnchantDetailModalView* view = enchant && enchant->Item ? enchantDetail.Instantiate() : nullptr;
        if (view) {
            view->item = enchant->Item;
        }
        return view;
    };
    // Shared because the screen recipe, the latest drops and the message modals all capture it,
    // and those callbacks live on after Compose has returned.
    const auto rewardScreens = std::make_shared<RewardScreens>(engine_->GetScene(), rewardBinder, moreDetails);
    AppShellOptions shell;
    shell.Links = ExternalLinks::Configured(app_->AssetsFolder());
    shell.Links.Opener = [](const std::string& url) { services::DeviceServices::Current().OpenURL(url); };
    // These two holders are empty for now. The balance keeper is put in after InstallBuffs and the
    // roll screen when its page is built; the callbacks copy the shared pointer, so a value stored
    // later is seen by each of them.
    auto balancesHolder = std::make_shared<engine::Handle<CloudBalanceKeeper>>();
    auto rollScreen = std::make_shared<engine::Handle<SubMatrixScreen>>();
    // The recipe for the main screen, kept by the shell. Every maker adds its page to one
    // navigation object, and BuildMainNavigation at the end turns that into nodes. It captures
    // locals of Compose by value, since it may run after they are gone, and reaches the engine and
    // ads through this.
    shell.BuildMainScreen = [this, balancesHolder, rewardScreens, rollScreen](engine::Node& parent,
                                                                 engine::AssetBinder& binder) {
        NavigationBuildOptions navigation;
        const engine::AssetBinder makers(engine_->Assets(), aliases_);
        // The template is made once and captured, so the info buttons of all pages share it; the
        // page's name picks the category that the button shows.
        navigation.AddInfoButton =
            [makers, info = MakeInfoModalTemplate(
                         engine_->GetScene(), makers,
                         &engine_->Assets().GetOrCreate<ExternalLinksAsset>("ExternalLinks").Links)](
                engine::Node& page, SubscreenName name) { AddInfoButton(page, InfoCategoryOf(name), makers, info); };
        AddSettingsScreenMaker(navigation, makers, SettingsOptions());
        AddStoreScreenMakers(navigation, makers);
        AddCharacterScreenMaker(navigation, makers);
        EnchantScreenOptions enchantScreen;
        enchantScreen.Stats = {StatColor::GetStatColor, StatIconFilename::GetStatIconFilename,
                               StatLocalizedString::GetLocalizedValueForStat};
        // The bolt's thunder, at the effects volume unless effects are off.
        enchantScreen.ThunderAudio = [this] {
            engine::Scene& scene = engine_->GetScene();
            // The source is found by its root's name and made on the first strike only, so
            // repeated strikes share a single node. The settings are looked up at each strike, so
            // a change of volume applies to the next one.
            engine::Node* node = scene.FindRoot("ThunderAudio");
            if (!node) {
                node = &scene.CreateRoot("ThunderAudio");
                node->AddComponent<render::AudioSource>().clip = "thunder";
            }
            PlaySoundEffect(node->GetComponent<render::AudioSource>(),
                            engine_->Assets().Find<PlayerSettingsVariable>("SO_PlayerSettings"));
        };
        AddEnchantScreenMaker(navigation, makers, enchantScreen);
        AddNoticesToHomeScreen(navigation, makers);
        LoadoutScreenOptions loadoutScreen;
        loadoutScreen.Stats = enchantScreen.Stats;
        AddLoadoutScreenMaker(navigation, makers, loadoutScreen);
        // One options object serves the moves page, the character page and the header slots, so
        // the boost purchase has to be set before the first of them takes it.
        ProgressionScreenOptions progression = ProgressionOptions();
        // After a level-up and from the prestige-point buttons.
        progression.Prestige.BoostPurchase = MakeBoostPurchaseOpener(engine_->GetScene(), makers);
        AddMovesScreenMaker(navigation, makers, progression);
        AddProgressionToCharacterScreen(navigation, makers, progression);
        ForgeScreenOptions forgeScreen;
        // A tap on the filled forge slot or on a Specials tile shows the item's detail.
        GameEventOfIModalViewBool* openDetail = nullptr;
        // Binding through a component's scope lets the aliases of that component decide which
        // event asset is found. It has to happen before the lambdas below, which copy the pointer
        // as it is at that moment.
        engine::AssetBinder forSlot = makers.ForComponent("ForgingItemWidget");
        forSlot.Field("SE_AddModalViewStack", openDetail);
        const OpenItemDetailView openForgeDetail =
            [detail = std::make_shared<ModalTemplate<InstancedItemDetailView>>(
                 MakeGearDetailModalTemplate(engine_->GetScene(), makers, enchantScreen.Stats)),
             open = openDetail](const std::shared_ptr<InstancedItem>& item) {
                // A null item, or an event that was not bound, opens nothing. The item is set
                // before the event is raised, so the view is filled by the time the modal stack
                // receives it.
                InstancedItemDetailView* view = item ? detail->Instantiate() : nullptr;
                if (view && open) {
                    view->Item = item;
                    // Fixed to the forge page because both users of this opener, the filled forge
                    // slot and the Specials tiles, sit on that page.
                    view->CurrentSubscreen = [] { return SubscreenName::ForgeScreen; };
                    open->Raise(view, true);
                }
            };
        forgeScreen.OpenItemDetail = openForgeDetail;
        AddForgeScreenMaker(navigation, makers, forgeScreen);
        // A short purchase offers an ad, a conversion or the store.
        const auto currencyShort = PurchaseConversionOpener(engine_->GetScene(), makers, ads_->ShortfallReward());
        PotionScreenOptions potionScreen;
        potionScreen.OpenConversion = currencyShort;
        AddPotionScreenMaker(navigation, makers, potionScreen);
        // One call makes three openers: the upgrade screens take Character and Royal, and the
        // events pages further down take Gacha.
        const ChestListOpeners chestLists = MakeChestListOpeners(
            engine_->GetScene(), makers, rewardScreens->DetailModals(),
            [info = std::make_shared<ModalTemplate<EventChestInfoModal>>(
                 MakeEventChestInfoModalTemplate(engine_->GetScene(), makers))]() -> IModalView* {
                return info->Instantiate();
            });
        UpgradeScreenOptions upgradeScreens;
        upgradeScreens.OpenConversion = currencyShort;
        upgradeScreens.OpenCharacterChests = chestLists.Character;
        upgradeScreens.OpenRoyalChests = chestLists.Royal;
        upgradeScreens.OpenEnchantedBundle = [open = OfferOpener(engine_->GetScene(), makers)] {
            open("EnchantedBundle");
        };
        // Reports failure when no balance keeper is there. Captures live in the lambda object and
        // not in the coroutine's frame, so a line added after the co_await must not read
        // balancesHolder unless the lambda is sure to exist still.
        upgradeScreens.AddEventKeys = [balancesHolder](std::int32_t amount) -> engine::Task<bool> {
            CloudBalanceKeeper* live = balancesHolder->Get();
            if (!live) {
                co_return false;
            }
            co_return co_await live->AddToEventKeys(amount);
        };
        AddUpgradeScreenMakers(navigation, makers, upgradeScreens);
        AddBoostsScreenMaker(navigation, makers);
        AddAdsScreenMaker(navigation, makers, {LoadMerchantAdProducts(app_->AssetsFolder())});
        // The three makers build the footer for a dungeon, a tower and an event dungeon. Each
        // captures its own copy of the binder, because they are called when the footer is built
        // and not here.
        CombatFooterOptions combatFooter;
        combatFooter.DungeonInfoMaker = [makers](engine::Node& footer) -> engine::Node* {
            return &BuildCurrentDungeonInfo(footer, makers);
        };
        combatFooter.TowerInfoMaker = [makers](engine::Node& footer) -> engine::Node* {
            return &BuildCurrentTowerInfo(footer, makers);
        };
        combatFooter.EventDungeonInfoMaker = [makers](engine::Node& footer) -> engine::Node* {
            return &BuildCurrentEventDungeonInfo(footer, makers);
        };
        AddQuestScreenMaker(navigation, makers, std::move(combatFooter));
        AddLatestDropsToHomeScreen(navigation, makers, rewardScreens);
        // The powers the special-powers part last built for the active character.
        AddSpecialPowersToHomeScreen(navigation, makers, [this] {
            auto* active = engine_->Assets().Find<ValueVariable<std::shared_ptr<PlayerCharacter>>>(
                "SO_ActivePlayerCharacter");
            // The conditional gives a temporary shared pointer, which the const reference keeps
            // alive to the end of the lambda. No variable, no active character or no powers all
            // give an empty list.
            const auto& pc = active ? active->Value : nullptr;
            return pc && pc->specialPowers ? pc->specialPowers->Powers()
                                           : std::vector<std::shared_ptr<InstancedSpecialPower>>{};
        });
        // Last: it fills the forge page that the makers above built.
        AddSpecialsLoadoutToForgeScreen(navigation, makers, openForgeDetail);
        // BuyPotionModal from these options is used again for the event dungeons and the tower, so
        // the object is passed on without being moved.
        DungeonScreenOptions dungeonScreen = DungeonsOptions();
        dungeonScreen.DetailModals = rewardScreens->DetailModals();
        dungeonScreen.AddToFight = [makers, currencyShort](engine::Node& fight) {
            engine::Node& place = fight.AddChild("AutoChestPlace");
            auto& rect = place.AddComponent<ui::RectTransform>();
            // Anchors and pivot all sit at the top left corner, so the size is taken as it stands
            // and the position counts from there: the panel spans 12 to 172 across and 128 to 176
            // down from the top of the fight.
            rect.SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
            rect.SetPivot({0.0f, 1.0f});
            rect.SetSizeDelta({160.0f, 48.0f});
            rect.SetAnchoredPosition({12.0f, -128.0f});
            BuildAutoChestPanel(place, makers, currencyShort);
        };
        AddDungeonScreenMaker(navigation, makers, dungeonScreen);
        // The events page's dungeon rows open the rewards a won run left waiting
        // through the run's combat area, which is put on the page after it is built.
        const auto openPendingEventRewards =
            std::make_shared<std::function<void(const std::shared_ptr<PlayerEventDungeon>&)>>();
        AddEventDungeonCombat(navigation, makers, rewardScreens->DetailModals(), dungeonScreen.BuyPotionModal,
                              openPendingEventRewards);
        AddHuntScreenMaker(navigation, makers);
        AddTowerScreenMaker(navigation, makers, dungeonScreen.BuyPotionModal,
                            [alert = std::make_shared<ModalTemplate<AlertModalView>>(
                                 MakeAlertModalTemplate(engine_->GetScene(), makers))] { return alert->Instantiate(); },
                            rewardScreens->DetailModals());
        EventsScreenOptions eventsScreen;
        // Looked up by name at each call, because the event manager is installed after the shell.
        // Until its root exists the page gets null and has to cope with that; the claim lookup
        // below works the same way.
        eventsScreen.Manager = [this]() -> EventManager* {
            engine::Node* node = engine_->GetScene().FindRoot("EventManager");
            return node ? node->GetComponent<EventManager>() : nullptr;
        };
        eventsScreen.Claim = [this]() -> EventClaimCollection* {
            engine::Node* node = engine_->GetScene().FindRoot("EventClaimCollection");
            return node ? node->GetComponent<EventClaimCollection>() : nullptr;
        };
        eventsScreen.Alert = [alert = std::make_shared<ModalTemplate<AlertModalView>>(
                                  MakeAlertModalTemplate(engine_->GetScene(), makers))] { return alert->Instantiate(); };
        eventsScreen.OpenEventChests = chestLists.Gacha;
        eventsScreen.OpenPendingRewards = [openPendingEventRewards](const std::shared_ptr<PlayerEventDungeon>& record) {
            // The function stays empty until the combat area has been built, and calling an empty
            // std::function throws, so a tap before then does nothing.
            if (*openPendingEventRewards) {
                (*openPendingEventRewards)(record);
            }
        };
        eventsScreen.OpenGearDetails =
            [detail = std::make_shared<ModalTemplate<BaseItemDetailsModal>>(
                 MakeBaseItemDetailsModalTemplate(engine_->GetScene(), makers, enchantScreen.Stats)),
             open = openDetail](const std::shared_ptr<GearLootTableItem>& item) {
                BaseItemDetailsModal* view = item ? detail->Instantiate() : nullptr;
                if (view && open) {
                    view->item = item;
                    // The item must be set first, since the visual is drawn from it, and the modal
                    // is raised only once it is drawn.
                    view->UpdateVisual();
                    open->Raise(view, true);
                }
            };
        AddEventsScreenMakers(navigation, makers, std::move(eventsScreen));
        AddAchievementsScreenMaker(navigation, makers);
        AddHistoryScreenMaker(navigation, makers);
        AddDailyRollScreens(
            navigation, makers, rewardScreens->DetailModals(),
            [rollScreen](SubMatrixScreen* screen) { *rollScreen = engine::Handle<SubMatrixScreen>(screen); },
            [this] {
                engine::Node* node = engine_->GetScene().FindRoot("DailyRollManager");
                if (DailyRollManager* manager = node ? node->GetComponent<DailyRollManager>() : nullptr) {
                    manager->OnDailyRollButtonSelected();
                }
            });
        // Comes after all the makers, as a page added to the options later would not be built. The
        // header slots follow because they are placed in the tree this call creates.
        BuildMainNavigation(parent, binder, navigation);
        PlaceInHeaderSlots(parent, makers, progression);
    };
    shell.StartMainScreen = [this] { StartMainNavigation(engine_->Assets()); };
    shell.SettingsModalTemplate = MakeSettingsModalTemplate(
        engine_->GetScene(), engine::AssetBinder(engine_->Assets(), aliases_), SettingsOptions());
    shell.StartupByCharacterTracker = true;
    // After the gateway: the shell's lifecycle finds the sign-in on "GameInit"
    // and starts it at the launch's first resume.
    shell_ = InstallAppShell(*engine_, aliases_, std::move(shell));
    engine::AssetBinder binder(engine_->Assets(), aliases_);

    CharacterTrackerOptions characters;
    // These callbacks hold a plain pointer and test nothing, so the core data manager has to live
    // as long as the tracker that keeps them.
    characters.LoadCoreData = [manager = &catalogue.Manager] { manager->LoadCoreData(); };
    characters.RetryUnfinishedCoreData = [manager = &catalogue.Manager] {
        manager->RetryUnfinishedCoreData();
    };
    characters.ShowMainScreen = shell_.ShowMainScreen;
    characters.GDPRModal =
        [consent = MakeGDPRModalTemplate(
             engine_->GetScene(), binder,
             &engine_->Assets().GetOrCreate<ExternalLinksAsset>("ExternalLinks").Links)]() -> IModalView* {
        GDPRModal* modal = consent.Instantiate();
        if (modal) {
            // The template gives a bare modal; it is drawn here so that the caller receives one
            // ready to show.
            modal->UpdateVisual();
        }
        return modal;
    };
    // The tracker is the hub of the player's data: the installers below are mostly followed by a
    // line that fills one of its Neighbours, so that it can reload gear, boosts, ads, rewards,
    // messages and history without knowing their classes. It must therefore exist before all of
    // them.
    PlayerCharacterTracker& tracker = InstallCharacterTracker(*engine_, aliases_, std::move(characters));
    InstallWhileYouWereAwayModal(*engine_, binder, tracker, app_->AssetsFolder(),
                                 &engine_->Assets().GetOrCreate<ExternalLinksAsset>("ExternalLinks").Links);
    // With rewarded ads in the game, the away award's doubling is offered for an ad.
    tracker.WYWAModalPrefab = [made = tracker.WYWAModalPrefab](std::shared_ptr<WYWAProduct> product,
                                                              std::int32_t seconds) -> IModalView* {
        IModalView* modal = made ? made(std::move(product), seconds) : nullptr;
        if (auto* away = dynamic_cast<WYWAModalView*>(modal)) {
            away->RewardedAdsOffered = true;
        }
        return modal;
    };
    // The lifecycle knows the tracker only as the away calculator, and the handle is set after the
    // shell because the shell is made first.
    shell_.Lifecycle->CharacterTracker = engine::Handle<WhileYouWereAwayCalculator>(&tracker);
    InstallReachability(*engine_, binder);
    InstallCommonServices(*engine_, aliases_, app_->AssetsFolder());
    InstallProgression(*engine_, binder);
    // Installed before the gear, whose options need the specials for working out a character's
    // powers.
    ForgeInstalled forge = InstallForge(*engine_, binder);
    tracker.Neighbours.GetCharacterSpecialPowers = [specials = &forge.Specials](const std::string& keyId) {
        return specials->GetCharacterSpecialPowers(keyId);
    };
    tracker.Neighbours.RebuildActiveSpecialPowers = [specials = &forge.Specials] {
        specials->RebuildActiveCharacterPowers();
    };
    GearOptions gearOptions;
    gearOptions.CharacterSpecialPowers = [specials =
                                              &forge.Specials](const std::shared_ptr<PlayerCharacter>& pc) {
        return specials->GetCharacterSpecialPowers(pc->KeyId);
    };
    InstalledGear gear = InstallGear(*engine_, aliases_, std::move(gearOptions));
    tracker.Sales.GoldAudio = gear.GoldAudio;
    // This pattern returns for the boosts, ads, messages, history and achievements: the callback
    // keeps a handle, asks it for the live manager on each call and does nothing when there is
    // none, so a call during teardown does not touch a destroyed component.
    tracker.Neighbours.ReloadLoadout = [manager = engine::Handle<GearManager>(&gear.Gear)] {
        if (GearManager* live = manager.Get()) {
            live->OnReloadLoadout();
        }
    };
    const BuffsParts buffs = InstallBuffs(*engine_, aliases_);
    // The keeper is given to the tracker directly, and the next statement puts it in the shared
    // holder, from which moment the upgrade screens' AddEventKeys can succeed.
    tracker.Upgrades.Balances = buffs.Balances;
    *balancesHolder = engine::Handle<CloudBalanceKeeper>(buffs.Balances);
    tracker.Neighbours.LoadPlayerCharacterBoosts = [boosts = engine::Handle<BoostsManager>(buffs.Boosts)] {
        if (BoostsManager* live = boosts.Get()) {
            live->LoadPlayerCharacterBoosts();
        }
    };
    // Takes the tracker's redemption, so the tracker has to come first. The returned milestones
    // and rewards are passed on to the messages, hunts, dungeons, tower, events and progress
    // below.
    LootInstalled loot = InstallLoot(*engine_, binder, tracker.Redemption);
    AdManager& adManager = InstallAdManager(*engine_, binder, *ads_, tracker.Redemption.Neighbours);
    tracker.Neighbours.LoadAdLadder = [manager = engine::Handle<AdManager>(&adManager)] {
        if (AdManager* live = manager.Get()) {
            live->LoadAdLadder();
        }
    };
    // The pending rewards the refills of gear and enchants take from.
    tracker.Neighbours.LoadRewardHistory = loot.LoadRewardHistory;
    // The milestone is taken by value, so the coroutine owns it across the wait, and then moved on
    // to the manager. With no live manager the answer is false, the same as for a reward that was
    // not given.
    tracker.Neighbours.RewardMilestoneReward =
        [milestones = engine::Handle<RewardMilestoneManager>(&loot.Milestones)](
            std::shared_ptr<RewardMilestone> milestone) -> engine::Task<bool> {
        RewardMilestoneManager* live = milestones.Get();
        if (!live) {
            co_return false;
        }
        co_return co_await live->RewardMilestoneReward(std::move(milestone));
    };
    // From here the order follows the arguments: the hunts are connected to the dungeon manager,
    // the tower to the hunts, and the event runs to the dungeon manager, so each of those must be
    // installed before the part that names it.
    DungeonsInstalled dungeons = InstallDungeons(*engine_, binder);
    ConnectDungeons(dungeons, tracker, loot.Rewards);
    MessagesManager& messages = InstallMessages(*engine_, binder, &loot.Milestones);
    HuntManager& hunts = InstallHunts(*engine_, binder, &loot.Milestones);
    ConnectHunts(hunts, tracker, loot.Rewards, dungeons.Manager);
    TowerInstalled tower = InstallTower(*engine_, binder);
    ConnectTower(tower, tracker, loot.Rewards, hunts);
    EventsInstalled events = InstallEvents(*engine_, binder);
    ConnectEvents(events, tracker, loot.Rewards);
    ConnectEventDungeonRuns(events.Runs, dungeons.Manager);
    InstallChests(*engine_, binder);
    {
        StoreOptions storeOptions;
        storeOptions.Service = purchasing_.get();
        storeOptions.Functions = &cloud_->GetFunctions();
        storeOptions.DataFolder = app_->PersistentDataFolder();
        // The three Leavers give the store a way out of a run in a dungeon, a tower or an event
        // dungeon without knowing those managers; each tests its handle first and does nothing
        // once the manager is gone.
        storeOptions.Leavers.Dungeon = [dungeon = engine::Handle<DungeonManager>(&dungeons.Manager)] {
            if (dungeon) {
                dungeon->OnFleeDungeon();
            }
        };
        storeOptions.Leavers.Tower = [climb = engine::Handle<TowerManager>(&tower.Manager)] {
            if (climb) {
                climb->OnTowerFled();
            }
        };
        storeOptions.Leavers.EventDungeon = [run = engine::Handle<EventDungeonRuns>(&events.Runs)] {
            if (run) {
                run->OnFleeEventDungeon();
            }
        };
        storeOptions.PurchaseAudio = [this] {
            engine::Scene& scene = engine_->GetScene();
            // Works as the thunder does: the root is found by name, made at the first purchase and
            // used again for later ones.
            engine::Node* node = scene.FindRoot("PurchaseAudio");
            if (!node) {
                node = &scene.CreateRoot("PurchaseAudio");
                node->AddComponent<render::AudioSource>().clip = "Gold";
            }
            PlaySoundEffect(node->GetComponent<render::AudioSource>(),
                            engine_->Assets().Find<PlayerSettingsVariable>("SO_PlayerSettings"));
        };
        InstallStore(*engine_, binder, std::move(storeOptions));
    }
    ProgressInstalled progress = InstallProgress(*engine_, binder, &loot.Milestones);
    ConnectProgress(progress, tracker, hunts);
    // Read through the holder at each call, so the manager gets the screen that exists at that
    // time, or null before the page is built.
    progress.DailyRoll.DailyRollScreen = [rollScreen] { return rollScreen->Get(); };
    {
        engine::Node& node = engine_->GetScene().CreateRoot("DebugCloudHooks");
        // The node is inactive while the component is added, bound and given its actions, so
        // OnEnable comes only when the events to listen to are known. Activating it earlier would
        // enable listeners on null fields.
        node.SetActive(false);
        auto& hooks = node.AddComponent<DebugCloudHooks>();
        engine::AssetBinder forHooks = binder.ForComponent(hooks.TypeName());
        hooks.Bind(forHooks);
        hooks.AdvanceServerClock = [this, signIn = engine::Handle<FirebaseAuth>(&gateway.SignIn)] {
            // The clock is moved before the time is asked for, so the answer already includes the
            // hour. The fetch is started and not awaited.
            cloud_->AdvanceServerClock(std::chrono::hours(1));
            if (FirebaseAuth* live = signIn.Get()) {
                [[maybe_unused]] auto fetch = live->OnRequestUpdateServerTime();
            }
        };
        hooks.MakeNextRollUsable = [this] {
            // Roll slots belong to a user, so without one signed in there is nothing to change.
            if (const std::string uid = cloud_->SignedInUserId(); !uid.empty()) {
                [[maybe_unused]] auto write = cloud_->RollSlots().MakeNextSlotUsableNow(uid);
            }
        };
        node.SetActive(true);
    }
    // The modals a message's link may open, made once while composing so their fields are checked at the start;
    // the welcome is also the one a first run shows.
    const auto tutorialTrain = MakeFTUETutorialTrainTemplate(engine_->GetScene(), binder);
    const auto welcome = MakeFTUEModalViewTemplate(engine_->GetScene(), binder);
    tracker.FTUEWelcomeModal = [welcome]() -> IModalView* { return welcome.Instantiate(); };
    // Each entry pairs the name used to look a modal up with its maker. The templates are captured
    // by value, so an entry can still make its modal after Compose has returned.
    engine_->Assets().GetOrCreate<GlobalModalList>("PossibleGlobalModals").Modals = {
        {"FTUEModalView", "FTUEModalView", [welcome]() -> IModalView* { return welcome.Instantiate(); }},
        {"GenericRewardsModal", "GenericRewardsModal",
         [rewardScreens]() -> IModalView* { return rewardScreens->RewardsModal().Instantiate(); }},
        {"FTUETutorialTrain", "FTUETutorialTrain",
         [tutorialTrain]() -> IModalView* { return tutorialTrain.Instantiate(); }},
        // Filled with its product by the messages, which name the product.
        {"IAPPurchaseModal", "IAPPurchaseModal", []() -> IModalView* { return nullptr; }},
    };
    messages.Neighbours.PurchaseModalFor = OfferedPurchaseModal(engine_->GetScene(), binder);
    // Set only now because the messages manager is installed well after the tracker, which calls
    // this when it loads the player's data.
    tracker.Neighbours.LoadMessageHistory = [manager = engine::Handle<MessagesManager>(&messages)] {
        if (MessagesManager* live = manager.Get()) {
            live->LoadMessageHistory();
        }
    };
    // A redeemed enchant goes onto worn gear first when the party asks for it.
    const auto autoEnchant = [enchants = engine::Handle<EnchantManager>(&gear.Enchants)](
                                 const std::shared_ptr<InstancedEnchantItem>& enchant) {
        // False means the enchant was not put on any gear, and a missing manager gives the same
        // answer, so the caller keeps it in the list.
        EnchantManager* live = enchants.Get();
        return live && live->AutoEnchantIfPossible(enchant);
    };
    // The same closure goes to both ways of paying out, the tracker's redemption and the rewards
    // manager, so an enchant is treated alike on either path.
    tracker.Redemption.Neighbours.AutoEnchantIfPossible = autoEnchant;
    loot.Rewards.Neighbours.AutoEnchantIfPossible = autoEnchant;
    // An enchant put on gear at once leaves the list to refill and the enchant factor to recompute.
    const auto refreshEnchants = [enchants = engine::Handle<EnchantManager>(&gear.Enchants)] {
        if (EnchantManager* live = enchants.Get()) {
            // The list is refilled before the factor is worked out, so that the factor is computed
            // after the change to the enchants has been taken in.
            live->UpdateEnchants();
            live->UpdateEnchantFactor();
        }
    };
    tracker.Redemption.Neighbours.UpdateEnchantsAndFactor = refreshEnchants;
    loot.Rewards.Neighbours.UpdateEnchantsAndFactor = refreshEnchants;
    // The ads pay rewards as the redemption does, with every neighbour connected above: the hunts'
    // collectibles and the dungeons' keys came after the ad manager was made.
    adManager.Hooks.Loot = tracker.Redemption.Neighbours;
    const AchievementsInstalled goals = InstallAchievements(*engine_, aliases_);
    tracker.Neighbours.LoadPlayerHistory = [history = engine::Handle<HistoryManager>(&goals.History)] {
        if (HistoryManager* live = history.Get()) {
            live->LoadPlayerHistory();
        }
    };
    tracker.Neighbours.LoadPlayerAchievements =
        [achievements = engine::Handle<AchievementsManager>(&goals.Achievements)] {
            if (AchievementsManager* live = achievements.Get()) {
                live->LoadPlayerAchievements();
            }
        };
    InstallSampleFight(*engine_, binder);
    engine::Node& clockNode = engine_->GetScene().CreateRoot("DeveloperClock");
    // Held inactive until bound and given its callbacks, for the same reason as the debug hooks
    // above.
    clockNode.SetActive(false);
    auto& clock = clockNode.AddComponent<DeveloperClock>();
    clock.Bind(binder);
    clock.AdvanceServerClock = [this](std::chrono::milliseconds by) { cloud_->AdvanceServerClock(by); };
    clock.RequestServerTime = [lifecycle = engine::Handle<GameInit>(shell_.Lifecycle)] {
        GameInit* live = lifecycle.Get();
        // Both the lifecycle and its sign-in may be missing; in that case the clock has still
        // moved, and the game is just not told at once.
        if (live && live->FirebaseAuth) {
            live->FirebaseAuth->OnRequestUpdateServerTime();
        }
    };
    clockNode.SetActive(true);

    // Loading the scene comes last, when every callback above has been connected, and the launch
    // is reported only once that has succeeded.
    engine_->LoadScene();
    app_->ReportLaunch();
}

GameRoot::~GameRoot() {
    TearDown();
}

// Called by the destructor, and by the constructor when Compose throws, so any of the members may
// still be null; the engine is tested before use and reset on an empty pointer does nothing.
void GameRoot::TearDown() {
    // Components first: their OnDisable still talks to the services.
    if (engine_) {
        engine_->UnloadScene();
    }
    // The presentation and the ads were built on the engine and the app, so they go while the
    // engine still exists.
    presentation_.reset();
    ads_.reset();
    terms_.reset();
    AnalyticsManager::Connect(nullptr, nullptr);
    // The engine's frame hook and the screens' callbacks use the store and the cloud, so the
    // engine is destroyed before either of them.
    engine_.reset();
    purchasing_.reset();
    cloud_.reset();
    // Answers still on their way are dropped with whatever awaits them.
    engine::MainThread::Get().Discard();
    // Comes last because the engine may ask for the time while it is destroyed. The flag limits
    // this to runs that pinned the clock.
    if (pinnedClock_) {
        engine::WallClock::UseSystem();
        pinnedClock_ = false;
    }
}

// Called while the main screen is built, and it needs ads_ to exist for the offers shown when
// funds are short.
ProgressionScreenOptions GameRoot::ProgressionOptions() {
    // The tracker is put in after the screens are built; the hooks find it when called.
    const auto tracker = [engine = engine_.get()]() -> PlayerCharacterTracker* {
        engine::Node* node = engine->GetScene().FindRoot("PlayerCharacterTracker");
        return node ? node->GetComponent<PlayerCharacterTracker>() : nullptr;
    };
    ProgressionScreenOptions options;
    options.InsufficientFunds = PurchaseConversionOpener(
        engine_->GetScene(), engine::AssetBinder(engine_->Assets(), aliases_), ads_->ShortfallReward());
    // Without a tracker the doubler is not offered, buying it fails and the breakdown is an empty
    // one, so a screen drawn early shows nothing wrong and does not stop.
    options.Prestige.PPDoublerOffered = [tracker] {
        PlayerCharacterTracker* live = tracker();
        return live && live->PPDoublerOffered();
    };
    options.Prestige.BuyPPDoubler = [tracker] {
        PlayerCharacterTracker* live = tracker();
        return live && live->BuyPPDoubler();
    };
    options.Prestige.RewardBreakdown = [tracker] {
        PlayerCharacterTracker* live = tracker();
        return live ? live->CurrentPPRewardBreakdown() : PrestigeRewardBreakdown{};
    };
    return options;
}

DungeonScreenOptions GameRoot::DungeonsOptions() {
    DungeonScreenOptions options;
    // The page shows the combat screens' fight view over the run's fight.
    options.BuildFightView = [](engine::Node& area, const engine::AssetBinder& binder) -> ShowFight {
        // The binder given is const, so the builder gets a copy of its own.
        engine::AssetBinder scoped = binder;
        DungeonFightView& view = BuildDungeonFightView(area, scoped);
        // Its own name, apart from the developer's sample fight view.
        view.GetNode().SetName("RunFightView");
        // Called with a policy and a fight it shows them; with either one null it stops the view.
        // The handle covers a call that comes after the view has been destroyed.
        return [shown = engine::Handle<DungeonFightView>(&view)](DungeonCombatPolicy* policy, CombatEngine* fight) {
            if (DungeonFightView* live = shown.Get()) {
                if (policy && fight) {
                    live->Show(*policy, *fight);
                } else {
                    live->Stop();
                }
            }
        };
    };
    // A fight's empty potion button opens the potions page's purchase.
    options.BuyPotionModal = [this, buy = std::make_shared<std::optional<ModalTemplate<BuyPotionModal>>>()](
                                 const std::shared_ptr<InstancedPotion>& potion) -> IModalView* {
        if (!*buy) {
            const engine::AssetBinder binder(engine_->Assets(), aliases_);
            buy->emplace(MakeBuyPotionModalTemplate(
                engine_->GetScene(), binder,
                PurchaseConversionOpener(engine_->GetScene(), binder, ads_->ShortfallReward())));
        }
        BuyPotionModal* modal = (*buy)->Instantiate();
        if (modal) {
            // The potion is set before the visual is updated, because the modal is drawn from it.
            modal->Item = potion;
            modal->UpdateVisual();
        }
        return modal;
    };
    // The run driver is looked up at each call since it is installed after the page is described;
    // null means there is no driver to ask yet.
    options.Fight = [this]() -> DungeonRunDriver* {
        engine::Node* root = engine_->GetScene().FindRoot("DungeonRunDriver");
        return root ? root->GetComponent<DungeonRunDriver>() : nullptr;
    };
    return options;
}

// Called twice, for the settings page and for the settings modal, so each gets templates of its
// own.
SettingsScreenOptions GameRoot::SettingsOptions() {
    engine::Scene& scene = engine_->GetScene();
    engine::AssetBinder binder(engine_->Assets(), aliases_);
    SettingsScreenOptions options;
    options.AssetsFolder = app_->AssetsFolder();
    options.DebugUploadDataModal = MakeDebugUploadDataTemplate(scene, binder);
    options.ResetGameConfirmModal = [confirm =
                                         MakeConfirmationModalTemplate(scene, binder)]() -> IModalView* {
        ConfirmationModal* modal = confirm.Instantiate();
        if (modal) {
            // Title, description, cancel and confirm texts are given here, which is what turns the
            // general confirmation into the one for a reset.
            modal->SetVariables("ResetGame", "ResetDesc", "Cancel", "Reset");
        }
        return modal;
    };
    // The links asset exists once the shell is installed; the modal is made on tap.
    options.CCPAOptOutModal = [this, &scene]() -> CCPAOptOutModal* {
        // Found rather than created: when the asset is missing the modal simply gets no links.
        auto* links = engine_->Assets().Find<ExternalLinksAsset>("ExternalLinks");
        auto optOut = MakeCCPAOptOutModalTemplate(scene, engine::AssetBinder(engine_->Assets(), aliases_),
                                                  links ? &links->Links : nullptr, false);
        return optOut.Instantiate();
    };
    return options;
}

// An exact frame count wins over a duration, and a duration is rounded up: 1 second at a step of
// 0.4 is 2.5, so 3 frames. The -1 means no limit was asked for, and each caller decides what that
// leads to.
int GameRoot::FrameBudget() const {
    if (options_.frames) {
        return *options_.frames;
    }
    if (options_.seconds) {
        return static_cast<int>(std::ceil(*options_.seconds / options_.dt));
    }
    return -1;
}

int GameRoot::RunWindow() {
    const int budget = FrameBudget();
    // The first frame has no measured length yet, so it uses the target rate: at 60 frames a
    // second that is about 0.0167 s. Later frames use the time EndWindowFrame returns.
    float dt = 1.0f / static_cast<float>(engine_->GetTime().targetFrameRate());
    for (int frame = 0; budget < 0 || frame < budget; ++frame) {
        engine_->Frame(dt);
        // Tested right after the frame, so a quit asked for during it ends the loop without
        // another EndWindowFrame.
        if (engine_->QuitRequested() || app_->QuitRequested()) {
            break;
        }
        dt = presentation_->EndWindowFrame();
    }
    return 0;
}

// Runs the script first, if there is one, then the frames of the budget at the fixed step. A
// failed script sets the exit code to 1 but the frames still run, so a screenshot can show the
// state it stopped in.
int GameRoot::RunStepped() {
    int exitCode = 0;
    if (!options_.script.empty()) {
        // Lets the script stop on a quit signal between its steps rather than run to its end.
        presentation_->Driver().SetOutsideQuitCheck([] { return QuitSignal() != 0; });
        ui::DriveResult result = presentation_->Driver().RunScriptFile(options_.script);
        if (!result.ok) {
            engine::Log::Error(fmt::format("Script failed at step {}: {}", result.step, result.message));
            // Only a failure changes the exit code. A result that is ok but carries a message
            // means the script was stopped early, which is logged and still counts as 0.
            exitCode = 1;
        } else if (!result.message.empty()) {
            engine::Log::Info(fmt::format("Script stopped: {}", result.message));
        } else {
            engine::Log::Info("Script passed");
        }
    }
    int budget = FrameBudget();
    if (budget < 0) {
        // With no limit given, a run without a script lasts 5 seconds of game time, which is 20
        // frames at a step of 0.25; after a script no further frames are added.
        budget = options_.script.empty() ? static_cast<int>(std::ceil(5.0 / options_.dt)) : 0;
    }
    engine_->RunFrames(budget, options_.dt);
    return exitCode;
}

int GameRoot::Run() {
    // The window loop is used only when there is a window and no script. A script in a window
    // takes the stepped path, as its driver advances the frames itself.
    int exitCode = presentation_->IsWindow() && options_.script.empty() ? RunWindow() : RunStepped();
    if (!options_.screenshot.empty()) {
        if (presentation_->Screenshot(options_.screenshot)) {
            engine::Log::Info(fmt::format("Wrote the last frame to {}", options_.screenshot));
        } else {
            engine::Log::Error(fmt::format("Could not write the screenshot {}", options_.screenshot));
            // A failed screenshot gives 1 only when nothing failed before, so an earlier code is
            // kept. The picture is taken ahead of EndSession, while the last frame is still the
            // one that was played.
            exitCode = exitCode ? exitCode : 1;
        }
    }
    engine::Log::Info(fmt::format("Ran {} frames", engine_->GetTime().frameCount()));
    EndSession();
    // A quit signal outranks the other results and follows the shell's convention of 128 plus its
    // number: 15 gives 143.
    return QuitSignal() != 0 ? 128 + QuitSignal() : exitCode;
}

// Call this after construction, since the hook is put on the engine, and keep the lock alive as
// long as this object: the guard holds only a reference to it. Unscaled time is used so that a
// paused or slowed game is still checked.
void GameRoot::GuardDataFolder(engine::FolderLock& lock) {
    folderGuard_ = std::make_unique<DataFolderGuard>(lock);
    engine_->AddHook(engine::FramePhase::Platform,
                     [this] { folderGuard_->Tick(engine_->GetTime().unscaledTime()); });
}

// Saves the session in a fixed order: the data folder is checked, the save is started, the cloud
// is given rounds to answer, and only then is it flushed and the result read. It runs while the
// engine and services exist, so it must come before TearDown.
void GameRoot::EndSession() {
    if (folderGuard_) {
        folderGuard_->Check();
    }
    // A phone sends an app to the background before it ends it; a desktop
    // run ends the same way, so what was played is saved as on a pause.
    GameInit* lifecycle = shell_.Lifecycle;
    // Pausing sets off the same save as on a phone. An app that is already paused would not save
    // again from a second pause, so in that case the lifecycle is asked directly.
    if (!app_->IsPaused()) {
        app_->Pause(true);
    } else if (lifecycle) {
        // Paused earlier: what was played since, and what a group holds, is saved now.
        lifecycle->SavePlayerState();
    }
    // Answers the pause's work waits for, and what those answers start.
    constexpr int kSettleRounds = 60;
    // Each round lets the cloud answer and then runs the work queued on the main thread, which may
    // ask for more. At most 60 rounds are made, so a chain that does not settle cannot hold up the
    // exit.
    for (int round = 0; round < kSettleRounds; ++round) {
        cloud_->Update();
        // Drain stands first so that it runs in every round, the first included. With nothing
        // waiting, round 0 goes on because of the last test and round 1 ends the loop, which gives
        // the cloud at least two updates.
        if (engine::MainThread::Get().Drain() == 0 && engine::MainThread::Get().PendingCount() == 0 && round > 0) {
            break;
        }
    }
    // Flushed after the rounds so that writes started by late answers are included.
    cloud_->Flush();
    // The optional has three states: true is a full save, false is one that failed in part or
    // whole, and empty means no save was tried. A missing lifecycle is reported like the empty
    // case.
    if (lifecycle && lifecycle->LastSaveSucceeded().value_or(false)) {
        engine::Log::Info("Session ended: the player's state is saved");
    } else if (lifecycle && lifecycle->LastSaveSucceeded().has_value()) {
        engine::Log::Error("Session ended: the player's state could not be saved in full");
    } else {
        engine::Log::Info("Session ended before the player's state was loaded; nothing was saved");
    }
}

}  // namespace vr
