/*
 * Computes the corner points of particle sprites and the matrices that turn them. The two Select
 * functions map a feature word to a builder, and builders of one kind share a signature, so a
 * caller can hold the pointer without knowing the variant; parameters a variant does not need are
 * left unnamed. Matrices are 16 floats for row vectors, with the translation in elements 12 to 14.
 */
#include "engine/client/render/particle/ParticleCorners.h"

#include <cmath>
#include <cstring>

#include "engine/client/render/particle/ParticleLayout.h"
#include "engine/shared/geometry/Matrix4.h"

namespace {

// Leaves out the translation and takes 1 in place of m[15], so with an affine matrix the divisor
// is exactly 1.
Vec3 TransformParticleDirection(const float* m, const Vec3& v)
{
    const float w = v.x * m[3] + v.y * m[7] + v.z * m[11] + 1.0f;
    const float x = v.x * m[0] + v.y * m[4] + v.z * m[8];
    const float y = v.x * m[1] + v.y * m[5] + v.z * m[9];
    const float z = v.x * m[2] + v.y * m[6] + v.z * m[10];
    return {x / w, y / w, z / w};
}

// A vector too short to have a usable direction becomes zero instead of being divided by almost
// nothing.
Vec3 NormalisedOrZero(const Vec3& v)
{
    const float len = std::sqrt(v.LengthSquared());
    return len > 1e-6f ? v / len : Vec3{};
}

// The classes 0, 1 and 2 stand for near zero, positive and negative. They are labels to compare
// for equality, not an order.
int SignClass(float v)
{
    return std::fabs(v) <= 0.0002f ? 0 : (v > 0.0f ? 1 : 2);
}

} // namespace

// The result is divided by w, so the matrix must not give the point a w of zero.
Vec3 TransformParticlePoint(const float* m, const Vec3& p)
{
    const float w = p.x * m[3] + p.y * m[7] + p.z * m[11] + m[15];
    const float x = p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12];
    const float y = p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13];
    const float z = p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14];
    return {x / w, y / w, z / w};
}

// Spans the quad between the trail point q and the centre, choosing by direction which sprite
// edges sit at which end.
void BuildStretchedQuadCorners(const std::uint32_t* featureWord, const Vec3& position, const Vec3& pivot,
                               const Vec3& trail, const float* matrix, const Vec3& centre, float width, float height,
                               std::int32_t cornerCount, Vec3* out)
{
    const Vec3 q = (*featureWord & particlefeature::kWorldRotation) != 0 ? trail - position
                                                                         : TransformParticlePoint(matrix, trail);
    const Vec3 d = centre - q;
    const float len = std::sqrt(d.x * d.x + d.z * d.z);
    // Only x and z count here. Without a direction in that plane there is nothing to stretch
    // along, so the plain axis quad is built.
    if (len <= 1e-6f) {
        BuildAxisQuadCorners(featureWord, position, pivot, trail, matrix, centre, width, height, cornerCount, out);
        return;
    }
    const float nx = d.x / len, nz = d.z / len;
    const SpriteEdges e = MakeSpriteEdges(pivot, width, height);
    const Vec3& c = centre;
    Vec3 r[4];
    const float ax = std::fabs(nx);
    // A diagonal direction, where nx and nz are both well away from zero, so SignClass only tells
    // positive from negative. For nx = nz = 0.707 the classes match and the second branch places
    // the x1/z0 and x0/z1 corners at both ends.
    if (0.3826834f < ax && ax < 0.9238795f) {
        if (SignClass(nx) != SignClass(nz)) {
            r[0] = SpriteCorner(q, e.x0, e.y, e.z0);
            r[1] = SpriteCorner(c, e.x0, e.y, e.z0);
            r[2] = SpriteCorner(c, e.x1, e.y, e.z1);
            r[3] = SpriteCorner(q, e.x1, e.y, e.z1);
        } else {
            r[0] = SpriteCorner(c, e.x1, e.y, e.z0);
            r[1] = SpriteCorner(c, e.x0, e.y, e.z1);
            r[2] = SpriteCorner(q, e.x0, e.y, e.z1);
            r[3] = SpriteCorner(q, e.x1, e.y, e.z0);
        }
    } else if (ax > std::fabs(nz)) {
        // Mostly along x: the end with the smaller x takes the x0 edge. With nx = 1 that end is q,
        // and the centre takes x1.
        const Vec3& left = nx > 0.0f ? q : c;
        const Vec3& right = nx > 0.0f ? c : q;
        r[0] = SpriteCorner(left, e.x0, e.y, e.z1);
        r[1] = SpriteCorner(left, e.x0, e.y, e.z0);
        r[2] = SpriteCorner(right, e.x1, e.y, e.z0);
        r[3] = SpriteCorner(right, e.x1, e.y, e.z1);
    } else {
        // Mostly along z: the end with the larger z takes the z1 edge, which is the centre when nz
        // is positive.
        const Vec3& top = nz > 0.0f ? c : q;
        const Vec3& bottom = nz > 0.0f ? q : c;
        r[0] = SpriteCorner(top, e.x0, e.y, e.z1);
        r[1] = SpriteCorner(bottom, e.x0, e.y, e.z0);
        r[2] = SpriteCorner(bottom, e.x1, e.y, e.z0);
        r[3] = SpriteCorner(top, e.x1, e.y, e.z1);
    }
    out[0] = r[0];
    out[1] = r[1];
    out[2] = r[2];
    // For any other count the fourth element of out is not touched, so room for three is enough.
    if (cornerCount == 4) out[3] = r[3];
}

