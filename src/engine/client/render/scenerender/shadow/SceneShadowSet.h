// Cached stencil shadow volumes of static casters and the shadow set that keeps them.
//
// A static caster does not rebuild its volume every frame: for each pair of a static caster and
// a shadow-casting light (or the sun) the shadow set keeps a ShadowSceneObject whose volume is
// built once from the caster's meshes, with a directional volume clipped a little below the
// ground under the caster. The set owns a scene of its own; a refresh, a few times a minute or
// when a shadow setting changes, keeps the volumes whose caster and light stayed put, builds
// the missing ones and removes the rest. The world manager decides when to refresh through the
// scene render services. Main thread only, outside any scene frame.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/container/Buffer.h"
#include "core/math/Vec3.h"
#include "engine/client/render/scenerender/shadow/ShadowVolumeGeometry.h"
#include "engine/shared/position/Position.h"

class Scene;
class SceneObject;
class ShadowSceneObject;

// The ground under a point of a cell (the terrain query of the world services). Any answer
// serves as long as the answers are comparable across points; false where there is none.
class ShadowGroundQueryPort {
public:
    virtual ~ShadowGroundQueryPort() = default;
    virtual bool GroundBelow(const CellLocation& cell, const Vec3& offset, float& height) const = 0;
};
// Null (the default) leaves every cached volume unclipped.
void SetShadowGroundQuery(const ShadowGroundQueryPort* query);
const ShadowGroundQueryPort* GetShadowGroundQuery();

struct CachedShadowVolumeInputs {
    std::uint32_t casterId = 0;
    Position casterPosition;
    Vec3 casterScale{1.0f, 1.0f, 1.0f};
    // (-min x, -min y, min z, max x, max y, max z) of the caster's footprint.
    std::array<float, 6> footprint{};
    float perView = 0.0f;
    std::uint32_t lightId = 0; // 0: the sun
    Position lightPosition;
    float lightRange = 0.0f;
    bool pointLight = false;
    std::vector<const ShadowEdgeMeshView*> receivers;
};

// Builds a cached volume object with the scene flags given; null when there are no receivers,
// a point light has no range, or no volume results.
ShadowSceneObject* CreateCachedShadowVolume(std::uint32_t flags, const CachedShadowVolumeInputs& inputs);
// The plane a directional volume is clipped at, in the caster's local space; false when the
// caster is not outdoors or the ground answered nowhere.
bool CachedShadowClipPlane(const CachedShadowVolumeInputs& inputs, std::array<float, 4>& plane);

struct ShadowSetSettings {
    bool environmentStencilShadows = false;
    bool forceBakedStencilShadows = false;
    bool forceKeyLights = false;
    bool operator==(const ShadowSetSettings&) const = default;
};

class SceneShadowSet {
public:
    // Null when the scene cannot be made.
    static SceneShadowSet* Create();
    ~SceneShadowSet();
    SceneShadowSet(const SceneShadowSet&) = delete;
    SceneShadowSet& operator=(const SceneShadowSet&) = delete;

    // Re-evaluates the cached volumes when forced, after 5 s of game time, or when a shadow
    // setting changed; with withSun the sun lies along sunDirection (unit, toward the sun).
    void Refresh(const Position& camera, bool force, bool withSun, const Vec3& sunDirection);
    void RemoveAll();
    // Bakes the lights marked for it into the light maps of the landscape blocks that ask for
    // it and that the lights reach; the number of blocks baked.
    std::uint32_t BakeLandscapeLights(const Position& camera);

    Scene* GetScene() const { return m_scene; }
    const Buffer<ShadowSceneObject*>& Cached() const { return m_cached; }
    double LastRefresh() const { return m_lastRefresh; }
    // The refreshes that re-evaluated the volumes (past the time and settings test).
    std::uint32_t RefreshCount() const { return m_refreshes; }

private:
    SceneShadowSet() = default;
    void Unregister(ShadowSceneObject* shadow);
    // Outside any scene frame (no frame params): the scene's lists and per-frame object
    // update for the camera; the scene's origin cell.
    const CellLocation& BeginOutsideFrame(const Position& camera);
    ShadowSceneObject* FindCached(std::uint32_t lightId, std::uint32_t casterId) const;
    void KeepOrBuild(SceneObject& caster, const Buffer<const ShadowEdgeMeshView*>& meshes, const Vec3& scale,
                     float reach, std::uint32_t lightId, const Position& lightPosition, float range, bool point);

    Scene* m_scene = nullptr;
    double m_lastRefresh = -1000.0;
    std::uint32_t m_refreshes = 0;
    ShadowSetSettings m_settings;
    Buffer<ShadowSceneObject*> m_cached;
    std::vector<std::uint8_t> m_keep;
    Buffer<ShadowSceneObject*> m_new;
};

// Asks the scene render services whether the world manager wants its shadow set refreshed and
// runs the refresh, then the landscape light bake, when it does; called before the scene frame
// begins.
void RefreshScheduledShadowSet();
