/*
 * Keeps one static copy of the current world, view and projection with their near, far and aspect
 * values, sends device-form matrices to the current render device, and answers projection,
 * view-ray and culling questions from them. Control runs from the viewer position to the render
 * origin to the world matrices, and each step uses what the one before it stored. World and view
 * matrices pass through ToDeviceForm on their way out, projections are already in that form. A
 * second, remembered camera answers the same questions once the device's matrices belong to
 * another draw.
 */
#include "engine/client/render/scene/SceneTransforms.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/math/MathConstants.h"
#include "engine/client/render/core/DeviceTransforms.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/RenderEngine.h"

namespace scenetransforms_detail {

SceneTransformState g_state;
WorldViewCamera g_worldViewCamera;
RenderMemoryBalancer g_balancer = nullptr;

// p·M with w = 1, divided by the resulting w.
Vec3 TransformPoint(const RenderMatrix& m, const Vec3& p)
{
    const float x = p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12];
    const float y = p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13];
    const float z = p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14];
    // The division below has no guard, so w must not be zero. With a perspective projection w is
    // the view depth, which is why ProjectThrough clamps the depth before it comes here.
    const float w = p.x * m[3] + p.y * m[7] + p.z * m[11] + m[15];
    return {x / w, y / w, z / w};
}

// The upper-left 3×3 block's inverse by cofactors, row by row; the identity when singular.
std::array<float, 9> InverseUpper3x3(const RenderMatrix& m)
{
    const float a = m[0], b = m[1], c = m[2];
    const float d = m[4], e = m[5], f = m[6];
    const float g = m[8], h = m[9], i = m[10];
    // The first row's cofactors serve twice: they expand the determinant, and divided by it they
    // become the first column of the inverse.
    const float c00 = e * i - f * h, c01 = f * g - d * i, c02 = d * h - e * g;
    const float det = a * c00 + b * c01 + c * c02;
    if (det == 0.0f) return {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const float k = 1.0f / det;
    return {c00 * k, (c * h - b * i) * k, (b * f - c * e) * k, c01 * k, (a * i - c * g) * k,
            (c * d - a * f) * k,   c02 * k, (b * g - a * h) * k, (a * e - b * d) * k};
}

Vec3 RowTimes3x3(const Vec3& v, const std::array<float, 9>& m)
{
    return {v.x * m[0] + v.y * m[3] + v.z * m[6], v.x * m[1] + v.y * m[4] + v.z * m[7],
            v.x * m[2] + v.y * m[5] + v.z * m[8]};
}

// The view ray through a clip point in device axes: (x, y, 1) through P⁻¹ then V⁻¹ (3×3).
Vec3 DeviceViewRay(float cx, float cy)
{
    const RenderDevice* device = GetCurrentRenderDevice();
    // A named local, because the references below bind to it when there is no device and must stay
    // valid to the end of the function.
    const RenderMatrix identity = IdentityRenderMatrix();
    const RenderMatrix& projection = device != nullptr ? device->Transforms().Projection() : identity;
    const RenderMatrix& view = device != nullptr ? device->Transforms().View() : identity;
    // A point goes through view and then projection, so the way back undoes the projection first.
    // Only the 3×3 blocks take part, so the result is a direction and the eye's position has no
    // influence on it.
    const Vec3 eyeSpace = RowTimes3x3(Vec3{cx, cy, 1.0f}, InverseUpper3x3(projection));
    return RowTimes3x3(eyeSpace, InverseUpper3x3(view));
}

float TruncateAwayFromEdge(float v)
{
    // A result that rounding left just under a whole pixel would otherwise lose that pixel:
    // 2.9999998 becomes 3 and -2.9999998 becomes -3, while 2.5 still gives 2.
    return v >= 0.0f ? std::floor(v + 0.000001f) : std::ceil(v - 0.000001f);
}

void SendProjection(const RenderMatrix& projection)
{
    // No ToDeviceForm here: projections are built in device form, and exchanging their axes would
    // mix up height and depth.
    g_state.currentProjection = projection;
    if (RenderDevice* device = GetCurrentRenderDevice()) device->SetProjectionMatrix(projection.data());
}

void UpdateProjectionConstants()
{
    // The two distances are static members, so they are written even without a device. They come
    // from g_state, so a projection setter must store its near and far before it calls this.
    RenderDevice::sceneNear = g_state.nearDistance;
    RenderDevice::sceneFar = g_state.farDistance;
    if (RenderDevice* device = GetCurrentRenderDevice()) device->UpdateProjectionConstants();
}

float Dot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

} // namespace scenetransforms_detail

