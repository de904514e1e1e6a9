/*
 * Keeps a private scene with prebuilt stencil shadow volumes for its casters, one per pair of
 * caster and light, and bakes lights into landscape light maps. RefreshScheduledShadowSet asks the
 * render services for a set that is due, then runs Refresh and BakeLandscapeLights on it. Refresh
 * marks the cached volumes that still fit, builds the others through CreateCachedShadowVolume,
 * drops the unmarked ones and only then registers the new ones. The cache, the keep marks and the
 * light objects' shadow lists must stay in step, so volumes leave through Unregister.
 */
#include "engine/client/render/scenerender/shadow/SceneShadowSet.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/SceneLight.h"
#include "engine/client/render/scene/ScenePick.h"
#include "engine/client/render/scene/SceneCamera.h"
#include "engine/client/render/scene/objects/LandscapeSceneObject.h"
#include "engine/client/render/scene/objects/LightSceneObject.h"
#include "engine/client/render/scene/objects/SceneObjectKinds.h"
#include "engine/client/render/scene/objects/ShadowSceneObject.h"
#include "engine/client/render/scenerender/SceneRender.h"

namespace sceneshadowset_detail {

// Borrowed, not owned: whoever sets it must keep it alive until it is replaced. While it is null,
// sun volumes are built without a clip plane.
const ShadowGroundQueryPort* g_groundQuery = nullptr;

// Serves both as the smallest light range that counts and as the tolerance when two scales are
// compared.
constexpr float kNoRange = 0.0002f;
constexpr double kRefreshInterval = 5.0;

Vec3 DivideByScale(const Vec3& v, const Vec3& scale)
{
    return {v.x / scale.x, v.y / scale.y, v.z / scale.z};
}

bool ScaleWithin(const Vec3& a, const Vec3& b)
{
    return std::fabs(a.x - b.x) <= kNoRange && std::fabs(a.y - b.y) <= kNoRange && std::fabs(a.z - b.z) <= kNoRange;
}

// Exactly the same cell and frame: a cached volume is only valid for the placement it was built at.
bool SamePlacement(const Position& a, const Position& b)
{
    return a.SameFields(b) && a.region == b.region && a.frame.origin == b.frame.origin &&
           a.frame.rotation.w == b.frame.rotation.w && a.frame.rotation.x == b.frame.rotation.x &&
           a.frame.rotation.y == b.frame.rotation.y && a.frame.rotation.z == b.frame.rotation.z;
}

// Zero for a point inside the box. For a box of 0..10 on each axis and the point (13, 5, -4) the
// sum is 9 + 0 + 16 = 25.
float SquaredDistanceToBox(const Vec3& p, const BoundingBox& box)
{
    const float dx = std::max({box.min.x - p.x, 0.0f, p.x - box.max.x});
    const float dy = std::max({box.min.y - p.y, 0.0f, p.y - box.max.y});
    const float dz = std::max({box.min.z - p.z, 0.0f, p.z - box.max.z});
    return dx * dx + dy * dy + dz * dz;
}

// A position in the render space of the scene's origin cell, as the objects' world boxes are.
Vec3 RenderSpacePoint(const CellLocation& origin, const Position& at)
{
    return origin.BlockDisplacement(at) + at.frame.origin;
}

// A light picked by one Refresh pass. The pointers are borrowed from the scene; the position is
// read once, up front.
struct KeyLight {
    SceneObject* object;
    SceneLightDescription* description;
    Position position;
};

} // namespace sceneshadowset_detail

using namespace sceneshadowset_detail;

void SetShadowGroundQuery(const ShadowGroundQueryPort* query)
{
    g_groundQuery = query;
}

const ShadowGroundQueryPort* GetShadowGroundQuery()
{
    return g_groundQuery;
}

