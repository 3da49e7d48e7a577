#pragma once

// Links every character's bought boosts to the boost catalogue and sells
// boost levels for prestige points.
//
// Public interface:
// - LoadPlayerCharacterBoosts(): links every owned boost of every character
//   (none when the catalogue lacks its id), then SE_PlayerCharacterBoostsUpdated.
// - OnRequestPurchaseBoost(boost, pc): one more level, heard on
//   SE_RequestPurchaseBoost while enabled.
//
// Guarantees: a level is sold only to a character whose key is one the game
// gives (so only such a key names the boosts file), only when the character's balance covers its
// cost and the boost's MaxLevel (when above 0) is not reached; a cost that
// leaves the 32-bit range is the 32-bit maximum, so it is never affordable.
// After a sale the boosts file is written, then the character file (whose
// prestige-point balance fell), then the events.

#include "data/catalogue/records/GameDataHolders.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ResponseLists.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"

#include <memory>

namespace vr {

class CurrentDataSource;
class FirebasePlayerDataVariable;
class VaultreachFileManager;
struct CharacterBoost;
struct PlayerCharacter;

class BoostsManager : public engine::Component {
public:
    std::string TypeName() const override { return "BoostsManager"; }
    void Bind(engine::AssetBinder& binder) override;

    CharacterBoostListVariable* SO_CharacterBoosts = nullptr;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    FirebasePlayerDataVariable* SO_FirebasePlayerData = nullptr;
    vr::CurrentDataSource* CurrentDataSource = nullptr;
    GameEvent* SE_PrestigePointBalanceUpdated = nullptr;
    GameEvent* SE_RequestUpdateCurrentTimescale = nullptr;
    GameEvent* SE_PlayerCharacterBoostsUpdated = nullptr;
    GameEventOfBoostType* SE_BoostOfTypeUpdated = nullptr;
    GameEventOfCharacterBoostAndPC* SE_PcBoostUpdated = nullptr;
    GameEventOfCharacterBoostAndPC* SE_RequestPurchaseBoost = nullptr;
    CueEventOfCharacterBoostAndPC RequestPurchaseBoostEvent;
    // Where boosts files are written; set by the installer.
    VaultreachFileManager* FileManager = nullptr;

    void LoadPlayerCharacterBoosts();
    // True when the level was sold.
    bool OnRequestPurchaseBoost(const std::shared_ptr<CharacterBoost>& boost,
                                const std::shared_ptr<PlayerCharacter>& pc);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Purchase(const std::shared_ptr<CharacterBoost>& boost, const std::shared_ptr<PlayerCharacter>& pc) {
        OnRequestPurchaseBoost(boost, pc);
    }

    LazyListener<GameEventOfTAndRListener<std::shared_ptr<CharacterBoost>, std::shared_ptr<PlayerCharacter>>>
        purchase_;
};

}  // namespace vr
