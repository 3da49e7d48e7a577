/*
 * Puts the installed app shell under test with its outside effects caught in memory: storage
 * requests go to a FakeDataSource, opened links land in a vector and the core load is a counter.
 * The gateway is bound before the shell is installed, and the load action is swapped afterwards,
 * because the startup chain exists only once the shell does. Derived tests raise events by asset
 * name and then look at the current modal.
 */
#pragma once

#include "FakeDataSource.h"
#include "ShellFixture.h"
#include "app/AppAssetAliases.h"
#include "app/AppShellInstaller.h"
#include "app/GameLoading.h"
#include "app/StartupLoadChain.h"
#include "app/modals/ModalManager.h"
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "platform/ui/Button.h"

#include <string>
#include <vector>

namespace vr::test {

// The installed app shell over a recording storage contract, with the links
// it would open and the catalogue loads it would start.
class AppShellFixture : public ShellFixture {
protected:
    AppShellFixture() {
        AddAppAssetAliases(aliases);
        Asset<CurrentDataSource>("CurrentDataSource").DataSource.Result = &gateway;
        AppShellOptions options;
        options.Links.TermsUrl = "https://example.org/terms";
        options.Links.PrivacyUrl = "https://example.org/privacy";
        options.Links.WikiUrl = "https://example.org/wiki";
        options.Links.StoreUrl = "https://example.org/store";
        options.Links.Opener = [this](const std::string& url) { opened.push_back(url); };
        shell = InstallAppShell(engine, aliases, std::move(options));
        // Takes the place of the chain's load action, so nothing really loads and a test that
        // needs the loaded state raises that event itself.
        shell.Startup->LoadCoreData = [this] { ++coreDataLoads; };
        Frames();
    }

    FirebasePlayerData& Record() {
        return *Asset<FirebasePlayerDataVariable>("SO_FirebasePlayerData").Value();
    }
    IModalView* Current() const { return shell.Modals->CurrentModal(); }
    // Null both when no modal is open and when the current one is of another type.
    template <class T>
    T* CurrentAs() const {
        return dynamic_cast<T*>(Current());
    }
    void GatewayReady() { Asset<GameEvent>("DataGatewayInitializedGameEvent").Raise(); }
    static void Press(const engine::Handle<ui::Button>& button) {
        // A failed assertion leaves only this function; the calling test carries on.
        ASSERT_TRUE(button);
        button->Press();
    }

    FakeDataSource gateway;
    AppShell shell;
    std::vector<std::string> opened;
    int coreDataLoads = 0;
};

}  // namespace vr::test
