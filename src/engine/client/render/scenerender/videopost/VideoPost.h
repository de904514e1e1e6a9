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
#include <memory>

#include "engine/client/render/core/GraphicsResource.h"
#include "engine/client/render/core/MaterialPorts.h"
#include "engine/client/render/scenerender/videopost/VideoPostLayout.h"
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
// The ambient-occlusion result is this size whatever the back buffer.
constexpr std::uint32_t kAmbientOcclusionWidth = 1280;
constexpr std::uint32_t kAmbientOcclusionHeight = 720;
} // namespace VideoPostData

// The camera motion the frame hands the motion blur: a motion flag, an amount and the
// horizontal and vertical zoom rates (per second).
struct VideoPostCameraMotion {
    bool moving = false;
    float amount = 0.0f;
    float zoomRateX = 0.0f;
    float zoomRateY = 0.0f;
};

// The scene's glare: present when the scene asks for it, its amount, colour and the bloom
// compensation (how much the scene is darkened in proportion to the added bloom).
struct VideoPostSceneGlare {
    bool present = false;
    float amount = 0.0f;
    std::array<float, 4> colour{1.0f, 1.0f, 1.0f, 1.0f};
    float compensation = 0.0f;
};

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
    TexturePort* CurrentSceneTexture() const { return m_currentScene; }
    TexturePort* ReadableDepth() const { return m_readableDepth; }
    bool PreviousFrameValid() const { return m_previousValid; }
    bool SkyGlowDrew() const { return m_skyGlowDrew; }
    void SetSkyGlowDrew(bool drew) { m_skyGlowDrew = drew; }
    // Render to texture switched on and its resources made.
    bool RendersToTexture() const { return m_options.UseRenderToTexture && m_switches.available; }

    // ---- the frame
    // Frame start: no readable depth or finished image yet; the scene goes into scene texture
    // A when rendering to texture, else straight to the back buffer; the targets are bound.
    void BeginFrame();
    void BindSceneTarget();
    // The image drawn so far becomes the current scene texture and drawing goes on in the
    // other scene texture (with `copy`, starting from that image).
    void SwapSceneTexture(bool copy);
    // Back to the back buffer; with `present` the finished image is drawn there.
    void EndSceneRendering(bool resolve, bool present);
    void FinishLinearDepth();
    void ResolveDepth();
    // Draws the image being drawn (the back buffer's once ended) into `texture`.
    void CopySceneTo(TexturePort* texture);
    // A blurred copy of `source` (the advanced blur's result texture, or `source` itself
    // after the simple blur); null when no blur could run.
    TexturePort* Blur(TexturePort* source, float scale);
    // One axis of the advanced blur drawn from `source` into the bound target: thirteen taps
    // one texel apart. False when the separable-blur material is missing or cannot draw.
    bool SeparableBlurPass(TexturePort* source, bool vertical, bool linear);

    // ---- the effect passes (each returns quietly when its switches or resources are off)
    void ApplyMotionBlur(const VideoPostCameraMotion& motion, double now);
    // The light's render-space position; true when the effect was drawn (the light took it).
    bool ApplyVolumeLight(const std::array<float, 3>& lightPosition, const std::array<float, 4>& colour);
    // The ambient occlusion of the compute path over the readable depth, blended into the
    // scene as black; with the fade window, the fade starts no later than from and ends no
    // later than to, and the blend weakens as the window moves towards the camera. False when
    // the option is off or what it needs is missing. Counts its runs.
    bool ApplyHDAO(bool useFadeWindow, float from, float to);
    std::uint32_t ambientOcclusionRuns = 0;
    void ApplyGlareAndBloom(const VideoPostSceneGlare& glare);
    void ApplyFakeFocalBlur();
    // True when the sky glow target was prepared (and the glow drawn when wanted).
    bool ApplySkyGlow(float sceneSkyGlow, bool always, bool force);
    void BeginGlowMask();
    void ApplyGlowMask();
    void DrawDebugTextures();
    // Runs the volumetric light even with no radial blur passes.
    void SetVolumeLightForced(bool forced) { m_volumeLightForced = forced; }

private:
    VideoPost();
    ~VideoPost() override;
    void RegisterOptions();
    void UnregisterOptions();
    TexturePort* DrawingTexture() const;
    TexturePort* SpareTexture() const;
    bool BindTextureTarget(TexturePort* texture);
    TexturePort* SimpleBlur(TexturePort* source);
    TexturePort* AdvancedBlurOf(TexturePort* source);
    // The material made from a loaded database object on first use (null when the object is
    // not a material).
    BoundMaterial* QuadMaterial(DBObject* object, std::unique_ptr<BoundMaterial>& slot);
    // The known size of one of the stage's textures (the back buffer's for an unknown one).
    TargetSize SizeOf(TexturePort* texture) const;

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
    VideoPostLayout m_layout;
    TexturePort* m_currentScene = nullptr;  // not counted: one of m_scene
    TexturePort* m_readableDepth = nullptr; // not counted: the linear depth or its copy
    bool m_depthTarget = false;
    bool m_previousValid = false;
    double m_previousTime = 0.0;
    bool m_skyGlowDrew = false;
    bool m_volumeLightForced = false;
    // Graphics cores that draw into the back buffer only (resolving textures into it).
    bool m_backBufferOnly = false;
    int m_coreType = 0;
    std::uint32_t m_shaderLevel = 0;
    std::unique_ptr<BoundMaterial> m_skyGlareQuad, m_glareQuad, m_blurQuad, m_separableBlurQuad, m_occlusionMaskQuad,
        m_radialBlurQuad;
};
