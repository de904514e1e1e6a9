// The video post stage's frame: where the scene is drawn (scene texture A or B, or the back
// buffer), the swaps between the two scene textures, the blurs and the effect passes over
// the finished image. Every pass returns quietly when render to texture is off or what it
// needs is missing, leaving the scene as drawn.
#include <algorithm>

#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/shader/ShaderDataBlock.h"
#include "engine/client/render/core/texture/Surface.h"
#include "engine/client/render/material/BoundMaterialInstance.h"
#include "engine/client/render/scene/DebugDraw.h"
#include "engine/client/render/scene/SceneCamera.h"
#include "engine/client/render/scenerender/SceneOffscreenDevice.h"
#include "engine/client/render/scenerender/videopost/VideoPost.h"

#include "engine/client/render/scenerender/SceneRender.h"
#include "engine/shared/database/DBObject.h"

namespace videopostpasses_detail {

// Direct3D 9 numbers of the quad draws.
constexpr std::uint32_t kBlendZero = 1, kBlendOne = 2, kBlendSourceAlpha = 5, kBlendInverseSourceAlpha = 6;
constexpr std::uint32_t kFilterPoint = 1, kFilterLinear = 2;
constexpr std::uint32_t kCompareEqual = 3, kCompareAlways = 8;
constexpr std::uint32_t kStencilKeep = 1, kStencilReplace = 3;
constexpr std::uint32_t kClearColour = 1;

float ClampUnit(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

// A full-viewport quad showing a texture through the debug textured material.
ScreenQuad TextureQuad(TexturePort* texture, TargetSize size, std::uint32_t sourceBlend, std::uint32_t destinationBlend,
                       std::uint32_t filter)
{
    ScreenQuad q;
    q.texture = texture;
    q.textureWidth = size.width;
    q.textureHeight = size.height;
    q.sourceBlend = sourceBlend;
    q.destinationBlend = destinationBlend;
    q.filter = filter;
    q.fullViewport = true;
    q.halfTexelOffset = false;
    return q;
}

// A quad that draws a material (its stage textures handed over apart) over the whole target.
ScreenQuad MaterialQuad(std::uint32_t sourceBlend, std::uint32_t destinationBlend, std::uint32_t filter)
{
    // The texture stays null and its size zero because the textures go to DrawMaterialQuad as a
    // separate stage list.
    ScreenQuad q = TextureQuad(nullptr, {}, sourceBlend, destinationBlend, filter);
    q.mapToScreenshotTile = false;
    return q;
}

void ClearTargetColour(RenderDevice& device)
{
    // Only the colour is cleared, so depth and stencil keep their contents. Zero in all four
    // channels gives the additive passes a neutral start.
    device.Clear(kClearColour, {0.0f, 0.0f, 0.0f, 0.0f}, 1.0f, 0, true, true);
}

} // namespace videopostpasses_detail

using namespace videopostpasses_detail;

// Binds the material on first use and keeps it in the slot; once the slot is filled, the object
// argument is no longer looked at. The result is null when there is nothing to bind, so callers
// test it before drawing.
BoundMaterial* VideoPost::QuadMaterial(DBObject* object, std::unique_ptr<BoundMaterial>& slot)
{
    if (slot == nullptr && object != nullptr) {
        object->AddRef();
        slot.reset(BindMaterialObject(object));
    }
    return slot.get();
}

// Finds the size by comparing pointers with the stage's own textures, since the layout is where
// the sizes are kept. A texture that matches none of them, such as a scene texture or the linear
// depth, is taken to have the back buffer's size. A new target with another size needs its own
// test here, or quads reading it get wrong texel sizes.
TargetSize VideoPost::SizeOf(TexturePort* texture) const
{
    if (texture == m_previousFrame) return m_layout.previousFrame;
    for (std::size_t i = 0; i < m_downsample.size(); ++i)
        if (texture == m_downsample[i]) return m_layout.downsample[i];
    for (TexturePort* t : m_advancedBlur)
        if (texture == t) return m_layout.advancedBlur;
    if (texture == m_anisotropic) return m_layout.anisotropicDecimation;
    for (TexturePort* t : m_volumeLight)
        if (texture == t) return m_layout.volumetricLight;
    if (texture == m_aoResult) return {1280, 720};
    return {m_backWidth, m_backHeight};
}

// States 1 and 2 stand for m_scene[0] and m_scene[1]. Null means that drawing goes to the back
// buffer, either in state 3 or because m_backBufferOnly is set, and BindSceneTarget relies on that
// meaning.
TexturePort* VideoPost::DrawingTexture() const
{
    if (m_backBufferOnly || (m_targetState != 1 && m_targetState != 2)) return nullptr;
    return m_scene[m_targetState - 1];
}

TexturePort* VideoPost::SpareTexture() const
{
    // The index picks the other texture of the pair: state 1 gives m_scene[1] and state 2 gives
    // m_scene[0]. In state 3 neither is being drawn, so the line below picks the one that does not
    // hold the finished image.
    if (m_targetState == 1 || m_targetState == 2) return m_scene[2 - m_targetState];
    return m_currentScene == m_scene[0] ? m_scene[1] : m_scene[0];
}

// Binds the texture alone, without a second target or a depth buffer. The scene target is replaced
// by this, so a pass that uses it has to call BindSceneTarget before scene drawing goes on.
bool VideoPost::BindTextureTarget(TexturePort* texture)
{
    RenderDevice* device = GetCurrentRenderDevice();
    return device != nullptr && texture != nullptr && device->BindRenderTargetTextures(texture, nullptr, nullptr);
}

void VideoPost::BeginFrame()
{
    // Both pointers are dropped so that nothing from the last frame is read as this frame's image
    // or depth. The null m_readableDepth also tells the first swap that the linear depth still has
    // to be finished.
    m_readableDepth = m_currentScene = nullptr;
    m_skyGlowDrew = false;
    // Both scene textures are needed because the passes swap between them. With either missing the
    // frame starts in state 3, and SwapSceneTexture and EndSceneRendering then return without
    // doing anything.
    m_targetState = RendersToTexture() && m_scene[0] != nullptr && m_scene[1] != nullptr ? 1 : 3;
    m_depthTarget = m_options.EnableDepthReads && m_linearDepth != nullptr;
    if (m_targetState == 1) BindSceneTarget();
}

// Binds whatever m_targetState and m_depthTarget call for, so both must be up to date before the
// call. While the linear depth is still a target, calling this again also runs the clear at the
// end again.
void VideoPost::BindSceneTarget()
{
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr) return;
    TexturePort* depthTexture = m_depthTarget ? m_linearDepth : nullptr;
    TexturePort* scene = DrawingTexture();
    if (scene != nullptr) {
        if (!device->BindRenderTargetTextures(scene, depthTexture, m_rttDepth)) return;
    } else {
        // The surface is requested only for this bind, so the reference is given back as soon as
        // the bind is done.
        SurfacePort* second = depthTexture != nullptr ? depthTexture->GetSurfaceLevel(0) : nullptr;
        device->BindRenderTargets(m_backColour, second, m_backDepth);
        if (second != nullptr) second->Release();
    }
    // A fresh linear depth starts at the far plane.
    if (depthTexture != nullptr && depthTexture != m_readableDepth)
        device->Clear(2, {RenderDevice::sceneFar, 1000.0f, 1000.0f, 0.0f}, 1.0f, 0, true, true);
}

