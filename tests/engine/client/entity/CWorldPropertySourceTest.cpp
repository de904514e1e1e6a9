// The client's world property source: one service under its id, reachable through the
// engine's lookup, and registered once.
#include "engine/client/entity/CWorldPropertySource.h"

#include <gtest/gtest.h>

#include "core/object/ServiceRegistry.h"

namespace cworld_property_source_test {

TEST(CWorldPropertySource, registersOnceAndAnswersTheEngineLookup)
{
    ServiceRegistry::ResetForTesting();
    EXPECT_EQ(GetWorldPropertySource(), nullptr);
    ASSERT_TRUE(RegisterClientWorldPropertySource());
    WorldPropertySource* first = GetWorldPropertySource();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(RegisterClientWorldPropertySource());
    WorldPropertySource* second = GetWorldPropertySource();
    EXPECT_EQ(first, second);
    RefString text;
    first->Dump(text);
    EXPECT_STREQ(text.CStr(), "World properties:\n  No properties.\n");
    first->Release();
    second->Release();
    ServiceRegistry::ResetForTesting();
}

} // namespace cworld_property_source_test
