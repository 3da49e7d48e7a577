/*
 * Joins owned boosts to their catalogue entries and sells further levels. Loading walks from the
 * party through its characters to their boost entries and links by id, so it has to run once both
 * the party and the catalogue are filled. A purchase arrives through the event and Purchase, or by
 * a direct call, and passes every check before the balance or level changes. Both paths edit the
 * shared character objects in place, so other holders of a character see the result at once.
 */
#include "buffs/BoostsManager.h"

#include "buffs/BuffRules.h"
#include "buffs/records/BoostRules.h"
#include "buffs/records/CharacterBoost.h"
#include "buffs/records/PlayerCharacterBoosts.h"
#include "characters/records/CharacterKeys.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "common/CheckedMath.h"
#include "common/Debug.h"
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/FirebasePlayerData.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "data/gateway/IDataSource.h"
#include "data/gateway/VaultreachFileManager.h"
#include "platform/engine/Asset.h"

namespace vr {

void BoostsManager::Bind(engine::AssetBinder& b) {
    b.Field("SO_CharacterBoosts", SO_CharacterBoosts);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_FirebasePlayerData", SO_FirebasePlayerData);
    b.Field("CurrentDataSource", CurrentDataSource);
    b.Field("SE_PrestigePointBalanceUpdated", SE_PrestigePointBalanceUpdated);
    b.Field("SE_RequestUpdateCurrentTimescale", SE_RequestUpdateCurrentTimescale);
    b.Field("SE_PlayerCharacterBoostsUpdated", SE_PlayerCharacterBoostsUpdated);
    b.Field("SE_BoostOfTypeUpdated", SE_BoostOfTypeUpdated);
    b.Field("SE_PcBoostUpdated", SE_PcBoostUpdated);
    b.Field("SE_RequestPurchaseBoost", SE_RequestPurchaseBoost);
}

void BoostsManager::OnEnable() {
    // The method is attached before the listener is registered, so a request that arrives straight
    // after registration already finds its handler.
    RequestPurchaseBoostEvent.AddListener<&BoostsManager::Purchase>(this);
    if (SE_RequestPurchaseBoost) {
        SE_RequestPurchaseBoost->RegisterListener(
            purchase_.Get(SE_RequestPurchaseBoost, RequestPurchaseBoostEvent));
    }
}

void BoostsManager::OnDisable() {
    if (SE_RequestPurchaseBoost) {
        // Undoes OnEnable in reverse: the game event is let go first, then the method is detached.
        SE_RequestPurchaseBoost->UnregisterListener(
            purchase_.Get(SE_RequestPurchaseBoost, RequestPurchaseBoostEvent));
    }
    RequestPurchaseBoostEvent.RemoveListener<&BoostsManager::Purchase>(this);
}

namespace {

// A linear search by id in which the first match wins. It gives null for an unknown id or an
// absent catalogue, and the result shares ownership with the catalogue.
std::shared_ptr<CharacterBoost> CatalogueBoost(const CharacterBoostListVariable* catalogue,
                                               const std::string& id) {
    if (!catalogue) {
        return nullptr;
    }
    for (const auto& boost : *catalogue->Values()) {
        if (boost && boost->IdKey == id) {
            return boost;
        }
    }
    return nullptr;
}

}  // namespace

void BoostsManager::LoadPlayerCharacterBoosts() {
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    if (party) {
        for (const auto& pc : party->AllCharacters()) {
            if (!pc || !pc->Boosts) {
                continue;
            }
            for (const auto& entry : pc->Boosts->Items()) {
                if (entry) {
                    // Assigned even when the search finds nothing, so a link left from an earlier
                    // load is cleared rather than kept.
                    entry->Boost = CatalogueBoost(SO_CharacterBoosts, entry->IdKey);
                }
            }
        }
    }
    // Raised even when there is no party, so listeners waiting for the load are told in every
    // case.
    if (SE_PlayerCharacterBoostsUpdated) {
        SE_PlayerCharacterBoostsUpdated->Raise();
    }
}

bool BoostsManager::OnRequestPurchaseBoost(const std::shared_ptr<CharacterBoost>& boost,
                                           const std::shared_ptr<PlayerCharacter>& pc) {
    if (!boost || !pc) {
        Debug::LogWarning("A boost purchase came without the boost or the character");
        return false;
    }
    // Checked before anything on the character is touched, so a refused key leaves its boosts as
    // they were.
    if (!IsCharacterFileKey(pc->KeyId)) {
        Debug::LogErrorFormat("Refused to sell a boost to a character with the key \"{0}\"", pc->KeyId);
        return false;
    }
    if (!pc->Boosts) {
        pc->Boosts = std::make_shared<PlayerCharacterBoosts>();
    }
    // At most one entry is wanted per boost id: a repeat purchase raises the level of the one
    // found, and a new entry is added only when none matches. It joins the list before the price
    // checks, so it stays there even if the sale is then refused.
    std::shared_ptr<PlayerCharacterBoost> entry;
    for (const auto& owned : pc->Boosts->Items()) {
        if (owned && owned->IdKey == boost->IdKey) {
            entry = owned;
            break;
        }
    }
    if (!entry) {
        entry = std::make_shared<PlayerCharacterBoost>();
        entry->IdKey = boost->IdKey;
        pc->Boosts->Items().push_back(entry);
    }
    // Linked before the checks because BelowMaxLevel and NextLevelCost receive only the entry;
    // this also refreshes a link that was empty.
    entry->Boost = boost;
    if (!BelowMaxLevel(*entry)) {
        Debug::LogWarningFormat("{0} is at its highest level ({1}) for {2}", boost->IdKey,
                                entry->CurrentLevel, pc->KeyId);
        return false;
    }
    // Read before the level goes up: the price is for the step from the current level to the next.
    const std::int32_t cost = NextLevelCost(*entry);
    if (cost < 0) {
        Debug::LogErrorFormat("{0}: a level costs {1}; the boost data is wrong and nothing is sold",
                              boost->IdKey, cost);
        return false;
    }
    // The saturated cost stands for "beyond reach" (no link, or past 32 bits).
    if (cost >= kMaxInt32 || pc->PPBalance < cost) {
        return false;
    }
    // From here on the sale is not taken back. With a balance of 10 and a cost of 4, the character
    // keeps 6 and gains one level.
    pc->PPBalance -= cost;
    entry->CurrentLevel = SaturatingAdd32(entry->CurrentLevel, 1);
    const std::string userId =
        SO_FirebasePlayerData && SO_FirebasePlayerData->Value() ? SO_FirebasePlayerData->Value()->UID : "";
    // The installed manager comes first; the shared instance is the fallback when none was set.
    VaultreachFileManager& files = FileManager ? *FileManager : VaultreachFileManager::Instance();
    files.SavePlayerCharacterBoosts(pc, userId);
    // The lowered balance is saved with the level it paid for.
    if (IDataSource* gateway = CurrentDataSource ? CurrentDataSource->GameDataGateway() : nullptr) {
        gateway->SavePlayerCharacter(pc);
    }
    // The events come after both saves, so a listener that reads the character finds the new level
    // and balance.
    if (SE_PcBoostUpdated) {
        SE_PcBoostUpdated->Raise(boost, pc);
    }
    if (SE_BoostOfTypeUpdated) {
        SE_BoostOfTypeUpdated->Raise(boost->BoostType);
    }
    // Only a game-speed boost asks for the time scale to be worked out again; other types skip
    // this request.
    if (boost->BoostType == BoostType::GameSpeed && SE_RequestUpdateCurrentTimescale) {
        SE_RequestUpdateCurrentTimescale->Raise();
    }
    if (SE_PrestigePointBalanceUpdated) {
        SE_PrestigePointBalanceUpdated->Raise();
    }
    return true;
}

}  // namespace vr
