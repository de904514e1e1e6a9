// BeamBand: the camera-facing band of a beam, laid from its tail point to its head point as a
// tail of a few segments, a body of repeated segments and a head of a few segments, each part
// a triangle list of 32-byte vertices (position, packed colour, two texture pairs). Also the
// fraction of the beam an end has reached by a time. The beam effect draws the three parts with
// their own materials.
//
// A segment size of at most 0.0002 counts as the band's length (a size of 0 would never
// advance), and the body is cut at 10,000 segments, what a size of 0.1 gives over the longest
// beam drawn.
#pragma once

#include <cstdint>
#include <vector>

#include "core/math/Vec3.h"

struct BeamVertex {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    std::uint32_t colour = 0;
    float u0 = 0.0f, v0 = 0.0f;
    float u1 = 0.0f, v1 = 0.0f;
};
static_assert(sizeof(BeamVertex) == 32);

struct BeamBandSettings {
    float width = 0.25f;
    float segmentSize = 1.0f;
    std::int32_t headSegments = 1;
    std::int32_t tailSegments = 1;
    bool hasHead = true;
    bool hasTail = true;
    float textureUScale = 1.0f;
    float bodyTextureRepeat = 1.0f;
};

struct BeamBand {
    static constexpr std::uint32_t kMaxBodySegments = 10000;
    static constexpr float kMinimumLength = 0.1f;

    struct Part {
        std::uint32_t firstVertex = 0;
        std::uint32_t primitives = 0;
    };
    std::vector<BeamVertex> vertices;
    Part tail, body, head;
    // The lengths of the segments laid, tail first, for callers that place things along them.
    std::vector<float> segmentLengths;

    // Lays the band between the two points (world offsets; positions are written as x, z, y)
    // facing the camera; false with nothing laid when it is shorter than 0.1.
    bool Build(const Vec3& tailPoint, const Vec3& headPoint, const Vec3& camera, const BeamBandSettings& settings,
               std::uint32_t colour);
    std::uint32_t Primitives() const { return tail.primitives + body.primitives + head.primitives; }
};

// The fraction of a beam of length L that an end starting at start has covered t seconds after
// the beam's start, moving at speed from delay on; clamped to [0, 1].
float BeamEndFraction(float start, float delay, float speed, float t, float length);
