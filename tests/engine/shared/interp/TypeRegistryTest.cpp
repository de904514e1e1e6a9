/*
 * Checks the static TypeRegistry: how its length follows from the registrar's highest id, which
 * registrations it accepts, and what empties it. SizingRegistrar supplies only that highest id, so
 * the tests register their own descriptors. The registry is shared by all tests, so each one calls
 * Initialize before Register, and the fixture shuts it down afterwards.
 */
#include "engine/shared/interp/TypeRegistry.h"

#include <gtest/gtest.h>

#include "engine/shared/interp/ValueTypeRegistrar.h"

namespace {

// A registrar that sizes the registry and registers nothing itself.
class SizingRegistrar final : public ValueTypeRegistrar {
public:
    explicit SizingRegistrar(std::uint32_t highest) : m_highest(highest) {}
    HRESULT QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The counts are constant because the tests own the registrar as a local or a member, and it
    // must not delete itself.
    std::uint32_t AddRef() override { return 1; }
    std::uint32_t Release() override { return 1; }
    std::uint32_t GetHighestTypeId() override { return m_highest; }
    void RegisterTypes() override { ++registerCalls; }

    int registerCalls = 0;

private:
    std::uint32_t m_highest;
};

ValueTypeDescriptor DescriptorOf(std::uint32_t typeId, std::int32_t size)
{
    ValueTypeDescriptor d;
    d.typeId = typeId;
    d.size = size;
    return d;
}

class TypeRegistryFilled : public ::testing::Test {
protected:
    void SetUp() override { TypeRegistry::Initialize(registrar); }
    void TearDown() override { TypeRegistry::Shutdown(); }
    // A highest id of 4078 gives 4079 slots, 0 to 4078. As a member the registrar lives until
    // after TearDown, which matters because its destruction clears the registry.
    SizingRegistrar registrar{4078};
};

TEST_F(TypeRegistryFilled, acceptsTheHighestIdAndRefusesTheNextOne)
{
    EXPECT_EQ(1, registrar.registerCalls);
    EXPECT_EQ(4079u, TypeRegistry::GetLength());
    EXPECT_TRUE(TypeRegistry::Register(DescriptorOf(4078, 48)));
    EXPECT_FALSE(TypeRegistry::Register(DescriptorOf(4079, 48)));
    EXPECT_FALSE(TypeRegistry::Register(DescriptorOf(0xFFFFFFFFu, 48)));
    ASSERT_NE(nullptr, TypeRegistry::Get(4078));
    EXPECT_EQ(48, TypeRegistry::Get(4078)->size);
}

TEST_F(TypeRegistryFilled, keepsTheFirstRegistrationOfAnId)
{
    EXPECT_TRUE(TypeRegistry::Register(DescriptorOf(11, 24)));
    EXPECT_FALSE(TypeRegistry::Register(DescriptorOf(11, 99)));
    EXPECT_EQ(24, TypeRegistry::Get(11)->size);
}

TEST_F(TypeRegistryFilled, keepsItsOwnCopyOfADescriptor)
{
    ValueTypeDescriptor d = DescriptorOf(33, 32);
    TypeRegistry::Register(d);
    d.size = 1;
    EXPECT_EQ(32, TypeRegistry::Get(33)->size);
}

TEST_F(TypeRegistryFilled, answersNullForUnknownIds)
{
    TypeRegistry::Register(DescriptorOf(2, 168));
    EXPECT_EQ(nullptr, TypeRegistry::Get(3));
    EXPECT_EQ(nullptr, TypeRegistry::Get(4079));
    EXPECT_EQ(nullptr, TypeRegistry::Get(0xFFFFFFFFu));
}

TEST_F(TypeRegistryFilled, clearEmptiesEverySlotButKeepsTheTable)
{
    TypeRegistry::Register(DescriptorOf(2, 168));
    TypeRegistry::Clear();
    EXPECT_EQ(nullptr, TypeRegistry::Get(2));
    EXPECT_EQ(0u, TypeRegistry::GetCount());
    // Works without another Initialize: Clear empties the slots but keeps the length, and a table
    // of length 0 would refuse the id.
    EXPECT_TRUE(TypeRegistry::Register(DescriptorOf(2, 168)));
}

// The length is the highest id plus one, and 0xFFFFFFFF + 1 wraps to 0 in 32 bits. The registrar
// is then not asked to register, and even id 0 is refused.
TEST(TypeRegistry, aHighestIdWhoseLengthWrapsLeavesTheRegistryEmpty)
{
    SizingRegistrar registrar(0xFFFFFFFFu);
    TypeRegistry::Initialize(registrar);
    EXPECT_EQ(0, registrar.registerCalls);
    EXPECT_EQ(0u, TypeRegistry::GetLength());
    EXPECT_FALSE(TypeRegistry::Register(DescriptorOf(0, 4)));
}

TEST(TypeRegistry, destroyingARegistrarClearsTheRegistry)
{
    {
        SizingRegistrar registrar(100);
        TypeRegistry::Initialize(registrar);
        TypeRegistry::Register(DescriptorOf(50, 4));
        ASSERT_NE(nullptr, TypeRegistry::Get(50));
    }
    // Asked before Shutdown, so the empty slot can only come from the registrar's destructor at
    // the end of the block.
    EXPECT_EQ(nullptr, TypeRegistry::Get(50));
    TypeRegistry::Shutdown();
}

} // namespace