// The first finished scene image ends the linear depth's writing: the passes that follow read
// it, so it leaves the target set and becomes the readable depth.
void VideoPost::FinishLinearDepth()
{
    // Must run before BindSceneTarget, which reads this flag to decide whether the linear depth is
    // bound. A texture cannot be a target and a shader input at once. Once a readable depth exists
    // the flag is left as it is.
    if (m_readableDepth == nullptr) m_depthTarget = false;
}

// Expects the linear depth to have left the target set already, because it is sampled here. With
// m_backBufferOnly the depth is drawn into a separate copy and passes read that copy; if there is
// no copy or it cannot be bound, they read the linear depth itself.
void VideoPost::ResolveDepth()
{
    if (m_backBufferOnly && m_linearDepthCopy != nullptr && BindTextureTarget(m_linearDepthCopy)) {
        DrawScreenQuad(TextureQuad(m_linearDepth, SizeOf(m_linearDepth), kBlendOne, kBlendZero, kFilterPoint));
        m_readableDepth = m_linearDepthCopy;
        // Binding the copy replaced the scene target, so it has to be bound again before drawing
        // goes on.
        BindSceneTarget();
        return;
    }
    m_readableDepth = m_linearDepth;
}

// Ends drawing into one scene texture and moves on to the other, leaving the finished image in
// m_currentScene for passes to read. The new target still holds older contents unless copy is set,
// so a caller passing false has to clear it or want what is there.
void VideoPost::SwapSceneTexture(bool copy)
{
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr || (m_targetState != 1 && m_targetState != 2)) return;
    // Saved before the target changes and put back afterwards, so that the caller's viewport
    // outlives the bind.
    const RenderRect viewport = device->GetViewport();
    TexturePort* finished = m_scene[m_targetState - 1];
    m_currentScene = finished;
    // Starting in state 1, m_scene[0] becomes the current image and state 2 draws into m_scene[1].
    // The state has to change before BindSceneTarget, or the finished texture would be bound again
    // and then read while being drawn.
    m_targetState = m_targetState == 1 ? 2 : 1;
    FinishLinearDepth();
    BindSceneTarget();
    // Comes after the bind, when the linear depth is no longer a target and can be sampled. A
    // readable depth from an earlier swap is kept.
    if (m_options.EnableDepthReads && !m_depthTarget && m_readableDepth == nullptr) ResolveDepth();
    device->SetViewportRect(viewport, false);
    if (copy && !m_backBufferOnly)
        DrawScreenQuad(TextureQuad(finished, SizeOf(finished), kBlendOne, kBlendZero, kFilterPoint));
}

