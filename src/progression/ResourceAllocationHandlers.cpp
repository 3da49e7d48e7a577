/*
 * Records the player's allocation-amount choice in the settings and takes back the points
 * allocated to one resource's moves. The two choice handlers write a single field and raise
 * nothing. The reallocation clears the spent total, then the moves, and only then raises the
 * resource update and the success answer, so listeners to those two see the finished state. An
 * unbound pointer skips just the step that needs it.
 */
#include "progression/ResourceAllocationHandlers.h"

#include "app/records/VaultreachPlayerSettings.h"
#include "characters/records/PlayerCharacter.h"
#include "platform/engine/Asset.h"
#include "progression/ResourceInfoVariable.h"

namespace vr {

void ResourceAllocationHandlers::Bind(engine::AssetBinder& b) {
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SO_ResourceInfo_Mana", SO_ResourceInfo_Mana);
    b.Field("SO_ResourceInfo_Stanima", SO_ResourceInfo_Stanima);
    b.Field("SO_PlayerSettings", SO_PlayerSettings);
    b.Field("MoveLoadedGameEvent", MoveLoadedGameEvent);
    b.Field("ResourceUpdatedGameEvent", ResourceUpdatedGameEvent);
    b.Field("SE_ResourcReallocateSuccess", SE_ResourcReallocateSuccess);
}

void ResourceAllocationHandlers::OnResourceAllocAmountUpdated(ResourceAmountType amount) {
    if (SO_PlayerSettings && SO_PlayerSettings->Value) {
        SO_PlayerSettings->Value->ResourceAllocationAmount = amount;
    }
}

void ResourceAllocationHandlers::OnNumericalResourceAllocAmountUpdated(NumericalResourceAmountType amount) {
    if (SO_PlayerSettings && SO_PlayerSettings->Value) {
        SO_PlayerSettings->Value->NumericalResourceAllocAmount = amount;
    }
}

void ResourceAllocationHandlers::OnRequestResourceReallocate(ResourceType resource) {
    // Every value but Stamina selects the mana variable, so a further resource type would need its
    // own branch.
    ResourceInfoVariable* variable =
        resource == ResourceType::Stamina ? SO_ResourceInfo_Stanima : SO_ResourceInfo_Mana;
    if (variable && variable->Value) {
        variable->Value->spent = 0;
    }
    if (SO_ActivePlayerCharacter && SO_ActivePlayerCharacter->Value) {
        // A copy, so a listener that reloads the moves cannot change the walk.
        const auto moves = SO_ActivePlayerCharacter->Value->moves;
        // The copied list still points at the character's own move objects, so the writes below
        // reach them.
        for (const auto& move : moves) {
            if (!move || !move->BaseAbility || move->BaseAbility->RequiredResource != resource) {
                continue;
            }
            // A move without points keeps its flags; setting them here would unlock and purchase
            // it for nothing.
            if (move->ResourceAllocated > 0) {
                move->ResourceAllocated = 0;
                move->IsUnlocked = true;
                move->IsPurchased = true;
            }
            // Raised inside the walk, so a listener may run while later moves still hold their
            // points.
            if (MoveLoadedGameEvent) {
                MoveLoadedGameEvent->Raise(move->MoveIndex, move);
            }
        }
    }
    if (ResourceUpdatedGameEvent) {
        ResourceUpdatedGameEvent->Raise(resource);
    }
    if (SE_ResourcReallocateSuccess) {
        SE_ResourcReallocateSuccess->Raise(true);
    }
}

}  // namespace vr
