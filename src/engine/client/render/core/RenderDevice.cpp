/*
 * Holds the device's state between the renderers and the graphics API: transforms, viewport and
 * depth constants, bound targets, scene parameters and draws from caller memory. Setters write
 * into m_state, m_material or m_sceneParameters, and GetShaderConstantSource hands out pointers
 * into the first two for shaders to read. Draws from memory copy their data into the graphics
 * core's shared buffers before the ordinary draw calls run. The constructor fills the defaults and
 * makes the device the current one; Release shuts it down and fills them again. Binding targets
 * resets the viewport, so a custom viewport has to be set afterwards.
 */
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/shader/Shader.h"

#include <new>
#include <algorithm>
#include <cstring>

#include "core/console/Console.h"
#include "engine/client/render/core/GraphicsCore.h"
#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/render/core/vertex/VertexBuffer.h"
#include "platform/crt/MsRand.h"
#include "platform/window/WindowSystem.h"

namespace renderdevice_detail {

// Set by InitDefaults and cleared by Shutdown, so it is null when no device has been set up.
RenderDevice* g_current = nullptr;
std::uint32_t g_frameCounter = 1;
bool g_deferredUpload = true;

// The position of a name is its group number, which FindConstantGroup returns; reordering the list
// renumbers the groups.
const char* const kGroupNames[15] = {"Unused",
                                     "NeverChanges",
                                     "RarelyChanges",
                                     "ChangesEveryScene",
                                     "ChangesDuringScene",
                                     "ChangesEveryBatch",
                                     "VideoPost",
                                     "ShadowVolume",
                                     "ViewportConstants",
                                     "VSConstants",
                                     "PSConstants",
                                     "GSConstants",
                                     "ShaderGlobals",
                                     "MaterialShaderConstants",
                                     "VSIntConstants"};

// Vertices per primitive count, and the most primitives one chunk of 0xFFFF vertices holds.
std::uint32_t VerticesFor(std::uint32_t type, std::uint32_t count)
{
    // The types are the Direct3D 9 primitive numbers: 1 points, 2 line list, 3 line strip, 4
    // triangle list, 5 triangle strip, 6 triangle fan. An unknown type gives 0, which
    // DrawFromMemory uses to refuse it.
    switch (type) {
    case 1: return count;
    case 2: return 2 * count;
    case 3: return count + 1;
    case 4: return 3 * count;
    case 5:
    case 6: return count + 2;
    default: return 0;
    }
}

std::uint32_t ChunkPrimitives(std::uint32_t type)
{
    // Each limit is VerticesFor solved for 65535 vertices: 21845 triangles of a list need exactly
    // 65535, 32767 separate lines need 65534, and 65533 triangles of a strip need 65535.
    switch (type) {
    case 1: return 65535;
    case 2: return 32767;
    case 3: return 65534;
    case 4: return 21845;
    default: return 65533;
    }
}

// Vertices a chunk advances by (strips and fans restart with their shared vertices).
std::uint32_t AdvanceFor(std::uint32_t type, std::uint32_t primitives)
{
    switch (type) {
    // A line strip of 65534 lines uses 65535 vertices but advances by 65534, so the next chunk
    // begins with the last vertex of this one and the line stays joined.
    case 3: return primitives;
    case 5:
    case 6: return primitives;
    default: return VerticesFor(type, primitives);
    }
}

// Takes the pointer by reference and nulls it, so releasing the same member twice drops only one
// reference.
void ReleaseSurface(SurfacePort*& surface)
{
    if (surface != nullptr) surface->Release();
    surface = nullptr;
}

} // namespace renderdevice_detail

using namespace renderdevice_detail;

float RenderDevice::sceneNear = 0.0f;
float RenderDevice::sceneFar = 0.0f;

RenderDevice* GetCurrentRenderDevice()
{
    return g_current;
}

std::uint32_t& DeviceFrameCounter()
{
    return g_frameCounter;
}

bool& DeferredUploadSwitch()
{
    return g_deferredUpload;
}

RenderDevice::RenderDevice()
{
    InitDefaults();
}

RenderDevice::~RenderDevice()
{
    Shutdown();
}