// Leaves the scene textures for the back buffer. After this the state is 3, so a second call does
// nothing, and passes that need a scene texture as their target have to run earlier. With present
// false the image is kept in m_currentScene but not drawn.
void VideoPost::EndSceneRendering(bool resolve, bool present)
{
    (void)resolve; // no core of ours resolves: the finished image is drawn instead
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr || (m_targetState != 1 && m_targetState != 2)) return;
    const RenderRect viewport = device->GetViewport();
    TexturePort* finished = m_scene[m_targetState - 1];
    m_targetState = 3;
    FinishLinearDepth();
    BindSceneTarget();
    if (m_options.EnableDepthReads && !m_depthTarget && m_readableDepth == nullptr) ResolveDepth();
    const TargetSize size = SizeOf(finished);
    // With equal sizes a texel falls on one pixel and point filtering copies it exactly; linear
    // filtering is only used when the image has to be scaled.
    const bool sameSize = size.width == device->GetTargetWidth() && size.height == device->GetTargetHeight();
    if (present)
        DrawScreenQuad(TextureQuad(finished, size, kBlendOne, kBlendZero, sameSize ? kFilterPoint : kFilterLinear));
    m_currentScene = finished;
    device->SetViewportRect(viewport, false);
}

void VideoPost::CopySceneTo(TexturePort* texture)
{
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr || texture == nullptr || !RendersToTexture()) return;
    // The back buffer cannot be read back as a texture: in state 3 its image is the current
    // scene texture.
    TexturePort* source = m_targetState == 3 ? m_currentScene : DrawingTexture();
    // A texture cannot be copied onto itself, since it would be read and drawn at once. The source
    // is also null in state 3 when no scene image has been finished this frame.
    if (source == nullptr || source == texture) return;
    const RenderRect viewport = device->GetViewport();
    if (BindTextureTarget(texture)) {
        const TargetSize from = SizeOf(source), to = SizeOf(texture);
        // Filtering is only of use when the sizes differ, and it also depends on the device
        // supporting filtered stretches from textures.
        const bool filtered = !(from == to) && device->Features().filteredStretchFromTextures;
        DrawScreenQuad(TextureQuad(source, from, kBlendOne, kBlendZero, filtered ? kFilterLinear : kFilterPoint));
    }
    BindSceneTarget();
    device->SetViewportRect(viewport, false);
}

// Returns the texture that holds the result, or null on failure. The simple path writes over the
// source and returns it, while the advanced path leaves the source alone and returns one of its
// own, smaller targets. Callers must therefore use the returned pointer and its size, and treat
// the source as lost. The bound target is changed either way.
TexturePort* VideoPost::Blur(TexturePort* source, float scale)
{
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr || source == nullptr) return nullptr;
    if (float* slot = device->ConstantSlot("c_BlurFilterScale")) slot[0] = scale;
    if (m_options.UseAdvancedBlurFilter && m_coreType > 2) return AdvancedBlurOf(source);
    return SimpleBlur(source);
}

