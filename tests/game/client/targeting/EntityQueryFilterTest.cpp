/*
 * Checks the filter that asks a replaceable panel test about an entity and answers 1 for a claimed
 * one and 0 otherwise. The filter is created through the service registry, as a client of its
 * interfaces would get it. The panel test is static and shared by all filters, so the fixture
 * installs it before each test and removes it afterwards.
 */
#include "game/client/targeting/EntityQueryFilter.h"

#include <gtest/gtest.h>

#include "core/object/InterfaceHolder.h"
#include "core/object/ServiceRegistry.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"

namespace {

// The single entity PanelClaims answers yes for. It is cleared after each test because the entity
// belongs to that test's world.
WorldEntity* g_claimed = nullptr;
bool PanelClaims(WorldEntity* entity)
{
    return entity == g_claimed;
}

class EntityQueryFilterTest : public testing::Test {
protected:
    void SetUp() override { EntityQueryFilter::SetPanelEntityTest(&PanelClaims); }
    void TearDown() override
    {
        EntityQueryFilter::SetPanelEntityTest(nullptr);
        g_claimed = nullptr;
    }
    static InterfaceHolder<ObjectFilter> MakeFilter()
    {
        RegisterEntityQueryFilterFactory();
        InterfaceHolder<ObjectFilter> filter;
        EXPECT_EQ(ServiceRegistry::Get()->CreateInstance(EntityQueryFilter::ClassId, ObjectFilter::InterfaceId, nullptr,
                                                         filter.ReceiveVoid()),
                  S_OK);
        return filter;
    }
    physicstest::PhysicsTestWorld world;
};

TEST_F(EntityQueryFilterTest, AcceptsWhatThePanelDoesNotClaim)
{
    InterfaceHolder<ObjectFilter> filter = MakeFilter();
    ASSERT_TRUE(filter);
    EXPECT_EQ(filter->GetTypeMask(), 24u);
    EXPECT_EQ(filter->Test(WorldObjectRef(nullptr, kWotMobileEntity, kInvalidEntityInstanceID)), 0u);
    EXPECT_EQ(filter->Test(WorldObjectRef(nullptr, kWotMobileEntity, 0x0100000000000099ull)), 0u) << "not found";

    WorldEntity* entity = world.Make(0x0100000000000005ull, kPhysicsKindMobile);
    EXPECT_EQ(filter->Test(WorldObjectRef::FromEntity(entity)), 0u);
    g_claimed = entity;
    EXPECT_EQ(filter->Test(WorldObjectRef::FromEntity(entity)), 1u);
    // The panel still claims the entity, yet this flag alone turns the answer to 0. Adding 0x08
    // while 0x40 stays set brings it back to 1.
    entity->stateFlags |= 0x40u; // a state the panel's test does not cover
    EXPECT_EQ(filter->Test(WorldObjectRef::FromEntity(entity)), 0u);
    entity->stateFlags |= 0x08u;
    EXPECT_EQ(filter->Test(WorldObjectRef::FromEntity(entity)), 1u);
}

TEST_F(EntityQueryFilterTest, FactoryHandsOutTheFilterByItsInterfaces)
{
    RegisterEntityQueryFilterFactory();
    // Registering a second time must do no harm, since MakeFilter registers on each call too.
    RegisterEntityQueryFilterFactory();
    void* out = nullptr;
    ASSERT_EQ(ServiceRegistry::Get()->CreateInstance(EntityQueryFilter::ClassId, IID_Base, nullptr, &out), S_OK);
    ASSERT_NE(out, nullptr);
    static_cast<IUnknown*>(out)->Release();
}

} // namespace
