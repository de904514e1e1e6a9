/*
 * Keeps the four process-wide service pointers behind plain setters and getters. The world manager
 * and placement getters fall back to a registered service when nothing was installed, while the
 * tracking and message sink getters then return null.
 */
#include "engine/shared/physics/component/PhysicsServices.h"

#include "engine/shared/physics/placement/PlacementSystem.h"
#include "engine/shared/physics/world/PhysicsSystem.h"

namespace physicsservices_detail {
// The pointers are not owned: whoever installs a service keeps it alive until it is replaced or
// reset.
PhysicsWorldManager* g_worldManager = nullptr;
PlacementService* g_placement = nullptr;
PhysicsObjectTracking* g_tracking = nullptr;
PlacementMessageSink* g_messageSink = nullptr;
} // namespace physicsservices_detail

using namespace physicsservices_detail;

void SetPhysicsWorldManager(PhysicsWorldManager* manager) noexcept
{
    g_worldManager = manager;
}
PhysicsWorldManager* GetPhysicsWorldManager() noexcept
{
    // An installed manager wins; the fallback is looked up on each call and not stored, so a
    // service registered later is still found.
    if (g_worldManager != nullptr) return g_worldManager;
    return PhysicsSystem::GetService();
}
void SetPlacementService(PlacementService* service) noexcept
{
    g_placement = service;
}
PlacementService* GetPlacementService() noexcept
{
    if (g_placement != nullptr) return g_placement;
    return GetRegisteredPlacementService();
}
void SetPhysicsObjectTracking(PhysicsObjectTracking* tracking) noexcept
{
    g_tracking = tracking;
}
PhysicsObjectTracking* GetPhysicsObjectTracking() noexcept
{
    return g_tracking;
}
void SetPlacementMessageSink(PlacementMessageSink* sink) noexcept
{
    g_messageSink = sink;
}
PlacementMessageSink* GetPlacementMessageSink() noexcept
{
    return g_messageSink;
}

// Clears only the pointers held here. Registered fallback services stay, so GetPhysicsWorldManager
// may still return one afterwards.
void ResetPhysicsServicesForTesting() noexcept
{
    g_worldManager = nullptr;
    g_placement = nullptr;
    g_tracking = nullptr;
    g_messageSink = nullptr;
}
