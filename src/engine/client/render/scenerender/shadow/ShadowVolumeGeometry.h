// Shadow volume and silhouette outline geometry over a mesh level's shadow edge data
// (welded positions, triangles with their edges, edges with their two triangles).
//
// BuildShadowVolume pushes the triangles facing a light away from it and closes the silhouette
// edges with quads: a point light extrudes each corner to the light's reach, a directional
// light by twice the mesh height (at least 8); an optional clip plane keeps the back vertices
// from crossing it. Output vertices are (x, z, y) triples and 16-bit indices relative to the
// call's first vertex; a volume that would need 65,535 vertices or more yields nothing.
// BuildSilhouetteOutline emits two triangles along every edge between a triangle facing the
// viewer and one that does not (or none). Scratch is reused between calls; main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/client/render/mesh/MeshEdgeData.h"

struct ShadowEdgeMeshView {
    // Welded positions, three floats each, indexed by the triangles' vertex numbers.
    const float* positions = nullptr;
    std::size_t vertexCount = 0;
    const MeshEdgeTriangle* triangles = nullptr;
    std::size_t triangleCount = 0;
    const MeshEdge* edges = nullptr;
    std::size_t edgeCount = 0;
    // Extent of the mesh's bounding box along its third axis.
    float height = 0.0f;
};

struct ShadowVolumeRequest {
    std::array<float, 3> light{}; // position (point light) or toward-the-light vector
    float range = 0.0f;
    bool pointLight = false;
    float distance = 0.0f;        // of the object from the viewer
    float maximumDistance = 0.0f; // shadow draw distance
    const std::array<float, 4>* clipPlane = nullptr; // (a, b, c, d): a x + b y + c z + d
};

// Returns the number of vertices added; indexCount gets the number of indices added.
std::uint32_t BuildShadowVolume(const ShadowEdgeMeshView& mesh, const ShadowVolumeRequest& request,
                                std::uint32_t& indexCount, std::vector<float>& vertices,
                                std::vector<std::uint16_t>& indices);

// Front-cap offset away from the light for an object at a distance from the viewer.
float ShadowVolumeFrontOffset(float distance);

// outlineDirections: three floats per welded vertex; viewPoint and scale in object space.
// Returns true when at least one quad was built; positions holds 9 floats per triangle.
bool BuildSilhouetteOutline(const ShadowEdgeMeshView& mesh, const float* outlineDirections,
                            const std::array<float, 3>& viewPoint, const std::array<float, 3>& scale, float width,
                            std::vector<float>& positions, std::uint32_t& triangleCount);

// Fast inverse square root with one Newton step (0 at or below a squared length of 1e-12).
float ShadowInverseLength(float squaredLength);