// Runs from the constructor and from Release. It overwrites members without freeing what they
// hold, so a device that has been in use must go through Shutdown first.
void RenderDevice::InitDefaults()
{
    g_current = this;
    m_settings = RenderDisplaySettings{};
    m_options = RenderCreationOptions{};
    m_deviceReady = false;
    m_depthWriteOverride = 0;
    m_blendOverride = 0;
    m_features = RenderFeatureFlags{};
    m_caps = RenderCapabilityBlock{};
    m_viewport = RenderRect{};
    m_targetWidth = m_targetHeight = 0;
    m_displayAspect = m_viewportAspect = 1.0f;
    m_inFrame = false;
    m_deviceLost = false;
    // These pointers and m_bound own references; they are dropped here without a release because
    // ReleaseRenderTargets has already given them back on the Release path.
    m_backBuffer = m_backBufferDepth = nullptr;
    m_bound = {};
    m_multisampleLevel = m_multisampleQuality = 0;
    m_wireframe = m_flipCulling = m_depthOnlyPass = m_occlusionDraw = false;
    // The hook is null until the material unit installs it, so it is tested before the call.
    if (auto release = GetDefaultMaterialHooks().releaseDefaultInstances) release();
    m_state = RenderStateRecord();
    m_material = MaterialConstantBlock();
    m_skipPresent = false;
    m_gamma = m_brightness = m_contrast = 1.0f;

    // The noise table: the C library's sequence seeded with 42 picks the permutation.
    constexpr std::uint32_t n = 32;
    platform::MsRand random(42);
    std::array<std::uint32_t, n> perm{};
    for (std::uint32_t i = 0; i < n; ++i) {
        perm[i] = i;
        // The three discarded draws per entry move the sequence on by 96 values before the shuffle
        // starts. Removing them would change the resulting table.
        random.Next();
        random.Next();
        random.Next();
    }
    m_noise.assign(2 * n + 2, std::array<float, 4>{});
    for (std::uint32_t i = 0; i < n; ++i) {
        // The remainder keeps j within 0 to 31, so the swap stays inside perm.
        const std::uint32_t j = static_cast<std::uint32_t>(random.Next() >> 4) % n;
        std::swap(perm[i], perm[j]);
        m_noise[i][3] = static_cast<float>(perm[i]);
    }
    // The 32 entries are repeated and the first two added once more, 66 in all, so entry k equals
    // entry k % 32 for k from 0 to 65. A lookup may thus step past the end of the first run
    // without wrapping its index.
    for (std::uint32_t i = 0; i < n; ++i)
        m_noise[n + i] = m_noise[i];
    m_noise[2 * n] = m_noise[0];
    m_noise[2 * n + 1] = m_noise[1];

    // The console is given the address of a member, so Shutdown must unregister the variable
    // before the device goes away.
    Console::RegisterVariable(&m_wireframe, RefString("RenderDevice.Wireframe"),
                              RefString("Enable wireframe rendering"));
    m_constantNames.clear();
    // Constants whose slot offset is -1 have no source and are left out, so FindShaderConstant
    // returns null for them as for an unknown name.
    for (const ShaderConstantRecord& record : ShaderConstantTable())
        if (ShaderConstantSlotOffset(record.id) != -1) m_constantNames.emplace(record.name, &record);
    m_constantGroups.clear();
    for (int i = 0; i < 15; ++i)
        m_constantGroups.emplace(kGroupNames[i], i);
    GetRenderNeighbours().ReadDepthBiasPresets(m_depthBiasPresets);
}

// Called by the destructor and by Release. A repeated call finds null pointers and empty maps, so
// nothing is released twice.
void RenderDevice::Shutdown()
{
    ReleaseDebugFont();
    ConsoleEntry* entry = nullptr;
    // The console may already be gone when the device is destroyed, so its existence is checked
    // before the lookup.
    if (Console::Exists() && Console::FindVariable(RefString("RenderDevice.Wireframe"), entry) && entry != nullptr)
        Console::UnregisterVariable(RefString("RenderDevice.Wireframe"));
    ReleaseRenderTargets();
    g_current = nullptr;
    m_constantNames.clear();
    m_constantGroups.clear();
}

// Only stores the two records and always succeeds; the last argument is not used.
bool RenderDevice::Init(const RenderDisplaySettings& settings, const RenderCreationOptions& options, bool)
{
    m_options = options;
    m_settings = settings;
    return true;
}

