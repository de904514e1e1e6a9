/*
 * Keeps a viskit camera in step with one scene view. Create runs Reset, which makes the library
 * camera; SetupCullCamera then calls SetCell, SetCameraToCell and SetView before
 * CullSystem::ResolveVisibility uses it. Each setter compares its input with the remembered value
 * and returns or skips the library call when nothing changed. SetView also reads the culling
 * options from the CullSystem and writes queryDrawingActive back to it.
 */
#include "engine/client/render/cull/CullCamera.h"

#include <new>

#include "core/time/Clock.h"
#include "engine/client/render/cull/CullSystem.h"

namespace cullcamera_detail {

// Without a clock the time reads 0, so the ten-second test in SetView fails and no periodic
// refresh is sent.
double ClientSeconds()
{
    Clock* clock = Clock::Get();
    return clock != nullptr ? clock->GetTime() : 0.0;
}

double (*g_clock)() = &ClientSeconds;

// An unordered comparison (a NaN) counts as different.
bool SameFloat(float a, float b)
{
    return a == b;
}

} // namespace cullcamera_detail

void SetCullCameraClock(double (*clock)())
{
    cullcamera_detail::g_clock = clock != nullptr ? clock : &cullcamera_detail::ClientSeconds;
}

HRESULT CullCamera::Create(CullCamera*& out)
{
    return FinishCreation(new (std::nothrow) CullCamera(), [](CullCamera& camera) { return camera.Reset(); }, out);
}

// Can run again on a live object: the old library camera is released first. If create fails,
// m_camera stays null, which the setters and the destructor check for.
bool CullCamera::Reset()
{
    if (m_camera != nullptr) m_camera->release();
    m_camera = viskit::Camera::create();
    if (m_camera == nullptr) return false;
    m_camera->setUserPointer(this);
    m_camera->setPixelCenter(0.5f, 0.5f);
    // With the size back at 0, the next SetView with a non-zero viewport reaches setParameters
    // even when its flags and scale are unchanged.
    m_lastWidth = m_lastHeight = 0;
    m_lastScale[0] = m_lastScale[1] = 1.0f;
    for (float& value : m_lastFrustum) value = 0.0f;
    m_cameraToCell = DefaultCullMatrix();
    return true;
}

CullCamera::~CullCamera()
{
    if (m_camera != nullptr) m_camera->release();
    m_camera = nullptr;
    if (m_cell != nullptr) m_cell->Release();
    m_cell = nullptr;
}

void CullCamera::SetCell(VisibilityCell* cell)
{
    if (cell == m_cell) return;
    ExchangeCellReference(m_cell, cell);
    if (m_camera != nullptr) m_camera->setCell(cell != nullptr ? cell->GetLibraryCell() : nullptr);
}

void CullCamera::SetCameraToCell(const Matrix4& matrix)
{
    if (SameMatrixBytes(matrix, m_cameraToCell)) return;
    if (m_camera != nullptr) m_camera->setCameraToCellMatrix(ToLibraryMatrix(matrix));
    m_cameraToCell = matrix;
}

void CullCamera::SetView(std::uint32_t viewportWidth, std::uint32_t viewportHeight, float frustumWidth,
                         float frustumHeight, float nearDistance, float farDistance, bool orthographic,
                         bool occlusionWanted)
{
    using cullcamera_detail::SameFloat;
    if (m_camera == nullptr) return;
    if (!SameFloat(frustumWidth, m_lastFrustum[0]) || !SameFloat(frustumHeight, m_lastFrustum[1]) ||
        !SameFloat(nearDistance, m_lastFrustum[2]) || !SameFloat(farDistance, m_lastFrustum[3])) {
        m_lastFrustum[0] = frustumWidth;
        m_lastFrustum[1] = frustumHeight;
        m_lastFrustum[2] = nearDistance;
        m_lastFrustum[3] = farDistance;
        // The extents are centred on the view axis: width 4 and height 2 give left -2, right 2,
        // top 1 and bottom -1.
        viskit::Frustum frustum;
        frustum.left = -frustumWidth / 2.0f;
        frustum.right = frustumWidth / 2.0f;
        frustum.top = frustumHeight / 2.0f;
        frustum.bottom = -frustumHeight / 2.0f;
        frustum.zNear = nearDistance;
        frustum.zFar = farDistance;
        frustum.type = orthographic ? viskit::Frustum::Orthographic : viskit::Frustum::Perspective;
        m_camera->setFrustum(frustum);
    }

    CullSystem* system = CullSystem::Get();
    const CullOptions defaults;
    const CullOptions& options = system != nullptr ? system->Options() : defaults;
    // A divisor of 0 would divide by zero: it counts as 1.
    const std::uint32_t divisor = options.coverageBufferDivisor != 0 ? options.coverageBufferDivisor : 1u;
    float scale = 1.0f / static_cast<float>(divisor);
    std::uint32_t width = viewportWidth / divisor;
    std::uint32_t height = viewportHeight / divisor;
    if (options.maxCoverageBufferSize != 0) {
        // Halving runs while both sides exceed the limit and ends once one fits. 1920x1080 with
        // divisor 4 and limit 128 goes 480x270, 240x135, 120x67, so scale ends at 0.0625. Width
        // and height serve only to find the scale; the library gets the full viewport size.
        while (width > options.maxCoverageBufferSize && height > options.maxCoverageBufferSize) {
            width /= 2;
            height /= 2;
            scale *= 0.5f;
        }
    }

    std::uint32_t flags = 0;
    const double now = cullcamera_detail::g_clock();
    // The Periodic bit makes flags differ from m_lastFlags, which forces the parameters call
    // below. The next call normally lacks the bit, differs again and sends once more.
    if (now - m_lastRefresh > 10.0) {
        flags |= viskit::Camera::Periodic;
        m_lastRefresh = now;
    }
    if (options.useViewFrustumCulling) flags |= viskit::Camera::ViewFrustumCulling;
    if (options.useOcclusionCulling && occlusionWanted) {
        flags |= viskit::Camera::OcclusionCulling;
        // Set before the early return below, so it follows this view even when no parameters are
        // sent.
        if (system != nullptr) system->queryDrawingActive = system->hardwareQueries;
    } else if (system != nullptr) {
        system->queryDrawingActive = false;
    }

    if (flags == m_lastFlags && viewportWidth == m_lastWidth && viewportHeight == m_lastHeight &&
        scale == m_lastScale[0] && scale == m_lastScale[1])
        return;
    m_lastFlags = flags;
    m_lastWidth = viewportWidth;
    m_lastHeight = viewportHeight;
    m_lastScale[0] = m_lastScale[1] = scale;
    m_camera->setParameters(static_cast<std::int32_t>(viewportWidth), static_cast<std::int32_t>(viewportHeight), flags,
                            scale, scale);
}