// Here trail is a direction, not a point. If it is zero, all corners fall on the pivot point and
// the sprite has no area.
void BuildMotionAlignedCorners(const std::uint32_t* featureWord, const Vec3&, const Vec3& pivot, const Vec3& trail,
                               const float* matrix, const Vec3& centre, float width, float height,
                               std::int32_t cornerCount, Vec3* out)
{
    Vec3 u = trail;
    if ((*featureWord & particlefeature::kWorldRotation) == 0) u = TransformParticleDirection(matrix, u);
    u = NormalisedOrZero(u);
    // Perpendicular to u within the x-z plane: u = (0, 0, 1) gives s = (-1, 0, 0), so the first
    // corner lies at +width/2 in x and +height/2 in z. A direction purely along y gives a zero s
    // and thus no width.
    const Vec3 s = NormalisedOrZero(Vec3{-u.z, 0.0f, u.x});
    const Vec3 p{centre.x + width * pivot.x, centre.y + pivot.y, centre.z + height * pivot.z};
    const Vec3 hs = s * (width / 2.0f), hu = u * (height / 2.0f);
    out[0] = p - hs + hu;
    out[1] = p - hs - hu;
    out[2] = p + hs - hu;
    if (cornerCount == 4) out[3] = p + hs + hu;
}

// Motion alignment is tested first, so it wins when both bits are set.
ParticleCornerBuilder SelectParticleCornerBuilder(std::uint32_t featureWord)
{
    if ((featureWord & particlefeature::kMotionAligned) != 0) return &BuildMotionAlignedCorners;
    if ((featureWord & particlefeature::kTrailLag) != 0) return &BuildStretchedQuadCorners;
    return &BuildAxisQuadCorners;
}

// v is both input and result: the offset goes in and the finished point comes out.
void TransformParticleOffset(const float* matrix, const Vec3& base, Vec3& v)
{
    v = base + TransformParticleDirection(matrix, v);
}

float* BuildIdentityParticleMatrix(const void*, const void*, const void*, float* out)
{
    // Indices divisible by 5, namely 0, 5, 10 and 15, form the diagonal.
    for (int i = 0; i < 16; ++i)
        out[i] = (i % 5) == 0 ? 1.0f : 0.0f;
    return out;
}

// The angles are radians, and y and z trade places: r.x turns about the x axis, r.y about z and
// r.z about y. An r.z of a quarter turn takes +x to +z, and zero angles give the identity.
float* BuildRotationParticleMatrix(const void* angles, const void*, const void*, float* out)
{
    const Vec3& r = *static_cast<const Vec3*>(angles);
    const float a = std::sin(-r.x), b = std::cos(-r.x), c = std::sin(-r.y), d = std::cos(-r.y), e = std::sin(-r.z),
                f = std::cos(-r.z);
    const float m[16] = {d * f,
                         c,
                         -e * d,
                         0.0f,
                         a * e - b * f * c,
                         b * d,
                         e * b * c + a * f,
                         0.0f,
                         b * e + f * a * c,
                         -d * a,
                         b * f - e * a * c,
                         0.0f,
                         0.0f,
                         0.0f,
                         0.0f,
                         1.0f};
    std::memcpy(out, m, sizeof m);
    return out;
}

float* BuildWorldRotationParticleMatrix(const void* angles, const void* emitterRotation, const void* view, float* out)
{
    // The particle's own turn, then the emitter's facing, then the view: row vectors, so the
    // product is taken in that order.
    Matrix4 turn, facing, camera;
    BuildRotationParticleMatrix(angles, nullptr, nullptr, &turn.m[0][0]);
    // Unlike the other builders, this one reads both extra pointers, so each must point to a full
    // 4x4 matrix.
    std::memcpy(facing.m, emitterRotation, sizeof facing.m);
    std::memcpy(camera.m, view, sizeof camera.m);
    const Matrix4 product = turn * facing * camera;
    std::memcpy(out, product.m, sizeof product.m);
    return out;
}

ParticleMatrixBuilder SelectParticleMatrixBuilder(std::uint32_t featureWord)
{
    // World rotation is tested first because its builder already includes the particle's own
    // rotation.
    if ((featureWord & particlefeature::kWorldRotation) != 0) return &BuildWorldRotationParticleMatrix;
    if ((featureWord & particlefeature::kRotation) != 0) return &BuildRotationParticleMatrix;
    return &BuildIdentityParticleMatrix;
}

// Corners come in zigzag order, with the second and third on opposite sides, as a two-triangle
// strip needs. Shapes 0 and 1 write four points, shape 2 writes two, and any other shape leaves
// out unchanged.
void BuildCoreParticleCorners(std::int32_t shape, Vec3* out, const Vec3& centre, const Vec3& e, const Vec3& d)
{
    const Vec3 minusE = e * -1.0f, minusD = d * -1.0f;
    switch (shape) {
    case 0:
        out[0] = centre + d;
        out[1] = centre + minusE;
        out[2] = centre + e;
        out[3] = centre + minusD;
        break;
    case 1: {
        // The factor gives the summed axes the reach of a single one: for e = (1, 0, 0) and d =
        // (0, 0, 1) the first corner is (-0.7071, 0, 0.7071) from the centre, about length 1.
        const float k = 0.7071f;
        out[0] = centre + (d + minusE) * k;
        out[1] = centre + (minusE + minusD) * k;
        out[2] = centre + (e + d) * k;
        out[3] = centre + (e + minusD) * k;
        break;
    }
    case 2:
        out[0] = centre + minusE;
        out[1] = centre + e;
        break;
    default: break;
    }
}
