#include "game/client/program/EntityMessageServices.h"

#include <bit>

#include "core/console/Console.h"
#include "engine/client/movement/CInterpolationComponent.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/component/game/GameComponent.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "game/client/eventmsg/MessageRecords.h"

namespace {

// Holds the entity's physics component for the length of one call.
class HeldPhysics {
public:
    explicit HeldPhysics(WorldEntity* entity) : m_component(GetPhysicsComponent(entity))
    {
        if (m_component != nullptr) m_component->AddRef();
    }
    ~HeldPhysics()
    {
        if (m_component != nullptr) m_component->Release();
    }
    HeldPhysics(const HeldPhysics&) = delete;
    HeldPhysics& operator=(const HeldPhysics&) = delete;
    PhysicsComponent* operator->() const { return m_component; }
    explicit operator bool() const { return m_component != nullptr; }

private:
    PhysicsComponent* m_component;
};

} // namespace

std::int32_t GetEntityGameValue(InstanceID id)
{
    if (id == kInvalidEntityInstanceID) return -1;
    WorldEntity* entity = GetLiveEntityByInstanceID(id);
    if (entity == nullptr) return -1;
    return static_cast<std::int32_t>(GetEntityScriptTypeWord(entity));
}

EntityMessageServices::~EntityMessageServices()
{
    Uninstall();
}

void EntityMessageServices::Install()
{
    SetEntityMessageOps(this);
    m_installed = true;
}

void EntityMessageServices::Uninstall()
{
    if (!m_installed) return;
    m_installed = false;
    if (GetEntityMessageOps() == this) SetEntityMessageOps(nullptr);
}

void EntityMessageServices::PrintOnConsole(const RefString& text)
{
    Console::Print(text);
}

void EntityMessageServices::On0072(WorldEntity*, std::uint32_t targetLow, std::uint32_t targetHigh,
                                   std::uint32_t (&quad)[4], double time)
{
    const InstanceID target = (static_cast<InstanceID>(targetHigh) << 32) | targetLow;
    WorldEntity* entity = GetEntityByInstanceID(target);
    auto* interpolation =
        entity != nullptr ? dynamic_cast<CInterpolationComponent*>(entity->GetComponent(22)) : nullptr;
    if (interpolation == nullptr) return;
    const Quaternion rotation{std::bit_cast<float>(quad[0]), std::bit_cast<float>(quad[1]),
                              std::bit_cast<float>(quad[2]), std::bit_cast<float>(quad[3])};
    interpolation->SetOrientationOverride(rotation, time);
}

void EntityMessageServices::On015B(WorldEntity*)
{
    m_map.Clear();
}

void EntityMessageServices::On0158(WorldEntity*, Position& location, std::vector<MapPolyline>& markers,
                                   std::uint32_t part, std::uint32_t partCount)
{
    std::vector<MapVisualization::Line> lines;
    lines.reserve(markers.size());
    for (const MapPolyline& marker : markers) lines.push_back({marker.points, marker.colour});
    InstanceID player = kInvalidEntityInstanceID;
    GetLocalPlayerID(player);
    m_map.AddPart(location, lines, player, part, partCount);
}

void EntityMessageServices::On0073(WorldEntity* entity, CellLocationVector& cells)
{
    if (HeldPhysics physics{entity}) physics->SetAllowedCells(cells);
}

void EntityMessageServices::On00C7(WorldEntity* entity)
{
    if (HeldPhysics physics{entity}) physics->ClearAllowedCells();
}

void EntityMessageServices::On0152(WorldEntity* entity, CellLocationVector& cells)
{
    if (HeldPhysics physics{entity}) physics->SetForbiddenCells(cells);
}

void EntityMessageServices::On0153(WorldEntity* entity)
{
    if (HeldPhysics physics{entity}) physics->ClearForbiddenCells();
}