using namespace scenetransforms_detail;

SceneTransformState& GetSceneTransformState()
{
    return g_state;
}

void ResetSceneTransformState()
{
    g_state = SceneTransformState{};
    g_worldViewCamera = WorldViewCamera{};
    g_balancer = nullptr;
}

// ---- render origin ----------------------------------------------------------------------

void SetViewerPosition(const Position& position)
{
    // This does not recompute renderOriginOffset. After the viewer moves to another block the
    // offset still refers to the old one until SetRenderOrigin runs, so set the viewer first and
    // the origin second.
    g_state.viewerPosition = position;
}

void SetRenderOrigin(const CellLocation& position)
{
    g_state.renderOrigin.CopyLocation(position);
    g_state.renderOriginOffset = g_state.viewerPosition.BlockDisplacement(position);
}

void SaveTransforms()
{
    // There is one saved set, so a second save before the restore overwrites the first. Near, far,
    // aspect and the orthographic flag are not part of it and stay as the last projection setter
    // left them.
    g_state.savedWorld = g_state.currentWorld;
    g_state.savedView = g_state.currentView;
    g_state.savedProjection = g_state.currentProjection;
}

void RestoreSavedTransforms()
{
    // The saved world matrix already contains the render-origin offset. Sending it through
    // SetWorldTransform would add the offset a second time.
    SetDeviceWorldMatrix(g_state.savedWorld);
    SetDeviceViewMatrix(g_state.savedView);
    SendProjection(g_state.savedProjection);
}

// ---- pixels, clip space and view rays -----------------------------------------------------

void PixelToClip(float x, float y, float width, float height, float& cx, float& cy)
{
    // For a width of 800, pixel 0 gives -1 - 1/800 = -1.00125, and ClipToPixel turns that back
    // into 800 · (0.00125 - 1.00125 + 1) / 2 = 0. The two formulas must change together.
    cx = 2.0f * x / width - 1.0f - 1.0f / width;
    cy = 1.0f - 2.0f * y / height - 1.0f / height;
}

void ClipToPixel(float cx, float cy, float width, float height, float& x, float& y)
{
    x = width * (1.0f / width + cx + 1.0f) * 0.5f;
    y = height * (1.0f - (1.0f / height + cy)) * 0.5f;
}

namespace scenetransforms_detail {

void ViewportSize(float& width, float& height)
{
    // The 1×1 size also stands in for a viewport with a zero side, since PixelToClip and
    // ClipToPixel divide by both sides.
    width = height = 1.0f;
    if (const RenderDevice* device = GetCurrentRenderDevice(); device != nullptr) {
        const RenderRect& viewport = device->GetViewport();
        if (viewport.width != 0 && viewport.height != 0) {
            width = static_cast<float>(viewport.width);
            height = static_cast<float>(viewport.height);
        }
    }
}

} // namespace scenetransforms_detail

void ViewportPixelToClip(float x, float y, float& cx, float& cy)
{
    float width, height;
    ViewportSize(width, height);
    PixelToClip(x, y, width, height, cx, cy);
}

void ViewportClipToPixel(float cx, float cy, std::int32_t& x, std::int32_t& y)
{
    float width, height;
    ViewportSize(width, height);
    float fx, fy;
    ClipToPixel(cx, cy, width, height, fx, fy);
    // The viewport's own x and y are not added, so the pixel counts from the viewport's corner and
    // not from the render target's.
    x = static_cast<std::int32_t>(TruncateAwayFromEdge(fx));
    y = static_cast<std::int32_t>(TruncateAwayFromEdge(fy));
}

Vec3 ScreenToWorldVector(float cx, float cy)
{
    const Vec3 ray = DeviceViewRay(cx, cy);
    // Exchanging y and z brings the device-axes ray back to the engine's z-up axes.
    return {ray.x, ray.z, ray.y};
}

