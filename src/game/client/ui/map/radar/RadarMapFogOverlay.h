// The radar's explored-area overlay over the map fog element (UIElement_MapFog) found below the
// radar's area panel. The fog element works in pixels of the map image it covers, as the radar's
// map frame does, so positions pass straight through. While not live the fog shows everything and
// nothing is marked; a live overlay without a grid (no map image size yet) is not live either.
// Main thread only; the radar keeps it no longer than the fog element (both go with the radar).
#pragma once

#include <cstdint>

#include "game/client/ui/map/radar/RadarServices.h"

class UIElement;
class UIElement_MapFog;

class RadarMapFogOverlay final : public RadarFogOverlay {
public:
    explicit RadarMapFogOverlay(UIElement_MapFog& fog) : m_fog(fog) {}
    // The element as a map fog element, or null when it is another kind.
    static UIElement_MapFog* FogOf(UIElement* element);

    void SetLive(bool live) override;
    bool IsLive() const override;
    bool ResetGrid(std::int32_t width, std::int32_t height) override;
    void MarkExplored(std::int32_t x, std::int32_t y) override;
    bool IsUnexplored(std::int32_t x, std::int32_t y) const override;
    bool WriteExplored(ArchiveBlob& data) override;
    bool ReadExplored(ArchiveBlob& data) override;

    UIElement_MapFog& GetFog() const { return m_fog; }

private:
    UIElement_MapFog& m_fog;
    bool m_live = false;
};
