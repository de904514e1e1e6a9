// ScenePick: the scene objects under a point or rectangle of the screen.
//
// The pick keeps a process-wide ray (set only from a rectangle), casts it as a render-space
// segment through the world scene's spatial database and returns the reached objects in a
// fixed order: objects hit precisely (mesh, or shape when the filter asks for it) first, by
// where they were hit, then the objects reached only by their bounds, nearest first; equal
// distances keep the order the cast reported them in, and every object comes once. Distances
// are fractions of the segment's length. Main thread only.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "engine/client/render/scene/SpatialDatabase.h"

class SceneObject;

struct PickCandidate {
    SceneObject* object = nullptr;
    float distance = 0.0f;
    float secondDistance = -1.0f;
};

struct PickRectangle {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0; // exclusive
    std::int32_t bottom = 0;
};

struct ScenePickState {
    bool active = false;
    bool rectangleMode = false;
    bool includeFlag = false;
    std::uint32_t excludedId = 0;
    std::uint32_t specialId = 0;
    Vec3 rayOrigin;
    Vec3 rayDirection;
    float rayLength = 0.0f;
    Buffer<PickCandidate> candidates;
    Buffer<PickCandidate> selection;
    Buffer<PickHit> hits;
};

class ScenePick {
public:
    static ScenePickState& State();
    // Back to the state before the first pick (tests).
    static void Reset();

    // The world scene's database the pick casts through (none: nothing is found).
    static void SetWorldDatabase(SpatialDatabase* database);
    static SpatialDatabase* GetWorldDatabase();
    // The gather filter (installed by the scene renderer); without one every object not
    // excluded counts by its bounds.
    static void SetFilter(const PickFilter* filter);

    static void Run(const PickRectangle& rectangle, bool rectangleMode, bool includeFlag, std::uint32_t excludedId,
                    std::uint32_t specialId, Buffer<SceneObject*>& objects);
    static void RunAtPoint(std::int32_t x, std::int32_t y, bool includeFlag, std::uint32_t excludedId,
                           std::uint32_t specialId, Buffer<SceneObject*>& objects);
    static void SetRayFromRectangle(const PickRectangle& rectangle);
    // The pick ray as a render-space segment (minus the render origin's offset); a ray without
    // a direction gives a segment of length 0.
    static Ray RayToRenderSpace();
    // First list by distance (equal ones keep arrival order); unless firstListOnly, the
    // selection by second distances where both are 0 or more, else by distances.
    static void AddCandidate(SceneObject* object, float distance, float secondDistance, bool firstListOnly);
    // Appends every candidate not yet selected to the selection; the pick is over.
    static void MergeResults();
};

// The identifier the scene and the pick know an object by.
std::uint32_t SceneObjectId(const SceneObject& object);