Vec3 ScreenToWorldDirection(float cx, float cy)
{
    const Vec3 ray = DeviceViewRay(cx, cy);
    const float length = std::sqrt(Dot(ray, ray));
    // A ray of zero length is returned unchanged, which avoids a division by zero.
    return length > 0.0f ? ray / length : ray;
}

namespace scenetransforms_detail {

// Device-form world, view and projection.
bool ProjectThrough(const RenderMatrix& world, const RenderMatrix& view, const RenderMatrix& projection,
                    bool orthographic, const Vec3& point, Vec3& out, bool testBounds, float margin)
{
    const Vec3 inWorld = TransformPoint(world, Vec3{point.x, point.z, point.y});
    Vec3 inView = TransformPoint(view, inWorld);
    // Decided before the clamp below, which would make every depth positive. A point at depth -5
    // is still projected, as if at 0.0002, so out is filled, but the answer is false. A point at
    // 0.0001 is clamped too and still counts as in front. An orthographic projection has w = 1 and
    // needs neither step.
    const bool inFront = orthographic || inView.z > 0.0f;
    if (!orthographic && inView.z < 0.0002f) inView.z = 0.0002f;
    out = TransformPoint(projection, inView);
    if (!inFront) return false;
    if (testBounds && (std::fabs(out.x) > 1.0f + margin || std::fabs(out.y) > 1.0f + margin)) return false;
    return true;
}

} // namespace scenetransforms_detail

bool WorldToScreen(const Vec3& point, Vec3& out, bool testBounds, float margin)
{
    const RenderDevice* device = GetCurrentRenderDevice();
    const RenderMatrix identity = IdentityRenderMatrix();
    const RenderMatrix& world = device != nullptr ? device->Transforms().World() : identity;
    const RenderMatrix& view = device != nullptr ? device->Transforms().View() : identity;
    const RenderMatrix& projection = device != nullptr ? device->Transforms().Projection() : identity;
    // The matrices come from the device but the orthographic flag from g_state, so the two agree
    // only when the projection was set by a function that updates both.
    return ProjectThrough(world, view, projection, g_state.orthographic, point, out, testBounds, margin);
}

// ---- the world view's camera ---------------------------------------------------------------

void RememberWorldViewCamera()
{
    WorldViewCamera& camera = g_worldViewCamera;
    camera.viewer = g_state.viewerPosition;
    camera.view = g_state.currentView;
    camera.projection = g_state.currentProjection;
    camera.orthographic = g_state.orthographic;
    // Without a device the size reads zero, yet the camera still becomes valid: projecting through
    // it works in clip space and does not use the viewport.
    camera.width = camera.height = 0.0f;
    if (const RenderDevice* device = GetCurrentRenderDevice()) {
        const RenderRect& viewport = device->GetViewport();
        camera.left = static_cast<float>(viewport.x);
        camera.top = static_cast<float>(viewport.y);
        camera.width = static_cast<float>(viewport.width);
        camera.height = static_cast<float>(viewport.height);
    }
    camera.valid = true;
}

const WorldViewCamera& GetWorldViewCamera()
{
    return g_worldViewCamera;
}

bool ProjectThroughWorldViewCamera(const Position& at, const Vec3& point, float margin, Vec3& out)
{
    const WorldViewCamera& camera = g_worldViewCamera;
    out = Vec3{};
    if (!camera.valid) return false;
    const Matrix4 frame = at.frame.ToMatrix();
    RenderMatrix world{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) world[static_cast<std::size_t>(r * 4 + c)] = frame.m[r][c];
    // The position's block, as a draw's render origin, seen from the camera's block.
    const Vec3 offset = camera.viewer.BlockDisplacement(at);
    // The same step as in SetWorldTransform, but measured from the remembered viewer, as g_state
    // may by now hold another camera. The offset is in engine axes, so it has to be added before
    // the exchange to device form.
    world[12] += offset.x;
    world[13] += offset.y;
    world[14] += offset.z;
    ToDeviceForm(world);
    // A copy, because ToDeviceForm works in place and the remembered view must stay in engine form
    // for the next call. The projection is already in device form and is passed on as it is.
    RenderMatrix view = camera.view;
    ToDeviceForm(view);
    return ProjectThrough(world, view, camera.projection, camera.orthographic, point, out, true, margin);
}

