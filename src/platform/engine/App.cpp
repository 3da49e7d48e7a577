/*
 * Sets up the folders, language and services of a running app and passes pause changes on to
 * listeners. Construction fills empty settings from the environment, then checks the folders, and
 * only then opens the preferences and analytics that live in the data folder. Listeners sit in a
 * registry owned by the app, while each subscription holds a weak reference and an id, so either
 * side may be destroyed first. Becoming the current app is a separate, explicit call made after
 * construction.
 */
#include "platform/engine/App.h"

#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/Task.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstdlib>
#include <exception>
#include <utility>

#ifndef VR_APP_VERSION
#define VR_APP_VERSION "0.0.0"
#endif
#ifndef VR_BUILD_NUMBER
#define VR_BUILD_NUMBER "0"
#endif

namespace vr::engine {

namespace fs = std::filesystem;

// Ids start at 1 and are not reused, so 0 can stand for a subscription that holds nothing.
struct App::PauseSubscription::Registry {
    std::vector<std::pair<std::uint64_t, PauseListener>> listeners;
    std::uint64_t nextId = 1;
};

namespace {

// Not owned: the destructor of the App it points to clears it.
App* current = nullptr;

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// A relative path in the variable is ignored as if unset. For the data folder, "/x" gives
// "/x/vaultreach", while "x" falls back to ".local/share/vaultreach" below HOME, or to the
// temporary folder when HOME is empty too.
fs::path XdgFolder(const char* variable, const char* fallbackBelowHome) {
    std::string base = Environment(variable);
    if (!base.empty() && fs::path(base).is_absolute()) {
        return fs::path(base) / "vaultreach";
    }
    std::string home = Environment("HOME");
    if (home.empty()) {
        return fs::temp_directory_path() / "vaultreach";
    }
    return fs::path(home) / fallbackBelowHome / "vaultreach";
}

// Creating and deleting a real file tests what the app will need to do, which permission bits
// alone would not show, for example on a read-only mount.
void RequireWritableFolder(const fs::path& folder, const char* what) {
    try {
        Files::CreateFolders(folder);
        fs::path probe = Files::CreateUniqueFile(folder, ".probe");
        Files::DeleteFile(probe);
    } catch (const std::exception& error) {
        throw AppSetupError(std::string("The ") + what + " \"" + folder.string() +
                            "\" is not writable: " + error.what());
    }
}

}  // namespace

// The source is left with an empty reference and id 0, so its destructor removes nothing.
App::PauseSubscription::PauseSubscription(PauseSubscription&& other) noexcept
    : registry_(std::move(other.registry_)), id_(std::exchange(other.id_, 0)) {}

App::PauseSubscription& App::PauseSubscription::operator=(PauseSubscription&& other) noexcept {
    if (this != &other) {
        // The listener held so far must go first; once its id is overwritten, nothing could remove
        // it.
        Reset();
        registry_ = std::move(other.registry_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void App::PauseSubscription::Reset() {
    // The lock fails once the App is gone, and the listeners went with it.
    if (auto registry = registry_.lock()) {
        std::erase_if(registry->listeners, [this](const auto& entry) { return entry.first == id_; });
    }
    registry_.reset();
    id_ = 0;
}

App::App(AppSettings settings)
    : settings_(std::move(settings)), pauseListeners_(std::make_shared<PauseSubscription::Registry>()) {
    if (settings_.dataFolder.empty()) {
        settings_.dataFolder = DefaultDataFolder();
    }
    if (settings_.assetsFolder.empty()) {
        settings_.assetsFolder = DefaultAssetsFolder();
    }
    if (settings_.cacheFolder.empty()) {
        settings_.cacheFolder = DefaultCacheFolder();
    }
    if (settings_.language.empty()) {
        // The first variable that is not empty wins, in the POSIX order of precedence; one set to
        // an empty string counts as unset.
        std::string locale = Environment("LC_ALL");
        if (locale.empty()) {
            locale = Environment("LC_MESSAGES");
        }
        if (locale.empty()) {
            locale = Environment("LANG");
        }
        settings_.language = LanguageFromLocale(locale);
    }
    if (!Files::FolderExists(settings_.assetsFolder)) {
        throw AppSetupError("The assets folder \"" + settings_.assetsFolder.string() + "\" does not exist");
    }
    RequireWritableFolder(settings_.dataFolder, "data folder");
    RequireWritableFolder(settings_.cacheFolder, "cache folder");
    preferences_ = std::make_unique<Preferences>(settings_.dataFolder / Preferences::kFileName);
    analytics_.Open(settings_.dataFolder);
}

App::~App() {
    // Another App may have been made current since, and must stay so when this one ends.
    if (current == this) {
        current = nullptr;
    }
}

App& App::Current() {
    if (current == nullptr) {
        throw std::logic_error("No App is current");
    }
    return *current;
}

bool App::HasCurrent() {
    return current != nullptr;
}

void App::MakeCurrent() {
    current = this;
}

fs::path App::DefaultDataFolder() {
    return XdgFolder("XDG_DATA_HOME", ".local/share");
}

fs::path App::DefaultCacheFolder() {
    return XdgFolder("XDG_CACHE_HOME", ".cache");
}

fs::path App::DefaultAssetsFolder() {
    std::error_code error;
    // The link names the running binary whatever the working directory is. If it cannot be read,
    // the relative "assets" depends on that directory.
    fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (error) {
        return fs::path("assets");
    }
    return executable.parent_path() / "assets";
}

std::string App::Version() {
    return VR_APP_VERSION;
}

std::string App::BuildNumber() {
    return VR_BUILD_NUMBER;
}

std::string App::VersionText() {
    return Version() + "." + BuildNumber();
}

std::string App::LanguageFromLocale(std::string_view locale) {
    // "de_DE.UTF-8@euro" -> "de_DE"
    std::string code(locale.substr(0, locale.find_first_of(".@")));
    if (code.empty() || code == "C" || code == "POSIX") {
        return "English";
    }
    const icu::Locale parsed(code.c_str());
    if (parsed.isBogus() || parsed.getLanguage()[0] == '\0') {
        return "Unknown";
    }
    icu::UnicodeString name;
    parsed.getDisplayLanguage(icu::Locale::getEnglish(), name);
    std::string text;
    name.toUTF8String(text);
    // ICU gives the language code itself back when it has no display name for it, so "de" yields
    // "German" but an unknown code yields its own letters.
    if (text.empty() || text == parsed.getLanguage()) {
        return "Unknown";
    }
    return text;
}

App::PauseSubscription App::AddPauseListener(PauseListener listener) {
    const std::uint64_t id = pauseListeners_->nextId++;
    pauseListeners_->listeners.emplace_back(id, std::move(listener));
    return PauseSubscription(pauseListeners_, id);
}

void App::Pause(bool paused) {
    if (paused == paused_) {
        return;
    }
    // Set before the listeners run, so they see the new state in IsPaused, and a listener
    // repeating the same report ends at the check above.
    paused_ = paused;
    Notify(paused);
}

// Notifies directly because paused_ starts as false and Pause(false) would be dropped as a repeat.
// The flag is set first, so a listener calling this again does not cause a second report.
void App::ReportLaunch() {
    if (launchReported_) {
        return;
    }
    launchReported_ = true;
    paused_ = false;
    Notify(false);
}

void App::Notify(bool paused) {
    // A listener may add or remove listeners; those removed meanwhile are skipped.
    std::vector<std::uint64_t> ids;
    for (const auto& entry : pauseListeners_->listeners) {
        ids.push_back(entry.first);
    }
    for (std::uint64_t id : ids) {
        // The call runs on a copy: a listener that removes itself would otherwise destroy the
        // function being executed, and one that adds another could move the vector's entries.
        // Listeners added during this round have no id in the list and wait for the next report.
        PauseListener listener;
        for (const auto& entry : pauseListeners_->listeners) {
            if (entry.first == id) {
                listener = entry.second;
            }
        }
        if (!listener) {
            continue;
        }
        // An exception is reported here so that the remaining listeners still hear the change.
        try {
            listener(paused);
        } catch (...) {
            ReportUnhandledException(std::current_exception(), "pause listener");
        }
    }
}

}  // namespace vr::engine