// Finds a plane below the ground around the caster at which a sun volume can be cut off. False
// means that no plane is available, and the volume is then built without one.
bool CachedShadowClipPlane(const CachedShadowVolumeInputs& in, std::array<float, 4>& plane)
{
    const Position& caster = in.casterPosition;
    if (g_groundQuery == nullptr || !caster.IsLocationValid() || !caster.IsOutside()) return false;
    Vec3 direction = -caster.VectorTo(in.lightPosition); // from the light toward the caster
    const float length = direction.Length();
    direction = length > 1e-6f ? direction / length : Vec3{};

    const std::array<float, 6>& box = in.footprint;
    const Vec3& origin = caster.frame.origin;
    // The first three footprint values are subtracted and added by sign: x and y minima arrive
    // negated, the z minimum does not. These four probes are the corners at the height of the
    // caster's origin.
    Vec3 probes[9] = {origin + Vec3{-box[0], -box[1], 0.0f}, origin + Vec3{-box[0], box[4], 0.0f},
                      origin + Vec3{box[3], -box[1], 0.0f}, origin + Vec3{box[3], box[4], 0.0f}};
    const float reach = box[5] - box[2] + 4.0f;
    // Five more probes run from the origin down the light's path. A box 6 high gives a reach of 10
    // and probes at 8, 6, 4, 2 and 0 units, stored in slots 4 to 8.
    for (int i = 4, k = 4; i >= 0; --i, ++k) probes[k] = origin + direction * (reach * static_cast<float>(i) / 5.0f);

    bool answered = false;
    float lowest = std::numeric_limits<float>::max();
    for (int k = 8; k >= 0; --k) {
        float height = 0.0f;
        // A probe without an answer is skipped, so a single hit is enough for a plane.
        if (!g_groundQuery->GroundBelow(caster, probes[k], height)) continue;
        answered = true;
        lowest = std::min(lowest, height);
    }
    if (!answered) return false;

    // Across the light's direction, facing the light, through the point 2 units under the
    // lowest ground; brought into the caster's unscaled local space.
    const Vec3 through = DivideByScale(caster.frame.GlobalToLocalVector({0.0f, 0.0f, lowest - 2.0f - origin.z}),
                                       in.casterScale);
    Vec3 normal = caster.frame.GlobalToLocalVector(-direction);
    // Points are divided by the scale on their way to local space, so a normal has to be
    // multiplied by it to stay perpendicular to the plane; the length is restored below.
    normal = {normal.x * in.casterScale.x, normal.y * in.casterScale.y, normal.z * in.casterScale.z};
    const float n = normal.Length();
    if (!(n > 1e-6f)) return false;
    normal = normal / n;
    // The last term puts the chosen point exactly on the plane.
    plane = {normal.x, normal.y, normal.z, -(normal.x * through.x + normal.y * through.y + normal.z * through.z)};
    return true;
}

