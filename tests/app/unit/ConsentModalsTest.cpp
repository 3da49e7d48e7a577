/*
 * Follows the player's consent from the first start to the settings screen. When the gateway is
 * ready, an accepted or opted-out record starts loading, and otherwise the terms modal opens, from
 * which the opt-out modal can be stacked on top. At start-up a tick changes just the record in
 * memory, and Continue sends it to the gateway; in the settings form there is no Continue and the
 * tick is sent at once. Tests compare the gateway's recorded calls with the record's flags to keep
 * these two ways apart. Modals are removed or covered at the end of a frame, so frames are run
 * before such checks.
 */
#include "app/CCPAOptOutModal.h"
#include "app/GDPRModal.h"
#include "app/SettingsControls.h"
#include "app/SettingsScreenInstaller.h"
#include "app/SettingsSubScreen.h"
#include "app/ShellModalTemplates.h"
#include "app/records/VaultreachPlayerSettings.h"

#include "AppShellFixture.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace vr::test {
namespace {

class ConsentModalsTest : public AppShellFixture {
protected:
    // Needs a record with both flags false when it is called; with either one set the ready event
    // starts loading and no terms modal opens.
    GDPRModal& TermsModal() {
        GatewayReady();
        auto* modal = CurrentAs<GDPRModal>();
        EXPECT_NE(modal, nullptr);
        return *modal;
    }
    // Goes through the link's button, so its wiring is tested too. The new modal is current
    // straight after the press, without a frame between.
    CCPAOptOutModal& OptOutFrom(GDPRModal& terms) {
        Press(ButtonIn(terms, "OptOutButton"));
        auto* modal = CurrentAs<CCPAOptOutModal>();
        EXPECT_NE(modal, nullptr);
        return *modal;
    }
    // Finds a button by its node name, for those the tests do not reach through a field of the
    // modal. A missing node gives an empty handle, which Press reports as a failed assertion.
    static engine::Handle<ui::Button> ButtonIn(const ModalView& modal, const char* name) {
        engine::Node* node = modal.Container->GetNode().Find(name);
        return node ? node->GetComponent<ui::Button>() : nullptr;
    }
    static bool TickShown(const engine::Handle<ui::Image>& tick) {
        // A tick image that was not made counts as not shown.
        return tick && tick->GetNode().activeSelf();
    }
};

TEST_F(ConsentModalsTest, FirstRunShowsTheTermsModalWithContinueDisabledAndLoadsNothing) {
    GDPRModal& terms = TermsModal();
    EXPECT_FALSE(terms.ContinueButton->IsInteractable());
    ASSERT_TRUE(terms.ContinueButton->targetGraphic);
    EXPECT_FLOAT_EQ(terms.ContinueButton->targetGraphic->color.a, terms.ContinueButton->disabledAlpha)
        << "a button that cannot be pressed looks unavailable";
    EXPECT_FALSE(TickShown(terms.CheckBoxImage));
    EXPECT_EQ(coreDataLoads, 0);
    EXPECT_TRUE(shell.Loading->LoadingScreenDisabled()) << "the loading screen gives way to the terms";
}

// Every button label of the terms modal, in every offered language, is drawn
// inside its button.
TEST_F(ConsentModalsTest, EveryButtonLabelFitsItsButtonInEveryLanguage) {
    GDPRModal& terms = TermsModal();
    Frames();
    // Lists the terms each label can carry. The Continue button has two because its text changes
    // with the tick, and both must fit.
    const std::vector<std::pair<const char*, std::vector<const char*>>> buttons = {
        {"TermsButton", {"TermsOfService"}},
        {"PrivacyButton", {"PrivacyPolicy"}},
        {"OptOutButton", {"CCPAOptOutLink"}},
        {"ContinueButton", {"GDPRAgreeButtonPre", "Continue"}},
    };
    for (const char* language : {"English", "Spanish", "German", "French", "Portuguese"}) {
        std::ifstream file(std::string(VR_ASSETS_DIR) + "/i18n/" + language + ".json");
        // With exceptions turned off, a missing or malformed file gives a discarded value, so the
        // next assertion fails and names the language.
        const nlohmann::json table = nlohmann::json::parse(file, nullptr, false);
        ASSERT_TRUE(table.is_object()) << language;
        for (const auto& [button, termKeys] : buttons) {
            engine::Node* labelNode = terms.Container->GetNode().Find(std::string(button) + "/Label");
            ASSERT_NE(labelNode, nullptr) << button;
            auto* text = labelNode->GetComponent<ui::Text>();
            const ui::RectF area = labelNode->GetComponent<ui::RectTransform>()->rect();
            // The frame run above lays out the modal; a label without width would make the
            // comparisons below meaningless.
            ASSERT_GT(area.w, 0.0f);
            for (const char* key : termKeys) {
                ASSERT_TRUE(table.contains(key)) << language << " " << key;
                text->SetText(table[key].get<std::string>());
                // The size the label would choose for this text. The text is then measured at that
                // size and within the label's width, so one that wraps onto too many lines shows
                // up as too high.
                const float size = text->FittedFontSize();
                const ui::SizeF needed =
                    ui.Measurer().Measure(text->text(), size, text->bold(), text->richText, area.w);
                EXPECT_LE(needed.w, area.w) << language << " " << key;
                EXPECT_LE(needed.h, area.h) << language << " " << key << " at " << size;
            }
        }
    }
}

TEST_F(ConsentModalsTest, TickingTwiceLeavesTermsUnacceptedAndContinueDisabled) {
    GDPRModal& terms = TermsModal();
    Press(terms.CheckBoxButton);
    EXPECT_TRUE(Record().HasAcceptedTerms);
    EXPECT_TRUE(terms.ContinueButton->IsInteractable());
    EXPECT_EQ(terms.ContinueButtonLocalize->Term(), "Continue");
    // The second tick has to undo the record, the button and its label together, since Continue
    // would otherwise be open without an acceptance.
    Press(terms.CheckBoxButton);
    EXPECT_FALSE(Record().HasAcceptedTerms);
    EXPECT_FALSE(terms.ContinueButton->IsInteractable());
    EXPECT_EQ(terms.ContinueButtonLocalize->Term(), "GDPRAgreeButtonPre");
    EXPECT_TRUE(gateway.calls.empty()) << "a tick writes nothing";
}

TEST_F(ConsentModalsTest, ContinueWritesTheAcceptanceAndRemovesTheModalAtTheEndOfTheFrame) {
    GDPRModal& terms = TermsModal();
    engine::Handle<GDPRModal> handle = &terms;
    Press(terms.CheckBoxButton);
    Press(terms.ContinueButton);
    EXPECT_EQ(gateway.calls, (std::vector<std::string>{"UpdateTermsAcceptance(true)"}));
    // The press only asks for the removal, so code that runs later in the same frame can still use
    // the modal.
    EXPECT_EQ(Current(), &terms) << "still current in the frame of the press";
    Frames(2);
    EXPECT_FALSE(handle);
    EXPECT_EQ(Current(), nullptr);
}

// One row of the start-up decision: loads is true when accepted or optedOut is true. An opt-out
// without acceptance, {false, true, true}, therefore loads too.
struct StartCase {
    bool accepted;
    bool optedOut;
    bool loads;
};

class ConsentStartTest : public ConsentModalsTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(ConsentStartTest, EitherFlagStartsLoadingOtherwiseTheTermsModalShows) {
    // Both flags are set before the ready event, which is when the record is read.
    Record().HasAcceptedTerms = GetParam().accepted;
    Record().HasOptedOut = GetParam().optedOut;
    GatewayReady();
    EXPECT_EQ(coreDataLoads, GetParam().loads ? 1 : 0);
    EXPECT_EQ(CurrentAs<GDPRModal>() != nullptr, !GetParam().loads);
}

INSTANTIATE_TEST_SUITE_P(Flags, ConsentStartTest,
                         ::testing::Values(StartCase{false, false, false}, StartCase{true, false, true},
                                           StartCase{false, true, true}, StartCase{true, true, true}));

TEST_F(ConsentModalsTest, OptOutLinkStacksTheStartUpOptOutModalOverTheTerms) {
    GDPRModal& terms = TermsModal();
    CCPAOptOutModal& optOut = OptOutFrom(terms);
    // The start-up form has this button; the form opened from the settings has none.
    EXPECT_TRUE(optOut.ContinueButton);
    EXPECT_FALSE(optOut.ContinueButton->IsInteractable());
    Frames();
    EXPECT_FALSE(Shown(terms)) << "covered at the end of the frame";
    EXPECT_TRUE(Shown(optOut));
}

TEST_F(ConsentModalsTest, ClosingTheStartUpOptOutPutsTheFlagBackAndUncoversTheTerms) {
    GDPRModal& terms = TermsModal();
    CCPAOptOutModal& optOut = OptOutFrom(terms);
    // Lets the terms be covered first, so that the later check shows them uncovered again and not
    // merely still visible.
    Frames();
    Press(optOut.CheckBoxButton);
    EXPECT_TRUE(Record().HasOptedOut);
    EXPECT_TRUE(optOut.ContinueButton->IsInteractable());
    // The tick has already set the flag in memory, so closing has to put it back. Left at true, it
    // would start loading at the next ready event.
    Press(ButtonIn(optOut, "XButton"));
    EXPECT_FALSE(Record().HasOptedOut) << "an abandoned tick is not kept";
    EXPECT_TRUE(gateway.calls.empty());
    Frames(2);
    EXPECT_EQ(Current(), &terms);
    EXPECT_TRUE(Shown(terms));
    // The restored record does not let loading start on the next ready event.
    GatewayReady();
    EXPECT_EQ(coreDataLoads, 0);
}

TEST_F(ConsentModalsTest, StartUpOptOutContinueWritesTheOptOutAndClosesBothModals) {
    GDPRModal& terms = TermsModal();
    engine::Handle<GDPRModal> termsHandle = &terms;
    CCPAOptOutModal& optOut = OptOutFrom(terms);
    engine::Handle<CCPAOptOutModal> optOutHandle = &optOut;
    Frames();
    Press(optOut.CheckBoxButton);
    Press(optOut.ContinueButton);
    // The opt-out is the one thing written. No acceptance goes with it, because the flag alone is
    // enough to let loading start.
    EXPECT_EQ(gateway.calls, (std::vector<std::string>{"UpdateOptOut(true)"}));
    Frames(2);
    EXPECT_FALSE(termsHandle);
    EXPECT_FALSE(optOutHandle);
    EXPECT_EQ(Current(), nullptr);
    EXPECT_TRUE(Record().HasOptedOut);
}

struct SettingsCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must differ between rows.
    const char* name;
    bool optedOut;
    bool accepted;
    // The exact gateway calls expected from one press, in order.
    std::vector<std::string> writes;
    // Whether the opt-back-in area shows before the press. In these rows it does so just for a
    // player who has opted out and has not accepted the terms.
    bool optBackInBefore;
    bool acceptedAfter;
};

