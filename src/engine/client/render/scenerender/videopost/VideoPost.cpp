/*
 * Runs the life of the post-processing stage: its references, console options and device
 * resources. The constructor registers the options on the fields of m_options and the destructor
 * unregisters them; textures, surfaces and materials come and go in between with the device.
 * CreateDeviceResources reads the device's facts, derives a plan, makes what the plan asks for,
 * then derives the switches again from what was loaded. Those switches overwrite the matching
 * options. ReleaseDeviceResources is the shared way back, used before creation, on device loss and
 * on destruction.
 */
#include "engine/client/render/scenerender/videopost/VideoPost.h"

#include "core/console/Console.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/render/core/texture/Surface.h"
#include "engine/client/render/scenerender/SceneOffscreenDevice.h"
#include "engine/shared/database/DBObject.h"

namespace {

// Row i belongs to address i of VideoPostOptionAddresses, and type tells the console what lies at
// that address. A new option needs a row and an address at the same position and a higher
// kOptionCount; lists out of step could register a bool's address as a Float.
struct VideoPostOptionRow {
    const char* name;
    ConsoleValueType type;
    const char* help;
};

// In registration order; the addresses follow from VideoPostOptionAddresses.
constexpr VideoPostOptionRow kVideoPostOptionRows[VideoPost::kOptionCount] = {
    {"VideoPost.UseRenderToTexture", ConsoleValueType::Bool,
     "Enable rendering scene to texture (required for post processing effects)"},
    {"VideoPost.UseMotionBlur", ConsoleValueType::Bool, "Enable full scene motion blur effect"},
    {"VideoPost.MotionBlurAmount", ConsoleValueType::Float,
     "Amount of motion blur (higher values result in more blur)"},
    {"VideoPost.UseGlare", ConsoleValueType::Bool, "Enable glare effects"},
    {"VideoPost.UseFrameBufferBloom", ConsoleValueType::Bool, "Enable automatic frame buffer bloom effect"},
    {"VideoPost.UseAdvancedBlurFilter", ConsoleValueType::Bool, "Use advanced image blur filter if possible?"},
    {"VideoPost.UseAnisotropicBlurDecimation", ConsoleValueType::Bool,
     "Use anisotropic decimation process when generating blur textures (slower but higher quality.)"},
    {"VideoPost.FrameBufferBloomRGBAmount", ConsoleValueType::Color,
     "Strength of frame buffer bloom effect in each color channel."},
    {"VideoPost.OverrideSkyGlow", ConsoleValueType::Bool, "Override the scene's sky glow settings?"},
    {"VideoPost.OverrideSkyGlowAmount", ConsoleValueType::Float,
     "When overriding sky glow, the amount of glare the sky will contribute when \"sky glare\" is enabled"},
    {"VideoPost.OverrideBloomCompensation", ConsoleValueType::Bool,
     "True if we should override the scene's bloom compensation amount"},
    {"VideoPost.OverrideBloomCompensationAmount", ConsoleValueType::Float,
     "Amount to 'darken' the scene to compensate for additive bloom effects (proportional to bloom strength.)"},
    {"VideoPost.OverrideFakeFocalBlur", ConsoleValueType::Bool, "Override the scene's fake focal blur settings?"},
    {"VideoPost.OverrideFakeFocalBlurDepth", ConsoleValueType::Float,
     "When overriding fake focal blur, the depth of the focal blur plane (0.0 - 1.0)"},
    {"VideoPost.SkyGlowPlaneDepth", ConsoleValueType::Float, "Depth of sky glow plane (0.0 - 1.0)"},
    {"VideoPost.EnableDepthReads", ConsoleValueType::Bool, "Enable using the depth buffer as a shader resource."},
    {"VideoPost.UseHDAO", ConsoleValueType::Bool, "Enable HD Ambient Occlusion in DX11."},
    {"VideoPost.HDAOIntensity", ConsoleValueType::Float,
     "Scaling value applied internally to HDAO shader calculations. [0-4] would be reasonable values."},
    {"VideoPost.HDAOStartFadeDist", ConsoleValueType::Float, "Distance from camera at which to begin fading out HDAO."},
    {"VideoPost.HDAOEndFadeDist", ConsoleValueType::Float,
     "Distance from camera at which HDAO effect will completely fade out."},
    {"VideoPost.HDAORejectRadius", ConsoleValueType::Float,
     "Depth samples further than this distance from central sample are considered non-occluding."},
    {"VideoPost.HDAOAcceptRadius", ConsoleValueType::Float,
     "Depth samples closer than this distance from central sample are considered non-occluding."},
    {"VideoPost.HDAOBlendInValue", ConsoleValueType::Float,
     "Intensity with which to blend the HDAO buffer back into the scene [0-1]."},
    {"VideoPost.HDAOFalloffExponent", ConsoleValueType::Float,
     "Controls the shape of the HDAO falloff (lower numbers will cause 'fatter' falloffs)"},
    {"VideoPost.VolumeLight.Enable", ConsoleValueType::Bool, "Enable screen-space volumetric light effect."},
    {"VideoPost.VolumeLight.NumPasses", ConsoleValueType::UInt32,
     "The number of radial blur passes for the volumetric light effect."},
    {"VideoPost.VolumeLight.Intensity", ConsoleValueType::Float, "The intensity of the volumetric light effect."},
};

// The pointers lead into the caller's struct, so it has to outlive their registration. m_options
// does, as the destructor unregisters the options before the members are destroyed. The colour
// option passes the address of the first of its four floats.
std::array<void*, VideoPost::kOptionCount> VideoPostOptionAddresses(VideoPostOptionValues& o)
{
    return {&o.UseRenderToTexture,
            &o.UseMotionBlur,
            &o.MotionBlurAmount,
            &o.UseGlare,
            &o.UseFrameBufferBloom,
            &o.UseAdvancedBlurFilter,
            &o.UseAnisotropicBlurDecimation,
            o.FrameBufferBloomRGBAmount.data(),
            &o.OverrideSkyGlow,
            &o.OverrideSkyGlowAmount,
            &o.OverrideBloomCompensation,
            &o.OverrideBloomCompensationAmount,
            &o.OverrideFakeFocalBlur,
            &o.OverrideFakeFocalBlurDepth,
            &o.SkyGlowPlaneDepth,
            &o.EnableDepthReads,
            &o.UseHDAO,
            &o.HDAOIntensity,
            &o.HDAOStartFadeDist,
            &o.HDAOEndFadeDist,
            &o.HDAORejectRadius,
            &o.HDAOAcceptRadius,
            &o.HDAOBlendInValue,
            &o.HDAOFalloffExponent,
            &o.VolumeLightEnable,
            &o.VolumeLightNumPasses,
            &o.VolumeLightIntensity};
}

// Nulling the pointer makes a second call on it do nothing, so the stage can be released
// repeatedly.
void ReleaseVideoPostObject(DBObject*& object)
{
    if (object != nullptr) object->Release();
    object = nullptr;
}

} // namespace