bool WorldViewCameraRay(float cx, float cy, Vec3& out)
{
    const WorldViewCamera& camera = g_worldViewCamera;
    out = Vec3{};
    if (!camera.valid) return false;
    RenderMatrix view = camera.view;
    ToDeviceForm(view);
    // The same two steps as DeviceViewRay, taken with the remembered matrices, so the device's
    // current transforms have no effect.
    const Vec3 eyeSpace = RowTimes3x3(Vec3{cx, cy, 1.0f}, InverseUpper3x3(camera.projection));
    const Vec3 ray = RowTimes3x3(eyeSpace, InverseUpper3x3(view));
    out = Vec3{ray.x, ray.z, ray.y};
    return true;
}

Vec3 ProjectLocalPoint(const RenderMatrix& local, const Vec3& point)
{
    RenderMatrix deviceLocal = local;
    ToDeviceForm(deviceLocal);
    const RenderDevice* device = GetCurrentRenderDevice();
    const RenderMatrix identity = IdentityRenderMatrix();
    const RenderMatrix& view = device != nullptr ? device->Transforms().View() : identity;
    const RenderMatrix& projection = device != nullptr ? device->Transforms().Projection() : identity;
    // The local matrix takes the place of the device's world matrix. There is no depth clamp and
    // no front test as in ProjectThrough, so the point has to lie in front of the camera.
    const Vec3 p = TransformPoint(deviceLocal, Vec3{point.x, point.z, point.y});
    return TransformPoint(MultiplyRenderMatrices(view, projection), p);
}

// ---- scene math ---------------------------------------------------------------------------

void ScaleByLargestComponent(Vec3& v)
{
    // The comparison is signed, not by magnitude: (2, 4, 1) becomes (0.5, 1, 0.25), while (-1, 0,
    // -2) has 0 as its largest component and is left alone by the second test below.
    float largest = v.x;
    if (v.y > largest) largest = v.y;
    if (v.z > largest) largest = v.z;
    if (v.x == 0.0f && v.y == 0.0f && v.z == 0.0f) return;
    if (largest == 0.0f) return;
    v = v / largest;
}

// ---- transform setters --------------------------------------------------------------------

void ToDeviceForm(RenderMatrix& m)
{
    // Exchanges columns 1 and 2 as well as rows 1 and 2, so that a point with y and z exchanged
    // comes out with y and z exchanged: a translation of (1, 2, 3) becomes (1, 3, 2). Applying it
    // twice restores the matrix, so each matrix must pass through exactly once.
    std::swap(m[1], m[2]);
    std::swap(m[4], m[8]);
    std::swap(m[5], m[10]);
    std::swap(m[6], m[9]);
    std::swap(m[13], m[14]);
}

BoundingBox DeviceBoxToEngineAxes(const BoundingBox& deviceBox)
{
    // Both corners get the same exchange, so min stays below max on each axis.
    return BoundingBox(Vec3{deviceBox.min.x, deviceBox.min.z, deviceBox.min.y},
                       Vec3{deviceBox.max.x, deviceBox.max.z, deviceBox.max.y});
}

void SetDeviceWorldMatrix(const RenderMatrix& engineWorld)
{
    g_state.currentWorld = engineWorld;
    RenderMatrix device = engineWorld;
    ToDeviceForm(device);
    if (RenderDevice* d = GetCurrentRenderDevice()) d->SetWorldMatrix(device.data());
}

void SetDeviceViewMatrix(const RenderMatrix& engineView)
{
    g_state.currentView = engineView;
    RenderMatrix device = engineView;
    ToDeviceForm(device);
    if (RenderDevice* d = GetCurrentRenderDevice()) d->SetViewMatrix(device.data());
}

void SetWorldTransform(const RenderMatrix& engineWorld)
{
    RenderMatrix m = engineWorld;
    // The sum is also what currentWorld keeps. Passing currentWorld back in here would add the
    // offset twice; SetDeviceWorldMatrix is the one for matrices that already have it.
    m[12] += g_state.renderOriginOffset.x;
    m[13] += g_state.renderOriginOffset.y;
    m[14] += g_state.renderOriginOffset.z;
    SetDeviceWorldMatrix(m);
}

