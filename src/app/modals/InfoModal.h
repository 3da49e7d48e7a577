#pragma once

// Explains one screen, chosen by InfoCategory, with links to the players'
// wiki and chat pages. A category without texts of its own keeps the
// template's texts. The links leave the modal open.

#include "app/ExternalLinks.h"
#include "app/modals/InfoCategory.h"
#include "app/modals/ModalView.h"
#include "framework/TypedEvents.h"

#include <optional>
#include <string>
#include <utility>

namespace vr {

namespace ui {
class LocalizedText;
}

class InfoModal : public ModalView {
public:
    InfoModal() : ModalView({.useBrickBG = false, .allowFullScreenDismiss = false}) {}
    std::string TypeName() const override { return "InfoModal"; }
    void Bind(engine::AssetBinder& binder) override;

    engine::Handle<ui::LocalizedText> HeaderLocalize;
    engine::Handle<ui::LocalizedText> BodyLocalize;
    engine::Handle<ui::LocalizedText> ButtonLocalize;
    vr::InfoCategory InfoCategory = vr::InfoCategory::NotSet;
    GameEventIModalView* RemoveCurrentModalGameEvent = nullptr;
    const ExternalLinks* Links = nullptr;

    // The header and body terms of a category; none for one that keeps the
    // template's texts.
    static std::optional<std::pair<std::string, std::string>> TermsOf(vr::InfoCategory category);

    void UpdateVisual();
    void OnCloseButtonSelected();
    void OnWikiButtonSelected();
    void OnChatButtonSelected();

protected:
    void OnModalRemoved() override { StartClosingRoutine(); }
};

}  // namespace vr
