/*
 * Draws landscape meshes as the sun sees them into one light map texture, at most once for each
 * request. BakeIfDue gathers the meshes that can take the bake, makes or reuses the target, and
 * installs a bake device that lives on its stack only around BakeLandscapeLightMap. The meshes are
 * drawn after that call, and the targets saved by the bake device are bound back last. A failure
 * is counted and uses up the request, so nothing is tried again until Request.
 */
#include "engine/client/reziruza/worldrender/LandscapeLightMapBaker.h"

#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/landscape/LandscapeMesh.h"
#include "engine/client/render/landscape/LandscapeServices.h"
#include "engine/client/render/mesh/RenderMesh.h"

namespace {

// Extents no longer than this count as flat. SetOrthographic then falls back to 1, which keeps the
// aspect's divisor away from zero.
constexpr float kShortest = 1e-6f;
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};

} // namespace

RenderLightMapBakeDevice::~RenderLightMapBakeDevice()
{
    RestoreTargets();
}

void RenderLightMapBakeDevice::RestoreTargets()
{
    // A repeated call does nothing, so BakeIfDue can restore the targets itself and the destructor
    // can still call this again.
    if (!m_bound) return;
    m_device.BindRenderTargets(m_saved[0], m_saved[1], m_saved[2]);
    for (SurfacePort*& saved : m_saved)
        if (saved != nullptr) {
            saved->Release();
            saved = nullptr;
        }
    m_bound = false;
}

int RenderLightMapBakeDevice::GetCoreType()
{
    return m_device.GetCoreType();
}

bool RenderLightMapBakeDevice::BindTarget(void* target, void* depthSurface)
{
    if (target == nullptr) return false;
    SurfacePort* saved[3] = {m_device.GetBoundTarget(0), m_device.GetBoundTarget(1), m_device.GetBoundTarget(2)};
    for (SurfacePort* s : saved)
        if (s != nullptr) s->AddRef();
    // A failed bind gives back the three references just taken and leaves m_saved and m_bound as
    // they were.
    if (!m_device.BindRenderTargetTextures(static_cast<TexturePort*>(target), nullptr,
                                           static_cast<SurfacePort*>(depthSurface))) {
        for (SurfacePort* s : saved)
            if (s != nullptr) s->Release();
        return false;
    }
    RestoreTargets();
    for (int i = 0; i < 3; ++i)
        m_saved[i] = saved[i];
    m_bound = true;
    return true;
}

void RenderLightMapBakeDevice::ApplyCamera(const Vec3& forward, const Vec3& up, const Vec3& side)
{
    // The axes are only stored here. SetOrthographic builds the camera from them, so it has to run
    // after this call and after SetViewer.
    m_forward = forward;
    m_up = up;
    m_side = side;
}

void RenderLightMapBakeDevice::SetOrthographic(float minX, float maxX, float minZ, float maxZ, float nearY, float farY)
{
    // The scene camera's orthographic view is centred on its axis: the camera moves across the
    // light to the box's centre, which leaves every depth along the light as it was.
    const Vec3 centre = m_viewer + m_side * ((minX + maxX) * 0.5f) + m_up * ((minZ + maxZ) * 0.5f);
    const Matrix4 m = Matrix4::Placement(m_side, m_forward, m_up, centre);
    m_camera = SceneCamera();
    m_camera.SetTransform(CellLocation(), m);
    m_camera.orthographic = true;
    m_camera.nearDistance = nearY;
    m_camera.farDistance = farY;
    // For x from -10 to 30 and z from 0 to 20, the centre moves 10 along the side and 10 along up,
    // the view is 20 high and the aspect is 40 / 20 = 2.
    const float width = maxX - minX, height = maxZ - minZ;
    m_camera.orthoHeight = height > kShortest ? height : 1.0f;
    ApplySceneCamera(m_camera, width > kShortest && height > kShortest ? width / height : 1.0f);
}

bool RenderLightMapBakeDevice::IsInsideFrame()
{
    return m_device.IsInFrame();
}

void RenderLightMapBakeDevice::StartFrame()
{
    m_device.BeginFrame();
}

bool RenderLightMapBakeDevice::IsWireframe()
{
    return m_device.IsWireframe();
}

void RenderLightMapBakeDevice::SetFillMode(std::uint32_t mode)
{
    m_device.SetFillMode(mode);
}

void RenderLightMapBakeDevice::ClearAll(const std::array<float, 4>& colour, float depth, std::uint32_t stencil)
{
    m_device.Clear(1 | 4 | 8, colour, depth, stencil, true, true);
}

// ---- the baker ------------------------------------------------------------------------------------

bool LandscapeLightMapBaker::BakeIfDue(RenderDevice& device, const Vec3& sunDirection, const Vec3& viewer,
                                       const std::vector<LandscapeMesh*>& meshes, const std::vector<Vec3>& offsets,
                                       std::uint32_t size, double time)
{
    // A size of zero leaves the request standing, so the bake can still run once a size is given.
    if (!m_due || size == 0) return false;
    LandscapeLightMapPatches patches;
    for (std::size_t i = 0; i < meshes.size(); ++i)
        if (meshes[i] != nullptr) patches.Add(*meshes[i], i < offsets.size() ? offsets[i] : Vec3());
    // Nothing to bake yet: the bake waits for blocks that can take it.
    if (patches.Patches().empty()) return false;
    if (m_target != nullptr && m_size != size) Release();
    if (m_target == nullptr) {
        m_target = GetLandscapeServices().CreateLightMapTexture(size, true);
        if (m_target == nullptr) {
            ++m_failures;
            m_due = false;
            return false;
        }
        m_size = size;
    }
    RenderLightMapBakeDevice bakeDevice(device);
    bakeDevice.SetViewer(viewer);
    // The bake device is a local, so the earlier one must be put back before this function
    // returns, or the global pointer would outlive it.
    LightMapBakeDevice* previous = GetLightMapBakeDevice();
    SetLightMapBakeDevice(&bakeDevice);
    // The texture is passed as a TexturePort because BindTarget casts its void pointer back to
    // exactly that type.
    const bool baked = BakeLandscapeLightMap(sunDirection, static_cast<TexturePort*>(m_target), nullptr,
                                             patches.Patches(), patches.Offsets());
    SetLightMapBakeDevice(previous);
    m_due = false;
    m_lastPatches = patches.Patches().size();
    if (!baked) {
        bakeDevice.RestoreTargets();
        ++m_failures;
        return false;
    }
    // The terrain as the sun sees it, each block at its offset (the world's x and y are the
    // render axes' x and z).
    for (std::size_t i = 0; i < patches.Meshes().size(); ++i) {
        // The lists of the patches are indexed here, not the caller's, whose indices no longer
        // match once a null mesh has been left out.
        LandscapeMesh& mesh = *patches.Meshes()[i];
        const Vec3& offset = patches.Offsets()[i];
        const float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, offset.x, offset.z, offset.y, 1};
        device.SetWorldMatrix(world);
        if (mesh.HasBatches())
            mesh.GetRenderMesh().DrawLevelWithMaterials(0, kWhite, kBlack, 0, time, nullptr, nullptr, nullptr, false,
                                                        nullptr, 0);
    }
    bakeDevice.RestoreTargets();
    ++m_bakes;
    return true;
}

void LandscapeLightMapBaker::Release()
{
    if (m_target != nullptr) m_target->Release();
    m_target = nullptr;
    m_size = 0;
}
