#include "game/client/ui/map/radar/RadarMapFogOverlay.h"

#include "core/serialize/ArchiveBlob.h"
#include "game/client/ui/map/world/UIElement_MapFog.h"

UIElement_MapFog* RadarMapFogOverlay::FogOf(UIElement* element)
{
    if (element == nullptr || element->IsA(UIElement_MapFog::kClassId) == nullptr) return nullptr;
    return static_cast<UIElement_MapFog*>(element);
}

void RadarMapFogOverlay::SetLive(bool live)
{
    m_live = live;
    // A map without exploration shows all of itself.
    if (!live) m_fog.RevealAll();
}

bool RadarMapFogOverlay::IsLive() const
{
    return m_live && m_fog.IsEnabled() && m_fog.HasStorage();
}

bool RadarMapFogOverlay::ResetGrid(std::int32_t width, std::int32_t height)
{
    // SetMaskSize leaves every cell unexplored, also when the size is unchanged.
    return m_fog.SetMaskSize(width, height);
}

void RadarMapFogOverlay::MarkExplored(std::int32_t x, std::int32_t y)
{
    if (IsLive()) m_fog.RevealAt(x, y);
}

bool RadarMapFogOverlay::IsUnexplored(std::int32_t x, std::int32_t y) const
{
    return IsLive() && !m_fog.IsRevealedAt(x, y);
}

bool RadarMapFogOverlay::WriteExplored(ArchiveBlob& data)
{
    return IsLive() && m_fog.SaveToBlob(data);
}

bool RadarMapFogOverlay::ReadExplored(ArchiveBlob& data)
{
    // The fog element checks the section against its own sizes before it takes anything.
    return IsLive() && m_fog.LoadFromBlob(data);
}
