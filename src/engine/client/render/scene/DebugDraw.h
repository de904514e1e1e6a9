// Immediate-mode debug drawing in a flat colour (lines, triangles, fans, boxes, cylinders,
// spheres), screen-space quads, the three shared debug materials and the queued debug
// geometry.
//
// Every primitive selects one of the three debug materials (untextured, textured,
// alpha-textured) from a DebugDrawState and hands its vertices to the debug draw sink; the
// built-in sink draws them from memory through the current render device. The materials are
// reached through DebugMaterialPort (realised by the materials); without one the state is
// still chosen and the vertices still drawn. Positions are in render space. Cylinders and
// spheres give the device back the world, view and projection they found. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/math/Vec3.h"
#include "engine/client/render/core/MaterialPorts.h"

class TexturePort;

struct DebugDrawState {
    TexturePort* texture = nullptr;
    bool alphaTexture = false;
    bool wrap = true;
    std::uint32_t mipFilter = 0;
    std::uint32_t filter = 2;
    bool depthTest = true;
    bool depthWrite = false;
    bool twoSided = false;
    std::uint32_t sourceBlend = 5;
    std::uint32_t destinationBlend = 6;
    std::uint32_t blendOperation = 1;
};

enum class DebugMaterialKind : std::uint32_t { Untextured = 0, Textured = 1, AlphaTextured = 2 };

// The three shared debug materials as the debug drawing configures them.
class DebugMaterialPort {
public:
    virtual ~DebugMaterialPort() = default;
    // Writes the state into the material's first pass (or its numbered parameters).
    virtual void Configure(DebugMaterialKind kind, const DebugDrawState& state) = 0;
    // Binds the material's pass for a draw; false when it cannot begin.
    virtual bool BeginPass(DebugMaterialKind kind) = 0;
    virtual void ResetTexture(DebugMaterialKind kind) = 0;
    // The flush's overrides of the first pass: cull mode (1 none, 2 clockwise, 3 counter-
    // clockwise) and source blend.
    virtual void SetPassOverrides(DebugMaterialKind kind, std::uint32_t cullMode, std::uint32_t sourceBlend)
    {
        (void)kind, (void)cullMode, (void)sourceBlend;
    }
};
void SetDebugMaterialPort(DebugMaterialPort* port);
// The installed materials (null: the debug drawing draws nothing).
DebugMaterialPort* GetDebugMaterialPort();

// A vertex of the debug primitives: render-space position, colour and one UV set.
struct DebugVertex {
    float x, y, z;
    std::uint32_t colour;
    float u, v;
};

// Where the primitives go (tests install a recording sink).
class DebugDrawSink {
public:
    virtual ~DebugDrawSink() = default;
    // Primitive types: 2 line list, 4 triangle list, 5 triangle strip.
    virtual bool Draw(DebugMaterialKind material, std::uint32_t primitiveType, std::uint32_t primitiveCount,
                      const DebugVertex* vertices, std::uint32_t vertexCount) = 0;
};
// Null restores the built-in sink, which draws through the current device.
void SetDebugDrawSink(DebugDrawSink* sink);
DebugDrawSink& GetDebugDrawSink();
DebugDrawSink& GetBuiltInDebugDrawSink();

DebugMaterialKind SelectDebugMaterial(const DebugDrawState& state);
bool DrawDebugPrimitives(std::uint32_t primitiveType, std::uint32_t primitiveCount, const DebugVertex* vertices,
                         std::uint32_t vertexCount, bool depthTest, bool depthWrite, bool twoSided);

using DebugColour = std::array<float, 4>;

// One batch of a mesh list: where its indices and vertices begin, how many there are, the
// world matrix (engine form) and the colour it is drawn with.
struct DebugMeshBatch {
    RenderMatrix world{};
    std::uint32_t firstIndex = 0;
    std::uint32_t firstVertex = 0;
    std::uint32_t vertexCount = 0;
    std::uint32_t indexCount = 0;
    std::array<float, 4> colour{1.0f, 1.0f, 1.0f, 1.0f};
};

