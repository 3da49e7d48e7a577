/*
 * Connects the reward calculation for time spent away to the tracker. Before the calculation runs,
 * its empty callbacks are filled with ones that reach the tracker's resource rates, the gateway
 * and the modal routine. The calculation can then ask for the away modal, which is built and
 * announced at the end of a frame. Separately, a levelled move has the active character's attack
 * and defence factors updated.
 */
#include "characters/PlayerCharacterTracker.h"

#include "app/modals/IModalView.h"
#include "characters/records/PlayerCharacter.h"
#include "common/Debug.h"
#include "data/gateway/IDataSource.h"
#include "loot/records/DropTable.h"
#include "platform/engine/Routine.h"
#include "questing/records/WYWAProduct.h"

namespace vr {

engine::Task<void> PlayerCharacterTracker::CalculateWhileYouWereAwayRewards(bool updateInventory) {
    // Each callback is set only while empty, so one supplied earlier is kept. They capture this
    // tracker, which must outlive their use.
    if (!Wywa.SecondsPerResourcePoint) {
        Wywa.SecondsPerResourcePoint = [this](ResourceType type) { return SecondsPerResourcePoint(type); };
    }
    if (!Wywa.GetCategoryDropTableById) {
        Wywa.GetCategoryDropTableById =
            [this](std::string id, std::string category) -> engine::Task<std::shared_ptr<DropTable>> {
            IDataSource* gateway = gameDataGateway();
            if (!gateway) {
                co_return nullptr;
            }
            co_return co_await gateway->GetCategoryDropTableById(std::move(id), std::move(category));
        };
    }
    if (!Wywa.DelayWYWAModal) {
        Wywa.DelayWYWAModal = [this](std::shared_ptr<WYWAProduct> product, std::int32_t seconds) {
            StartRoutine(DelayWYWAModal(std::move(product), seconds));
        };
    }
    co_await Wywa.CalculateWhileYouWereAwayRewards(updateInventory);
}

engine::Routine PlayerCharacterTracker::DelayWYWAModal(std::shared_ptr<WYWAProduct> product,
                                                       std::int32_t seconds) {
    co_await engine::EndOfFrame{};
    // A missing factory and a factory that returns null end alike: a log line and no event.
    IModalView* modal = WYWAModalPrefab ? WYWAModalPrefab(product, seconds) : nullptr;
    if (!modal) {
        Debug::LogFormat("Away for {0} s: credited without the away modal, which is not in this build",
                         seconds);
        co_return;
    }
    if (AddModalViewGameEvent) {
        AddModalViewGameEvent->Raise(modal);
    }
}

void PlayerCharacterTracker::OnMoveLeveled() {
    const std::shared_ptr<PlayerCharacter> active = Active();
    if (!active) {
        return;
    }
    // Either callback may be unset; the other still runs.
    if (Neighbours.UpdateCharacterAttackFactor) {
        Neighbours.UpdateCharacterAttackFactor(active);
    }
    if (Neighbours.UpdateCharacterDefenseFactor) {
        Neighbours.UpdateCharacterDefenseFactor(active);
    }
}

}  // namespace vr