// Leaves a usable object behind: the defaults are filled again and the device is once more the
// current one.
void RenderDevice::Release()
{
    Shutdown();
    InitDefaults();
}

SwapChainTargetSurface::SwapChainTargetSurface(std::uint32_t width, std::uint32_t height)
    : m_width(width), m_height(height)
{
    // The surface takes itself off the resource list; its lifetime rests on its own reference
    // count.
    placement = false;
    UnregisterResource(this);
}

std::uint32_t SwapChainTargetSurface::Release()
{
    // The count is copied to a local because the member no longer exists after the delete.
    const int left = --m_references;
    if (left == 0) delete this;
    return static_cast<std::uint32_t>(left);
}

ShaderProgram* RenderDevice::CreateShaderProgram()
{
    // An installed factory takes precedence over the built-in class. Without one, a failed
    // allocation gives null instead of throwing, so callers have to check the result.
    if (auto* standIn = GetRenderResourceFactories().createShaderProgram) return standIn();
    return new (std::nothrow) ShaderProgram();
}

SurfacePort* RenderDevice::CreatePlainSurface()
{
    auto create = GetRenderResourceFactories().createPlainSurface;
    return create != nullptr ? create() : nullptr;
}

void RenderDevice::BeginFrame()
{
    m_inFrame = true;
    // The Direct3D 9 fill modes are 2 for wireframe and 3 for solid. The console variable is read
    // here, so switching it takes effect at the next BeginFrame.
    SetFillMode(m_wireframe ? 2 : 3);
}

void RenderDevice::EndFrame()
{
    m_inFrame = false;
}

// Each part is scaled by 255 and truncated, so 0.5 becomes 127. Red 1, green 0.5, blue 0, alpha 1
// gives 0xFFFF7F00, or 0xFF007FFF with reversed order. The parts must lie in 0 to 1, because they
// are neither clamped nor masked before the shifts.
std::uint32_t RenderDevice::PackColor(float r, float g, float b, float a) const
{
    const auto channel = [](float value) {
        return static_cast<std::uint32_t>(static_cast<std::int32_t>(value * 255.0f));
    };
    const std::uint32_t R = channel(r), G = channel(g), B = channel(b), A = channel(a);
    if (m_features.colorByteOrderReversed) return (A << 24) | (B << 16) | (G << 8) | R;
    return (A << 24) | (R << 16) | (G << 8) | B;
}

// Splits a draw into chunks of at most 65535 vertices. 30000 listed triangles need 90000 vertices,
// so 21845 triangles go first and the other 8155, with 24465 vertices, second. A count of zero
// succeeds without drawing; when a later chunk fails, the earlier ones stay drawn.
bool RenderDevice::DrawFromMemory(std::uint32_t type, std::uint32_t count, const void* vertices,
                                  std::uint32_t formatFlags, std::uint32_t stride)
{
    GraphicsCore* core = GetActiveGraphicsCore();
    const auto* bytes = static_cast<const std::uint8_t*>(vertices);
    if (VerticesFor(type, 1) == 0) return false;
    while (count > 0) {
        std::uint32_t primitives = count;
        if (VerticesFor(type, primitives) > 0xFFFF) primitives = ChunkPrimitives(type);
        const std::uint32_t vertexCount = VerticesFor(type, primitives);
        VertexBuffer* buffer = core != nullptr ? core->GetSharedVertexBuffer(formatFlags, vertexCount) : nullptr;
        std::uint32_t start = 0;
        if (buffer == nullptr || !buffer->Append(bytes, vertexCount, stride, start)) {
            // Failing to get buffer space marks the frame as not to be presented; a draw call that
            // fails below only returns false.
            m_skipPresent = true;
            return false;
        }
        if (!DrawPrimitive(type, *buffer, start, primitives)) return false;
        count -= primitives;
        bytes += static_cast<std::size_t>(AdvanceFor(type, primitives)) * stride;
    }
    return true;
}

