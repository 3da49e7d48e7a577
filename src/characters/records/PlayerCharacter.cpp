/*
 * Computes a character's derived values from its saved fields: sprite name, balances, move levels
 * and idle gold pace. EarnedQuestingRewards is the exception that changes the record, converting
 * the older drop list.
 */
#include "characters/records/PlayerCharacter.h"

#include "common/GoldBalance.h"

namespace vr {

std::string PlayerCharacter::AvatarFilename() const {
    return CharRaceKeyid + " " + CharClassKeyId + " " + (GenderFemale ? "Female" : "Male");
}

BigInteger PlayerCharacter::XPBalance() const {
    return xPEarned.Value() - xpSpent.Value();
}

BigInteger PlayerCharacter::GoldBalance() const {
    // The vr:: prefix is needed because the member of the same name hides the free function.
    return vr::GoldBalance(goldEarned.Value(), goldSpent.Value());
}

std::int64_t PlayerCharacter::TotalMoveLevels() const {
    std::int64_t total = 0;
    for (const auto& move : moves) {
        if (move) {
            total += move->CurrentLevel;
        }
    }
    return total;
}

std::vector<std::string>& PlayerCharacter::EarnedQuestingRewards() {
    // Ids already in the newer list win; the older list is then left untouched.
    if (!earnedQuestingRewards.empty() || earnedAuthoredDrops.empty()) {
        return earnedQuestingRewards;
    }
    std::vector<std::string> ids;
    ids.reserve(earnedAuthoredDrops.size());
    for (const auto& drop : earnedAuthoredDrops) {
        // A null drop becomes an empty id, keeping the count and positions.
        ids.push_back(drop ? drop->DropIdKey : std::string());
    }
    earnedQuestingRewards = std::move(ids);
    earnedAuthoredDrops.clear();
    return earnedQuestingRewards;
}

float PlayerCharacter::GetSecsPerGold(std::int32_t baseGoldPerKill, float baseSecsPerKill,
                                      std::int32_t totalPartyMembers) const {
    if (totalPartyMembers < 2 || IsActive) {
        return 0.0f;
    }
    // With 2 gold per 10 seconds, level 5 and 4 members this is 0.1 * 2 * 5 * 4 = 4 gold a second,
    // so 0.25 seconds per coin.
    const float perSecond = (1.0f / baseSecsPerKill) * static_cast<float>(baseGoldPerKill) *
                            static_cast<float>(CurrentLevel) * static_cast<float>(totalPartyMembers);
    return 1.0f / perSecond;
}

}  // namespace vr
