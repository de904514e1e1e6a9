/*
 * Checks that the registry of computed properties keeps the first holder registered for an id and
 * answers inquiries through it. FixedHolder owns one FixedHandler that yields the same int on each
 * call, so the value read tells which registration answered. The registry is reached through free
 * functions and is not part of the fixture, so TearDown clears it between tests.
 */
#include "engine/shared/property/ComputedPropertyRegistry.h"

#include <gtest/gtest.h>

#include "engine/shared/property/PropertyValue.h"
#include "support/PropertyTestWorld.h"

namespace {

using namespace proptest;

class FixedHandler final : public ComputedPropertyHandler {
public:
    FixedHandler(PropertyID id, std::int32_t value) : m_id(id), m_value(value) {}
    PropertyID GetPropertyID() const override { return m_id; }
    bool Compute(void*, PropertyValue& out) override
    {
        out = IntValue(m_id, m_value);
        return true;
    }

private:
    PropertyID m_id;
    std::int32_t m_value;
};

class FixedHolder final : public ComputedPropertyHolder {
public:
    FixedHolder(PropertyID id, std::int32_t value) : m_handler(id, value) {}
    PropertyID GetPropertyID() const override { return m_handler.GetPropertyID(); }
    ComputedPropertyHandler* GetHandler(void*) override { return &m_handler; }

private:
    FixedHandler m_handler;
};

class ComputedPropertyRegistryTest : public ::testing::Test {
protected:
    void TearDown() override { ResetComputedPropertyRegistry(); }
    PropertyTestWorld world;
};

TEST_F(ComputedPropertyRegistryTest, firstRegistrationWins)
{
    EXPECT_EQ(FindComputedProperty(kCount, nullptr), nullptr);
    auto* first = new FixedHolder(kCount, 1);
    RegisterComputedProperty(first, true);
    // One reference belongs to the test and one to the registry: passing true leaves the caller's
    // reference in place, which is why the test releases it later.
    EXPECT_EQ(first->GetRefCount(), 2);
    RegisterComputedProperty(new FixedHolder(kCount, 2), false); // dropped and destroyed
    PropertyValue out;
    ASSERT_TRUE(InqComputedProperty(kCount, nullptr, out));
    std::int32_t v = 0;
    out.GetInt(v);
    EXPECT_EQ(v, 1);
    first->Release();
    EXPECT_FALSE(InqComputedProperty(kName, nullptr, out));
}

} // namespace
