/*
 * Works out target sizes, blur tap offsets and feature switches for the video post stage from
 * plain numbers and flags. The functions keep no state and do not depend on one another's results,
 * so they can be called in any order. Sizes come from repeated whole-number halving. The switches
 * are built from top to bottom, with later ones reading earlier ones, so their order matters.
 */
#include "engine/client/render/scenerender/videopost/VideoPostLayout.h"

#include <algorithm>

namespace {

// Both sides are halved together and round down: 1366x768 with a limit of 800 becomes 683x384. A
// width already within the limit is left alone, whatever the height.
TargetSize HalveUntilWidth(TargetSize size, std::uint32_t width)
{
    while (size.width > width) {
        size.width /= 2;
        size.height /= 2;
    }
    return size;
}

} // namespace

VideoPostLayout ComputeVideoPostLayout(std::uint32_t backBufferWidth, std::uint32_t backBufferHeight,
                                       bool halvePreviousFrame)
{
    VideoPostLayout layout;
    const TargetSize backBuffer{backBufferWidth, backBufferHeight};
    TargetSize step = HalveUntilWidth(backBuffer, 800);
    // A 1920x1080 back buffer enters the loop as 480x270 and gives 240x135, 120x67, 60x33 and
    // 32x32; the floor of 32 acts on the last one.
    for (TargetSize& target : layout.downsample) {
        step.width = std::max<std::uint32_t>(step.width / 2, 32);
        step.height = std::max<std::uint32_t>(step.height / 2, 32);
        target = step;
    }
    layout.advancedBlur = HalveUntilWidth({backBufferWidth / 2, backBufferHeight / 2}, 400);
    // Shares its height with advancedBlur, so the second decimation step only has to shrink the
    // width: 1920x1080 gives 960x135, then 240x135.
    layout.anisotropicDecimation = {backBufferWidth / 2, layout.advancedBlur.height};
    layout.previousFrame = halvePreviousFrame ? HalveUntilWidth(backBuffer, 800) : backBuffer;
    layout.volumetricLight = {backBufferWidth / 4, backBufferHeight / 4};
    return layout;
}

BlurTaps ComputeSeparableBlurTaps(std::uint32_t sourceWidth, std::uint32_t sourceHeight, bool vertical,
                                  bool halfTexelOffsets)
{
    // A zero-sized source would give infinite steps; treat it as one texel.
    const float tu = 1.0f / static_cast<float>(std::max<std::uint32_t>(sourceWidth, 1));
    const float tv = 1.0f / static_cast<float>(std::max<std::uint32_t>(sourceHeight, 1));
    const float hu = halfTexelOffsets ? tu / 2 : 0.0f;
    const float hv = halfTexelOffsets ? tv / 2 : 0.0f;
    BlurTaps taps{};
    for (int k = -6; k <= 6; ++k) {
        auto& tap = taps[static_cast<std::size_t>(k + 6)];
        const auto fk = static_cast<float>(k);
        tap = vertical ? std::array<float, 4>{hu, hv + fk * tv, 0, 0} : std::array<float, 4>{hu + fk * tu, hv, 0, 0};
    }
    return taps;
}

VideoPostSwitches DeriveVideoPostSwitches(const VideoPostDeviceState& d)
{
    VideoPostSwitches s;
    s.available = d.renderTargets && d.anySizeTextures && d.videoPostEffects && d.deviceClass > 1;
    s.depthReadsPossible = s.available && d.deviceClass > 9;
    // Runs after depthReadsPossible was taken, so that switch can stay true while available turns
    // false; volumetricReady tests both for this reason.
    if (d.resolveFlag && !d.renderTargetCopy) s.available = false;
    s.motionBlurReady = s.available && d.renderTargetCopy;
    s.glareResourcesReady = s.available && d.glareMaterialsLoaded;
    s.useHDAO = d.compute;
    s.useRenderToTexture = s.available && (s.glareResourcesReady || s.motionBlurReady);
    s.useMotionBlur = false;
    s.useGlare = s.available && s.glareResourcesReady && d.blurMaterialReady;
    s.skyGlowAvailable = s.useGlare && d.glowMapping;
    s.skyGlarePending = s.useGlare && d.overbrightBloomFilter && d.skyGlareMaterialReady;
    s.useFrameBufferBloom = false;
    s.useAdvancedBlurFilter = d.blurFilterQuality != 0;
    s.useAnisotropicBlurDecimation = d.blurFilterQuality > 1;
    s.enableDepthReads = s.depthReadsPossible;
    s.volumetricReady = s.depthReadsPossible && s.available;
    return s;
}
