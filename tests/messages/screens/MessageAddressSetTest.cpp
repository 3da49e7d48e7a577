#include "messages/screens/MessageAddressSet.h"

#include <gtest/gtest.h>

#include <vector>

namespace vr::test {
namespace {

// Filled with more addresses than its reset made room for, refilled smaller and larger: it holds
// exactly the addresses put in since the last reset, each once.
TEST(MessageAddressSetTest, HoldsWhatWasPutInSinceTheResetBeyondTheRoomItWasGiven) {
    std::vector<int> storage(5000);
    MessageAddressSet set;
    EXPECT_FALSE(set.Contains(&storage[0])) << "never reset";
    for (const std::size_t room : {std::size_t{0}, std::size_t{10}, std::size_t{5000}, std::size_t{3}}) {
        set.Reset(room);
        const std::size_t filled = room == 5000 ? 5000 : 700;
        for (std::size_t i = 0; i < filled; i += 2) {
            EXPECT_TRUE(set.Insert(&storage[i])) << room << " " << i;
        }
        for (std::size_t i = 0; i < filled; i += 2) {
            EXPECT_FALSE(set.Insert(&storage[i])) << "already in";
        }
        for (std::size_t i = 0; i < storage.size(); ++i) {
            ASSERT_EQ(set.Contains(&storage[i]), i < filled && i % 2 == 0) << room << " " << i;
        }
    }
    EXPECT_FALSE(set.Insert(nullptr));
    EXPECT_FALSE(set.Contains(nullptr));
}

}  // namespace
}  // namespace vr::test
