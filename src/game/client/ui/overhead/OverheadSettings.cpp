/*
 * Builds the overhead tuning numbers in layers: the built-in defaults, then the values of one data
 * object, then a rise speed derived from the render target's height. The one-argument Load only
 * looks up that height and hands over to the other.
 */
#include "game/client/ui/overhead/OverheadSettings.h"

#include "engine/client/render/core/RenderDevice.h"
#include "engine/shared/property/DBProperties.h"

namespace {

constexpr std::uint32_t kSettingsMap = 15;

} // namespace

void OverheadSettings::Load(std::uint32_t key)
{
    std::optional<std::uint32_t> height;
    if (RenderDevice* device = GetCurrentRenderDevice()) height = device->GetScreenHeight();
    Load(key, height);
}

// Starting from a fresh default object means a second Load keeps nothing of an earlier key, even
// where the new object lacks a value.
void OverheadSettings::Load(std::uint32_t key, std::optional<std::uint32_t> renderHeight)
{
    *this = OverheadSettings{};
    DBPropertiesRef object(key, kSettingsMap);
    if (object) {
        // Each inquiry leaves the field alone for a value of another type.
        object.InqFloat(0x10000A7F, holdTime);
        object.InqFloat(0x10000153, fadeOutTime);
        object.InqFloat(0x10000D28, nearDistance);
        object.InqFloat(0x100010F5, farDistance);
        object.InqFloat(0x1000051A, nameplateScaleNear);
        object.InqFloat(0x10000519, nameplateScaleFar);
        object.InqFloat(0x10001750, textScaleNear);
        object.InqFloat(0x1000174F, textScaleFar);
        object.InqFloat(0x10001C58, spreadRiseFactor);
        object.InqFloat(0x10001D7F, popInScale);
        object.InqFloat(0x10001D7E, popInTimeFraction);
        object.InqInt(0x10001D81, spreadOffsetX);
        object.InqInt(0x10001D80, spreadOffsetY);
        object.InqBool(0x10005D9D, distanceFade);
    }
    // A height of 1200 gives 1200 * 0.125 / 1.5 = 100 pixels a second; without a height the
    // default of 85 stays.
    if (renderHeight.has_value()) riseSpeed = static_cast<float>(*renderHeight) * 0.125f / 1.5f;
}
