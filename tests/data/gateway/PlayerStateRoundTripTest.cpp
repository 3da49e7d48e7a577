/*
 * Runs the same sign-in twice over one set of folders and checks that what the second run loads
 * equals what the first one saved. SignedInSource starts a launch, hands its gateway lookups that
 * turn stored ids back into the fixture's class, race and config records, and returns the data
 * source. The first pass creates and saves through that source. The second builds a fresh launch
 * and only reads.
 */
#include "characters/records/CharacterClass.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "characters/records/Race.h"
#include "data/catalogue/records/VersionConfig.h"
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/GatewayTestSupport.h"
#include "data/gateway/IDataSource.h"
#include "forge/records/PlayerCharacterSpecialPowers.h"

#include <gtest/gtest.h>

namespace vr::testing {
namespace {

// The start-up the character tracker will drive: a first launch makes the
// party and a first character and saves them; the next launch, on the same
// folders, signs in again and gets both back through the storage contract.
class PlayerStateRoundTrip : public GatewayTest {
protected:
    // These ids are the keys the lookups in SignedInSource compare against, and the 100 gold comes
    // back as the "100" expected of the loaded character.
    PlayerStateRoundTrip() {
        ranger->KeyId = "Ranger";
        ranger->InnateSpecialId = "spc_r";
        dwarf->KeyId = "Dwarf";
        dwarf->InnateSpecialId = "spc_d";
        config->PrestigeConfig.InitialGoldEarned = 100;
    }

    IDataSource& SignedInSource() {
        Launch& launch = SignedIn();
        PlayerStateCatalogue catalogue;
        // Only the fixture's own key resolves. Any other id gives null, so a character saved with
        // a wrong class id could not match ranger later.
        catalogue.CharacterClassById = [this](const std::string& id) {
            return id == ranger->KeyId ? ranger : nullptr;
        };
        catalogue.RaceById = [this](const std::string& id) { return id == dwarf->KeyId ? dwarf : nullptr; };
        catalogue.CurrentVersionConfig = [this] { return config; };
        // The lookups must be in place before a test loads characters through the source, since
        // the checks expect the fixture's own class and race objects.
        launch.gateway->SetPlayerStateCatalogue(std::move(catalogue));
        IDataSource* source = launch.Asset<CurrentDataSource>("CurrentDataSource").DataSource.Result;
        EXPECT_NE(source, nullptr);
        return *source;
    }

    std::shared_ptr<CharacterClass> ranger = std::make_shared<CharacterClass>();
    std::shared_ptr<Race> dwarf = std::make_shared<Race>();
    std::shared_ptr<VersionConfig> config = std::make_shared<VersionConfig>();
};

// The inner block drops the first launch's party and character pointers, so the later checks work
// on objects obtained from the second launch.
TEST_F(PlayerStateRoundTrip, PartyAndFirstCharacterSurviveARelaunch) {
    {
        IDataSource& source = SignedInSource();
        source.GetPlayerSettings();
        const auto party = source.GetCharacterParty(true);
        ASSERT_TRUE(party);
        EXPECT_TRUE(source.GetHeroes().empty());
        EXPECT_TRUE(source.GetPlayerCharacters().empty());
        const auto first = source.CreatePlayerCharacter(party, ranger, dwarf, true, "Mira");
        ASSERT_TRUE(first);
        party->members.push_back(first);
        // The key was given by CreatePlayerCharacter, and the second launch expects it to be
        // "PlayerCharacter1".
        party->ActivePlayerCharacterId = first->KeyId;
        party->Renown = 7;
        source.SavePlayerCharacter(first);
        source.SaveCharacterParty(party, true);
    }

    IDataSource& source = SignedInSource();
    const auto party = source.GetCharacterParty(true);
    const auto characters = source.GetPlayerCharacters();

    ASSERT_TRUE(party);
    EXPECT_EQ(party->Renown, 7);
    EXPECT_EQ(party->ActivePlayerCharacterId, "PlayerCharacter1");
    ASSERT_EQ(characters.size(), 1u);
    const auto& mira = characters[0];
    EXPECT_EQ(mira->KeyId, "PlayerCharacter1");
    EXPECT_EQ(mira->DisplayName, "Mira");
    EXPECT_EQ(mira->goldEarned.ToString(), "100");
    // Compares shared pointers, not contents: the loaded character must point at the very record
    // the catalogue lookup returned.
    EXPECT_EQ(mira->CharClass, ranger);
    EXPECT_EQ(mira->CharRace, dwarf);
    ASSERT_TRUE(mira->specialPowers);
    EXPECT_EQ(mira->specialPowers->Powers().size(), 2u);
}

}  // namespace
}  // namespace vr::testing