void SetIdentityTransforms()
{
    // Goes around the render-origin offset, which would otherwise leave a translation in the world
    // matrix. The stored near, far and orthographic values stay.
    SetDeviceWorldMatrix(IdentityRenderMatrix());
    SetDeviceViewMatrix(IdentityRenderMatrix());
    SendProjection(IdentityRenderMatrix());
}

void SetViewFromAxes(const Vec3& eye, const Vec3& a, const Vec3& b, const Vec3& c)
{
    // The eye itself maps to the origin. After the exchange to device form, a gives the screen's
    // x, c its y and b the depth, so b is the viewing direction and c points up.
    const RenderMatrix view{a.x, b.x, c.x, 0.0f, a.y, b.y, c.y, 0.0f, a.z, b.z, c.z, 0.0f,
                            -Dot(eye, a), -Dot(eye, b), -Dot(eye, c), 1.0f};
    SetDeviceViewMatrix(view);
}

void SetPerspectiveProjection(float n, float f, float r, float v)
{
    // The cotangent of half the angle: 90 degrees gives 1, and with an aspect of 2 the x scale is
    // then 0.5. The angle must lie between 0 and 180 degrees.
    const float s = static_cast<float>(1.0 / std::tan(static_cast<double>(v) * mathconst::kPi / 180.0 / 2.0));
    RenderMatrix p{};
    p[0] = s / r;
    p[5] = s;
    // With near 1 and far 101, p[10] is 1.01 and p[14] is -1.01, so depth 1 gives 0 and depth 101
    // gives (102.01 - 1.01) / 101 = 1. Near and far must differ.
    p[10] = f / (f - n);
    p[11] = 1.0f;
    p[14] = -n * f / (f - n);
    g_state.nearDistance = n;
    g_state.farDistance = f;
    g_state.aspect = r;
    g_state.fieldOfView = v;
    g_state.fieldOfViewTimesAspect = v * r;
    g_state.orthographic = false;
    SendProjection(p);
    UpdateProjectionConstants();
}

void SetOffCenterPerspectiveProjection(float l, float r, float t, float b, float n, float f)
{
    RenderMatrix p{};
    p[0] = 2.0f * n / (r - l);
    p[5] = 2.0f * n / (t - b);
    // Shifts the window off the centre; it is 0 when l = -r. With n = 1, l = 0 and r = 1, p[0] is
    // 2 and p[8] is -1, so x = 0 and x = 1 on the near plane land on -1 and 1.
    p[8] = (l + r) / (l - r);
    p[9] = (t + b) / (b - t);
    p[10] = f / (f - n);
    p[11] = 1.0f;
    p[14] = n * f / (n - f);
    // Does not use SendProjection, so currentProjection keeps the whole view's matrix.
    // WorldToScreen reads the device and therefore sees the tile's projection.
    if (RenderDevice* device = GetCurrentRenderDevice()) device->SetProjectionMatrix(p.data());
}

void SetOrthoProjection(float n, float f, float h, float r)
{
    RenderMatrix p{};
    // The visible width is height times aspect: with a height of 10 and an aspect of 2, x = 10
    // lands on the right edge at 1.
    p[0] = 2.0f / (h * r);
    p[5] = 2.0f / h;
    p[10] = 1.0f / (f - n);
    p[14] = 1.0f - f / (f - n);
    p[15] = 1.0f;
    g_state.nearDistance = n;
    g_state.farDistance = f;
    g_state.aspect = r;
    g_state.orthographic = true;
    SendProjection(p);
    UpdateProjectionConstants();
}

void SetOrthoBoxProjection(const Vec3& m, const Vec3& M)
{
    RenderMatrix p{};
    p[0] = 2.0f / (M.x - m.x);
    p[5] = 2.0f / (M.y - m.y);
    p[10] = 1.0f / (M.z - m.z);
    // Maps the low side to -1 and the high side to 1: for a box from 2 to 6 the scale is 0.5 and
    // this term is 1 - 12 / 4 = -2. Each side of the box must have a length other than zero.
    p[12] = 1.0f - 2.0f * M.x / (M.x - m.x);
    p[13] = 1.0f - 2.0f * M.y / (M.y - m.y);
    p[14] = 1.0f - M.z / (M.z - m.z);
    p[15] = 1.0f;
    g_state.nearDistance = m.z;
    g_state.farDistance = M.z;
    g_state.orthographic = true;
    SendProjection(p);
    UpdateProjectionConstants();
}