// The new stage starts with one reference, which passes to the caller on success. On failure that
// same reference is given up: Release deletes the stage, and the destructor drops whatever
// resources had been made and unregisters the options.
HRESULT VideoPost::Create(VideoPost*& out)
{
    out = nullptr;
    auto* stage = new VideoPost();
    if (!stage->CreateDeviceResources()) {
        stage->Release();
        return E_FAIL;
    }
    out = stage;
    return S_OK;
}

VideoPost::VideoPost()
{
    restore = true;
    RegisterOptions();
}

VideoPost::~VideoPost()
{
    ReleaseDeviceResources();
    UnregisterOptions();
}

// Gives up one reference, unlike the two-argument Release, which drops device resources and keeps
// the stage. The new count is held in a local because the members are gone after the delete: from
// 2 the call returns 1, from 1 it deletes the stage and returns 0.
std::uint32_t VideoPost::Release()
{
    const std::uint32_t left = --m_references;
    if (left == 0) delete this;
    return left;
}

void VideoPost::RegisterOptions()
{
    const auto addresses = VideoPostOptionAddresses(m_options);
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        const VideoPostOptionRow& row = kVideoPostOptionRows[i];
        Console::RegisterVariable(addresses[i], row.type, RefString(row.name), RefString(row.help), nullptr, 0, nullptr,
                                  nullptr, true);
    }
}

void VideoPost::UnregisterOptions()
{
    for (const VideoPostOptionRow& row : kVideoPostOptionRows)
        Console::UnregisterVariable(RefString(row.name));
}

// Puts the stage back to holding no device resources, whatever part of them was made, so a
// creation that stopped halfway is cleaned up by the same code. m_options is left alone.
void VideoPost::ReleaseDeviceResources()
{
    ReleaseOffscreen(m_backColour);
    ReleaseOffscreen(m_backDepth);
    ReleaseOffscreen(m_rttDepth);
    ReleaseOffscreen(m_linearDepth);
    ReleaseOffscreen(m_linearDepthCopy);
    for (TexturePort*& t : m_scene)
        ReleaseOffscreen(t);
    ReleaseOffscreen(m_previousFrame);
    for (DBObject** material : {&m_skyGlareMaterial, &m_glareMaterial, &m_blurMaterial, &m_separableBlurMaterial,
                                &m_aoCompute, &m_occlusionMask, &m_radialBlur})
        ReleaseVideoPostObject(*material);
    for (TexturePort*& t : m_downsample)
        ReleaseOffscreen(t);
    for (TexturePort*& t : m_advancedBlur)
        ReleaseOffscreen(t);
    ReleaseOffscreen(m_anisotropic);
    ReleaseOffscreen(m_aoResult);
    for (TexturePort*& t : m_volumeLight)
        ReleaseOffscreen(t);
    // The bound materials were made from the database objects released above, so they go too and
    // are made again on their next use.
    for (std::unique_ptr<BoundMaterial>* quad :
         {&m_skyGlareQuad, &m_glareQuad, &m_blurQuad, &m_separableBlurQuad, &m_occlusionMaskQuad, &m_radialBlurQuad})
        quad->reset();
    m_switches = VideoPostSwitches();
    m_volumetricReady = false;
    m_backWidth = m_backHeight = 0;
    m_targetState = 3;
    // These two borrow a pointer to a texture released above; left set, they would dangle.
    m_currentScene = m_readableDepth = nullptr;
    m_depthTarget = m_previousValid = m_skyGlowDrew = false;
    m_layout = VideoPostLayout();
}