// Unlike DrawFromMemory this does not split: all indices and vertices must fit into the shared
// buffers in one piece. The indices are copied unchanged, counted from the caller's first vertex,
// and startVertex tells the draw where that vertex landed.
bool RenderDevice::DrawIndexedFromMemory(std::uint32_t type, std::uint32_t count, const std::uint16_t* indices,
                                         const void* vertices, std::uint32_t vertexCount, std::uint32_t formatFlags,
                                         std::uint32_t stride)
{
    GraphicsCore* core = GetActiveGraphicsCore();
    const std::uint32_t indexCount = VerticesFor(type, count);
    IndexBuffer* ib = core != nullptr ? core->GetSharedIndexBuffer() : nullptr;
    std::uint32_t startIndex = 0;
    if (ib == nullptr || !ib->Append(indices, indexCount, startIndex)) {
        m_skipPresent = true;
        return false;
    }
    // The core cannot be null here, since a null core leaves ib null and returns above.
    VertexBuffer* vb = core->GetSharedVertexBuffer(formatFlags, vertexCount);
    std::uint32_t startVertex = 0;
    if (vb == nullptr || !vb->Append(vertices, vertexCount, stride, startVertex)) {
        m_skipPresent = true;
        return false;
    }
    return DrawIndexedPrimitive(type, *vb, startVertex, vertexCount, *ib, startIndex, count);
}

// The slot offset decides the source: zero or more is a place in the state record, -3 is computed
// on request, -2 is a field of the material block, and other negative values have no source. The
// pointers lead into the device's own storage, so they must not outlive it.
const float* RenderDevice::GetShaderConstantSource(std::uint32_t id)
{
    static const std::int32_t* const offsets = ShaderConstantSlotOffsets();
    // The range check has to come before the table is indexed.
    if (id >= kShaderConstantCount) return nullptr;
    const std::int32_t offset = offsets[id];
    if (offset >= 0) return m_state.SlotAt(offset);
    if (offset == -3) return m_state.ComputeModelSpaceUpVector();
    if (offset != -2) return nullptr;
    switch (id) {
    case kConstAmbientLight: return m_material.ambientLight.data();
    case kConstMaterialDiffuseColor: return m_material.diffuseColor.data();
    case kConstMaterialSpecularColor: return m_material.specularColor.data();
    case kConstMaterialDyeColor: return m_material.dyeColor.data();
    case kConstMaterialDiffuseTimesAmbientLight: return m_material.diffuseTimesAmbientLight.data();
    // This and the alpha test threshold are single floats, so only one value may be read through
    // the pointer.
    case kConstMaterialSpecularPower: return &m_material.specularPower;
    case kConstAlphaTestThreshold: return &m_material.alphaTestThreshold;
    // Any other id marked -2 ends up here, so a new material constant needs its own case above.
    default: return m_material.diffuseTimesHemisphericAmbientLight.data();
    }
}

const ShaderConstantRecord* RenderDevice::FindShaderConstant(const std::string& name) const
{
    const auto it = m_constantNames.find(name);
    return it != m_constantNames.end() ? it->second : nullptr;
}

int RenderDevice::FindConstantGroup(const std::string& name) const
{
    const auto it = m_constantGroups.find(name);
    return it != m_constantGroups.end() ? it->second : -1;
}

// ---------------------------------------------------------------- display geometry

std::uint32_t RenderDevice::GetScreenWidth() const
{
    // Measures the back buffer, not the bound target, whose size is in m_targetWidth and
    // m_targetHeight.
    return m_backBuffer != nullptr ? m_backBuffer->GetWidth() : 0;
}

std::uint32_t RenderDevice::GetScreenHeight() const
{
    return m_backBuffer != nullptr ? m_backBuffer->GetHeight() : 0;
}

void RenderDevice::GetScreenRect(RenderRect& rect)
{
    rect = RenderRect{0, 0, GetScreenWidth(), GetScreenHeight()};
}

float RenderDevice::GetAspectRatio(std::uint32_t, std::uint32_t, std::uint32_t width, std::uint32_t height,
                                   bool fromSize) const
{
    // Position plays no part. With fromSize the height must not be zero; otherwise the aspect
    // found by UpdateDisplayAspect is returned.
    return fromSize ? static_cast<float>(width) / static_cast<float>(height) : m_displayAspect;
}

float RenderDevice::GetMipLodBias() const
{
    // A negative bias selects larger, sharper mip levels.
    switch (RenderOptions().TextureFiltering) {
    case 2: return -0.8f;
    case 3: return -1.4f;
    default: return 0.0f;
    }
}