// Joins the volumes of all the caster's meshes into one object, or returns null when there is
// nothing to draw. The result is not yet in a scene or in a light's lists; Refresh does that
// later.
ShadowSceneObject* CreateCachedShadowVolume(std::uint32_t flags, const CachedShadowVolumeInputs& in)
{
    if (in.receivers.empty()) return nullptr;
    const float meanScale = (in.casterScale.x + in.casterScale.y + in.casterScale.z) * 0.333f;
    // Written as a negated comparison so that a NaN range is refused too. The sun passes range 0
    // and skips this test.
    if (in.pointLight && !(in.lightRange > kNoRange)) return nullptr;
    if (!(meanScale > 0.0f)) return nullptr;

    const Position& caster = in.casterPosition;
    const Vec3 local =
        DivideByScale(caster.frame.GlobalToLocalVector(caster.VectorTo(in.lightPosition)), in.casterScale);
    ShadowVolumeRequest request;
    request.light = {local.x, local.y, local.z};
    request.pointLight = in.pointLight;
    // The meshes are unscaled, so the range is brought to their size: range 10 at a uniform scale
    // of 2 becomes about 5. An uneven scale is only approximated by its mean.
    request.range = in.pointLight ? in.lightRange / meanScale : in.lightRange;
    request.distance = 0.0f;
    request.maximumDistance = std::numeric_limits<float>::max();
    std::array<float, 4> plane{};
    // The request keeps a pointer to the local plane, which must therefore outlive the build loop
    // below.
    if (!in.pointLight && CachedShadowClipPlane(in, plane)) request.clipPlane = &plane;

    std::vector<float> vertices;
    std::vector<std::uint16_t> indices;
    for (std::size_t r = in.receivers.size(); r-- > 0;) {
        if (in.receivers[r] == nullptr) continue;
        // Three floats make a vertex. Both bases are noted before the call so that a refused mesh
        // can be cut off again without touching the earlier ones.
        const std::size_t vertexBase = vertices.size() / 3;
        const std::size_t indexBase = indices.size();
        std::uint32_t indexCount = 0;
        const std::uint32_t added = BuildShadowVolume(*in.receivers[r], request, indexCount, vertices, indices);
        // The volume keeps 16-bit indices: a receiver that would overflow them is left out.
        if (added == 0 || vertexBase + added > 0xFFFF) {
            vertices.resize(vertexBase * 3);
            indices.resize(indexBase);
            continue;
        }
        // Each mesh numbers its vertices from 0. After a first mesh of 24 vertices, index 0 of the
        // second becomes 24.
        for (std::size_t i = indexBase; i < indices.size(); ++i)
            indices[i] = static_cast<std::uint16_t>(indices[i] + vertexBase);
    }
    if (indices.empty()) return nullptr;

    auto* shadow = new ShadowSceneObject();
    shadow->SetFlags(flags);
    shadow->key = in.casterId;
    shadow->casterId = in.casterId;
    shadow->lightId = in.lightId;
    shadow->position = caster;
    shadow->casterScale = in.casterScale;
    shadow->perView = in.perView;
    shadow->fadeDistance = in.perView;
    shadow->lightPosition = in.lightPosition;
    shadow->lightRange = in.lightRange;
    shadow->pointLight = in.pointLight;
    shadow->localLight = local;
    Matrix4 scale;
    scale.m[0][0] = in.casterScale.x;
    scale.m[1][1] = in.casterScale.y;
    scale.m[2][2] = in.casterScale.z;
    // Scale comes first, then the frame, undoing in reverse the steps that brought the light into
    // local space.
    shadow->localFrame = scale * caster.frame.ToMatrix();
    shadow->volumeVertices = std::move(vertices);
    shadow->volumeIndices = std::move(indices);
    SceneObject* finished = FinishSceneObjectFactory(shadow);
    if (finished == nullptr) return nullptr;
    finished->MarkMoved();
    return static_cast<ShadowSceneObject*>(finished);
}

// Returns null when the scene cannot be made. The set holds the scene's reference, while the
// scene's owner is only a pointer back.
SceneShadowSet* SceneShadowSet::Create()
{
    Scene* scene = nullptr;
    if (FAILED(Scene::Create(scene)) || scene == nullptr) return nullptr;
    auto* set = new SceneShadowSet();
    set->m_scene = scene;
    scene->owner = set;
    return set;
}

SceneShadowSet::~SceneShadowSet()
{
    // The volumes must go while the scene is still there, since Unregister works on it. The back
    // pointer is cleared before the release so that a scene held elsewhere does not point to a
    // dead set.
    RemoveAll();
    if (m_scene != nullptr) {
        m_scene->owner = nullptr;
        m_scene->Release();
    }
}

