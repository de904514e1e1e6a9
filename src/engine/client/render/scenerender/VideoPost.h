// VideoPost: the full-screen post-processing stage of the scene. This holds its device
// resources — the two scene textures, the render-to-texture depth target, the linear-depth
// texture, the previous-frame texture, the downsampling chain, the advanced-blur and
// decimation textures, the volumetric-light textures and the materials of the passes — and
// its "VideoPost." console options, registered while the stage exists.
//
// The resources follow the device: they are made at creation, dropped when the device is
// lost and made again at its reset, and every creation writes back the options that tell
// the passes what the device allows (render to texture, glare, depth reads, HD ambient
// occlusion only with a compute core). A missing pass material fails the creation, except
// the volumetric-light ones, whose absence only leaves that effect off. Main thread only.
#pragma once

#include <array>
#include <cstdint>

#include "engine/client/render/core/GraphicsResource.h"
#include "engine/client/render/scenerender/VideoPostLayout.h"
#include "platform/base/Result.h"

class DBObject;
class Surface;
class SurfacePort;
class TexturePort;

// The "VideoPost." options with their defaults.
struct VideoPostOptionValues {
    bool UseRenderToTexture = false;
    bool UseMotionBlur = false;
    float MotionBlurAmount = 0.8f;
    bool UseGlare = false;
    bool UseFrameBufferBloom = false;
    bool UseAdvancedBlurFilter = true;
    bool UseAnisotropicBlurDecimation = true;
    std::array<float, 4> FrameBufferBloomRGBAmount{1.0f, 1.0f, 1.0f, 1.0f};
    bool OverrideSkyGlow = false;
    float OverrideSkyGlowAmount = 1.0f;
    bool OverrideBloomCompensation = false;
    float OverrideBloomCompensationAmount = 0.0f;
    bool OverrideFakeFocalBlur = false;
    float OverrideFakeFocalBlurDepth = 25.0f;
    float SkyGlowPlaneDepth = 0.99999988f;
    bool EnableDepthReads = false;
    bool UseHDAO = false;
    float HDAOIntensity = 0.85f;
    float HDAOStartFadeDist = -50.0f;
    float HDAOEndFadeDist = 200.0f;
    float HDAORejectRadius = 2.0f;
    float HDAOAcceptRadius = 0.01f;
    float HDAOBlendInValue = 0.95f;
    float HDAOFalloffExponent = 1.25f;
    bool VolumeLightEnable = true;
    std::uint32_t VolumeLightNumPasses = 3;
    float VolumeLightIntensity = 1.0f;
};

// Database objects of the stage (LoadSceneRenderData): materials are data type 81, the ambient-occlusion
// compute shaders 98, the volumetric-light effects 54.
namespace VideoPostData {
constexpr std::uint32_t kSkyGlareMaterial = 110;
constexpr std::uint32_t kGlareMaterial = 156;
constexpr std::uint32_t kBlurMaterial = 109;
constexpr std::uint32_t kSeparableBlurMaterial = 95;
constexpr std::uint32_t kAmbientOcclusionCompute = 451;
constexpr std::uint32_t kOcclusionMaskEffect = 473;
constexpr std::uint32_t kRadialBlurEffect = 474;
constexpr std::uint32_t kMaterialType = 81;
constexpr std::uint32_t kComputeType = 98;
constexpr std::uint32_t kVolumeEffectType = 54;
} // namespace VideoPostData

class VideoPost final : public GraphicsResource {
public:
    static constexpr std::uint32_t kOptionCount = 27;

    // S_OK and the stage, or E_FAIL and null when its device resources cannot be made.
    static HRESULT Create(VideoPost*& out);
    std::uint32_t AddRef() { return ++m_references; }
    // Destroys the stage with the last reference.
    std::uint32_t Release();

    bool CreateDeviceResources();
    void ReleaseDeviceResources();
    // Device loss drops the resources; the reset makes them again.
    bool Release(bool force, bool keepData) override;
    bool Restore(std::uint32_t ignored) override;

    VideoPostOptionValues& Options() { return m_options; }
    const VideoPostSwitches& Switches() const { return m_switches; }
    bool RenderToTextureAvailable() const { return m_switches.available; }
    std::uint32_t GetTargetState() const { return m_targetState; }
    std::uint32_t BackBufferWidth() const { return m_backWidth; }
    std::uint32_t BackBufferHeight() const { return m_backHeight; }
    TexturePort* SceneTexture(std::size_t i) const { return m_scene[i]; }
    TexturePort* LinearDepth() const { return m_linearDepth; }
    TexturePort* LinearDepthCopy() const { return m_linearDepthCopy; }
    TexturePort* PreviousFrame() const { return m_previousFrame; }
    TexturePort* Downsample(std::size_t i) const { return m_downsample[i]; }
    TexturePort* AdvancedBlur(std::size_t i) const { return m_advancedBlur[i]; }
    TexturePort* AnisotropicDecimation() const { return m_anisotropic; }
    TexturePort* AmbientOcclusionResult() const { return m_aoResult; }
    TexturePort* VolumeLight(std::size_t i) const { return m_volumeLight[i]; }
    SurfacePort* RenderToTextureDepth() const { return m_rttDepth; }
    bool VolumetricResourcesReady() const { return m_volumetricReady; }

private:
    VideoPost();
    ~VideoPost() override;
    void RegisterOptions();
    void UnregisterOptions();

    std::uint32_t m_references = 1;
    std::uint32_t m_targetState = 3;
    VideoPostOptionValues m_options;
    VideoPostSwitches m_switches;
    std::uint32_t m_backWidth = 0, m_backHeight = 0;
    SurfacePort* m_backColour = nullptr;
    SurfacePort* m_backDepth = nullptr;
    SurfacePort* m_rttDepth = nullptr;
    TexturePort* m_linearDepth = nullptr;
    TexturePort* m_linearDepthCopy = nullptr;
    std::array<TexturePort*, 2> m_scene{};
    TexturePort* m_previousFrame = nullptr;
    DBObject* m_skyGlareMaterial = nullptr;
    DBObject* m_glareMaterial = nullptr;
    DBObject* m_blurMaterial = nullptr;
    DBObject* m_separableBlurMaterial = nullptr;
    std::array<TexturePort*, 4> m_downsample{};
    std::array<TexturePort*, 2> m_advancedBlur{};
    TexturePort* m_anisotropic = nullptr;
    DBObject* m_aoCompute = nullptr;
    TexturePort* m_aoResult = nullptr;
    std::array<TexturePort*, 2> m_volumeLight{};
    DBObject* m_occlusionMask = nullptr;
    DBObject* m_radialBlur = nullptr;
    bool m_volumetricReady = false;
};
