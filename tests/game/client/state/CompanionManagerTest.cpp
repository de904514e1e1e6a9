// The companion manager's life behind its global reference: a new one replaces the one held,
// and releasing the global twice releases once.
#include "game/client/state/CompanionManager.h"

#include <gtest/gtest.h>

namespace {

TEST(CompanionManager, theGlobalHoldsTheOnlyReferenceAndIsReleasedOnce)
{
    EXPECT_EQ(CompanionManager::Get(), nullptr);
    EXPECT_FALSE(CompanionManager::ReleaseGlobal()) << "shutdown without a manager does nothing";

    CompanionManager* first = CompanionManager::Create();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CompanionManager::Get(), first);
    EXPECT_TRUE(first->GetClassID()->IsNull());
    first->AddRef();
    EXPECT_EQ(first->Release(), 1u) << "the global's reference is the only one";

    first->AddRef(); // watch it past its replacement
    CompanionManager* second = CompanionManager::Create();
    EXPECT_NE(second, first);
    EXPECT_EQ(CompanionManager::Get(), second);
    EXPECT_EQ(first->Release(), 0u) << "the one held before was released";

    EXPECT_TRUE(CompanionManager::ReleaseGlobal());
    EXPECT_EQ(CompanionManager::Get(), nullptr);
    EXPECT_FALSE(CompanionManager::ReleaseGlobal());
}

} // namespace