// Undoes the registration done at the end of Refresh. The light is looked up by id because it may
// have left the scene already; sun volumes have no light object. The slot in m_cached is left to
// the caller.
void SceneShadowSet::Unregister(ShadowSceneObject* shadow)
{
    if (shadow->pointLight)
        if (auto* light = dynamic_cast<LightSceneObject*>(m_scene->FindObject(shadow->lightId))) {
            light->shadowObjects.RemoveValue(shadow);
            light->shadowedCasters.RemoveValue(shadow->casterId);
        }
    m_scene->RemoveObject(shadow);
}

void SceneShadowSet::RemoveAll()
{
    for (std::uint32_t i = m_cached.Count(); i-- > 0;)
        if (m_cached[i] != nullptr) Unregister(m_cached[i]);
    m_cached.Clear();
}

// Prepares the scene for work outside a normal frame, with the camera's cell as origin. The
// returned reference is the scene's own origin cell, so a later call changes what it refers to.
const CellLocation& SceneShadowSet::BeginOutsideFrame(const Position& camera)
{
    SetCurrentSceneRenderParams(nullptr);
    m_scene->RefreshLists();
    m_scene->SetOriginCell(camera);
    m_scene->BeginFrameAll();
    return m_scene->originCell;
}

ShadowSceneObject* SceneShadowSet::FindCached(std::uint32_t lightId, std::uint32_t casterId) const
{
    for (std::uint32_t i = m_cached.Count(); i-- > 0;) {
        ShadowSceneObject* cached = m_cached[i];
        if (cached != nullptr && cached->lightId == lightId && cached->casterId == casterId) return cached;
    }
    return nullptr;
}

// Marks a cached volume as still valid or builds a new one. New volumes wait in m_new, because
// growing m_cached here would break its index match with m_keep. A stale volume simply stays
// unmarked and is dropped by the sweep in Refresh.
void SceneShadowSet::KeepOrBuild(SceneObject& caster, const Buffer<const ShadowEdgeMeshView*>& meshes,
                                 const Vec3& scale, float reach, std::uint32_t lightId, const Position& lightPosition,
                                 float range, bool point)
{
    Position casterPosition;
    caster.GetPosition(casterPosition);
    const std::uint32_t casterId = SceneObjectId(caster);
    if (ShadowSceneObject* cached = FindCached(lightId, casterId)) {
        // The placement must match exactly, but the scale only within a tolerance. A turned sun
        // shows up as a different light position.
        if (SamePlacement(cached->position, casterPosition) && ScaleWithin(cached->casterScale, scale) &&
            SamePlacement(cached->lightPosition, lightPosition)) {
            m_keep[static_cast<std::size_t>(m_cached.IndexOf(cached))] = 1;
            return;
        }
    }
    CachedShadowVolumeInputs in;
    in.casterId = casterId;
    in.casterPosition = casterPosition;
    in.casterScale = scale;
    const BoundingBox& box = caster.GetLocalBounds();
    in.footprint = {-box.min.x, -box.min.y, box.min.z, box.max.x, box.max.y, box.max.z};
    in.perView = reach;
    in.lightId = lightId;
    in.lightPosition = lightPosition;
    in.lightRange = range;
    in.pointLight = point;
    in.receivers.assign(meshes.begin(), meshes.end());
    // Flags 3 include 0x2, which the caster loop in Refresh passes over, so the volumes do not
    // become casters themselves. A null result is not remembered and is tried again at the next
    // refresh.
    if (ShadowSceneObject* made = CreateCachedShadowVolume(3, in)) m_new.Add(made);
}