TexturePort* VideoPost::SimpleBlur(TexturePort* source)
{
    RenderDevice* device = GetCurrentRenderDevice();
    BoundMaterial* blur = QuadMaterial(m_blurMaterial, m_blurQuad);
    if (device == nullptr || blur == nullptr) return nullptr;
    // All four targets are checked before the first draw, so a missing one cannot leave a
    // half-built chain.
    for (TexturePort* t : m_downsample)
        if (t == nullptr) return nullptr;
    TexturePort* from = source;
    // A chain in which one step's output is the next step's input. Starting at 1920x1080 it runs
    // through 240x135, 120x67, 60x33 and 32x32, and the smaller images spread the light wider.
    for (TexturePort* to : m_downsample) {
        if (!BindTextureTarget(to)) return nullptr;
        DrawScreenQuad(TextureQuad(from, SizeOf(from), kBlendOne, kBlendZero, kFilterLinear));
        from = to;
    }
    // One texel step for each reduced image, in the order in which the textures are handed to the
    // material. The clamp to 1 prevents a division by zero.
    if (float* texel = device->ConstantSlot("c_PixelFilterTexCoords")) {
        for (std::size_t i = 0; i < m_downsample.size(); ++i) {
            const TargetSize size = m_layout.downsample[i];
            texel[i * 4 + 0] = 1.0f / static_cast<float>(std::max(size.width, 1u));
            texel[i * 4 + 1] = 1.0f / static_cast<float>(std::max(size.height, 1u));
            texel[i * 4 + 2] = texel[i * 4 + 3] = 0.0f;
        }
    }
    // The source can be drawn into now because the material reads only the four reduced copies.
    if (!BindTextureTarget(source)) return nullptr;
    const std::vector<TexturePort*> stages(m_downsample.begin(), m_downsample.end());
    const bool drew = DrawMaterialQuad(*blur, MaterialQuad(kBlendOne, kBlendZero, kFilterLinear), stages);
    // Lets go of the inputs so that they can be bound as targets again by a later pass.
    device->UnbindTextures();
    return drew ? source : nullptr;
}

TexturePort* VideoPost::AdvancedBlurOf(TexturePort* source)
{
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr || m_advancedBlur[0] == nullptr || m_advancedBlur[1] == nullptr) return nullptr;
    if (m_options.UseAnisotropicBlurDecimation && m_anisotropic != nullptr && m_shaderLevel > 7) {
        // Two steps, halving one axis each: vertical first, then horizontal.
        if (!BindTextureTarget(m_anisotropic)) return nullptr;
        // Cuts the height down with the sample point shifted by half a source texel on that axis;
        // the second step does the same for the width. At 1920x1080 the image goes to 960x135 and
        // then to 240x135.
        ScreenQuad down = TextureQuad(source, SizeOf(source), kBlendOne, kBlendZero, kFilterLinear);
        down.uvOffset[1] = 0.5f / static_cast<float>(std::max(SizeOf(source).height, 1u));
        DrawScreenQuad(down);
        if (!BindTextureTarget(m_advancedBlur[0])) return nullptr;
        ScreenQuad across = TextureQuad(m_anisotropic, SizeOf(m_anisotropic), kBlendOne, kBlendZero, kFilterLinear);
        across.uvOffset[0] = 0.5f / static_cast<float>(std::max(SizeOf(m_anisotropic).width, 1u));
        DrawScreenQuad(across);
    } else {
        if (!BindTextureTarget(m_advancedBlur[0])) return nullptr;
        DrawScreenQuad(TextureQuad(source, SizeOf(source), kBlendOne, kBlendZero, kFilterLinear));
    }
    // The horizontal pass goes from target 0 to target 1 and the vertical one back again, so the
    // result ends in target 0 and no pass reads what it writes. SeparableBlurPass draws into the
    // bound target, which is why the bind comes first.
    if (!BindTextureTarget(m_advancedBlur[1]) || !SeparableBlurPass(m_advancedBlur[0], false, true)) return nullptr;
    if (!BindTextureTarget(m_advancedBlur[0]) || !SeparableBlurPass(m_advancedBlur[1], true, true)) return nullptr;
    return m_advancedBlur[0];
}

// Blurs along one axis into whatever target is bound. The caller must bind one other than source
// beforehand.
bool VideoPost::SeparableBlurPass(TexturePort* source, bool vertical, bool linear)
{
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr || source == nullptr) return false;
    if (m_separableBlurMaterial == nullptr)
        m_separableBlurMaterial =
            LoadSceneRenderData(VideoPostData::kSeparableBlurMaterial, VideoPostData::kMaterialType);
    BoundMaterial* material = QuadMaterial(m_separableBlurMaterial, m_separableBlurQuad);
    if (material == nullptr) return false;
    const TargetSize size = SizeOf(source);
    // The offsets depend on the size of the texture being read, not on the target's. They fill 13
    // constants of four floats, so the slot has to offer room for 52 floats.
    const BlurTaps taps = ComputeSeparableBlurTaps(size.width, size.height, vertical, device->GetHalfPixel());
    if (float* slot = device->ConstantSlot("c_PixelFilterTexCoords"))
        for (std::size_t k = 0; k < taps.size(); ++k)
            std::copy(taps[k].begin(), taps[k].end(), slot + k * 4);
    ScreenQuad quad = MaterialQuad(kBlendOne, kBlendZero, linear ? kFilterLinear : kFilterPoint);
    quad.wrap = true;
    const bool drew = DrawMaterialQuad(*material, quad, {source});
    device->UnbindTextures();
    return drew;
}