// ---- frustum --------------------------------------------------------------------------------

void FrustumPlanes::Build(const Vec3& eyePosition, const RenderMatrix& view, const RenderMatrix& projection)
{
    const RenderMatrix c = MultiplyRenderMatrices(view, projection);
    const auto column = [&c](int k) {
        return std::array<float, 4>{c[static_cast<std::size_t>(k)], c[static_cast<std::size_t>(4 + k)],
                                    c[static_cast<std::size_t>(8 + k)], c[static_cast<std::size_t>(12 + k)]};
    };
    const auto combine = [](const std::array<float, 4>& a, const std::array<float, 4>& b, float sign) {
        return std::array<float, 4>{a[0] + sign * b[0], a[1] + sign * b[1], a[2] + sign * b[2], a[3] + sign * b[3]};
    };
    const std::array<float, 4> c0 = column(0), c1 = column(1), c2 = column(2), c3 = column(3);
    // A visible point has -w <= x <= w and -w <= y <= w, and each comparison becomes a sum or
    // difference with the w column. Depth starts at 0 and not at -w, so the near plane is the z
    // column alone.
    planes = {combine(c3, c0, 1.0f), combine(c3, c0, -1.0f), combine(c3, c1, 1.0f), combine(c3, c1, -1.0f), c2};
    for (std::array<float, 4>& p : planes) {
        const float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        // Dividing the fourth value along with the normal makes the plane equation give a distance
        // in world units, which the 0.0002 in ContainsPoint relies on. A plane with almost no
        // normal is left unscaled.
        if (length > 1e-6f)
            for (float& v : p) v /= length;
        // The matrices are in device form, so the normals are as well; this turns them to the
        // engine's axes, in which points and boxes are tested.
        std::swap(p[1], p[2]);
    }
    count = 5;
    eye = eyePosition;
}

bool FrustumPlanes::ContainsPoint(const Vec3& p) const
{
    // Before Build the count is 0: no plane rejects anything, so each point is contained and
    // ClassifyBox answers 2.
    for (std::uint32_t i = count; i-- > 0;) {
        const std::array<float, 4>& q = planes[i];
        if (q[0] * p.x + q[1] * p.y + q[2] * p.z + q[3] < -0.0002f) return false;
    }
    return true;
}

int FrustumPlanes::ClassifyBox(const Vec3& boxMin, const Vec3& boxMax) const
{
    bool crossed = false;
    for (std::uint32_t i = count; i-- > 0;) {
        const std::array<float, 4>& q = planes[i];
        // The corner farthest along the plane's normal. If even this one is outside, the whole box
        // is; if the opposite corner is inside, so is the whole box. For the plane x >= 0, a box
        // from -3 to -1 is outside, -1 to 2 crosses and 1 to 2 is inside.
        const Vec3 far{q[0] >= 0.0f ? boxMax.x : boxMin.x, q[1] >= 0.0f ? boxMax.y : boxMin.y,
                       q[2] >= 0.0f ? boxMax.z : boxMin.z};
        const Vec3 near{q[0] >= 0.0f ? boxMin.x : boxMax.x, q[1] >= 0.0f ? boxMin.y : boxMax.y,
                        q[2] >= 0.0f ? boxMin.z : boxMax.z};
        if (q[0] * far.x + q[1] * far.y + q[2] * far.z + q[3] < 0.0f) return 0;
        if (q[0] * near.x + q[1] * near.y + q[2] * near.z + q[3] <= 0.0f) crossed = true;
    }
    // A box beyond a frustum edge can lie outside without any single plane rejecting it. It then
    // counts as crossing, so the answer errs towards visible.
    return crossed ? 1 : 2;
}

// ---- per frame ------------------------------------------------------------------------------

void SetRenderMemoryBalancer(RenderMemoryBalancer balancer)
{
    // Null uninstalls the step, and ResetSceneTransformState does the same.
    g_balancer = balancer;
}
bool HasRenderMemoryBalancer() noexcept { return g_balancer != nullptr; }

void GraphicsFrameTick()
{
    HandleLostDevice();
    if (g_balancer != nullptr) g_balancer(false);
    ApplyChangedRenderOptions();
}
