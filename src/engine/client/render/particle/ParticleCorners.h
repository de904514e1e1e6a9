// Corner geometry of particle sprites: the corners of the small polygon (triangle, quad or
// segment) drawn for one particle, from its centre, size, pivot offset and, for the stretched
// and motion-aligned shapes, a second point.
//
// The builders lay the sprite in the x-z plane (y is depth and takes only the pivot's y).
// Corner 3 is written only for a corner count of exactly 4; any other count writes three.
// Every function is pure and allocation free; emitters pick a builder once through
// SelectParticleCornerBuilder, so no per-particle test chooses the shape. Matrices are 4x4
// row-vector matrices (16 floats, row-major).
#pragma once

#include <cstdint>

#include "core/math/Vec3.h"

using ParticleCornerBuilder = void (*)(const std::uint32_t* featureWord, const Vec3& position, const Vec3& pivot,
                                       const Vec3& trail, const float* matrix, const Vec3& centre, float width,
                                       float height, std::int32_t cornerCount, Vec3* out);

// The sprite's edges about its centre: x and z from the pivot and the size, y the pivot's depth.
struct SpriteEdges {
    float x0, x1, z0, z1, y;
};

inline SpriteEdges MakeSpriteEdges(const Vec3& pivot, float a, float b)
{
    return {a * pivot.x - a / 2.0f, a * pivot.x + a / 2.0f, b * pivot.z - b / 2.0f, b * pivot.z + b / 2.0f, pivot.y};
}

inline Vec3 SpriteCorner(const Vec3& base, float x, float y, float z)
{
    return {base.x + x, base.y + y, base.z + z};
}

// Inline: most emitters draw such quads, and the fill then builds them without a call.
inline void BuildAxisQuadCorners(const std::uint32_t*, const Vec3&, const Vec3& pivot, const Vec3&, const float*,
                                 const Vec3& centre, float width, float height, std::int32_t cornerCount, Vec3* out)
{
    const SpriteEdges e = MakeSpriteEdges(pivot, width, height);
    out[0] = SpriteCorner(centre, e.x0, e.y, e.z1);
    out[1] = SpriteCorner(centre, e.x0, e.y, e.z0);
    out[2] = SpriteCorner(centre, e.x1, e.y, e.z0);
    if (cornerCount == 4) out[3] = SpriteCorner(centre, e.x1, e.y, e.z1);
}
void BuildStretchedQuadCorners(const std::uint32_t* featureWord, const Vec3& position, const Vec3& pivot,
                               const Vec3& trail, const float* matrix, const Vec3& centre, float width, float height,
                               std::int32_t cornerCount, Vec3* out);
void BuildMotionAlignedCorners(const std::uint32_t* featureWord, const Vec3& position, const Vec3& pivot,
                               const Vec3& trail, const float* matrix, const Vec3& centre, float width, float height,
                               std::int32_t cornerCount, Vec3* out);

// The builder an emitter with this feature word uses.
ParticleCornerBuilder SelectParticleCornerBuilder(std::uint32_t featureWord);

// p·M with the homogeneous divide.
Vec3 TransformParticlePoint(const float* matrix, const Vec3& p);
// v = base + (v·M rows 0-2) / (v.x·M03 + v.y·M13 + v.z·M23 + 1).
void TransformParticleOffset(const float* matrix, const Vec3& base, Vec3& v);
// Writes the identity into out and returns it (the other arguments are not read).
float* BuildIdentityParticleMatrix(const void* a, const void* b, const void* c, float* out);

// A particle's orientation matrix, by which its corners turn about its view-space centre:
// (the particle's three angles in radians as a Vec3, the emitter's rotation and the view as
// 4x4 matrices, out) -> out. Emitters pick one once through SelectParticleMatrixBuilder.
using ParticleMatrixBuilder = float* (*)(const void* angles, const void* emitterRotation, const void* view, float* out);
// The rotation of the particle's own angles.
float* BuildRotationParticleMatrix(const void* angles, const void* emitterRotation, const void* view, float* out);
// The rotation of the particle's world angles, then the emitter's rotation, then the view
// (the result keeps the view's translation and perspective column).
float* BuildWorldRotationParticleMatrix(const void* angles, const void* emitterRotation, const void* view, float* out);
// World-rotated emitters turn by their world angles, rotated ones by their own angles, and
// the rest keep the identity (their corners are not turned).
ParticleMatrixBuilder SelectParticleMatrixBuilder(std::uint32_t featureWord);

// Shapes of core-driven particles: 0 diamond, 1 square on the diagonals, 2 segment (two
// corners); any other shape writes nothing.
void BuildCoreParticleCorners(std::int32_t shape, Vec3* out, const Vec3& centre, const Vec3& e, const Vec3& d);
