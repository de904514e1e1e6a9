// The tuning numbers of the overhead display, read once from a data object when their owner is
// built. Each stored value replaces its default only when it has the field's own type, so a
// data object with an odd value leaves the default in place.
#pragma once

#include <cstdint>
#include <optional>

struct OverheadSettings {
    float holdTime = 2.5f;
    float fadeOutTime = 0.6f;
    float nearDistance = 4.0f;
    float farDistance = 30.0f;
    float nameplateScaleNear = 1.2f;
    float nameplateScaleFar = 0.5f;
    float textScaleNear = 1.2f;
    float textScaleFar = 0.8f;
    float smoothingMinimumStep = 0.001f;
    float averagingMinimumSquaredMove = 0.000001f;
    float smoothingSnapStep = 0.005f;
    float smoothingFactor = 0.01f;
    float sightCheckInterval = 0.5f;
    float riseSpeed = 85.0f;
    float gapFactor = 0.35f;
    float headHeightOffset = 0.05f;
    float spreadRiseFactor = 0.5f;
    float popInScale = 1.0f;
    float popInTimeFraction = 0.1f;
    std::int32_t spreadOffsetX = 50;
    std::int32_t spreadOffsetY = 50;
    bool distanceFade = true;

    // The defaults, then the data object of the key in map 15; the rise speed follows the
    // primary render target (a twelfth of its height a second) when there is a render device.
    void Load(std::uint32_t key);
    // The same with the render target's height given (none: no render device).
    void Load(std::uint32_t key, std::optional<std::uint32_t> renderHeight);
};