// Works in phases: collect lights, mark or build per caster, sweep, close gaps, register. The
// order matters, since m_keep is only valid while m_cached keeps its indices.
void SceneShadowSet::Refresh(const Position& camera, bool force, bool withSun, const Vec3& sunDirection)
{
    const SceneRenderOptionValues& options = SceneRenderOptions();
    const ShadowSetSettings settings{RenderOptions().EnvironmentStencilShadows, options.ForceBakedStencilShadows,
                                     options.ForceKeyLights};
    const double now = GetSceneFadeSettings().gameTime;
    // Runs when forced, when more than 5 units of game time have passed or when a setting changed.
    // Both values are stored before the hardware test, so a refused refresh waits for its next
    // turn as well.
    if (!force && !(now - m_lastRefresh > kRefreshInterval) && settings == m_settings) return;
    m_settings = settings;
    m_lastRefresh = now;
    ++m_refreshes;
    if (GetSceneRenderDevice().HardwareClass() <= 1 || !settings.environmentStencilShadows) return;

    // One mark per cached volume, all starting as not kept.
    m_keep.assign(m_cached.Count(), 0);
    m_new.Clear();
    Scene& scene = *m_scene;
    const CellLocation& origin = BeginOutsideFrame(camera);
    // World boxes must be relative to the new origin before any light is measured against them.
    for (SceneObject* object : scene.allObjects) object->UpdateTransform(origin);

    std::vector<KeyLight> keyLights;
    for (std::uint32_t i = scene.allObjects.Count(); i-- > 0;) {
        SceneObject* object = scene.allObjects[i];
        if (object->kind != SceneObject::KindLight || object->hidden || (object->flags & 0x1u) == 0) continue;
        SceneLightDescription* d = object->GetLightDescription();
        if (d == nullptr || !(d->isKeyLight || d->castsShadows || settings.forceKeyLights)) continue;
        KeyLight light{object, d, {}};
        object->GetPosition(light.position);
        keyLights.push_back(light);
    }

    // Without lights and sun nothing gets marked, and the sweep below then empties the cache.
    if (!keyLights.empty() || withSun) {
        Buffer<const ShadowEdgeMeshView*> meshes;
        std::vector<const KeyLight*> lights;
        for (std::uint32_t i = scene.allObjects.Count(); i-- > 0;) {
            SceneObject& caster = *scene.allObjects[i];
            if (caster.hidden || (caster.flags & (0x2u | 0x10u | 0x800u)) != 0 || (caster.flags & 0x1u) == 0) continue;
            Position at;
            caster.GetPosition(at);
            if (at.IsLocationValid() && at.IsOutside() && caster.OwnerFlag(4)) continue;
            if (caster.OwnerFlag(1)) continue;
            if (!caster.OwnerFlag(5) && !settings.forceBakedStencilShadows) continue;

            lights.clear();
            for (const KeyLight& light : keyLights) {
                // The force option lets in lights that are not marked for baked shadows.
                const bool baked = light.description->isKeyLight && light.description->castsBakedShadows;
                if (!baked && !settings.forceBakedStencilShadows) continue;
                const float range = light.description->range;
                // Compares squares to save a root. The test is strict: a light of range 10 whose
                // nearest box point is 10 away does not reach.
                if (range * range > SquaredDistanceToBox(RenderSpacePoint(origin, light.position), caster.worldBounds))
                    lights.push_back(&light);
            }
            if (lights.empty() && !withSun) continue;

            meshes.Clear();
            Vec3 scale;
            float reach = 0.0f;
            if (!caster.GetShadowCasterMeshes(meshes, scale, reach)) continue;
            if (withSun) {
                // The sun is treated as a light 10000 units away along sunDirection, measured from
                // each caster, with light id 0.
                Position sun = at;
                sun.frame.origin = at.frame.origin + sunDirection * 10000.0f;
                KeepOrBuild(caster, meshes, scale, reach, 0, sun, 0.0f, false);
            }
            for (std::size_t l = lights.size(); l-- > 0;)
                KeepOrBuild(caster, meshes, scale, reach, SceneObjectId(*lights[l]->object), lights[l]->position,
                            lights[l]->description->range, true);
        }
    }

    for (std::uint32_t i = m_cached.Count(); i-- > 0;) {
        if (m_keep[i] != 0 || m_cached[i] == nullptr) continue;
        Unregister(m_cached[i]);
        // Only emptied here, since removing the slot now would shift the marks of those not yet
        // visited.
        m_cached[i] = nullptr;
    }
    for (std::uint32_t i = 0; i < m_cached.Count();) {
        if (m_cached[i] != nullptr) {
            ++i;
            continue;
        }
        // The last entry fills the gap and i stays put, because that entry may be empty too: A,
        // null, B, null shrinks to A, null, B and then to A, B.
        m_cached[i] = m_cached[m_cached.Count() - 1];
        m_cached.SetCount(m_cached.Count() - 1);
    }
    for (ShadowSceneObject* made : m_new) {
        m_cached.Add(made);
        // Added only now, so that the loops over allObjects above never see the list change.
        scene.AddObject(made, false);
        if (!made->pointLight) continue;
        if (auto* light = dynamic_cast<LightSceneObject*>(scene.FindObject(made->lightId))) {
            light->shadowObjects.Add(made);
            light->shadowedCasters.Add(made->casterId);
        }
    }
    m_new.Clear();
}

