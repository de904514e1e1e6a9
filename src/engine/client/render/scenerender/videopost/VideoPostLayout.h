// The sizes of the video post stage's off-screen targets for a back buffer, the tap offsets
// of its separable blur and the options the stage writes back from what the device offers.
// Kept apart from the device so a back-buffer size maps to the same targets on every
// runtime.
#pragma once

#include <array>
#include <cstdint>

struct TargetSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool operator==(const TargetSize&) const = default;
};

struct VideoPostLayout {
    std::array<TargetSize, 4> downsample;
    TargetSize advancedBlur;
    TargetSize anisotropicDecimation;
    TargetSize previousFrame;
    TargetSize volumetricLight;
};

// halvePreviousFrame: the graphics core that keeps its previous-frame copy at 800 pixels
// wide or less.
VideoPostLayout ComputeVideoPostLayout(std::uint32_t backBufferWidth, std::uint32_t backBufferHeight,
                                       bool halvePreviousFrame);

// Thirteen four-float constants, k = -6..6, stepping one texel along the blur's axis.
using BlurTaps = std::array<std::array<float, 4>, 13>;
BlurTaps ComputeSeparableBlurTaps(std::uint32_t sourceWidth, std::uint32_t sourceHeight, bool vertical,
                                  bool halfTexelOffsets);

struct VideoPostDeviceState {
    bool renderTargets = false;
    bool anySizeTextures = false;
    std::uint32_t deviceClass = 0;
    bool resolveFlag = false;
    bool renderTargetCopy = false;
    bool compute = false;
    // options read
    bool videoPostEffects = true;      // "Render.VideoPostEffects"
    bool glowMapping = true;           // "Render.GlowMapping"
    bool overbrightBloomFilter = true; // "Render.OverbrightBloomFilter"
    std::uint32_t blurFilterQuality = 1; // "Render.BlurFilterQuality"
    // the materials the glare pass needs were found and are ready
    bool glareMaterialsLoaded = true;
    bool blurMaterialReady = true;
    bool skyGlareMaterialReady = true;
};

struct VideoPostSwitches {
    bool available = false;
    bool depthReadsPossible = false;
    bool motionBlurReady = false;
    bool glareResourcesReady = false;
    bool volumetricReady = false;
    bool skyGlowAvailable = false;
    bool skyGlarePending = false;
    // written back to the "VideoPost." options
    bool useRenderToTexture = false;
    bool useMotionBlur = false;
    bool useGlare = false;
    bool useFrameBufferBloom = false;
    bool useAdvancedBlurFilter = false;
    bool useAnisotropicBlurDecimation = false;
    bool enableDepthReads = false;
    bool useHDAO = false;
};

VideoPostSwitches DeriveVideoPostSwitches(const VideoPostDeviceState& device);
