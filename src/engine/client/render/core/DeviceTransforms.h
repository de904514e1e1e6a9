// DeviceTransformBlock: the device's world, view and projection matrices and every matrix
// the shaders and passes derive from them.
//
// Matrices are in device form (y up, row vectors, a point is p·M, stored row by row). Each
// setter recomputes what depends on its source before it returns, so a reader never sees a
// product that disagrees with the last world, view or projection set. The shader constants
// take the transposed forms: a shader multiplies column vectors by the registers it is given.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/client/render/core/MaterialPorts.h"

struct Matrix4;

RenderMatrix IdentityRenderMatrix();
// The same sixteen floats (both are row-vector matrices stored row by row).
RenderMatrix RenderMatrixFromMatrix4(const Matrix4& m);
// a·b for row-vector matrices.
RenderMatrix MultiplyRenderMatrices(const RenderMatrix& a, const RenderMatrix& b);
RenderMatrix TransposeRenderMatrix(const RenderMatrix& m);
// The inverse by cofactors; a determinant of exactly 0 gives the identity.
RenderMatrix InvertRenderMatrixOrIdentity(const RenderMatrix& m);

class DeviceTransformBlock {
public:
    DeviceTransformBlock();

    void SetWorld(const float* m);
    // Also recomputes everything that depends on the world.
    void SetView(const float* m);
    // Also recomputes everything that depends on the view and the world.
    void SetProjection(const float* m);
    // WV and its transpose; only on request, as entity and cell drawing need them.
    void UpdateWorldView();
    // The eye in world space (device axes); the object-space eye follows.
    void SetEyePosition(const std::array<float, 3>& eye);

    const RenderMatrix& World() const { return m_world; }
    const RenderMatrix& View() const { return m_view; }
    const RenderMatrix& Projection() const { return m_projection; }
    const RenderMatrix& ViewProjection() const { return m_viewProjection; }
    const RenderMatrix& ViewProjectionInverse() const { return m_viewProjectionInverse; }
    const RenderMatrix& ViewProjectionInverseTransposed() const { return m_viewProjectionInverseTransposed; }
    const RenderMatrix& WorldViewProjection() const { return m_worldViewProjection; }
    const RenderMatrix& WorldViewProjectionTransposed() const { return m_worldViewProjectionTransposed; }
    const RenderMatrix& WorldTransposed() const { return m_worldTransposed; }
    const RenderMatrix& WorldInverse() const { return m_worldInverse; }
    const RenderMatrix& WorldView() const { return m_worldView; }
    const RenderMatrix& WorldViewTransposed() const { return m_worldViewTransposed; }
    const std::array<float, 3>& EyeWorld() const { return m_eyeWorld; }
    const std::array<float, 3>& EyeObject() const { return m_eyeObject; }

    // Set by the setters; whoever uploads a matrix clears its flag.
    bool worldChanged = true;
    bool viewChanged = true;
    bool projectionChanged = true;
    bool viewOrProjectionChanged = true;

private:
    void RecomputeViewProjection();
    void RecomputeEyeObject();

    RenderMatrix m_world;
    RenderMatrix m_view;
    RenderMatrix m_projection;
    RenderMatrix m_viewProjection;
    RenderMatrix m_viewProjectionInverse;
    RenderMatrix m_viewProjectionInverseTransposed;
    RenderMatrix m_worldViewProjection;
    RenderMatrix m_worldViewProjectionTransposed;
    RenderMatrix m_worldTransposed;
    RenderMatrix m_worldInverse;
    RenderMatrix m_worldView;
    RenderMatrix m_worldViewTransposed;
    std::array<float, 3> m_eyeWorld{};
    std::array<float, 3> m_eyeObject{};
    // The world products follow m_world and the view and projection as they stand (a world set
    // again to the same matrix finds them made).
    bool m_derivedFromWorld = false;
};

// Values the scene passes hand the device each frame for the shaders that read them; the
// device only keeps them.
struct DeviceSceneParameters {
    std::array<float, 6> vertexAnimationVectors{};
    const void* shadowMapTexture = nullptr;
    RenderMatrix shadowMapMatrix = IdentityRenderMatrix();
    std::array<const void*, 3> shadowMapResources{};
    std::array<float, 4> postTint{};
    std::array<float, 3> sunDirection{};
    std::array<float, 3> sunColourA{};
    std::array<float, 3> sunColourB{};
    std::array<float, 3> secondaryLightA{};
    std::array<float, 3> secondaryLightB{};
    std::array<float, 3> secondaryLightC{};
    float secondaryLightValue = 0.0f;
    float secondaryLightRangeSquared = 0.0f;
    std::array<float, 4> postSourceRect{};
    std::array<float, 4> shadowTint{};
    std::array<float, 3> shadowTintComplement{};
    // The shadow-map quality the shaders read: level, fade start, fade end, the fade factor
    // 1 / (end - start) (0 when end is not above start), and the cascade count.
    float shadowQuality = 0.0f;
    std::array<float, 3> shadowFade{};
    std::uint32_t shadowCascades = 0;
    // The cascade being resolved into the sun's overview: offset x, offset y, scale x, scale y
    // of its tile in the atlas.
    std::array<float, 4> shadowResolve{};
    // The cube face a depth-cube shader reads (the face's index, then three zeros).
    std::array<float, 4> cubeFaceIndex{};
    // The screen wash's colour and its complement (1 - red, green, blue).
    std::array<float, 4> washColour{};
    std::array<float, 3> washComplement{};
    // The four per-frame shadow words, cleared before each scene pass.
    std::array<std::uint32_t, 4> shadowWords{};
    // The two landscape reference pairs; the scene pass sets the second from the camera's
    // position (its negated x and y) and puts it back to zero at the pass's end.
    std::array<std::array<float, 2>, 2> landscapePairs{};
};

// The switches object drawing reads from the device while a scene list is drawn.
struct DeviceDrawFlags {
    bool silhouette = false;
    bool postProcessInput = false;
    std::uint8_t pass = 0;
    std::uint8_t overlay = 0;
    float deshadeFactor = 1.0f;
};

// The device's cache of texture-stage values. A reset of a dirty cache zeroes the stage values
// and clears the flag; a clean cache is left as it is.
struct DeviceTextureStateCache {
    static constexpr std::size_t kStages = 8;
    bool dirty = false;
    std::array<std::uint32_t, kStages> stageValues{};

    void Reset()
    {
        if (!dirty) return;
        dirty = false;
        stageValues.fill(0);
    }
};
