/*
 * Derives the device's matrix products on the CPU as each source matrix arrives. A change runs
 * down a chain: setting the projection replays the view, setting the view replays the world, and
 * setting the world rebuilds its products and the object-space eye. The world-view pair stands
 * outside this chain and keeps its old values until UpdateWorldView runs. Products and inverses go
 * through Matrix4, with sixteen floats copied each way.
 */
#include "engine/client/render/core/DeviceTransforms.h"

#include <cstring>

#include "engine/shared/geometry/Matrix4.h"

namespace devicetransforms_detail {

Matrix4 ToMatrix4(const RenderMatrix& r)
{
    Matrix4 m;
    std::memcpy(&m.m[0][0], r.data(), sizeof(float) * 16);
    return m;
}

} // namespace devicetransforms_detail

using namespace devicetransforms_detail;

RenderMatrix RenderMatrixFromMatrix4(const Matrix4& m)
{
    RenderMatrix r;
    std::memcpy(r.data(), &m.m[0][0], sizeof(float) * 16);
    return r;
}

RenderMatrix IdentityRenderMatrix()
{
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

RenderMatrix MultiplyRenderMatrices(const RenderMatrix& a, const RenderMatrix& b)
{
    return RenderMatrixFromMatrix4(ToMatrix4(a) * ToMatrix4(b));
}

RenderMatrix TransposeRenderMatrix(const RenderMatrix& m)
{
    RenderMatrix t;
    // A row-vector matrix holds its translation at indices 12 to 14, which land at 3, 7 and 11: r
    // = 3, c = 0 copies m[12] to t[3].
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) t[static_cast<std::size_t>(c * 4 + r)] = m[static_cast<std::size_t>(r * 4 + c)];
    return t;
}

RenderMatrix InvertRenderMatrixOrIdentity(const RenderMatrix& m)
{
    return RenderMatrixFromMatrix4(ToMatrix4(m).Inverse());
}

DeviceTransformBlock::DeviceTransformBlock()
    : m_world(IdentityRenderMatrix()), m_view(IdentityRenderMatrix()), m_projection(IdentityRenderMatrix()),
      m_viewProjection(IdentityRenderMatrix()), m_viewProjectionInverse(IdentityRenderMatrix()),
      m_viewProjectionInverseTransposed(IdentityRenderMatrix()), m_worldViewProjection(IdentityRenderMatrix()),
      m_worldViewProjectionTransposed(IdentityRenderMatrix()), m_worldTransposed(IdentityRenderMatrix()),
      m_worldInverse(IdentityRenderMatrix()), m_worldView(IdentityRenderMatrix()),
      m_worldViewTransposed(IdentityRenderMatrix())
{
}

void DeviceTransformBlock::SetWorld(const float* m)
{
    // Raised before the early return, so setting an equal matrix still marks the world for upload.
    worldChanged = true;
    // The parts of an object, and the passes of a part, mostly set the world they already
    // stand in: what follows from it is what it was.
    if (m_derivedFromWorld && std::memcmp(m_world.data(), m, sizeof(float) * 16) == 0) return;
    std::memcpy(m_world.data(), m, sizeof(float) * 16);
    m_derivedFromWorld = true;
    m_worldViewProjection = MultiplyRenderMatrices(m_world, m_viewProjection);
    m_worldViewProjectionTransposed = TransposeRenderMatrix(m_worldViewProjection);
    m_worldTransposed = TransposeRenderMatrix(m_world);
    m_worldInverse = InvertRenderMatrixOrIdentity(m_world);
    // Must follow the new inverse, which carries the eye into object space.
    RecomputeEyeObject();
}

void DeviceTransformBlock::SetView(const float* m)
{
    std::memcpy(m_view.data(), m, sizeof(float) * 16);
    viewChanged = true;
    viewOrProjectionChanged = true;
    RecomputeViewProjection();
    // SetWorld copies its argument into m_world with memcpy, whose ranges must not overlap, so the
    // current world goes in as a copy.
    const RenderMatrix world = m_world;
    // The world is the same but its products used the old view-projection; without this,
    // SetWorld's equality test would keep them.
    m_derivedFromWorld = false;
    SetWorld(world.data());
}

void DeviceTransformBlock::SetProjection(const float* m)
{
    std::memcpy(m_projection.data(), m, sizeof(float) * 16);
    projectionChanged = true;
    viewOrProjectionChanged = true;
    RecomputeViewProjection();
    // Replaying the view reaches the world products too, and raises viewChanged and worldChanged
    // along with the projection's flags.
    const RenderMatrix view = m_view;
    SetView(view.data());
}

void DeviceTransformBlock::UpdateWorldView()
{
    m_worldView = MultiplyRenderMatrices(m_world, m_view);
    m_worldViewTransposed = TransposeRenderMatrix(m_worldView);
}

void DeviceTransformBlock::SetEyePosition(const std::array<float, 3>& eye)
{
    m_eyeWorld = eye;
    RecomputeEyeObject();
}

void DeviceTransformBlock::RecomputeViewProjection()
{
    m_viewProjection = MultiplyRenderMatrices(m_view, m_projection);
    m_viewProjectionInverse = InvertRenderMatrixOrIdentity(m_viewProjection);
    m_viewProjectionInverseTransposed = TransposeRenderMatrix(m_viewProjectionInverse);
}

void DeviceTransformBlock::RecomputeEyeObject()
{
    // With a world that only moves by (10, 0, 0), an eye at (12, 0, 0) becomes (2, 0, 0). A
    // singular world has the identity as its inverse, so the eye keeps its world coordinates.
    const Vec3 p = ToMatrix4(m_worldInverse).TransformPointProjective(Vec3{m_eyeWorld[0], m_eyeWorld[1], m_eyeWorld[2]});
    m_eyeObject = {p.x, p.y, p.z};
}