// Blends the last kept image over the scene, then keeps the blended result for the next frame.
// Because the copy is taken after the blend, older frames live on in it and fade out step by step.
void VideoPost::ApplyMotionBlur(const VideoPostCameraMotion& motion, double now)
{
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr || !RendersToTexture()) return;
    const TiledScreenshotState& tiles = GetTiledScreenshotState();
    // A screenshot made of several tiles gets no motion blur, because the kept image would belong
    // to a different tile.
    const bool tiled = tiles.active && tiles.tileCount > 1;
    const bool requested = (motion.moving || m_options.UseMotionBlur) && !tiled;
    const RenderRect viewport = device->GetViewport();
    if (requested && m_switches.motionBlurReady && m_previousFrame != nullptr) {
        BindSceneTarget();
        const double elapsed = now - m_previousTime;
        // The kept image is skipped on the first frame, when the clock runs backwards, or after a
        // gap of one second or more. The frame is still copied, so blending can start with the
        // next one.
        if (m_previousValid && elapsed >= 0.0 && elapsed < 1.0) {
            float alpha =
                (motion.moving ? motion.amount : 0.0f) + (m_options.UseMotionBlur ? m_options.MotionBlurAmount : 0.0f);
            const TargetSize size = SizeOf(m_previousFrame);
            const bool sameSize = size.width == device->GetTargetWidth() && size.height == device->GetTargetHeight();
            ScreenQuad q = TextureQuad(m_previousFrame, size, kBlendSourceAlpha, kBlendInverseSourceAlpha,
                                       sameSize ? kFilterPoint : kFilterLinear);
            // The two amounts are added before clamping: 0.7 from the camera and 0.5 from the
            // option give 1.0, which shows the kept image alone, while 0.3 would leave 70 percent
            // of the new scene.
            q.colour = {1.0f, 1.0f, 1.0f, ClampUnit(alpha)};
            // The kept image is stretched by the zoom since it was taken: a rate of 0.5 over 0.02
            // seconds gives a scale of 1.01.
            q.positionScale[0] = 1.0f + motion.zoomRateX * static_cast<float>(elapsed);
            q.positionScale[1] = 1.0f + motion.zoomRateY * static_cast<float>(elapsed);
            DrawScreenQuadScaled(q);
        }
        CopySceneTo(m_previousFrame);
        m_previousTime = now;
        m_previousValid = true;
    } else {
        // Without this, an image kept before the effect was switched off could be blended in when
        // it comes back.
        m_previousValid = false;
    }
    BindSceneTarget();
    device->SetViewportRect(viewport, false);
}

// Computes occlusion from the readable depth and darkens the bound scene with it. It needs a
// finished depth, so a swap or EndSceneRendering has to come first. False means that nothing was
// drawn.
bool VideoPost::ApplyHDAO(bool useFadeWindow, float from, float to)
{
    RenderDevice* device = GetCurrentRenderDevice();
    auto* block = dynamic_cast<ShaderDataBlock*>(m_aoCompute);
    if (device == nullptr || !m_options.UseHDAO || block == nullptr || m_aoResult == nullptr ||
        m_readableDepth == nullptr)
        return false;
    float start = m_options.HDAOStartFadeDist;
    float end = m_options.HDAOEndFadeDist;
    float blend = m_options.HDAOBlendInValue;
    // Fits the fade range to the window and weakens the effect as the window passes the camera.
    // With options 20 and 50 and a window from -5 to 15, start becomes -5 and end the smaller of
    // 25 and 15. A quarter of the window lies behind the camera, so blend is multiplied by 0.75.
    if (useFadeWindow) {
        const float length = end - start;
        start = std::min(start, from);
        end = std::min(start + length, to);
        const float span = to - from;
        const float towardsCamera = span != 0.0f ? ClampUnit(-from / span) : 0.0f;
        blend *= 1.0f - towardsCamera;
    }
    const SceneCameraParameters& camera = GetSceneCameraParameters();
    const float nearPlane = camera.nearDistance, farPlane = camera.farDistance;
    // This value and nearPlane times it are the depth terms of a Direct3D perspective projection,
    // from which a shader can relate stored depth to distance. Equal planes would divide by zero,
    // so they give 1.
    const float q = farPlane != nearPlane ? farPlane / (farPlane - nearPlane) : 1.0f;
    const TargetSize size{VideoPostData::kAmbientOcclusionWidth, VideoPostData::kAmbientOcclusionHeight};
    // The shader reads these by position, so the order and the count have to match its constant
    // layout.
    const float constants[10] = {static_cast<float>(size.width),
                                 static_cast<float>(size.height),
                                 q,
                                 nearPlane * q,
                                 m_options.HDAOIntensity,
                                 start,
                                 end,
                                 m_options.HDAORejectRadius,
                                 m_options.HDAOAcceptRadius,
                                 m_options.HDAOFalloffExponent};
    TexturePort* inputs[1] = {m_readableDepth};
    TexturePort* outputs[1] = {m_aoResult};
    device->SetShaderInputTextures(0, 1, inputs);
    device->SetShaderOutputTextures(0, 1, outputs);
    const bool ran = device->SetComputeConstants(constants, sizeof constants);
    // The group counts are rounded up so that a partly filled block at the edge is still computed:
    // 720 rows need 23 groups of 32.
    if (ran) device->RunShaderDataBlock(*block, (size.width + 31) / 32, (size.height + 31) / 32, 1);
    // Both sides are unbound even when the run failed. The result could not be sampled by the quad
    // below while still bound as an output.
    TexturePort* none[1] = {nullptr};
    device->SetShaderOutputTextures(0, 1, none);
    device->SetShaderInputTextures(0, 1, none);
    if (!ran) return false;
    ++ambientOcclusionRuns;
    // The occlusion darkens the scene: black, with the result as its alpha.
    ScreenQuad quad = TextureQuad(m_aoResult, size, kBlendSourceAlpha, kBlendInverseSourceAlpha, kFilterLinear);
    quad.fullViewport = false;
    quad.mapToScreenshotTile = false;
    quad.alphaTexture = true;
    quad.colour = {0.0f, 0.0f, 0.0f, blend};
    DrawScreenQuad(quad);
    return true;
}

