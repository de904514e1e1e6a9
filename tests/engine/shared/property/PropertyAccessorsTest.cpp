/*
 * Tests the free functions that read and write an entity's properties through the installed
 * EntityPropertyService. FakeEntities plays both the service and the entity: reads come from its
 * collection, and writes are recorded in lastSet and lastExtra instead of being stored. The
 * fixture installs it in SetUp and removes it in TearDown, so the global pointer never outlives
 * the fake.
 */
#include "engine/shared/property/PropertyAccessors.h"

#include <gtest/gtest.h>

#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "support/PropertyTestWorld.h"

namespace {

using namespace proptest;

// The entity property service of a test: one stored collection per object.
class FakeEntities final : public EntityPropertyService {
public:
    bool Inq(void* object, PropertyID id, PropertyValue& out) override
    {
        // The service accepts only its own address as the entity, so a null or foreign object has
        // no properties.
        return object == this && values.Get(id, out);
    }
    bool Set(void* object, const PropertyValue& value, std::uint32_t extra) override
    {
        lastExtra = extra;
        lastSet = value;
        return object == this;
    }
    PropertyCollection values;
    PropertyValue lastSet;
    std::uint32_t lastExtra = 0;
};

class PropertyAccessorsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        entities.values.Set(IntValue(kCount, 5));
        entities.values.Set(InlineValue(kTarget, kSpeed));
        entities.values.Set(InlineValue(kFlags, 0x6));
        PropertyValue speed(kSpeed);
        speed.SetFloat(2.5f);
        entities.values.Set(speed);
        SetEntityPropertyService(&entities);
    }
    void TearDown() override { SetEntityPropertyService(nullptr); }
    PropertyTestWorld world;
    // Declared after the world so that it is destroyed first, while the master table behind its
    // property values still exists.
    FakeEntities entities;
};

TEST_F(PropertyAccessorsTest, typedReadsCheckTheType)
{
    std::uint32_t word = 77;
    EXPECT_FALSE(GetIntPropertyEnum(&entities, kCount, word));
    EXPECT_EQ(word, 77u);
    EXPECT_TRUE(GetIntPropertyEnum(&entities, kTarget, word));
    EXPECT_EQ(word, kSpeed);
    EXPECT_TRUE(GetBitfield32Property(&entities, kFlags, word));
    EXPECT_EQ(word, 0x6u);
    float f = 0;
    EXPECT_TRUE(GetFloatProperty(&entities, kSpeed, f));
    EXPECT_EQ(f, 2.5f);
    EXPECT_FALSE(GetFloatProperty(&entities, kMode, f));
    EXPECT_FALSE(GetFloatProperty(nullptr, kSpeed, f));
}

TEST_F(PropertyAccessorsTest, missingPropertiesLeaveNoReferenceBehind)
{
    PropertyDefinition* definition = MasterProperty::Get()->FindDefinition(kMode);
    const std::int32_t before = definition->GetRefCount();
    std::uint32_t word = 0;
    // kMode is defined in the table but SetUp stores no value for it. The failed read must give
    // back whatever reference it took on the definition.
    EXPECT_FALSE(GetIntPropertyEnum(&entities, kMode, word));
    EXPECT_EQ(definition->GetRefCount(), before);
}

TEST_F(PropertyAccessorsTest, setBoolBuildsTheValue)
{
    EXPECT_TRUE(SetBoolProperty(&entities, kVisible, true, 9));
    EXPECT_EQ(entities.lastSet.GetWord32(), 1u);
    EXPECT_EQ(entities.lastExtra, 9u);
    EXPECT_TRUE(SetBoolProperty(&entities, kHealth, true, 0)); // another type keeps its default
    // The value is still sent to the service, carrying the default of 100 because a bool does not
    // fit this type.
    EXPECT_EQ(entities.lastSet.GetWord32(), 100u);
    // An id without a definition is passed on as an unbound value, and the result is simply what
    // the service returns.
    EXPECT_TRUE(SetBoolProperty(&entities, 0x10009999, true, 0));
    EXPECT_FALSE(entities.lastSet.IsBound());
}

} // namespace
