#include "common/Lifetime.h"

#include <gtest/gtest.h>

#include <memory>

namespace vr {
namespace {

// A step resumed after a wait may touch its owner only while the owner's
// token is both held and set: an owner that clears its flag on the way out
// counts as gone even while a copy of the token is still locked somewhere.
TEST(Lifetime, AnOwnerIsAliveOnlyWhileItsTokenIsHeldAndSet) {
    auto token = std::make_shared<bool>(true);
    const std::weak_ptr<bool> alive = token;
    EXPECT_TRUE(IsAlive(alive));

    const std::shared_ptr<bool> lockedElsewhere = token;
    *token = false;
    EXPECT_FALSE(IsAlive(alive));

    *token = true;
    token.reset();
    EXPECT_TRUE(IsAlive(alive)) << "a copy still holds the set token";

    const std::weak_ptr<bool> none;
    EXPECT_FALSE(IsAlive(none));
}

TEST(Lifetime, AGoneOwnerIsNotAlive) {
    std::weak_ptr<bool> alive;
    {
        auto token = std::make_shared<bool>(true);
        alive = token;
    }
    EXPECT_FALSE(IsAlive(alive));
}

}  // namespace
}  // namespace vr