// Replaces any earlier set of resources. A false return leaves what was made so far in the
// members, where the destructor or the release at the start of the next call picks it up.
bool VideoPost::CreateDeviceResources()
{
    ReleaseDeviceResources();
    restore = true;
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr) return false;
    const OffscreenDeviceFacts facts = ReadOffscreenDeviceFacts(*device);
    const RenderOptionValues& render = RenderOptions();
    VideoPostDeviceState state;
    state.renderTargets = facts.renderTargets;
    state.anySizeTextures = facts.anySizeTextures;
    state.deviceClass = facts.deviceClass;
    state.resolveFlag = facts.resolveFlag;
    state.renderTargetCopy = facts.renderTargetCopy;
    state.compute = facts.compute;
    state.videoPostEffects = render.VideoPostEffects;
    state.glowMapping = render.GlowMapping;
    state.overbrightBloomFilter = render.OverbrightBloomFilter;
    state.blurFilterQuality = render.BlurFilterQuality;
    // The glare resources are decided by the device; the materials only decide the options.
    state.glareMaterialsLoaded = true;
    // This first derivation decides what to make, before a material has been loaded; the second,
    // further down, decides the options from what was really loaded.
    VideoPostSwitches plan = DeriveVideoPostSwitches(state);

    m_backWidth = facts.backBufferWidth;
    m_backHeight = facts.backBufferHeight;
    m_backBufferOnly = facts.resolveFlag || facts.coreType == 6;
    m_coreType = facts.coreType;
    m_shaderLevel = facts.shaderLevel;
    m_layout = ComputeVideoPostLayout(m_backWidth, m_backHeight, facts.coreType == 1);
    m_backColour = device->GetBackBuffer();
    if (m_backColour != nullptr) m_backColour->AddRef();
    m_backDepth = device->GetBackBufferDepth();
    if (m_backDepth != nullptr) m_backDepth->AddRef();
    m_switches.available = plan.available;

    const std::uint32_t rt = facts.renderTargetFormat;
    if (plan.available) {
        // Resolving devices and core type 6 get a depth surface of their own. Elsewhere the back
        // buffer's depth is shared, with a second reference because m_rttDepth and m_backDepth are
        // released separately.
        if (facts.resolveFlag || facts.coreType == 6) {
            m_rttDepth = MakeDepthSurface(*device, m_backWidth, m_backHeight);
            if (m_rttDepth == nullptr) return false;
        } else {
            m_rttDepth = m_backDepth;
            if (m_rttDepth != nullptr) m_rttDepth->AddRef();
        }
        if (plan.depthReadsPossible) {
            m_linearDepth = MakeOffscreenTexture(*device, m_backWidth, m_backHeight, 1, facts.depthReadFormat,
                                                 OffscreenUsage::kReadableDepth);
            if (m_linearDepth == nullptr) return false;
            if (facts.resolveFlag) {
                m_linearDepthCopy = MakeOffscreenTexture(*device, m_backWidth, m_backHeight, 1, facts.depthReadFormat,
                                                         OffscreenUsage::kColourTarget);
                if (m_linearDepthCopy == nullptr) return false;
            }
        }
        // Two textures of back-buffer size, so that a pass can read the image so far from one
        // while drawing into the other.
        for (TexturePort*& t : m_scene) {
            t = MakeOffscreenTexture(*device, m_backWidth, m_backHeight, 1, rt, OffscreenUsage::kColourTarget);
            if (t == nullptr) return false;
        }
        const VideoPostLayout& layout = m_layout;
        if (plan.motionBlurReady) {
            m_previousFrame = MakeOffscreenTexture(*device, layout.previousFrame.width, layout.previousFrame.height, 1,
                                                   rt, OffscreenUsage::kColourTarget);
            if (m_previousFrame == nullptr) return false;
        }
        if (plan.glareResourcesReady) {
            using namespace VideoPostData;
            m_skyGlareMaterial = LoadSceneRenderData(kSkyGlareMaterial, kMaterialType);
            m_glareMaterial = LoadSceneRenderData(kGlareMaterial, kMaterialType);
            m_blurMaterial = LoadSceneRenderData(kBlurMaterial, kMaterialType);
            if (m_skyGlareMaterial == nullptr || m_glareMaterial == nullptr || m_blurMaterial == nullptr) return false;
            const auto make = [&](const TargetSize& size) {
                return MakeOffscreenTexture(*device, size.width, size.height, 1, rt, OffscreenUsage::kColourTarget);
            };
            // The result is stored before it is tested, so textures made before a failure are
            // already in the members and get released later.
            for (std::size_t i = 0; i < m_downsample.size(); ++i)
                if ((m_downsample[i] = make(layout.downsample[i])) == nullptr) return false;
            for (TexturePort*& t : m_advancedBlur)
                if ((t = make(layout.advancedBlur)) == nullptr) return false;
            if ((m_anisotropic = make(layout.anisotropicDecimation)) == nullptr) return false;
        }
    }
    // Compute support is judged apart from plan.available, so HDAO gets its resources even without
    // render to texture. A missing shader does not fail the creation; a missing result texture
    // does.
    if (facts.compute) {
        m_options.UseHDAO = true;
        m_aoCompute = LoadSceneRenderData(VideoPostData::kAmbientOcclusionCompute, VideoPostData::kComputeType);
        m_aoResult =
            MakeOffscreenTexture(*device, VideoPostData::kAmbientOcclusionWidth, VideoPostData::kAmbientOcclusionHeight,
                                 1, facts.computeOutputFormat, OffscreenUsage::kComputeOutput);
        if (m_aoResult == nullptr) return false;
    } else {
        m_options.UseHDAO = false;
    }

    state.glareMaterialsLoaded = m_glareMaterial != nullptr;
    state.blurMaterialReady = m_blurMaterial != nullptr;
    state.skyGlareMaterialReady = m_skyGlareMaterial != nullptr;
    m_switches = DeriveVideoPostSwitches(state);
    // The glare textures above were made by the plan's value, so that value replaces the one from
    // the second derivation.
    m_switches.glareResourcesReady = plan.glareResourcesReady;
    // These options are overwritten by each creation that gets this far, including one after a
    // device reset, so a console change to them lasts until then. Others, such as
    // MotionBlurAmount, keep their value. UseHDAO was set above in the same way.
    m_options.UseRenderToTexture = m_switches.useRenderToTexture;
    m_options.UseMotionBlur = m_switches.useMotionBlur;
    m_options.UseGlare = m_switches.useGlare;
    m_options.UseFrameBufferBloom = m_switches.useFrameBufferBloom;
    m_options.UseAdvancedBlurFilter = m_switches.useAdvancedBlurFilter;
    m_options.UseAnisotropicBlurDecimation = m_switches.useAnisotropicBlurDecimation;
    m_options.EnableDepthReads = m_switches.enableDepthReads;

    // The volumetric light is optional: what cannot be made here leaves the effect off.
    if (m_switches.volumetricReady) {
        m_occlusionMask = LoadSceneRenderData(VideoPostData::kOcclusionMaskEffect, VideoPostData::kVolumeEffectType);
        m_radialBlur = LoadSceneRenderData(VideoPostData::kRadialBlurEffect, VideoPostData::kVolumeEffectType);
        const VideoPostLayout& layout = m_layout;
        for (TexturePort*& t : m_volumeLight)
            t = MakeOffscreenTexture(*device, layout.volumetricLight.width, layout.volumetricLight.height, 1, rt,
                                     OffscreenUsage::kColourTarget);
    }
    // The switch says the effect may run; m_volumetricReady adds that its two effects and two
    // textures exist. With one texture missing it is false, while this function still returns
    // true.
    m_volumetricReady = m_switches.volumetricReady && m_occlusionMask != nullptr && m_radialBlur != nullptr &&
                        m_volumeLight[0] != nullptr && m_volumeLight[1] != nullptr;
    return true;
}

// Both arguments matter to the base class alone; the device resources go whatever they say. The
// stage, its references and its options stay, ready for Restore.
bool VideoPost::Release(bool force, bool keepData)
{
    GraphicsResource::Release(force, keepData);
    ReleaseDeviceResources();
    return true;
}

// Nothing is made when the base class refuses. contentsLost is cleared here after a successful
// creation, so a failed attempt does not report the contents as back.
bool VideoPost::Restore(std::uint32_t ignored)
{
    if (!GraphicsResource::Restore(ignored)) return false;
    const bool made = CreateDeviceResources();
    if (made) contentsLost = false;
    return made;
}
