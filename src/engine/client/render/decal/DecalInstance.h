// DecalInstance: one decal, its parameters and the triangles it was clipped to. Timed
// decals fade in, hold and fade out over their lifetime; persistent ones live until
// removed and are drawn only in frames in which their lighting was refreshed. The build
// gathers candidate triangles inside the box (scene objects, then landscape, lifted onto
// water when asked), drops those facing away, clips the rest to the box and maps the decal
// image across it. Building shares scratch buffers: main thread only, not reentrant.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "engine/client/render/decal/DecalTypes.h"

// One clip plane: a point p is inside when n . p + d >= 0.
struct DecalPlane {
    Vec3 n;
    float d = 0.0f;
};

// One step of polygon clipping; the second vectors are interpolated with the positions.
// At most 9 vertices are written.
std::uint32_t ClipPolygon(const DecalPlane& plane, std::uint32_t count, const Vec3* positionsIn, const Vec3* secondIn,
                          Vec3* positionsOut, Vec3* secondOut);

class DecalInstance {
public:
    static constexpr std::uint32_t kCandidateWarningTriangles = 2500;
    static constexpr std::uint32_t kOutputWarningTriangles = 800;

    bool Init(const Position& position, const DecalParams& params, DecalScenePort* scene, double time,
              std::uint32_t& id);
    void Update(double now);
    void Light(std::int32_t frame, const float (&ambient)[3], const float (&tint)[4], float factor, float depth,
               const Buffer<DecalLight>* lights, double time);
    // Whether the instance draws this frame (alive, stamped when persistent, with triangles).
    bool IsDrawable(std::int32_t frame) const;
    void EmitVertices(DecalDrawVertex* vertices, std::uint32_t& index, std::int32_t frame,
                      const CellLocation& renderOrigin);
    void Reset();

    void Build(DecalScenePort* scene, double now);
    void ClipTriangles(const Vec3& centre, const Vec3& facing, const Vec3& xAxis, std::uint32_t objectRecords,
                       const Buffer<DecalCandidateVertex>& candidates);
    void GatherLandscape(DecalScenePort& scene, Buffer<DecalCandidateVertex>& candidates);

    // The RGBA colour EmitVertices gives before height opacity.
    void BlendedColour(float (&out)[4]) const;

    std::uint32_t id = 0;
    DecalParams params;
    std::int32_t stamp = -1;
    double creationTime = 0.0;
    Position position;
    bool alive = false;
    bool built = false;
    double buildTime = 0.0;
    Buffer<DecalTriangle> triangles;
    float fadeOpacity = 1.0f;
    DecalScenePort* scene = nullptr;
    Vec3 boundsCentre;
    Vec3 lightingNormal;
    float lightColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float lightFactor = 1.0f;

    // The next id handed out; tests may reset it.
    static std::uint32_t nextId;
};

// Packs RGBA floats in [0, 1] into the device's ARGB word.
std::uint32_t PackDecalColour(const float (&rgba)[4]);
