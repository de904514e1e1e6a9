/*
 * Turns a tail point and a head point into a flat strip of quads facing the camera, and works out
 * how far a moving end has got along a beam. Build settles one segment size for the whole strip,
 * then lays tail, body and head in that order through a Laying, whose running texture coordinates
 * carry on from part to part. The vertex ranges it leaves in the parts are what callers draw from.
 */
#include "engine/client/render/beam/BeamBand.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kTolerance = 0.0002f;

struct Laying {
    BeamBand& band;
    Vec3 origin;
    Vec3 direction;
    Vec3 halfSide;
    std::uint32_t colour;
    float u0 = 0.0f, u1 = 0.0f;

    BeamVertex Corner(float along, float sideSign, float uFirst, float uSecond) const
    {
        const Vec3 p = origin + direction * along + halfSide * sideSign;
        BeamVertex v;
        v.x = p.x, v.y = p.z, v.z = p.y;
        v.colour = colour;
        v.u0 = uFirst;
        v.u1 = uSecond;
        v.v0 = v.v1 = sideSign > 0.0f ? 1.0f : 0.0f;
        return v;
    }
    // One quad from along to along + length, its two texture u advancing by their steps.
    void Segment(float along, float length, float firstStep, float secondStep)
    {
        const float nu0 = u0 + firstStep, nu1 = u1 + secondStep;
        const BeamVertex nearPlus = Corner(along, 1.0f, u0, u1), nearMinus = Corner(along, -1.0f, u0, u1);
        const BeamVertex farPlus = Corner(along + length, 1.0f, nu0, nu1);
        const BeamVertex farMinus = Corner(along + length, -1.0f, nu0, nu1);
        // Both triangles wind the same way, so culling treats the quad as one.
        band.vertices.insert(band.vertices.end(), {nearPlus, farMinus, nearMinus, nearPlus, farPlus, farMinus});
        band.segmentLengths.push_back(length);
        u0 = nu0;
        u1 = nu1;
    }
};

} // namespace

bool BeamBand::Build(const Vec3& tailPoint, const Vec3& headPoint, const Vec3& camera, const BeamBandSettings& s,
                     std::uint32_t colour)
{
    vertices.clear();
    segmentLengths.clear();
    tail = body = head = Part{};
    const Vec3 span = headPoint - tailPoint;
    const float length = span.Length();
    if (length < kMinimumLength) return false;
    const Vec3 direction = span * (1.0f / length);
    Vec3 view = tailPoint - camera;
    const float viewLength = view.Length();
    view = viewLength > 1e-6f ? view * (1.0f / viewLength) : Vec3{0.0f, 0.0f, 1.0f};
    Vec3 side = view.Cross(direction);
    const float sideLength = side.Length();
    // A beam seen exactly end on has no side; the zero vector collapses its quads instead of
    // dividing by zero.
    side = sideLength > 1e-6f ? side * (1.0f / sideLength) : Vec3{};
    float size = s.segmentSize > kTolerance ? std::min(s.segmentSize, length) : length;
    const std::int32_t tails = s.hasTail ? std::max(s.tailSegments, 0) : 0;
    const std::int32_t heads = s.hasHead ? std::max(s.headSegments, 0) : 0;
    const float ends = size * static_cast<float>(tails + heads);
    // Ends too long for the beam shrink the segments: 2 tail and 2 head segments of size 1 over a
    // length of 3 become 0.75 each and leave no body.
    if (ends > length) size *= length / ends;
    Laying lay{*this, tailPoint, direction, side * (0.5f * s.width), colour};
    float along = 0.0f;
    auto layEnd = [&](Part& part, std::int32_t count) {
        part.firstVertex = static_cast<std::uint32_t>(vertices.size());
        for (std::int32_t i = 0; i < count; ++i) {
            lay.Segment(along, size, s.textureUScale / static_cast<float>(count), 1.0f / static_cast<float>(count));
            along += size;
        }
        part.primitives = static_cast<std::uint32_t>(2 * count);
    };
    layEnd(tail, tails);
    body.firstVertex = static_cast<std::uint32_t>(vertices.size());
    const float bodyEnd = length - size * static_cast<float>(heads);
    std::uint32_t bodies = 0;
    while (bodyEnd - along >= kTolerance && bodies < kMaxBodySegments) {
        // The last piece may be short and takes a matching share of the texture: a body of 3.5 at
        // size 1 lays 1, 1, 1 and 0.5.
        const float piece = std::min(size, bodyEnd - along);
        const float covered = piece / size;
        lay.Segment(along, piece, covered * s.textureUScale, covered * s.bodyTextureRepeat);
        along += piece;
        ++bodies;
    }
    body.primitives = 2 * bodies;
    // Puts the head in its place even when the body stopped at the cap or left a gap below the
    // tolerance.
    along = bodyEnd;
    layEnd(head, heads);
    return true;
}

// Until the delay is over, start comes back as given. With start 0, delay 1, speed 10, t 1.5 and
// length 20 the result is 10 * 0.5 / 20 = 0.25.
float BeamEndFraction(float start, float delay, float speed, float t, float length)
{
    if (!(t > delay)) return start;
    const float l = length > kTolerance ? length : 0.01f;
    return std::clamp(start + speed * (t - delay) / l, 0.0f, 1.0f);
}
