/*
 * Checks that one asset name stands for one object of one exact type. A part's Bind hands its
 * pointer fields to an AssetBinder, which works out the asset name through the aliases and gets
 * the object from the registry, creating it on the first request. A later request for the same
 * name shares the object, or throws AssetTypeConflict if its type differs. A checking binder goes
 * through the same Bind calls but only reports.
 */
#include "platform/engine/Asset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vr::engine {
namespace {

struct Counter : Asset {
    int value = 0;
};
struct Label : Asset {
    std::string text;
};
// Adds nothing to Counter, so only the type itself can tell the two apart.
struct LoudCounter : Counter {};

// Two parts that name one asset, each with its own idea of its type.
struct Owner {
    Counter* SO_Shared = nullptr;
    // The type asked for comes from the pointer, the asset name from the text.
    void Bind(AssetBinder& b) { b.Field("SO_Shared", SO_Shared); }
};
struct Stranger {
    Label* SO_Shared = nullptr;
    void Bind(AssetBinder& b) { b.Field("SO_Shared", SO_Shared); }
};

TEST(AssetRegistryTest, ANameRequestedAsTwoTypesIsRefusedNamingBothRequesters) {
    AssetRegistry registry;
    AssetAliases aliases;
    Owner owner;
    Stranger stranger;
    AssetBinder forOwner(registry, aliases, "Owner");
    owner.Bind(forOwner);
    AssetBinder forStranger(registry, aliases, "Stranger");
    // Caught by hand because the exception's content is checked: it must name both sides, so that
    // a reader can find the two declarations.
    try {
        stranger.Bind(forStranger);
        FAIL() << "the second type is refused";
    } catch (const AssetTypeConflict& conflict) {
        EXPECT_EQ(conflict.AssetName(), "SO_Shared");
        EXPECT_NE(conflict.First().type.find("Counter"), std::string::npos) << conflict.what();
        // The requester is made of the component name given to the binder, the field name and the
        // place of the Field call in this source file.
        EXPECT_NE(conflict.First().requester.find(
                      "Owner.SO_Shared at tests/platform/engine/AssetRegistryTest.cpp:"),
                  std::string::npos)
            << conflict.what();
        EXPECT_NE(conflict.Second().type.find("Label"), std::string::npos) << conflict.what();
        EXPECT_NE(conflict.Second().requester.find("Stranger.SO_Shared"), std::string::npos)
            << conflict.what();
        const std::string message = conflict.what();
        EXPECT_NE(message.find("'SO_Shared'"), std::string::npos) << message;
        EXPECT_NE(message.find("Owner.SO_Shared"), std::string::npos) << message;
        EXPECT_NE(message.find("Stranger.SO_Shared"), std::string::npos) << message;
    }
    // The refused request leaves its field null and does not disturb the asset the first one got.
    EXPECT_EQ(stranger.SO_Shared, nullptr);
    EXPECT_EQ(owner.SO_Shared, registry.Find<Counter>("SO_Shared"));
}

TEST(AssetRegistryTest, AnAliasLeadingTwoTypesToOneAssetIsRefusedToo) {
    AssetRegistry registry;
    AssetAliases aliases;
    // An alias is keyed by component and field, so only Stranger's field is redirected. It then
    // asks for a Label under a name that already holds a Counter.
    aliases.Add("Stranger.SO_Shared", "SO_Other");
    registry.GetOrCreate<Counter>("SO_Other");
    Stranger stranger;
    AssetBinder binder(registry, aliases, "Stranger");
    EXPECT_THROW(stranger.Bind(binder), AssetTypeConflict);
}

TEST(AssetRegistryTest, ADerivedTypeIsAnotherTypeEvenWhereItWouldConvert) {
    AssetRegistry registry;
    registry.Create<LoudCounter>("SO_Shared");
    AssetAliases aliases;
    Owner owner;
    AssetBinder binder(registry, aliases, "Owner");
    try {
        owner.Bind(binder);
        FAIL() << "a request must name the type the asset was made as";
    } catch (const AssetTypeConflict& conflict) {
        // Assets made directly have no component or field to name, so the registry's own call
        // stands as the requester.
        EXPECT_EQ(conflict.First().requester, "AssetRegistry::Create");
        EXPECT_NE(conflict.First().type.find("LoudCounter"), std::string::npos);
    }
}

TEST(AssetRegistryTest, RequestsOfOneTypeShareTheAsset) {
    AssetRegistry registry;
    AssetAliases aliases;
    Owner first;
    Owner second;
    AssetBinder binder(registry, aliases, "Owner");
    first.Bind(binder);
    second.Bind(binder);
    EXPECT_NE(first.SO_Shared, nullptr);
    EXPECT_EQ(first.SO_Shared, second.SO_Shared);
    EXPECT_EQ(&registry.GetOrCreate<Counter>("SO_Shared"), first.SO_Shared);
    EXPECT_THROW(registry.GetOrCreate<Label>("SO_Shared"), AssetTypeConflict);
}

TEST(AssetRegistryTest, ACheckingBinderReportsUnboundFieldsAndChangesNothing) {
    AssetRegistry registry;
    AssetAliases aliases;
    Owner bound;
    AssetBinder binder(registry, aliases, "Owner");
    bound.Bind(binder);
    Owner unbound;
    Owner repointed;
    // Bound by hand to another asset. The check asks only whether a field is null, so this one is
    // not reported.
    repointed.SO_Shared = &registry.Create<Counter>("SO_Elsewhere");

    std::vector<std::string> problems;
    AssetBinder checking = AssetBinder::Checking(registry, aliases, problems).ForComponent("Owner");
    bound.Bind(checking);
    // The message is evaluated only when the check fails, and then the list has a first entry.
    EXPECT_TRUE(problems.empty()) << problems.front();
    unbound.Bind(checking);
    repointed.Bind(checking);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("Owner.SO_Shared at "), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find("is unbound (asset 'SO_Shared')"), std::string::npos) << problems[0];
    EXPECT_EQ(unbound.SO_Shared, nullptr);
    // Just SO_Shared and SO_Elsewhere: checking the unbound field created nothing.
    EXPECT_EQ(registry.All().size(), 2u);
}

}  // namespace
}  // namespace vr::engine