std::int32_t RenderDevice::GetAnisotropyLevel() const
{
    const std::int32_t wanted = RenderOptions().AnisotropicQuality;
    const auto maximum = static_cast<std::int32_t>(m_features.maxAnisotropy);
    // With a device maximum of 8, a wish for 16 gives 8, a wish for 4 stays 4 and a wish for 0 is
    // raised to 1.
    if (wanted <= maximum) return wanted < 1 ? 1 : wanted;
    return maximum;
}

void RenderDevice::SetViewport(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h, bool fromSize)
{
    const std::uint32_t T = m_targetWidth, U = m_targetHeight;
    // With no target bound the clamp has nothing to clamp against: the values are kept.
    if (T != 0 && U != 0) {
        // The origin is clamped before the size, so T - x is at least 1 and cannot wrap below
        // zero. On an 800 wide target, x 700 with width 200 becomes width 100.
        if (x >= T) x = T - 1;
        if (y >= U) y = U - 1;
        if (x + w > T) w = T - x;
        if (y + h > U) h = U - y;
    }
    m_viewport = RenderRect{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), w, h};
    // The aspect uses the size after clamping.
    m_viewportAspect = fromSize ? static_cast<float>(w) / static_cast<float>(h) : m_displayAspect;
    UpdateViewportConstants();
}

void RenderDevice::SetViewportRect(const RenderRect& rect, bool fromSize)
{
    SetViewport(static_cast<std::uint32_t>(rect.x), static_cast<std::uint32_t>(rect.y), rect.width, rect.height,
                fromSize);
}

void RenderDevice::UpdateViewportConstants()
{
    const auto W = static_cast<float>(m_viewport.width);
    const auto H = static_cast<float>(m_viewport.height);
    float* viewport = m_state.Slot(kConstViewportConfig);
    viewport[0] = W;
    viewport[1] = H;
    // Half a pixel as a fraction of the viewport, for devices whose pixel centres are offset from
    // texel centres; 800 pixels give 0.000625.
    viewport[2] = m_halfPixel ? 0.5f / W : 0.0f;
    viewport[3] = m_halfPixel ? 0.5f / H : 0.0f;
    const float n = sceneNear, f = sceneFar;
    float* depth = m_state.Slot(kConstDepthConfig);
    // The two factors turn a depth value d from 0 to 1 into 1 / distance as d * depth[0] +
    // depth[1]. Near 1 and far 100 give -0.99 and 1, so d = 0 yields 1 and d = 1 yields 0.01.
    // Planes at or close to zero would divide by almost nothing, so they get 1 and 0, which leave
    // d unchanged.
    if (f > 0.0002f && n > 0.0002f) {
        depth[0] = (f - n) / (-n * f);
        depth[1] = 1.0f / n;
    } else {
        depth[0] = 1.0f;
        depth[1] = 0.0f;
    }
    depth[2] = n;
    depth[3] = f;
}

// Any of the three may be null. The device holds one reference to each bound surface, kept in
// m_bound as colour 0, colour 1 and depth.
void RenderDevice::BindRenderTargets(SurfacePort* c0, SurfacePort* c1, SurfacePort* d)
{
    // Textures are unbound first because a surface must not be read as a texture while it is being
    // drawn to.
    UnbindTextures();
    SetRenderTargets(c0, c1, d);
    // The new references are taken before the old ones are dropped; otherwise binding the same
    // surface again could destroy it in between.
    for (SurfacePort* s : {c0, c1, d})
        if (s != nullptr) s->AddRef();
    for (SurfacePort*& old : m_bound)
        ReleaseSurface(old);
    m_bound = {c0, c1, d};
    m_targetWidth = m_targetHeight = 0;
    // The first surface present gives the target size, so a depth-only binding takes the size of
    // the depth surface.
    for (SurfacePort* s : {c0, c1, d})
        if (s != nullptr) {
            m_targetWidth = s->GetWidth();
            m_targetHeight = s->GetHeight();
            break;
        }
    SetViewport(0, 0, m_targetWidth, m_targetHeight, false);
}

