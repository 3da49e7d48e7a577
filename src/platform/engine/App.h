#pragma once

// The app's services: its folders, version, device language, internet
// reachability, pause and resume reports, and quit. One App is made by the
// composition root and reached through App::Current(); tests make their own
// with temporary folders. Callbacks run on the main thread.

#include "platform/engine/AnalyticsSink.h"
#include "platform/engine/Preferences.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vr::engine {

enum class NetworkReachability {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};

// A folder the app cannot run without is missing or not writable.
class AppSetupError : public std::runtime_error {
public:
    explicit AppSetupError(const std::string& message) : std::runtime_error(message) {}
};

// Empty fields take their defaults.
struct AppSettings {
    std::filesystem::path dataFolder;    // $XDG_DATA_HOME/vaultreach or ~/.local/share/vaultreach
    std::filesystem::path assetsFolder;  // "assets" beside the executable
    std::filesystem::path cacheFolder;   // $XDG_CACHE_HOME/vaultreach or ~/.cache/vaultreach
    std::string language;                // the device's, from the environment
};

class App {
public:
    using PauseListener = std::function<void(bool paused)>;

    // Removes its listener when destroyed or reset; safe to outlive the App.
    class PauseSubscription {
    public:
        PauseSubscription() = default;
        ~PauseSubscription() { Reset(); }
        PauseSubscription(PauseSubscription&& other) noexcept;
        PauseSubscription& operator=(PauseSubscription&& other) noexcept;
        PauseSubscription(const PauseSubscription&) = delete;
        PauseSubscription& operator=(const PauseSubscription&) = delete;
        void Reset();

    private:
        friend class App;
        struct Registry;
        PauseSubscription(std::weak_ptr<Registry> registry, std::uint64_t id)
            : registry_(std::move(registry)), id_(id) {}
        std::weak_ptr<Registry> registry_;
        std::uint64_t id_ = 0;
    };

    // Makes the data and cache folders; AppSetupError when the data folder
    // cannot be written or the assets folder does not exist.
    explicit App(AppSettings settings = {});
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // The App made current last; logic_error when there is none.
    static App& Current();
    static bool HasCurrent();
    void MakeCurrent();

    static std::filesystem::path DefaultDataFolder();
    static std::filesystem::path DefaultAssetsFolder();
    static std::filesystem::path DefaultCacheFolder();

    const std::filesystem::path& PersistentDataFolder() const { return settings_.dataFolder; }
    const std::filesystem::path& AssetsFolder() const { return settings_.assetsFolder; }
    const std::filesystem::path& TemporaryCacheFolder() const { return settings_.cacheFolder; }

    // "{appVersion}.{build}", and its two parts.
    static std::string Version();
    static std::string BuildNumber();
    static std::string VersionText();

    // The device language by its English name ("English", "German", ...):
    // the setting when given, else from LC_ALL, LC_MESSAGES or LANG;
    // "English" for the C locale and "Unknown" for a code ICU does not know.
    const std::string& SystemLanguage() const { return settings_.language; }
    static std::string LanguageFromLocale(std::string_view locale);

    NetworkReachability InternetReachability() const { return reachability_; }
    void SetInternetReachability(NetworkReachability kind) { reachability_ = kind; }

    // Listeners hear Pause(true/false) in the order they were added; a
    // repeated report of the same state is dropped. ReportLaunch sends the
    // one "not paused" report of the launch (later calls do nothing).
    [[nodiscard]] PauseSubscription AddPauseListener(PauseListener listener);
    void Pause(bool paused);
    void ReportLaunch();
    bool IsPaused() const { return paused_; }

    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

    Preferences& Prefs() { return *preferences_; }
    AnalyticsSink& Analytics() { return analytics_; }

private:
    void Notify(bool paused);

    AppSettings settings_;
    NetworkReachability reachability_ = NetworkReachability::ReachableViaLocalAreaNetwork;
    std::shared_ptr<PauseSubscription::Registry> pauseListeners_;
    bool paused_ = false;
    bool launchReported_ = false;
    bool quitRequested_ = false;
    std::unique_ptr<Preferences> preferences_;
    AnalyticsSink analytics_;
};

}  // namespace vr::engine