namespace DebugDraw {
void Line(const Vec3& start, const Vec3& end, const DebugColour& colour, bool depthTest, bool depthWrite);
void Triangle(const Vec3& p0, const Vec3& p1, const Vec3& p2, const float* uv0, const float* uv1, const float* uv2,
              TexturePort* texture, const DebugColour& colour, bool depthTest, bool depthWrite, bool twoSided,
              std::uint32_t sourceBlend, std::uint32_t destinationBlend, bool alphaTexture);
// False (nothing drawn) below three points.
bool TriangleFan(const Vec3* points, std::uint32_t count, const DebugColour& colour, bool depthTest, bool depthWrite,
                 bool twoSided, std::uint32_t sourceBlend, std::uint32_t destinationBlend);
bool TexturedTriangleFan(const Vec3* points, std::uint32_t count, const float (*uvs)[2], TexturePort* texture,
                         const DebugColour& colour, bool depthTest, bool depthWrite, bool twoSided,
                         std::uint32_t sourceBlend, std::uint32_t destinationBlend);
void Cylinder(const Vec3& base, float radius, float height, const DebugColour& colour, bool depthTest,
              bool depthWrite, bool twoSided);
void Sphere(const Vec3& centre, float radius, const DebugColour& colour, bool depthTest, bool depthWrite,
            bool twoSided, bool relative);
// Two inward segments per edge, each fraction × the edge's length (0.5 draws the whole box).
void BoxCorners(const Vec3& min, const Vec3& max, float fraction, const DebugColour& colour, bool depthTest,
                bool depthWrite);
void SolidBox(const Vec3& min, const Vec3& max, const DebugColour& colour, bool depthTest, bool depthWrite,
              bool twoSided);
// A shaft and four head lines; nothing for a vector shorter than 0.0002.
// Indexed triangles of a batch (16-bit indices relative to its first vertex; positions are
// three floats a vertex) placed by its world matrix, in its colour: depth tested, no depth
// write, culled, added to what is drawn (source alpha, one). False when the batch's ranges
// leave the lists or nothing was drawn.
bool Mesh(const DebugMeshBatch& mesh, const std::vector<std::uint16_t>& indices, const std::vector<float>& positions);
void Arrow(const Vec3& start, const Vec3& vector, const DebugColour& colour, bool depthTest, bool depthWrite);
// The plane (normal, distance) as a 2 x 2 square around point + normal x distance with its
// normal drawn as an arrow.
void Plane(const std::array<float, 4>& plane, const Vec3& point, const DebugColour& colour, bool depthTest,
           bool depthWrite);
} // namespace DebugDraw

// The 128 triangles of the unit sphere (384 points, outward winding).
const std::vector<Vec3>& UnitSphereTriangles();
bool BuildUnitSphere(std::vector<Vec3>& triangles);
// A ten-sided unit prism (radius 1, height 1 centred on the origin) as a triangle list: 20 side
// triangles and a fan of 8 for each cap.
const std::vector<Vec3>& UnitCylinderTriangles();

// ---- screen quads ----

struct ScreenQuad {
    TexturePort* texture = nullptr;
    std::uint32_t textureWidth = 0;
    std::uint32_t textureHeight = 0;
    std::array<float, 4> colour{1.0f, 1.0f, 1.0f, 1.0f};
    std::uint32_t sourceBlend = 5;
    std::uint32_t destinationBlend = 6;
    std::uint32_t blendOperation = 1;
    bool alphaTexture = false;
    bool flip = false;
    bool saveRestoreTransforms = true;
    bool fullViewport = false;
    bool mapToScreenshotTile = true;
    std::uint32_t filter = 2;
    bool wrap = false;
    std::uint32_t mipFilter = 0;
    bool halfTexelOffset = true;
    float uvOffset[2] = {0.0f, 0.0f};
    float uvScale[2] = {1.0f, 1.0f};
    float depth = -1.0f; // negative: drawn at depth 0
    bool depthTest = false;
    bool depthWrite = false;
    float positionScale[2] = {1.0f, 1.0f};
    double time = 0.0;
};

// A quad's corner: position then the two UV sets.
struct ScreenQuadVertex {
    float x, y, z;
    float u0, v0, u1, v1;
};
// The dynamic quad's four vertices (-1,-1), (1,-1), (-1,1), (1,1) for the quad.
void ComputeScreenQuadVertices(const ScreenQuad& quad, bool upsideDown, bool halfTexel,
                               std::array<ScreenQuadVertex, 4>& out);
DebugDrawState ScreenQuadState(const ScreenQuad& quad);
// Fill mode solid for the draw (given back from the device's wireframe option); with the
// full-viewport switch the viewport covers the whole target for the draw.
void DrawScreenQuad(const ScreenQuad& quad);
// The static unit quad scaled by the quad's position scale through the world matrix.
void DrawScreenQuadScaled(const ScreenQuad& quad);
// The quad drawn with every pass of a material (the post-processing materials): the stage
// textures are taken in stage order from `stageTextures` (a null entry keeps the material's
// own) with the quad's filter and addressing; the quad's blend factors and depth switches
// replace the passes' own, and its colour is the vertex colour. The transforms, viewport and
// fill mode are handled as for DrawScreenQuad. False without a device, when the material has
// no pass, or when a pass cannot begin.
bool DrawMaterialQuad(BoundMaterial& material, const ScreenQuad& quad,
                      const std::vector<TexturePort*>& stageTextures);

// ---- the debug geometry queue ----

struct DebugGeometryRecord {
    RenderMatrix world{};
    std::uint32_t firstIndex = 0;
    std::uint32_t firstVertex = 0;
    std::uint32_t vertexCount = 0;
    std::uint32_t indexCount = 0;
    std::array<float, 4> colour{};
    std::uint32_t statePreset = 0;
};
struct DebugGeometryQueue {
    std::vector<DebugGeometryRecord> records;
    std::vector<DebugVertex> vertices;
    std::vector<std::uint16_t> indices;
    std::uint32_t frameCounter = 0;
    // The scene render may draw the records without the stencil marking.
    bool suppressStencil = false;
};
DebugGeometryQueue& GetDebugGeometryQueue();
// Unless a scene draw is open: next frame, open the device scene, empty the queue.
void BeginSceneDraw();
// Marks the queued records (last first, colour alpha 0.05) in the stencil buffer with colour
// writes off: front faces increment and back faces decrement, in one two-sided pass or two
// culled passes; then gives the device's stencil and colour writes back and empties the
// queue. False with nothing queued, changing nothing.
bool FlushDebugGeometry();