// Binds the top level of each texture. If an upload or a surface lookup fails, the earlier binding
// stays in place.
bool RenderDevice::BindRenderTargetTextures(TexturePort* t0, TexturePort* t1, SurfacePort* d)
{
    SurfacePort* s0 = nullptr;
    SurfacePort* s1 = nullptr;
    if (t0 != nullptr && (!t0->Upload() || (s0 = t0->GetSurfaceLevel(0)) == nullptr)) return false;
    if (t1 != nullptr && (!t1->Upload() || (s1 = t1->GetSurfaceLevel(0)) == nullptr)) {
        ReleaseSurface(s0);
        return false;
    }
    BindRenderTargets(s0, s1, d);
    // BindRenderTargets has taken its own references by now, so the ones from GetSurfaceLevel are
    // given back.
    ReleaseSurface(s0);
    ReleaseSurface(s1);
    return true;
}

// Gives back the references of the bound set and of the back buffers separately, since a back
// buffer that is also bound is held by both.
void RenderDevice::ReleaseRenderTargets()
{
    m_deviceReady = false;
    ReleaseSurface(m_bound[2]);
    ReleaseSurface(m_bound[0]);
    ReleaseSurface(m_bound[1]);
    ReleaseSurface(m_backBufferDepth);
    ReleaseSurface(m_backBuffer);
}

void RenderDevice::UpdateDisplayAspect()
{
    float d = 1.0f;
    switch (RenderOptions().AspectRatio) {
    case 1: d = 4.0f / 3.0f; break;
    case 2: d = 1.25f; break;
    case 3: d = 16.0f / 9.0f; break;
    case 4: d = 1.6f; break;
    default: break;
    }
    // Stored before the window and display are queried, so an early return below still leaves a
    // usable aspect: the chosen one, or 1 when the option is 0.
    m_displayAspect = d;
    const std::uint32_t window = GetRenderNeighbours().GetMainWindow();
    platform::WindowSystem& windows = platform::GetWindowSystem();
    if (window == 0) return;
    if (RenderOptions().AspectRatio == 0) {
        // The monitor's registry mode is the desktop mode of the display.
        platform::DisplayModeInfo mode;
        if (!windows.GetDesktopMode(0, mode) || mode.height == 0) return;
        // A 5:4 desktop mode such as 1280 by 1024 counts as a 4:3 screen with non-square pixels.
        d = mode.width * 4 == mode.height * 5 ? 4.0f / 3.0f
                                              : static_cast<float>(mode.width) / static_cast<float>(mode.height);
        m_displayAspect = d;
    }
    int currentWidth = 0, currentHeight = 0;
    if (!windows.GetCurrentDisplaySize(0, currentWidth, currentHeight) || currentHeight == 0) return;
    const float m = static_cast<float>(currentWidth) / static_cast<float>(currentHeight);
    int clientWidth = 0, clientHeight = 0;
    if (!windows.GetWindowClientSize(window, clientWidth, clientHeight) || clientHeight == 0) return;
    const float c = static_cast<float>(clientWidth) / static_cast<float>(clientHeight);
    // Scales the screen's aspect by the window's share of it. A window filling a 1280 by 1024
    // display has c = m = 1.25 and keeps d = 4/3; one of 960 by 1080 on a 1920 by 1080 display
    // with d = 16/9 gets about 0.889.
    m_displayAspect = c / m * d;
}

// ---- transforms and scene parameters ------------------------------------------------------

void RenderDevice::PublishTransforms(bool world, bool view, bool projection)
{
    // Constants without a slot are skipped.
    const auto put = [this](std::uint32_t id, const float* source, std::size_t floats) {
        if (float* slot = m_state.Slot(id)) std::memcpy(slot, source, floats * sizeof(float));
    };
    // The flags choose which source matrices are copied and marked as changed; the derived shader
    // constants further down are rewritten on every call.
    if (world) {
        std::memcpy(m_state.sourceTransforms[0].m.data(), m_transforms.World().data(), sizeof(float) * 16);
        m_state.transformChanged[0] = true;
    }
    if (view) {
        std::memcpy(m_state.sourceTransforms[1].m.data(), m_transforms.View().data(), sizeof(float) * 16);
        m_state.transformChanged[1] = true;
    }
    if (projection) {
        std::memcpy(m_state.sourceTransforms[2].m.data(), m_transforms.Projection().data(), sizeof(float) * 16);
        m_state.transformChanged[2] = true;
    }
    // Shader slots receive the transposed matrices, while the source transforms above stay as they
    // are.
    put(kConstModelToClipMatrix, m_transforms.WorldViewProjectionTransposed().data(), 16);
    put(kConstModelToWorldMatrix, m_transforms.WorldTransposed().data(), 16);
    // The fourth value is 1 because the eye is a point, which a matrix also translates.
    const std::array<float, 4> eyeObject{m_transforms.EyeObject()[0], m_transforms.EyeObject()[1],
                                         m_transforms.EyeObject()[2], 1.0f};
    put(kConstModelSpaceEyeOrigin, eyeObject.data(), 4);
}

