#pragma once

// The packaged term tables in English behind a UI system, for tests that
// build screens and read them as the player does. Declared after the UI
// system it serves; when it goes, the UI system has no term source and the
// game's term package is as a program starts with it.

#include "main/LocalisedTerms.h"
#include "platform/localisation/Localization.h"
#include "platform/ui/UiSystem.h"
#include "support/GlobalTerms.h"

#include <filesystem>
#include <memory>

namespace vr::testing {

class ScreenTerms {
public:
    explicit ScreenTerms(ui::UiSystem& ui) : ui_(ui) {
        auto& terms = localisation::Localization::Global();
        terms.LoadFolder(std::filesystem::path(VR_ASSETS_DIR) / "i18n");
        terms.SetCurrentLanguage("English");
        source_ = std::make_unique<LocalisedTerms>(terms);
        ui_.SetTermSource(source_.get());
        ui_.SetScreenSize(540.0f, 960.0f);
    }
    ~ScreenTerms() { ui_.SetTermSource(nullptr); }
    ScreenTerms(const ScreenTerms&) = delete;
    ScreenTerms& operator=(const ScreenTerms&) = delete;

private:
    ScopedGlobalTerms restore_;
    ui::UiSystem& ui_;
    std::unique_ptr<LocalisedTerms> source_;
};

}  // namespace vr::testing
