// The client's physics service, started as the program starts it after the start-up list has
// made the world property source, takes its placement retry settings from world properties
// 2744-2746 and stops following them when the service stops.
#include <gtest/gtest.h>

#include "core/object/ServiceRegistry.h"
#include "engine/client/entity/CWorldPropertySource.h"
#include "engine/shared/entity/property/WorldPropertySource.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/physics/world/PhysicsClock.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/program/ProgramClientServices.h"

namespace {

// A caller passes every kind of value as a double, and the type picks the one setter that runs;
// for a Bool, 0 becomes false and any other number true. The false return when no world source is
// registered lets the ASSERT_TRUE around each call stop the test there.
bool SetWorldNumber(PropertyID id, PropertyType type, double number)
{
    PropertyValue value(id);
    if (type == PropertyType::Bool) value.SetBool(number != 0.0);
    if (type == PropertyType::Int) value.SetInt(static_cast<std::int32_t>(number));
    if (type == PropertyType::Float) value.SetFloat(static_cast<float>(number));
    WorldPropertySource* world = GetWorldPropertySource();
    if (world == nullptr) return false;
    const bool set = world->Set(value);
    // The reference taken by GetWorldPropertySource is given back after the last use of the
    // source, so the result of Set is kept in a local first.
    world->Release();
    return set;
}

TEST(ProgramMoveSettings, thePhysicsServiceFollowsTheWorldsRetrySettingsWhileItRuns)
{
    ServiceRegistry::ResetForTesting();
    {
        PhysicsTestWorld world;
        const std::pair<PropertyID, PropertyType> ids[] = {
            {PhysicsClock::kPropertyMoveRequestCount, PropertyType::Int},
            {PhysicsClock::kPropertyMoveRequestsEnabled, PropertyType::Bool},
            {PhysicsClock::kPropertyMoveRequestValue, PropertyType::Float}};
        for (const auto& [id, type] : ids) {
            // A definition that is already in the master table is left in place, but its
            // sourceKind is still set below.
            if (MasterProperty::Get()->FindDefinition(id) == nullptr)
                MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
            MasterProperty::Get()->FindDefinition(id)->sourceKind = 3;
        }
        // The settings are shared by the whole process, so this is a copy by value, which is
        // written back through the returned reference at the end of the block.
        const MoveRequestSettings saved = GetMoveRequestSettings();
        // The start-up list makes the source before the program starts its services.
        ASSERT_TRUE(RegisterClientWorldPropertySource());
        // The 12 is stored before the service exists, so finding it later shows that starting
        // reads the current value and does not merely wait for a change.
        ASSERT_TRUE(SetWorldNumber(PhysicsClock::kPropertyMoveRequestCount, PropertyType::Int, 12));

        ProgramClientServices services;
        services.SetUpPhysicsMemory();
        services.StartPhysicsService();
        EXPECT_EQ(12, GetMoveRequestSettings().count) << "the value the world held at the start";
        // These two writes happen while the service runs, with no restart before the checks.
        ASSERT_TRUE(SetWorldNumber(PhysicsClock::kPropertyMoveRequestsEnabled, PropertyType::Bool, 0));
        ASSERT_TRUE(SetWorldNumber(PhysicsClock::kPropertyMoveRequestValue, PropertyType::Float, 0.5));
        EXPECT_FALSE(GetMoveRequestSettings().enabled);
        EXPECT_FLOAT_EQ(0.5f, GetMoveRequestSettings().value);

        services.StopPhysicsService();
        services.ShutdownPhysicsMemory();
        // The world accepts 40, yet the settings must still read 12.
        ASSERT_TRUE(SetWorldNumber(PhysicsClock::kPropertyMoveRequestCount, PropertyType::Int, 40));
        EXPECT_EQ(12, GetMoveRequestSettings().count) << "a stopped service no longer listens";
        GetMoveRequestSettings() = saved;
    }
    // This sits outside the inner block so that the physics test world is destroyed before the
    // registry is reset.
    ServiceRegistry::ResetForTesting();
}

} // namespace