void RenderDevice::SetWorldMatrix(const float* m)
{
    m_transforms.SetWorld(m);
    PublishTransforms(true, false, false);
}

void RenderDevice::SetViewMatrix(const float* m)
{
    m_transforms.SetView(m);
    // World is marked along with view, and SetProjectionMatrix marks all three.
    PublishTransforms(true, true, false);
}

void RenderDevice::SetProjectionMatrix(const float* m)
{
    m_transforms.SetProjection(m);
    PublishTransforms(true, true, true);
}

// PublishTransforms does not write this slot, so call this after a world or view change before a
// shader reads the model-to-view matrix.
void RenderDevice::UpdateWorldViewMatrix()
{
    m_transforms.UpdateWorldView();
    if (float* slot = m_state.Slot(kConstModelToViewMatrix))
        std::memcpy(slot, m_transforms.WorldViewTransposed().data(), sizeof(float) * 16);
}

void RenderDevice::SetEyePosition(const std::array<float, 3>& eye)
{
    m_transforms.SetEyePosition(eye);
    if (float* slot = m_state.Slot(kConstWorldSpaceEyeOrigin)) {
        slot[0] = eye[0], slot[1] = eye[1], slot[2] = eye[2], slot[3] = 1.0f;
    }
    // No matrix changed, but the eye in model space depends on the eye position and has to be
    // written again.
    PublishTransforms(false, false, false);
}

void RenderDevice::SetVertexAnimationVectors(const float* six)
{
    // Reads six floats, so the pointer must not be null and must cover all of them.
    std::memcpy(m_sceneParameters.vertexAnimationVectors.data(), six, sizeof(float) * 6);
}

void RenderDevice::SetShadowMapState(const void* texture, const float* matrix, const void* a, const void* b,
                                     const void* c)
{
    // The texture and the three resources are stored as plain pointers without taking a reference,
    // so their owners must keep them alive. A null matrix keeps the previous one.
    m_sceneParameters.shadowMapTexture = texture;
    if (matrix != nullptr) std::memcpy(m_sceneParameters.shadowMapMatrix.data(), matrix, sizeof(float) * 16);
    m_sceneParameters.shadowMapResources = {a, b, c};
}

void RenderDevice::SetPostTint(const float* four)
{
    std::memcpy(m_sceneParameters.postTint.data(), four, sizeof(float) * 4);
}

void RenderDevice::SetSunLight(const std::array<float, 3>& direction, const std::array<float, 3>& colourA,
                               const std::array<float, 3>& colourB)
{
    m_sceneParameters.sunDirection = direction;
    m_sceneParameters.sunColourA = colourA;
    m_sceneParameters.sunColourB = colourB;
}

void RenderDevice::SetSecondaryLight(const std::array<float, 3>& a, const std::array<float, 3>& b,
                                     const std::array<float, 3>& c, float value, float range)
{
    m_sceneParameters.secondaryLightA = a;
    m_sceneParameters.secondaryLightB = b;
    m_sceneParameters.secondaryLightC = c;
    m_sceneParameters.secondaryLightValue = value;
    // Only the square of the range is kept: 5 is stored as 25.
    m_sceneParameters.secondaryLightRangeSquared = range * range;
}

void RenderDevice::SetPostSourceRect(std::uint32_t x0, std::uint32_t y0, std::uint32_t x1, std::uint32_t y1,
                                     std::uint32_t width, std::uint32_t height)
{
    const auto w = static_cast<float>(width), h = static_cast<float>(height);
    // Pixel edges become fractions of the source size, so x0 320 of width 1280 gives 0.25. Width
    // and height must not be zero.
    m_sceneParameters.postSourceRect = {static_cast<float>(x0) / w, static_cast<float>(y0) / h,
                                        static_cast<float>(x1) / w, static_cast<float>(y1) / h};
}