// Builds light shafts in the reduced targets and adds them to the scene. It reads m_currentScene,
// the image finished by the last swap, so a swap must have come before.
bool VideoPost::ApplyVolumeLight(const std::array<float, 3>& lightPosition, const std::array<float, 4>& colour)
{
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr || !m_options.VolumeLightEnable || !m_volumetricReady || m_readableDepth == nullptr ||
        m_currentScene == nullptr)
        return false;
    // With no passes the unblurred mask is added to the scene, which is only done when
    // m_volumeLightForced is set.
    if (m_options.VolumeLightNumPasses == 0 && !m_volumeLightForced) return false;
    BoundMaterial* mask = QuadMaterial(m_occlusionMask, m_occlusionMaskQuad);
    BoundMaterial* radial = QuadMaterial(m_radialBlur, m_radialBlurQuad);
    if (mask == nullptr || radial == nullptr) return false;
    const RenderMatrix& m = device->Transforms().ViewProjection();
    const float x = lightPosition[0], y = lightPosition[1], z = lightPosition[2];
    // The light position is multiplied as a row vector with w of 1. The projected z is not needed,
    // so it is left out.
    const float cx = x * m[0] + y * m[4] + z * m[8] + m[12];
    const float cy = x * m[1] + y * m[5] + z * m[9] + m[13];
    const float cw = x * m[3] + y * m[7] + z * m[11] + m[15];
    if (cw <= 0.0f) return false; // behind the camera
    // Maps the projected position from -1..1 to texture coordinates, with y turned over because
    // textures run downwards: 0.5, 0.5 becomes 0.75, 0.25. The division relies on the check that
    // cw is positive.
    if (float* centre = device->ConstantSlot("c_BlurKernelCenter")) {
        centre[0] = (cx / cw) * 0.5f + 0.5f;
        centre[1] = 1.0f - ((cy / cw) * 0.5f + 0.5f);
    }
    const RenderRect viewport = device->GetViewport();
    if (!BindTextureTarget(m_volumeLight[1])) return false;
    DrawMaterialQuad(*mask, MaterialQuad(kBlendOne, kBlendZero, kFilterLinear), {m_readableDepth, m_currentScene});
    // The mask was drawn into texture 1, so the passes alternate starting with texture 0. After
    // three passes the result is in texture 0, after two in texture 1. If a bind fails, the last
    // finished image is used.
    std::size_t result = 1;
    for (std::uint32_t pass = 0; pass < m_options.VolumeLightNumPasses; ++pass) {
        const std::size_t target = 1 - result;
        if (!BindTextureTarget(m_volumeLight[target])) break;
        DrawMaterialQuad(*radial, MaterialQuad(kBlendOne, kBlendZero, kFilterLinear), {m_volumeLight[result]});
        result = target;
    }
    device->UnbindTextures();
    BindSceneTarget();
    // The colour's fourth component acts as a brightness factor on the other three, not as
    // opacity; the quad is added to the scene.
    const float scale = colour[3] * m_options.VolumeLightIntensity;
    ScreenQuad add =
        TextureQuad(m_volumeLight[result], SizeOf(m_volumeLight[result]), kBlendOne, kBlendOne, kFilterLinear);
    add.colour = {colour[0] * scale, colour[1] * scale, colour[2] * scale, 1.0f};
    DrawScreenQuad(add);
    device->SetViewportRect(viewport, false);
    return true;
}

