#include "game/client/program/EntityMessageServices.h"

#include "core/console/Console.h"
#include "engine/shared/entity/EntityLookup.h"
#include "game/client/eventmsg/MessageRecords.h"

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