void RenderDevice::SetReflectionPass(bool on, const std::array<float, 4>& plane)
{
    m_reflectionPass = on;
    // The plane is set before the count enables it. Switching the pass off ignores the plane
    // argument and sets the count to 0, which disables any other clip planes too.
    if (on) SetClipPlane(0, plane);
    SetClipPlaneCount(on ? 1 : 0);
}

void RenderDevice::SetShadowTint(float r, float g, float b, float a)
{
    m_sceneParameters.shadowTint = {r, g, b, a};
    // Only the colour parts have a complement: red 0.25 gives 0.75, and alpha is left out.
    m_sceneParameters.shadowTintComplement = {1.0f - r, 1.0f - g, 1.0f - b};
}

// --- debug text ---

void RenderDevice::ReleaseDebugFont()
{
    if (m_debugFont != nullptr) m_debugFont->Release();
    m_debugFont = nullptr;
}

bool RenderDevice::CreateDebugFont()
{
    // The old font is released first, so a failed creation leaves none behind and text calls do
    // nothing.
    ReleaseDebugFont();
    auto create = GetRenderResourceFactories().createDebugFont;
    m_debugFont = create != nullptr ? create(2) : nullptr;
    if (m_debugFont == nullptr) return false;
    m_debugFont->SetCellSize(8, 12);
    // These two must match the cell size given to the font above.
    m_debugCharWidth = 8;
    m_debugLineHeight = 12;
    return true;
}

void RenderDevice::BeginDebugText()
{
    // The font is made on first use, so text drawn before the first BeginDebugText is dropped.
    // After a failure each call tries again.
    if (m_debugFont == nullptr && !CreateDebugFont()) return;
    m_debugFont->BeginText();
}

void RenderDevice::DrawDebugText(std::int32_t x, std::int32_t y, const char* text, std::uint32_t colour)
{
    if (m_debugFont != nullptr) m_debugFont->DrawTextAt(x, y, text, colour, 1);
}

void RenderDevice::DrawDebugTextScaled(float x, float y, float scale, const char* text, std::uint32_t colour,
                                       std::uint32_t flags)
{
    if (m_debugFont != nullptr) m_debugFont->DrawText(x, y, scale, text, colour, flags);
}

void RenderDevice::FlushDebugText()
{
    if (m_debugFont != nullptr) m_debugFont->Flush();
}

bool RenderDevice::DrawMaterialFromMemory(std::uint32_t primitiveType, std::uint32_t primitiveCount,
                                          const void* vertices, std::uint32_t formatFlags, std::uint32_t stride,
                                          const MaterialDrawState* instance, const std::vector<MaterialLayer>& layers,
                                          const std::array<float, 4>& tint, double time)
{
    bool drew = false;
    // At most three layers are drawn; further ones are ignored, and an empty list returns false.
    for (std::size_t pass = 0; pass < layers.size() && pass < 3; ++pass) {
        // A pass that cannot be applied ends the draw with false, even when earlier passes have
        // already drawn.
        if (!ApplyMaterialPass(instance, layers[pass], tint, {0, 0, 0}, false, time)) return false;
        // The draw stands to the left of the || so that it always runs; with drew first, every
        // pass after a successful one would be skipped.
        drew = DrawFromMemory(primitiveType, primitiveCount, vertices, formatFlags, stride) || drew;
    }
    return drew;
}

bool RenderDevice::DrawIndexedMaterialFromMemory(std::uint32_t primitiveType, std::uint32_t primitiveCount,
                                                 const std::uint16_t* indices, const void* vertices,
                                                 std::uint32_t vertexCount, std::uint32_t formatFlags,
                                                 std::uint32_t stride, const MaterialDrawState* instance,
                                                 const std::vector<MaterialLayer>& layers,
                                                 const std::array<float, 4>& tint, double time)
{
    bool drew = false;
    // Works like DrawMaterialFromMemory, and each pass copies the indices and vertices into the
    // shared buffers again.
    for (std::size_t pass = 0; pass < layers.size() && pass < 3; ++pass) {
        if (!ApplyMaterialPass(instance, layers[pass], tint, {0, 0, 0}, false, time)) return false;
        drew = DrawIndexedFromMemory(primitiveType, primitiveCount, indices, vertices, vertexCount, formatFlags,
                                     stride) ||
               drew;
    }
    return drew;
}