// Works before or after EndSceneRendering, since both the image and the spare texture are chosen
// by state. The spare texture's contents are overwritten or blurred here.
void VideoPost::ApplyGlareAndBloom(const VideoPostSceneGlare& glare)
{
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr || !RendersToTexture() || !m_options.UseGlare || !m_switches.glareResourcesReady) return;
    // The glare is gathered in the scene texture that is not being drawn, from the image
    // being drawn (or, once ended, the finished one), then blurred and added to the scene.
    TexturePort* image = m_targetState == 3 ? m_currentScene : DrawingTexture();
    TexturePort* spare = SpareTexture();
    if (image == nullptr || spare == nullptr || spare == image) return;
    BoundMaterial* glareMaterial = QuadMaterial(m_glareMaterial, m_glareQuad);
    // Starts at white so that the scene's glare and the frame buffer bloom can both multiply in. A
    // glare colour of 1, 0.5, 0.5, 1 with an amount of 0.5 gives 0.5, 0.25, 0.25, 1; the amount
    // leaves alpha alone.
    std::array<float, 4> bloom{1.0f, 1.0f, 1.0f, 1.0f};
    float compensation = 0.0f;
    bool bloomRequested = false;
    if (glareMaterial != nullptr && glare.present) {
        if (glare.amount > 0.0002f) {
            bloomRequested = true;
            for (std::size_t i = 0; i < 4; ++i)
                bloom[i] *= glare.colour[i];
            for (std::size_t i = 0; i < 3; ++i)
                bloom[i] *= glare.amount;
        }
        compensation = ClampUnit(m_options.OverrideBloomCompensation ? m_options.OverrideBloomCompensationAmount
                                                                     : glare.compensation);
    }
    if (m_options.UseFrameBufferBloom) {
        bloomRequested = true;
        for (std::size_t i = 0; i < 4; ++i)
            bloom[i] *= m_options.FrameBufferBloomRGBAmount[i];
    }
    for (float& c : bloom)
        c = ClampUnit(c);
    const bool skyGlare = m_switches.skyGlarePending;
    // Compensation alone does not keep the pass going, as it only changes how the blurred image is
    // blended.
    if (!m_skyGlowDrew && !skyGlare && !bloomRequested) return;

    const RenderRect viewport = device->GetViewport();
    if ((skyGlare || bloomRequested) && BindTextureTarget(spare)) {
        // When m_skyGlowDrew is set the spare texture already holds the glow, so it is kept and
        // the glare is added on top of it.
        if (!m_skyGlowDrew) ClearTargetColour(*device);
        if (skyGlare)
            if (BoundMaterial* sky = QuadMaterial(m_skyGlareMaterial, m_skyGlareQuad))
                DrawMaterialQuad(*sky, MaterialQuad(kBlendOne, kBlendOne, kFilterLinear), {image});
        if (bloomRequested && glareMaterial != nullptr) {
            if (float* slot = device->ConstantSlot("c_FrameBufferBloomRGBAmount"))
                std::copy(bloom.begin(), bloom.end(), slot);
            ScreenQuad q = MaterialQuad(kBlendOne, kBlendOne, kFilterLinear);
            q.colour = bloom;
            DrawMaterialQuad(*glareMaterial, q, {image});
        }
        device->UnbindTextures();
    }
    TexturePort* blurred = Blur(spare, 1.25f);
    BindSceneTarget();
    if (blurred != nullptr) {
        ScreenQuad add = TextureQuad(blurred, SizeOf(blurred), kBlendOne, kBlendOne, kFilterLinear);
        // Dims the scene beneath the bloom to hold back overall brightness. Where the quad's alpha
        // comes out as 0.25, three quarters of the scene remain before the blurred light is added.
        if (compensation > 0.001f) {
            add.colour[3] = compensation;
            add.destinationBlend = kBlendInverseSourceAlpha;
        }
        DrawScreenQuad(add);
    }
    // The glow has been used up, so a second call in this frame will not add it again.
    m_skyGlowDrew = false;
    device->SetViewportRect(viewport, false);
}