// Bakes the lights into the landscape blocks that ask for it and returns how many light maps were
// baked; 0 when the device does not support it.
std::uint32_t SceneShadowSet::BakeLandscapeLights(const Position& camera)
{
    if (!GetSceneRenderDevice().BakesLandscapeLighting() || GetSceneRenderDevice().HardwareClass() < 3) return 0;
    Scene& scene = *m_scene;
    const CellLocation& origin = BeginOutsideFrame(camera);

    SceneCamera view;
    view.cellLocation = camera;
    view.worldPosition = camera;
    const double now = GetSceneFadeSettings().gameTime;
    struct BakedLight {
        SceneLightDescription* description;
        Vec3 at;
    };
    std::vector<BakedLight> baked;
    for (std::uint32_t i = scene.allObjects.Count(); i-- > 0;) {
        SceneObject* object = scene.allObjects[i];
        if (object->kind != SceneObject::KindLight) continue;
        SceneLightDescription* d = object->GetLightDescription();
        if (d == nullptr || !d->bakedIntoLandscape) continue;
        object->UpdateTransform(origin);
        // Brings the description up to date for this camera and time before its range is used
        // below.
        d->Update(view, now);
        Position at;
        object->GetPosition(at);
        baked.push_back({d, RenderSpacePoint(origin, at)});
    }

    std::uint32_t bakes = 0;
    std::vector<const SceneLightDescription*> reaching;
    for (std::uint32_t i = scene.allObjects.Count(); i-- > 0;) {
        auto* block = dynamic_cast<LandscapeSceneObject*>(scene.allObjects[i]);
        if (block == nullptr || block->block == nullptr) continue;
        LandscapeLightMapPort* map = block->block->LightMap();
        if (map == nullptr || !map->NeedsRebake()) continue;
        block->UpdateTransform(origin);
        reaching.clear();
        for (const BakedLight& light : baked)
            if (light.description->range * light.description->range >
                SquaredDistanceToBox(light.at, block->worldBounds))
                reaching.push_back(light.description);
        if (!map->HasTexture()) continue;
        // The reset comes before the test for lights, so a block that no light reaches loses its
        // old lighting.
        map->Reset();
        if (reaching.empty()) continue;
        if (!map->Bake(reaching, block->block->GetPosition())) continue;
        // Cleared only after a successful bake; a block without lights or with a failed bake is
        // visited again next time.
        map->ClearNeedsRebake();
        ++bakes;
    }
    return bakes;
}

void RefreshScheduledShadowSet()
{
    Position camera;
    bool force = false;
    bool withSun = false;
    Vec3 sunDirection;
    if (SceneShadowSet* set = GetSceneRenderServices().ShadowSetToRefresh(camera, force, withSun, sunDirection)) {
        set->Refresh(camera, force, withSun, sunDirection);
        // Runs even when Refresh returned early, because light maps carry their own rebake flag.
        set->BakeLandscapeLights(camera);
    }
}