class SettingsOptOutTest : public ConsentModalsTest, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(SettingsOptOutTest, EveryTickIsWrittenAtOnce) {
    const SettingsCase& c = GetParam();
    Record().HasOptedOut = c.optedOut;
    Record().HasAcceptedTerms = c.accepted;
    // The last argument, false, asks for the settings form. It has no Continue button, as checked
    // below, so the tick itself has to write.
    ModalTemplate<CCPAOptOutModal> settingsTemplate =
        MakeCCPAOptOutModalTemplate(engine.GetScene(), binder, nullptr, false);
    CCPAOptOutModal& modal = *settingsTemplate.Instantiate();
    // Brings the modal in line with the flags set above before its first state is checked.
    modal.UpdateVisual();
    EXPECT_FALSE(modal.ContinueButton);
    EXPECT_EQ(modal.OptBackInRect->activeSelf(), c.optBackInBefore);
    Press(modal.CheckBoxButton);
    EXPECT_EQ(gateway.calls, c.writes);
    EXPECT_EQ(Record().HasOptedOut, !c.optedOut);
    EXPECT_EQ(Record().HasAcceptedTerms, c.acceptedAfter);
    // Hidden after the press in all rows: the player has either opted back in or opted out with
    // the terms accepted.
    EXPECT_FALSE(modal.OptBackInRect->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsOptOutTest,
    ::testing::Values(
        SettingsCase{"OptingBackInAcceptsTheTerms",
                     true,
                     false,
                     {"UpdateOptOutNoReset(false)", "UpdateTermsAcceptanceNoReset(true)"},
                     true,
                     true},
        SettingsCase{"OptingOutKeepsTheAcceptance", false, true, {"UpdateOptOutNoReset(true)"}, false, true},
        SettingsCase{"OptingBackInWithTermsAcceptedWritesOnlyTheOptOut",
                     true,
                     true,
                     {"UpdateOptOutNoReset(false)"},
                     false,
                     true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConsentModalsTest, TermsAndPrivacyLinksOpenTheirPagesAndKeepTheModal) {
    GDPRModal& terms = TermsModal();
    terms.OnTermsSelected();
    terms.OnPrivacyPolicySelected();
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/terms", "https://example.org/privacy"}));
    EXPECT_EQ(Current(), &terms);
}

// The settings screen's data-sharing row, made as the composition root makes it.
class SettingsDataSharingTest : public ConsentModalsTest, public ::testing::WithParamInterface<bool> {
protected:
    CCPAOptOutModal& OpenFromSettings() {
        engine::Node& page = canvas.AddChild("SettingsScreen");
        page.AddComponent<ui::RectTransform>().Stretch();
        SettingsScreenOptions options;
        options.AssetsFolder = VR_ASSETS_DIR;
        // Called when the row is chosen, so the modal is made on demand and shows the record as it
        // is then.
        options.CCPAOptOutModal = [this]() -> CCPAOptOutModal* {
            return MakeCCPAOptOutModalTemplate(engine.GetScene(), binder, nullptr, false).Instantiate();
        };
        SettingsSubScreen& screen = InstallSettingsScreen(page, binder, options);
        screen.Controls.OnGDPRButtonSelected();
        auto* modal = CurrentAs<CCPAOptOutModal>();
        EXPECT_NE(modal, nullptr);
        return *modal;
    }
};

TEST_P(SettingsDataSharingTest, OpensShowingThePlayersChoiceAndATickOptsOut) {
    const bool optedOut = GetParam();
    // With the terms already accepted, opting back in writes just the opt-out, so one expected
    // call is enough for both parameters.
    Record().HasAcceptedTerms = true;
    Record().HasOptedOut = optedOut;
    CCPAOptOutModal& modal = OpenFromSettings();
    EXPECT_EQ(TickShown(modal.CheckBoxImage), optedOut);
    Press(modal.CheckBoxButton);
    EXPECT_EQ(Record().HasOptedOut, !optedOut);
    EXPECT_EQ(TickShown(modal.CheckBoxImage), !optedOut) << "the box shows what was written";
    // The call carries the new choice, not the old one: a player who had opted out is expected to
    // send "UpdateOptOutNoReset(false)".
    const std::string written = std::string("UpdateOptOutNoReset(") + (optedOut ? "false" : "true") + ")";
    EXPECT_EQ(gateway.calls, std::vector<std::string>{written});
    engine::Node* label = modal.Container->GetNode().Find("CheckBoxLabel");
    ASSERT_NE(label, nullptr);
    ASSERT_NE(label->GetComponent<ui::LocalizedText>(), nullptr) << "the box says what a tick means";
    EXPECT_EQ(label->GetComponent<ui::LocalizedText>()->Term(), "CCPAOptOutLink");
}

INSTANTIATE_TEST_SUITE_P(Choices, SettingsDataSharingTest, ::testing::Bool());

TEST_F(ConsentModalsTest, OnceTheGameDataHasLoadedThePlayersSettingsAreLoadedAndTheMainScreenShows) {
    Record().HasAcceptedTerms = true;
    GatewayReady();
    // Given to the gateway before the event, because the settings are requested when the game data
    // is reported as loaded.
    gateway.playerSettings = std::make_shared<VaultreachPlayerSettings>();
    // Raised by hand because the fixture's load action just counts and reports nothing.
    Asset<GameEvent>("SE_CoreGameDataLoaded").Raise();
    // Compares the shared pointers, so the variable must hold the very object the gateway gave and
    // not an equal copy.
    EXPECT_EQ(Asset<PlayerSettingsVariable>("SO_PlayerSettings").Value, gateway.playerSettings)
        << "the settings screens get a record to change and save";
    EXPECT_TRUE(shell.MainScreen->activeSelf());
}

TEST(ConfiguredLinksTest, TheConsentModalsGetTheAddressesTheSettingsRowsOpen) {
    const ExternalLinks links = ExternalLinks::Configured(VR_ASSETS_DIR);
    const services::LinkSettings settings = services::LinkSettings::Load(VR_ASSETS_DIR);
    // Without this, two empty addresses would compare equal and the checks below would pass on a
    // missing configuration.
    ASSERT_FALSE(settings.termsUrl.empty());
    EXPECT_EQ(links.TermsUrl, settings.termsUrl);
    EXPECT_EQ(links.PrivacyUrl, settings.privacyUrl);
    EXPECT_EQ(links.WikiUrl, settings.wikiUrl);
    EXPECT_EQ(links.ChatUrl, settings.chatUrl);
}

}  // namespace
}  // namespace vr::test