void VideoPost::ApplyFakeFocalBlur()
{
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr || !RendersToTexture() || !m_options.OverrideFakeFocalBlur) return;
    if (m_targetState != 1 && m_targetState != 2) return;
    const RenderMatrix& p = device->Transforms().Projection();
    const float focal = m_options.OverrideFakeFocalBlurDepth;
    // Projects the focal distance to the depth value the scene would have there. With a near plane
    // of 1 and a far plane of 1000, a distance of 10 gives about 0.9. A w of zero gives depth 0
    // instead of a division by zero.
    const float w = focal * p[11] + p[15];
    const float depth = w != 0.0f ? (focal * p[10] + p[14]) / w : 0.0f;
    // The image so far becomes the blur's source; drawing goes on over a copy of it.
    SwapSceneTexture(true);
    // The simple blur overwrites m_currentScene, so the sharp copy has to exist before this call.
    // If the blur fails, that copy is already in place and the frame goes on unblurred.
    TexturePort* blurred = Blur(m_currentScene, 1.05f);
    BindSceneTarget();
    if (blurred == nullptr) return;
    ScreenQuad q = TextureQuad(blurred, SizeOf(blurred), kBlendOne, kBlendZero, kFilterLinear);
    // Placed at the focal depth, the quad lets the depth test choose per pixel between the blurred
    // image and the sharp copy. It writes no depth, so the scene's own depth stays usable.
    q.depth = depth;
    q.depthTest = true;
    q.depthWrite = false;
    DrawScreenQuad(q);
}

// Returns true when it has swapped: drawing then goes into a cleared texture holding at most the
// glow, and the scene is in m_currentScene. With always set this happens even if there is no glow
// to draw.
bool VideoPost::ApplySkyGlow(float sceneSkyGlow, bool always, bool force)
{
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr || !m_switches.glareResourcesReady || !m_options.UseGlare || !m_switches.skyGlowAvailable)
        return false;
    if (m_targetState != 1 && m_targetState != 2) return false;
    const float amount = ClampUnit(m_options.OverrideSkyGlow ? m_options.OverrideSkyGlowAmount : sceneSkyGlow);
    const bool wanted = amount > 0.001f || force;
    if (!wanted && !always) return false;
    SwapSceneTexture(false);
    ClearTargetColour(*device);
    if (wanted) {
        ScreenQuad q;
        q.colour = {amount, amount, amount, 1.0f};
        q.sourceBlend = kBlendOne;
        q.destinationBlend = kBlendOne;
        q.mapToScreenshotTile = false;
        // Drawn with the depth test on, so scene geometry can mask the glow.
        q.depth = m_options.SkyGlowPlaneDepth;
        q.depthTest = true;
        q.depthWrite = false;
        DrawScreenQuad(q);
    }
    return true;
}

// Opens the mask: what is drawn from here until ApplyGlowMask lands in a cleared texture and marks
// the stencil wherever it passes. The stencil state stays changed in between, so the two calls
// belong together.
void VideoPost::BeginGlowMask()
{
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr || (m_targetState != 1 && m_targetState != 2)) return;
    SwapSceneTexture(false);
    ClearTargetColour(*device);
    device->SetStencilEnable(true);
    device->SetStencilFunc(kCompareAlways);
    device->SetStencilPass(kStencilReplace);
}

void VideoPost::ApplyGlowMask()
{
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr || (m_targetState != 1 && m_targetState != 2)) return;
    // The stencil test must be off during the blur, or it would still act on the quads drawn by
    // it.
    device->SetStencilEnable(false);
    // Returns to the texture that was in use before BeginGlowMask, for example from 1 to 2 and
    // back to 1. The scene is still there, so no copy is needed, and the mask becomes
    // m_currentScene.
    SwapSceneTexture(false);
    TexturePort* blurred = Blur(m_currentScene, 1.05f);
    BindSceneTarget();
    if (blurred != nullptr) {
        device->SetStencilEnable(true);
        // Adds the blurred mask only where the stencil is 0, so the glow appears around the marked
        // shapes and not on top of them.
        device->SetStencilFunc(kCompareEqual);
        device->SetStencilRef(0);
        device->SetStencilPass(kStencilKeep);
        DrawScreenQuad(TextureQuad(blurred, SizeOf(blurred), kBlendOne, kBlendOne, kFilterLinear));
    }
    // Puts the stencil back to off, compare always and keep, also when the blur failed, so that
    // later draws are not cut by this test.
    device->SetStencilEnable(false);
    device->SetStencilFunc(kCompareAlways);
    device->SetStencilPass(kStencilKeep);
}

void VideoPost::DrawDebugTextures()
{
    SceneRender::DrawVideoPostDebugTextures(m_readableDepth, m_currentScene, m_aoResult);
}
