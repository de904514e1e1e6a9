/*
 * Draws a model-based entity, as separate part meshes or as one combined mesh, and supplies its
 * shadows, outline and picking. Create gathers the component's interfaces and Initialize derives
 * the part list and the flags from the meshes. For a view, UpdateFade must come before
 * PrepareToDraw, which turns fade and detail into opacity, levels and readiness; Draw then uses
 * those results unchanged. GatherLights belongs after PrepareToDraw, which resets the light it
 * adds to. Levels count from 0, the most detailed, and -1 means no level.
 */
#include "engine/client/render/scene/objects/EntitySceneObject.h"

#include <algorithm>
#include <cmath>

#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/objects/SceneFadeHelper.h"
#include "engine/client/render/scene/objects/SceneObjectGeometry.h"
#include "engine/client/render/scene/objects/SceneObjectKinds.h"

namespace {

constexpr float kOpaqueLimit = 0.99607843f;  // 254 / 255
// One step below kOpaqueLimit, so an opacity replaced by this value still tests as less than
// opaque.
constexpr float kNearlyOpaque = 0.99215686f; // 253 / 255
constexpr float kEntityTolerance = 0.0002f;
constexpr double kAmbientInterval = 20.0;
constexpr std::uint32_t kNoLightMaterialCode = 62;

float ClampUnit(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

// A negative maxLevel means no cap. With maxLevel 1, level 3 becomes 1 and level 0 stays 0, so the
// cap holds back the coarser levels.
std::uint32_t CapLevel(std::uint32_t level, std::int32_t maxLevel)
{
    if (maxLevel >= 0 && level > static_cast<std::uint32_t>(maxLevel)) return static_cast<std::uint32_t>(maxLevel);
    return level;
}

// A smooth value noise over time, summed over octaves; every client computes the same.
float EntityWindNoise(double t, int octaves)
{
    // Amplitudes halve from 0.5 while frequencies double. Four octaves add up to at most 0.5 +
    // 0.25 + 0.125 + 0.0625, so the result stays within 0.9375 of zero.
    float sum = 0.0f;
    float amplitude = 0.5f;
    double frequency = 1.0;
    for (int i = 0; i < octaves; ++i) {
        const double x = t * frequency;
        sum += amplitude * static_cast<float>(std::sin(x * 1.7 + i * 1.3) * std::cos(x * 0.9 + i * 0.7));
        amplitude *= 0.5f;
        frequency *= 2.0;
    }
    return sum;
}

void SetFlag(std::uint32_t& flags, std::uint32_t bit, bool on)
{
    if (on) {
        flags |= bit;
    } else {
        flags &= ~bit;
    }
}

} // namespace

// Returned by reference and shared: Draw itself writes the wind values here, so a caller sees
// whatever the last swaying entity left.
EntityDrawSettings& GetEntityDrawSettings()
{
    static EntityDrawSettings settings;
    return settings;
}

namespace {
// Counts the mesh draws made by Draw. The second draw of a part that blends two levels is not
// added.
std::uint64_t g_entityMeshDraws = 0;
}

std::uint64_t CountEntityMeshDraws() noexcept
{
    return g_entityMeshDraws;
}

bool& SceneDrawsPreviousMatrices()
{
    static bool on = false;
    return on;
}

std::uint32_t& SceneGlobalFrameId()
{
    static std::uint32_t id = 0;
    return id;
}

bool& SceneVideoPostAvailable()
{
    static bool available = false;
    return available;
}

// Works out how strongly the ambient colour of the ground tints an object, by its height above
// that ground. The result is white until the last step, so each early return means no tint.
void SampleSceneAmbient(const SceneObject& object, float (&out)[4])
{
    out[0] = out[1] = out[2] = out[3] = 1.0f;
    SceneAmbientProviderPort* provider = GetEntityDrawSettings().ambient;
    const Position* position = object.GetPositionPointer();
    if (provider == nullptr || position == nullptr) return;
    // Only a valid position outdoors has ground to sample; within a cell or without a block the
    // colour stays white.
    if (position->region == 0 || position->blockX == kNoBlock || position->blockY == kNoBlock ||
        position->cell != CellOutside)
        return;
    // EntitySceneObject::Initialize sets 0x2 when no mesh has a lit material, and for environment
    // and free-standing objects, so those keep white.
    if ((object.flags & (0x10u | 0x2u)) != 0) return;
    Position normalized = *position;
    normalized.Normalize(false);
    float ground = 0.0f;
    if (!provider->GroundHeight(normalized, ground)) return;
    const float bottom = object.worldBounds.min.z;
    float c = 1.0f;
    // The tint weakens as the object rises. A bottom 0.4 above the ground gives c = 0.6 and d =
    // 0.51; from a height of 1 upwards d is zero or less and the result stays white. A bottom
    // below the ground keeps the full 0.85.
    if (bottom > ground) c = 1.0f - (bottom - ground);
    const float d = 0.85f * c;
    if (!(d > kEntityTolerance)) return;
    const Vec3 extent = object.worldBounds.max - object.worldBounds.min;
    const bool small = extent.x < 6.0f && extent.y < 6.0f && extent.z < 6.0f && !object.IsOwnerMarked();
    float sample[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    provider->SampleColour(normalized, small, sample);
    // Mixes from white towards the sample by d: with d = 0.85, a sample of 0.5 gives 0.15 + 0.425
    // = 0.575.
    for (int i = 0; i < 4; ++i)
        out[i] = 1.0f - d + d * sample[i];
}

EntitySceneObject::EntitySceneObject()
{
    SetKind(KindEntity);
    // Its preparation reads the loading of its meshes, its model's animation and its
    // component's lighting, which change without a word to the object.
    preparesEachFrame = true;
}

EntitySceneObject::~EntitySceneObject()
{
    // Component, description and model are borrowed and just forgotten; aux is the one thing
    // released, because Initialize created it for this object.
    component = nullptr;
    description = nullptr;
    model = nullptr;
    third = nullptr;
    partList.Clear();
    combinedLevel = combinedLastLevel = -1;
    if (aux != nullptr) {
        aux->Release();
        aux = nullptr;
    }
}

// Returns null when the component is missing or lacks a description, a model or the third
// interface, or when Initialize fails. An object already built is deleted on those paths, while
// the component stays with the caller.
EntitySceneObject* EntitySceneObject::Create(EntityRenderComponentPort* renderComponent, std::uint32_t objectFlags)
{
    if (renderComponent == nullptr) return nullptr;
    auto* object = new EntitySceneObject();
    EntityRenderDescription* desc = renderComponent->QueryDescription();
    if (desc == nullptr) {
        delete object;
        return nullptr;
    }
    // Must be settled before Initialize, which reads 0x20000 to decide whether the meshes go to
    // the occluder proxy.
    if ((desc->capabilities & 0x20000000u) != 0) objectFlags |= 0x20000u;
    object->SetFlags(objectFlags);
    object->component = renderComponent;
    object->owner = renderComponent;
    EntityModelPort* entityModel = renderComponent->QueryModel();
    void* thirdInterface = renderComponent->QueryThird();
    if (entityModel == nullptr || thirdInterface == nullptr) {
        delete object;
        return nullptr;
    }
    object->description = desc;
    object->model = entityModel;
    object->third = thirdInterface;
    // Needs the component, which is asked about its height field shape, so it comes after the
    // assignments above.
    object->UpdateOccluderFlag();
    if (!object->Initialize()) {
        delete object;
        return nullptr;
    }
    return object;
}

// Rebuilds the records from the model and drops the levels chosen so far. The order can differ
// from the model's: parts without flag 0x80 come first, then those with it, so parts A (0x80), B
// and C are stored as B, C, A. An index into partList is therefore not an index into
// model->Parts().
void EntitySceneObject::BuildPartList()
{
    partList.Clear();
    combinedMesh = nullptr;
    combinedLevel = combinedLastLevel = -1;
    if (model == nullptr) return;
    const Buffer<EntityMeshSetPart>& parts = model->Parts();
    for (int pass = 0; pass < 2; ++pass) {
        for (const EntityMeshSetPart& part : parts) {
            // A part with 0x100000 is left out unless it is the model's sole part, which keeps
            // such a model from ending up empty.
            if (parts.Count() > 1 && (part.flags & 0x100000u) != 0) continue;
            if (((part.flags & 0x80u) != 0) != (pass == 1)) continue;
            PartRecord record;
            record.mesh = part.mesh;
            // Starts at the coarsest level: 4 levels give 3. A null mesh or one without levels
            // gives -1, which the drawing loops skip.
            const std::int32_t top = part.mesh != nullptr ? static_cast<std::int32_t>(part.mesh->LevelCount()) - 1 : -1;
            record.level = record.nearLevel = record.farLevel = record.spare = top;
            partList.Add(record);
        }
    }
    if (SceneMeshPort* combined = model->CombinedMesh()) {
        combinedMesh = combined;
        combinedLevel = combinedLastLevel = static_cast<std::int32_t>(combined->LevelCount()) - 1;
    }
}

// Level -1 asks for the level each mesh has chosen. Another value is clamped per mesh, so level 5
// on a mesh with 3 levels counts level 2. A combined mesh in use replaces the parts, so geometry
// isn't counted twice.
void EntitySceneObject::CountGeometry(std::int32_t level, std::uint32_t& vertices, std::uint32_t& triangles,
                                      std::uint32_t& parts) const
{
    auto countOne = [&](const SceneMeshPort* mesh, std::int32_t own) {
        if (mesh == nullptr || mesh->LevelCount() == 0) return;
        const std::int32_t wanted = level == -1 ? own : level;
        const std::int32_t top = static_cast<std::int32_t>(mesh->LevelCount()) - 1;
        const std::int32_t chosen = std::clamp(wanted, 0, top);
        mesh->CountLevel(static_cast<std::uint32_t>(chosen), vertices, triangles, parts);
    };
    if (combinedMesh != nullptr && useCombinedMesh) {
        countOne(combinedMesh, combinedLevel);
        return;
    }
    for (const PartRecord& record : partList)
        countOne(record.mesh, record.level);
}

// Finds whether x lies close enough to a level change to mix in a neighbour, and how strongly. It
// writes at most one of nearLevel and farLevel, so the caller must first set both to level; Draw
// tells the two cases apart by comparing them with it.
bool EntitySceneObject::BlendDetailLevels(PartRecord& record, std::uint32_t level, float x)
{
    SceneMeshPort* mesh = record.mesh;
    record.blend = 0.0f;
    if (mesh == nullptr || mesh->LevelCount() == 0) return false;
    const std::uint32_t levels = mesh->LevelCount();
    const std::uint32_t lower = level > 0 ? level - 1 : 0;
    const std::uint32_t upper = std::min(level + 1, levels - 1);
    float blend = 0.0f;
    std::uint32_t nearChoice = level;
    if (lower != level) {
        // The band is a fifth of the gap between two thresholds. With thresholds 1.0 and 0.5 for
        // levels 0 and 1 it is 0.1; at level 1 and x = 0.45, if ChooseLevel(0.55) gives level 0,
        // the blend is 1 - 0.05 / 0.1 = 0.5.
        const float band = (mesh->LevelThreshold(lower) - mesh->LevelThreshold(level)) * 0.2f;
        nearChoice = mesh->ChooseLevel(ClampUnit(x + band));
        // Equal thresholds make the band zero, and the division below must then be skipped.
        if (nearChoice != level && band != 0.0f) {
            blend = 1.0f - (mesh->LevelThreshold(level) - x) / band;
            record.nearLevel = static_cast<std::int32_t>(nearChoice);
        }
    }
    // The coarser neighbour is tried just when the finer one was not picked, so a part mixes two
    // levels and not three.
    if (upper != level && nearChoice == level) {
        const float band2 = (mesh->LevelThreshold(level) - mesh->LevelThreshold(upper)) * 0.2f;
        const std::uint32_t farChoice = mesh->ChooseFarLevel(ClampUnit(x - band2));
        if (farChoice != level && band2 != 0.0f) {
            // Grows as x falls to the next threshold. With thresholds 0.5 and 0.25 the band is
            // 0.05, so x = 0.275 gives (0.25 - 0.225) / 0.05 = 0.5.
            blend = (mesh->LevelThreshold(upper) - (x - band2)) / band2;
            record.farLevel = static_cast<std::int32_t>(farChoice);
        }
    }
    record.blend = ClampUnit(blend);
    return record.blend > 0.0f;
}

std::uint32_t EntitySceneObject::GetOwnerKey() const
{
    return component != nullptr ? component->Key() : 0;
}

std::uint32_t EntitySceneObject::OwnerFlags(std::uint32_t wanted) const
{
    // Numbers map to tests of the description, model or component, and an unknown number is false.
    // Some answers depend on current state, so callers that keep one must notice its change, as
    // PrepareToDraw does for number 8.
    const auto flag = [this](std::uint32_t number) -> bool {
        switch (number) {
        case 1: return model != nullptr && model->FirstFlagByte() != 0;
        case 2: return DescFlag(0x2);
        case 3: return DescFlag(0x8);
        case 4: return DescFlag(0x10);
        case 5: return DescFlag(0x8000);
        case 6: return DescFlag(0x20000);
        case 7: return DescFlag(0x20000) || DescFlag(0x100000);
        case 8: return model != nullptr && model->SecondFlagByte() != 0;
        case 9: {
            const bool negative = DescFlag(0x80000000u);
            // True unless 0x200000 or one of the object flags 0x4000 and 0x800 is set; 0x80000000
            // overrides those and makes it true again.
            return !((DescFlag(0x200000) || (flags & 0x4800u) != 0) && !negative);
        }
        case 10: {
            if (component == nullptr) return false;
            float colour[4];
            float width = 0.0f;
            // Colour and width are scratch values; the question is just whether the component has
            // an outline.
            return component->EntityFlagByte() != 0 || component->GetSilhouetteOutline(colour, width);
        }
        case 11: return description != nullptr && description->word != 0;
        case 12: return DescFlag(0x2000000);
        case 13: return DescFlag(0x10000000);
        case 14: return DescFlag(0x4000000);
        default: return false;
        }
    };
    return EachOwnerFlag(wanted, flag);
}

std::uint32_t EntitySceneObject::RenderQueries(std::uint32_t wanted) const
{
    // Only the marked bit is known in the description; the other routing queries stay false.
    const std::uint32_t marked = RenderQueryBit(SceneRenderQuery::DescriptionMarked);
    return (wanted & marked) != 0 && DescFlag(0x8) ? marked : 0;
}

float EntitySceneObject::GetOpacity() const
{
    return description != nullptr ? description->opacity : 1.0f;
}

std::uint32_t EntitySceneObject::GetBlendMode() const
{
    // A blendBase of 3 means no override. PrepareToDraw sets 1 or 4 while a part mixes levels, and
    // that wins over both opacity and description.
    if (blendBase != 3) return blendBase;
    // Reads the alpha left by the last PrepareToDraw or SetTint, so the answer can change from
    // frame to frame.
    if (tint[3] < kOpaqueLimit) return 4;
    return description != nullptr ? description->blendMode : 1;
}

const BoundingBox& EntitySceneObject::GetLocalBounds() const
{
    return description != nullptr ? description->bounds : SceneObject::GetLocalBounds();
}

void EntitySceneObject::GetPosition(Position& out) const
{
    if (component != nullptr) out = component->GetPosition();
}

const Position* EntitySceneObject::GetPositionPointer() const
{
    return component != nullptr ? &component->GetPosition() : nullptr;
}

void EntitySceneObject::UpdateTransform(const CellLocation& renderOrigin)
{
    if (component == nullptr) {
        keepsMoving = false;
        return;
    }
    // Runs even when the transform is not dirty, and before that test, so a move reported during
    // the call is still applied in this update.
    component->UpdateRenderFrame();
    // While the component moves, interpolates, modifies or drives effects it is asked every
    // frame; settled, it tells the object when it moves again (MarkTransformDirty, WakeMoved).
    keepsMoving = !component->RenderFrameSettled();
    if (!transformDirty) return;
    // Saved before the new transform is applied. An update that returns early leaves the old pair
    // of matrices in place.
    previousMatrix = drawMatrix;
    const Position& position = component->GetPosition();
    ApplyTransform(position.frame.ToMatrix(), renderOrigin.BlockDisplacement(position));
}

void EntitySceneObject::UpdateTransformForced(const CellLocation& renderOrigin)
{
    forcedUpdate = true;
    UpdateTransform(renderOrigin);
}

void EntitySceneObject::AttachToScene(Scene* newScene, bool attachFlag)
{
    SceneObject::AttachToScene(newScene, attachFlag);
    if (component != nullptr) component->SetAttached(true);
}

// Depends on hidden, on the flags and on the component's shape, so it has to run again when one of
// them changes.
void EntitySceneObject::UpdateOccluderFlag()
{
    const bool exempt =
        hidden || (flags & FlagFreeStanding) != 0 || (component != nullptr && component->HasHeightFieldShape());
    SetFlags(FlagCullExempt, exempt);
}

// Derives bounds, occluder proxies, part list and flags from the model. It runs from Create, and
// again from PrepareToDraw when the model reports a change or the entity switches to or from its
// combined mesh, so it has to cope with being repeated.
bool EntitySceneObject::Initialize()
{
    // A new model or description changes what the entity fades by.
    WakeFade();
    // Bounds come first: the occluder proxy and the small-object shadow test below both read them.
    if (model != nullptr) model->RefreshBounds();
    boundsChanged = true;
    MarkMoved();
    ListPrepared();
    // Flag 0x20000 keeps the entity out of the occluders.
    Buffer<SceneMeshPort*> occluderMeshes;
    if (model != nullptr && (flags & 0x20000u) == 0)
        for (const EntityMeshSetPart& part : model->Parts())
            occluderMeshes.Add(part.mesh);
    RefreshOccluderProxy(*this, GetLocalBounds(), occluderMeshes);
    RefreshOccluderPolygonProxy(*this, component != nullptr && OwnerFlag(8) ? component->OccluderPolygons() : nullptr);
    frameId = SceneGlobalFrameId();
    RefreshInheritedFlag();
    // Sets combinedMesh, which the flag rules below test, and puts the levels back to the coarsest
    // until PrepareToDraw chooses again.
    BuildPartList();

    if (OwnerFlag(8) && SceneVideoPostAvailable()) {
        // Created once and kept over repeated calls; it is released as soon as either condition
        // fails.
        if (aux == nullptr) aux = SceneFadeHelper::Create(1.0f, 1.0f / 30.0f, 256, 0);
    } else if (aux != nullptr) {
        aux->Release();
        aux = nullptr;
    }

    // A candidate for casting shadows by description or owner flags; the meshes and the size below
    // can still rule it out.
    bool castsShadows = DescFlag(0x4) || OwnerFlag(3) || OwnerFlag(4) || OwnerFlag(5);
    bool anyLit = false, anyShader = false, anyMultiPass = false, any20 = false, any40 = false, any80 = false;
    bool any20000 = false, any40000 = false;
    // These start true and only a mesh with a shader material (0x2) can clear them, so a model
    // without such materials leaves both true.
    bool everyShaderHas10 = true, everyShaderHas8 = true;
    if (model != nullptr) {
        for (const EntityMeshSetPart& part : model->Parts()) {
            if (part.mesh == nullptr) continue;
            const std::uint32_t m = part.mesh->MaterialFlags();
            anyLit |= (m & 0x1u) != 0;
            anyShader |= (m & 0x2u) != 0;
            anyMultiPass |= (m & 0x4u) != 0;
            any20 |= (m & 0x20u) != 0;
            any40 |= (m & 0x40u) != 0;
            any80 |= (m & 0x80u) != 0;
            if ((m & 0x2u) != 0) {
                if ((m & 0x10u) == 0) everyShaderHas10 = false;
                if ((m & 0x8u) == 0) everyShaderHas8 = false;
            }
            // One mesh without 0x10000 stops the whole entity from casting.
            if ((m & 0x10000u) == 0) castsShadows = false;
            any20000 |= (m & 0x20000u) != 0;
            any40000 |= (m & 0x40000u) != 0;
        }
    }
    if (castsShadows && parent == nullptr && !OwnerFlag(1)) {
        const BoundingBox& bounds = GetLocalBounds();
        const Vec3 extent = bounds.max - bounds.min;
        // Small entities cast nothing, but all three sides must be under 1.5: a box of 1.4 by 1.4
        // by 1.6 still casts. Children and entities with owner flag 1 skip this test.
        if (extent.x < 1.5f && extent.y < 1.5f && extent.z < 1.5f) castsShadows = false;
    }
    // The flags are changed in a copy and stored together at the end, so no half-updated set is
    // visible through the object.
    std::uint32_t f = flags;
    SetFlag(f, 0x20, anyShader);
    // A combined mesh, or owner flag 14, drops the multi-pass flag 0x40 whatever the part
    // materials say, and also keeps 0x200 off below.
    if ((combinedMesh != nullptr && useCombinedMesh) || OwnerFlag(14)) {
        f &= ~0x40u;
        everyShaderHas8 = false;
    } else {
        SetFlag(f, 0x40, anyMultiPass);
    }
    SetFlag(f, 0x200, GetBlendMode() != 1 && everyShaderHas8);
    SetFlag(f, 0x400, everyShaderHas10);
    SetFlag(f, 0x80, any20);
    SetFlag(f, 0x100, any40);
    SetFlag(f, 0x4000, any80);
    SetFlag(f, 0x2, !anyLit);
    SetFlag(f, 0x800, DescFlag(0x20));
    SetFlag(f, FlagCastsShadows, castsShadows);
    SetFlag(f, 0x1000, DescFlag(0x1));

    // One of these is enough. Description flag 0x1 counts just when 0x8000000 is absent, and being
    // the child of another object is a reason on its own.
    const bool sortGroup = any80 || any40 || DescFlag(0x20) || (DescFlag(0x1) && !DescFlag(0x8000000)) ||
                           parent != nullptr || OwnerFlag(12) || OwnerFlag(14) || OwnerFlag(13) ||
                           component == nullptr || component->CreationClass() == 1;
    SetFlag(f, FlagSortGroup, sortGroup);
    f &= ~FlagQueryBatch;
    SetFlag(f, 0x80000, any20000);
    SetFlag(f, 0x100000, any40000);
    // Has to follow the line that sets 0x2 from anyLit, which would otherwise clear it for lit
    // meshes.
    if ((f & FlagEnvironment) != 0) f |= 0x2u;
    if ((f & FlagFreeStanding) != 0) f |= 0x2u | 0x8u;
    SetFlags(f);
    // The component tells the entity when its answers change (through its render object).
    KeepRouteAnswers();
    return true;
}

// Writes the fade and the detail value for the current view. PrepareToDraw reads both, so running
// it first would use the values of an earlier frame.
void EntitySceneObject::UpdateFade()
{
    const SceneFadeSettings& settings = GetSceneFadeSettings();
    const std::uint32_t v = GetSceneCullStamps().viewIndex & 3u;
    SceneObjectView& view = views[v];
    // Without a description the huge distance makes the minimum below settle on maxFadeDistance.
    float d = (description != nullptr ? description->fadeDistance : 1.0e30f) * settings.lodScale;
    d = std::min(d, settings.maxFadeDistance);

    const float smoothedBefore = m_smoothed[v];
    // A snapped view or a model just loaded takes the real distance at once instead of gliding
    // from an outdated one.
    if (view.snap || (model != nullptr && model->JustLoaded())) {
        m_smoothed[v] = ViewDistance(v);
    } else {
        // Each call closes part of the gap to the real distance: about 5% at 60 frames per second,
        // all of it at 3 or fewer. The small addend keeps a frame rate of zero from dividing by
        // zero.
        const float k = ClampUnit(3.0f / (settings.frameRate + 0.0002f));
        m_smoothed[v] += (ViewDistance(v) - m_smoothed[v]) * k;
    }
    // The detail follows the smoothed distance until it comes to rest.
    if (m_smoothed[v] != smoothedBefore) WakeFade(1u << v);
    const bool distanceMode = description != nullptr && description->distanceFade && !settings.fadesOff;
    view.distanceMode = distanceMode;
    float passed = d;
    if (distanceMode) {
        // The view distance is already measured to the nearest point of the bounds.
        const float h = ClampUnit((ViewDistance(v) - (d - 15.0f)) / 15.0f);
        const float fadeBefore = view.fade;
        view.fade = 1.0f - h;
        if (view.fade != fadeBefore) MoveSceneStamp();
        // An entity returning into range has a small fade while its view still counts as
        // invisible; it is made visible here so that it can fade in.
        if (!view.visible && view.fade > 0.0f && view.fade < 0.1f) SetViewVisible(v, true);
    }
    if (fadeOut) passed = 0.0f;
    UpdateViewFade(passed);

    const float g = (description != nullptr ? description->detailDistance : 0.0f) * settings.entityDetailScale;
    if (g > kEntityTolerance) {
        const float s = settings.fadesOff ? 0.0f : m_smoothed[v];
        // Detail falls in a straight line from 1: a smoothed distance of 30 with g = 120 gives
        // 0.75. Beyond g it goes negative, which PrepareToDraw raises to 0.
        m_detail[v] = 1.0f - s / g;
    } else {
        // A detail distance near zero means full detail and avoids dividing by it.
        m_detail[v] = 1.0f;
    }
}

bool EntitySceneObject::AnyPartBlends() const
{
    for (const PartRecord& record : partList) {
        if (record.blend > 0.0f) return true;
    }
    return false;
}

bool EntitySceneObject::SomeMeshAsksTranslucent() const
{
    if (combinedMesh != nullptr && useCombinedMesh && combinedMesh->AsksTranslucent()) return true;
    for (const PartRecord& record : partList) {
        if (record.mesh != nullptr && record.mesh->AsksTranslucent()) return true;
    }
    return false;
}

// Chooses what Draw will use for this view: animation state, opacity, tint, levels and readiness.
// The steps build on each other, since Initialize can replace the part list, levels decide
// blending, and blending decides opacity and which levels must be ready.
void EntitySceneObject::PrepareToDraw(bool)
{
    const std::uint32_t v = GetSceneCullStamps().viewIndex & 3u;
    const std::uint32_t stamp = GetSceneCullStamps().visibility;
    // Runs once per view and visibility stamp. A child also compares this stamp to learn whether
    // its parent's alpha is current.
    if (views[v].lastHandledStamp == stamp) return;
    views[v].lastHandledStamp = stamp;
    if (description == nullptr || model == nullptr) {
        SetWillDraw(false);
        return;
    }
    const SceneFadeSettings& fades = GetSceneFadeSettings();
    const EntityDrawSettings& settings = GetEntityDrawSettings();
    // What its lights add is reset below: the frame gathers them again.
    ListRelit();
    const double now = fades.gameTime;
    // Taken from view 0 whichever view is being prepared, so the views don't pull the shared
    // animation state in different directions.
    const float mainDistance = fades.fadesOff ? 0.0f : ViewDistance(0);

    // Animation range.
    if (model->Animates()) {
        const float nearDistance = description->animationNear * fades.animationScale;
        const float farDistance = description->animationFar * fades.animationScale;
        // Between the two distances the state is kept, which stops it from flickering. With near
        // 20 and far 50, animation stops beyond 50 and starts again below 20.
        if (mainDistance >= nearDistance && mainDistance > farDistance) {
            model->SetAnimating(false);
        } else if (mainDistance < nearDistance) {
            model->SetAnimating(true);
        }
    }
    if (model->Update()) {
        // Provisional: the readiness test at the end sets the final answer once the levels are
        // chosen anew.
        SetWillDraw(false);
        Initialize();
    }
    const bool firstQuery = OwnerFlag(8);
    if (firstQuery != m_lastFirstQuery) {
        m_lastFirstQuery = firstQuery;
        // The scene's lists depend on this answer, so a change has to mark them for rebuilding.
        if (scene != nullptr) scene->listsDirty = true;
    }
    if (model->Animates()) {
        // This state selects the combined mesh here and in Draw. It is set beyond the cull
        // distance, which the scale can shorten but not lengthen: 40 stays 40 at scale 2 and
        // becomes 20 at scale 0.5.
        const bool nowAnimating =
            mainDistance > description->cullDistance * std::min(fades.animationScale, 1.0f) || holdAnimation;
        if (nowAnimating != animating) {
            animating = nowAnimating;
            Initialize();
        }
    }

    // Set once, at the end: a steady entity's opacity does not move the route counter.
    float opacity = description->opacity * description->opacityFactor * views[v].fade;
    // A parent's alpha is used only if the parent was prepared under this same stamp; otherwise it
    // would be an older value. An own opacity of 0.8 under a parent at 0.5 gives 0.4.
    if (parent != nullptr && DescFlag(0x40000) && parent->kind == KindEntity &&
        parent->views[v].lastHandledStamp == stamp) {
        opacity *= static_cast<EntitySceneObject*>(parent)->alpha;
    }
    for (int i = 0; i < 4; ++i) {
        tint[i] = description->colour[i];
        // Starts again from zero, because GatherLights adds to it and the light would otherwise
        // pile up from frame to frame.
        added[i] = 0.0f;
    }
    if (now >= nextAmbientTime) {
        SampleSceneAmbient(*this, ambient);
        // The sample is reused for 20 seconds of game time, so an entity that moves keeps its old
        // ambient colour until then.
        nextAmbientTime = now + kAmbientInterval;
    }
    for (int i = 0; i < 3; ++i)
        tint[i] *= ambient[i];
    // Works on the colour already multiplied by the ambient sample. The alpha is not final here:
    // the opacity replaces it further down.
    component->UpdateLighting(tint, added);

    // Level of detail.
    const float x = std::max(0.0f, m_detail[v]);
    if (combinedMesh != nullptr && useCombinedMesh && animating) {
        combinedLevel = static_cast<std::int32_t>(CapLevel(combinedMesh->ChooseLevel(x), description->maxLevel));
    } else {
        // Blending is ruled out only when all of this holds: the description forbids it, the model
        // doesn't animate, the distance is 0, and either blendSwitch is off or no shadow-casting
        // light reaches the entity.
        const bool blendingAllowed = !(description->noBlend && !model->Animates() && mainDistance == 0.0f &&
                                       (!settings.blendSwitch || !litByCastingLight));
        for (std::uint32_t i = partList.Count(); i-- > 0;) {
            PartRecord& record = partList[i];
            if (record.mesh == nullptr || record.mesh->LevelCount() == 0) continue;
            const bool blends = blendingAllowed && record.mesh->LevelCount() > 1;
            std::uint32_t level = record.mesh->ChooseLevel(x);
            // The cap applies to parts that don't blend, which includes meshes with a single
            // level.
            if (!blends) level = CapLevel(level, description->maxLevel);
            // Near and far start equal to the chosen level; BlendDetailLevels changes one of them
            // if a neighbour is mixed in.
            record.level = record.nearLevel = record.farLevel = static_cast<std::int32_t>(level);
            record.blend = 0.0f;
            if (blends) BlendDetailLevels(record, level, x);
        }
    }

    // Translucency.
    const bool blending = AnyPartBlends();
    std::uint32_t f = flags;
    if (blending || opacity < kOpaqueLimit) {
        // Mixing levels takes the translucent route even at full opacity, so the value is pulled
        // just under the opaque limit.
        if (opacity >= kOpaqueLimit) opacity = kNearlyOpaque;
        SetFlag(f, 0x200, SomeMeshAsksTranslucent());
        // Mode 4 makes Draw add the second level, and 1 leaves it out. Without blending, 3 hands
        // the choice to GetBlendMode, which gives 4 for a reduced alpha.
        blendBase = blending ? (settings.postProcessBlend ? 1u : 4u) : 3u;
    } else {
        blendBase = 3;
        SetFlag(f, 0x200, GetBlendMode() != 1 && SomeMeshAsksTranslucent());
    }
    tint[3] = opacity;
    if (model->CommitLevels()) f &= ~0x200u;
    SetAlpha(opacity);
    SetFlags(f);

    // Readiness.
    const std::uint32_t code = (!settings.deviceCanLight && (flags & 0x20u) != 0) ? kNoLightMaterialCode : 0;
    bool ready = true;
    if (combinedMesh != nullptr && useCombinedMesh && animating) {
        ready = combinedLevel >= 0 && combinedMesh->IsLevelReady(static_cast<std::uint32_t>(combinedLevel), code);
    } else {
        for (const PartRecord& record : partList) {
            if (record.mesh == nullptr || record.level < 0) continue;
            auto levelReady = [&](std::int32_t level) {
                // A missing level counts as ready, so it can't hold the entity back.
                return level < 0 || record.mesh->IsLevelReady(static_cast<std::uint32_t>(level), code);
            };
            if (!levelReady(record.level)) ready = false;
            // Neighbouring levels must be ready too, because Draw may use them for the blend in
            // this same frame.
            if (record.nearLevel != record.level && !levelReady(record.nearLevel)) ready = false;
            if (record.farLevel != record.level && !levelReady(record.farLevel)) ready = false;
        }
    }
    SetWillDraw(ready);
}

// Intensity is the strongest channel of the sum, while colour is the average over the lights. Two
// lights adding red 0.6 and 0.2 give an intensity of 0.8 and a red of 0.4. Without lights both
// stay at zero, which also avoids dividing by n.
void EntitySceneObject::GetLightSum(float& intensity, float (&colour)[4]) const
{
    colour[0] = colour[1] = colour[2] = 0.0f;
    colour[3] = 1.0f;
    intensity = 0.0f;
    std::uint32_t n = 0;
    const Vec3 centre = worldBounds.Center();
    const double now = GetSceneFadeSettings().gameTime;
    for (SceneObject* lightObject : lights) {
        if (lightObject == nullptr || lightObject->kind != KindLight || lightObject->owner == nullptr) continue;
        const auto* light = static_cast<const LightSourcePort*>(lightObject->owner);
        const Vec3 offset = light->GetPosition().frame.origin - centre;
        const float c = light->IntensityAt(std::sqrt(offset.Dot(offset)), now);
        float lightColour[4];
        light->Colour(lightColour);
        for (int i = 0; i < 3; ++i)
            colour[i] += lightColour[i] * c;
        ++n;
    }
    if (n == 0) return;
    intensity = std::max({colour[0], colour[1], colour[2]});
    for (int i = 0; i < 3; ++i)
        colour[i] /= static_cast<float>(n);
}

void EntitySceneObject::GatherLights()
{
    const EntityDrawSettings& settings = GetEntityDrawSettings();
    if ((DescFlag(0x20000) || DescFlag(0x100000)) && settings.lightSum) {
        GetLightSum(lightIntensity, lightColour);
        if (settings.lightSumAdd) {
            // Adds to what PrepareToDraw reset, so calling this twice without preparing in between
            // counts the light twice.
            for (int i = 0; i < 3; ++i)
                added[i] += settings.lightSumFactor * lightIntensity;
        }
    }
    // Read by the next PrepareToDraw when it decides whether levels may blend.
    litByCastingLight = false;
    for (SceneObject* lightObject : lights) {
        if (lightObject != nullptr && lightObject->kind == KindLight && lightObject->owner != nullptr &&
            static_cast<const LightSourcePort*>(lightObject->owner)->CastsShadows())
            litByCastingLight = true;
    }
}

void EntitySceneObject::SetTint(float r, float g, float b, float a)
{
    tint[0] = r, tint[1] = g, tint[2] = b, tint[3] = a;
}

void EntitySceneObject::SetDrawParameters(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    drawParameters[0] = a;
    drawParameters[1] = b;
    drawParameterFlag = c != 0;
}

void EntitySceneObject::MarkCulled()
{
    SceneObject::MarkCulled();
    if (component != nullptr) component->OnCulled();
}

void EntitySceneObject::DrawExtra()
{
    if (culledStamp == GetSceneCullStamps().drawFrame) return;
    if (tint[3] > kEntityTolerance && component != nullptr) component->DrawHighlight(tint);
}

// Draws with the levels, tint and alpha that PrepareToDraw left, after loading the wind and world
// matrix that the meshes depend on. Nothing is chosen again here except the second, blended draw
// of a part.
void EntitySceneObject::Draw(std::uint32_t lightingCode, std::uint32_t)
{
    // Skips entities that aren't ready, are fully faded or were culled in this frame, and those
    // whose description sets 0x8000000.
    if (!willDraw || alpha == 0.0f || culledStamp == GetSceneCullStamps().drawFrame || DescFlag(0x8000000)) return;
    const double now = GetSceneFadeSettings().gameTime;
    EntityDrawSettings& settings = GetEntityDrawSettings();
    if (DescFlag(0x100000)) {
        // Wind sway: a fixed direction turned by the owner's orientation.
        const Position& position = component->GetPosition();
        Vec3 direction = position.frame.rotation.Rotate(Vec3{1.0f, 0.0f, 0.0f});
        const float length = std::sqrt(direction.Dot(direction));
        // Guards the normalization: a direction of almost no length becomes zero, and the entity
        // then gets no sway vectors.
        direction = length < 1e-6f ? Vec3{} : direction / length;
        const Vec3& origin = position.frame.origin;
        const float sum = origin.x + origin.y + origin.z;
        // The fraction of the coordinate sum shifts the noise in time, so neighbours don't sway in
        // step. A sum of 12.25 gives 0.25 * 200 = 50 seconds; sums that differ by a whole number
        // share the same shift.
        const double offset = static_cast<double>(sum - std::floor(sum)) * 200.0;
        // Two samples of the same noise, this one 0.3 seconds behind the other, so the second wind
        // vector trails the first.
        const float a = EntityWindNoise(now - 0.3 + offset, 4);
        const float b = EntityWindNoise(now + offset, 4);
        const BoundingBox& bounds = GetLocalBounds();
        // Sway grows with height: bounds 10 units tall give s = 0.2.
        const float s = (bounds.max.z - bounds.min.z) / 50.0f;
        // Stored in the shared settings, so each swaying entity must write its own values before
        // its meshes are drawn.
        settings.wind[0] = direction * (s * b);
        settings.wind[1] = direction * (s * a);
        if (RenderDevice* device = GetCurrentRenderDevice()) {
            const float vectors[6] = {settings.wind[0].x, settings.wind[0].y, settings.wind[0].z,
                                      settings.wind[1].x, settings.wind[1].y, settings.wind[1].z};
            device->SetVertexAnimationVectors(vectors);
        }
        float speed = 0.75f * s * a;
        // Squaring softens slow movement and keeps its sign: -0.5 becomes -0.25. The next line
        // limits the speed to 2 either way.
        if (std::fabs(speed) < 1.0f) speed = std::copysign(speed * speed, speed);
        speed = std::copysign(std::min(std::fabs(speed), 2.0f), speed);
        settings.windPhase += static_cast<float>(now - m_lastWindTime) * speed;
        settings.windHeight = bounds.max.z - bounds.min.z;
        m_lastWindTime = now;
    }
    ApplyRenderWorldMatrix(*this);
    SceneMeshDraw draw;
    for (int i = 0; i < 4; ++i) {
        draw.tint[i] = tint[i];
        draw.added[i] = added[i];
    }
    draw.opacity = alpha;
    // With 0x400000 the time counts from the description's start time, so the materials begin at
    // zero for this entity instead of following game time.
    draw.time = DescFlag(0x400000) ? now - description->startTime : now;
    draw.lightingCode = lightingCode;
    draw.renderPreset = 0;
    const bool modelReady = model == nullptr || model->IsReady();
    draw.translucent = !modelReady && forcedTranslucent;
    if (combinedMesh != nullptr && useCombinedMesh && animating) {
        // The level can be -1, which would turn into a huge number when made unsigned.
        draw.level = static_cast<std::uint32_t>(std::max(combinedLevel, 0));
        combinedMesh->Draw(draw);
        ++g_entityMeshDraws;
        return;
    }
    // The second level is drawn in blend mode 4 only, and not for lighting codes 9 and 10.
    const bool second = GetBlendMode() == 4 && lightingCode != 9 && lightingCode != 10;
    for (const PartRecord& record : partList) {
        if (record.mesh == nullptr || record.level < 0) continue;
        draw.level = static_cast<std::uint32_t>(record.level);
        // Opacity and preset are set again for every part, because a blended part before it leaves
        // its own values in draw.
        draw.opacity = alpha;
        draw.renderPreset = 0;
        record.mesh->Draw(draw);
        ++g_entityMeshDraws;
        if (second && record.blend > 0.0f) {
            // BlendDetailLevels changes just one neighbour, so a farLevel equal to the chosen
            // level means the near one is mixed in.
            const bool far = record.farLevel != record.level;
            draw.level = static_cast<std::uint32_t>(far ? record.farLevel : record.nearLevel);
            // The neighbour is laid over the part at a share of its alpha: alpha 1 with a blend of
            // 0.3 draws it at 0.3.
            draw.opacity = alpha * record.blend;
            draw.renderPreset = far ? 14 : 13;
            record.mesh->Draw(draw);
        }
    }
}

void EntitySceneObject::DrawForPass(std::uint32_t pass)
{
    if (pass == 9 || pass == 10) return; // the owner's frame is taken by the pass itself
    ApplyRenderWorldMatrix(*this);
    for (const PartRecord& record : partList) {
        if (record.mesh != nullptr && record.level >= 0)
            record.mesh->DrawForPass(static_cast<std::uint32_t>(record.level), pass);
    }
}

// Tells whether something was drawn, so an entity whose meshes all decline doesn't count as an
// occluder.
bool EntitySceneObject::DrawOccluder()
{
    if (alpha == 0.0f || culledStamp == GetSceneCullStamps().drawFrame || DescFlag(0x8000000)) return false;
    if (model != nullptr && !model->IsReady() && forcedTranslucent) return false;
    // A faded entity hides nothing behind it. While levels blend, blendBase is not 3, so an entity
    // at 253 / 255 for that reason still occludes.
    if (std::fabs(alpha - 1.0f) > kEntityTolerance && blendBase == 3) return false;
    if (kind != KindDecal && ((flags & 0x800u) != 0 || forcedTranslucent)) return false;
    ApplyRenderWorldMatrix(*this);
    bool drew = false;
    if (combinedMesh != nullptr && useCombinedMesh && animating) {
        drew = combinedMesh->DrawOccluder(static_cast<std::uint32_t>(std::max(combinedLevel, 0)));
    } else {
        for (const PartRecord& record : partList) {
            if (record.mesh != nullptr && record.level >= 0 &&
                record.mesh->DrawOccluder(static_cast<std::uint32_t>(record.level)))
                drew = true;
        }
    }
    return drew;
}

void EntitySceneObject::DrawSilhouette(const Vec3& viewPoint)
{
    if (culledStamp == GetSceneCullStamps().drawFrame) return;
    // A part follows the entity at its root: if that one uses a combined mesh without geometry at
    // its level, the part gets no outline either.
    if (root != nullptr && root->kind == KindEntity) {
        const auto* top = static_cast<const EntitySceneObject*>(root);
        if (top->combinedMesh != nullptr && top->useCombinedMesh &&
            !top->combinedMesh->HasGeometry(static_cast<std::uint32_t>(std::max(top->combinedLevel, 0))))
            return;
    }
    const double now = GetSceneFadeSettings().gameTime;
    SceneSilhouetteDraw draw;
    draw.world = drawMatrix;
    draw.scale = description != nullptr ? description->scale : Vec3{1.0f, 1.0f, 1.0f};
    draw.viewPoint = viewPoint;
    for (int i = 0; i < 4; ++i)
        draw.colour[i] = outlineColour[i];
    draw.width = outlineWidth;
    // The object's own outline colour and width are filled in first, as defaults that the
    // component may replace.
    if (component != nullptr) component->GetSilhouetteOutline(draw.colour, draw.width);
    draw.time = DescFlag(0x400000) ? now - description->startTime : now;
    if (combinedMesh == nullptr || !useCombinedMesh) {
        for (std::uint32_t i = partList.Count(); i-- > 0;) {
            if (partList[i].mesh == nullptr || partList[i].level < 0) continue;
            draw.level = static_cast<std::uint32_t>(partList[i].level);
            partList[i].mesh->DrawSilhouetteOutline(draw);
        }
        return;
    }
    const std::uint32_t level = static_cast<std::uint32_t>(std::max(combinedLevel, 0));
    if (combinedMesh->HasGeometry(level)) {
        draw.level = level;
        combinedMesh->DrawSilhouetteOutline(draw);
    }
}

// Picks the light that the entity's projected shadow comes from and moves the projector towards it
// smoothly, so that a change of light doesn't make the shadow jump. State lives in projector and
// carries over between calls.
void EntitySceneObject::UpdateShadowProjector(const Vec3&)
{
    if ((flags & FlagFreeStanding) != 0) return;
    const EntityDrawSettings& settings = GetEntityDrawSettings();
    const double now = GetSceneFadeSettings().gameTime;
    const Vec3 centre = worldBounds.Center();

    // The casting light: the key light, else the strongest point light above the bottom.
    const SceneObject* strongest = nullptr;
    // Below zero, so that a light of intensity 0 can still be chosen when there is no stronger
    // one.
    float strongestIntensity = -1.0f;
    if (!settings.keyLight) {
        for (const SceneObject* lightObject : lights) {
            if (lightObject == nullptr || lightObject->kind != KindLight || lightObject->owner == nullptr) continue;
            const auto* light = static_cast<const LightSourcePort*>(lightObject->owner);
            const Vec3 at = lightObject->worldBounds.Center();
            // Takes lights of type 2 whose centre is above the bottom of the bounds; one level
            // with it or lower is passed over.
            if (light->Type() != 2 || !(at.z > worldBounds.min.z)) continue;
            const Vec3 offset = at - centre;
            const float intensity = light->IntensityAt(std::sqrt(offset.Dot(offset)), now);
            if (intensity > strongestIntensity) {
                strongestIntensity = intensity;
                strongest = lightObject;
            }
        }
    }
    Vec3 target;
    bool directional = false;
    float distance = 0.0f;
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    if (settings.keyLight) {
        directional = true;
        // A directional light has no place, so a point 1000 units against its direction stands in
        // for one.
        target = centre - settings.sunDirection * 1000.0f;
    } else if (strongest != nullptr) {
        const auto* light = static_cast<const LightSourcePort*>(strongest->owner);
        target = strongest->worldBounds.Center();
        distance = light->Range() * 1.5f;
        light->Colour(colour);
    } else {
        // With no light to use, the source sits 15 units away, up and to the side: the z part is
        // 0.4 / 0.5385 * 15, about 11.1 above the centre.
        Vec3 direction{0.2f, 0.3f, -0.4f};
        direction = direction / std::sqrt(direction.Dot(direction)) * 15.0f;
        target = centre - direction;
        distance = 50.0f;
    }

    ShadowProjector& p = projector;
    const bool wasDirectional = p.directional;
    p.distance = distance;
    p.directional = directional;
    for (int i = 0; i < 4; ++i)
        p.colour[i] = colour[i];
    const Vec3 toTarget = target - p.current;
    const float q = toTarget.Dot(toTarget);
    // Jumps straight to the target the first time, while the light stays directional, or when the
    // gap exceeds 150 units (150 squared is 22500).
    if (!p.initialised || (wasDirectional && directional) || q > 22500.0f) {
        p.current = p.previous = p.target = target;
        p.blendStart = -1.0;
        p.initialised = true;
    } else {
        const Vec3 moved = target - p.target;
        // The limit is 0.25 units, squared. A new blend begins if the target moved further than
        // that, or if the projector is off target with no blend running.
        if (moved.Dot(moved) > 0.0625f || (q > 0.0625f && p.blendStart < 0.0)) {
            // Starts from where the projector is now, so a target that changes in mid-blend causes
            // no jump.
            p.previous = p.current;
            p.target = target;
            p.blendStart = now;
        }
        if (p.blendStart >= 0.0 && now - p.blendStart < 0.5) {
            const float t = std::clamp(static_cast<float>(2.0 * (now - p.blendStart)), 0.0f, 1.0f);
            // Eases in and out over half a second. After 0.125 seconds t is 0.25 and the blend
            // about 0.15; after 0.25 seconds both are 0.5.
            const float blend = static_cast<float>(std::sin((t - 0.5) * 3.14159265358979323846) * 0.5 + 0.5);
            p.current = p.previous + (p.target - p.previous) * blend;
        } else {
            p.current = p.target;
            // A negative start time marks that no blend is running.
            p.blendStart = -1.0;
        }
    }
    p.world = p.current;
    // Keeps a light that isn't directional at least 8 units above the top of the bounds. With the
    // top at 10 and the light at 12, it rises by 6 and the distance grows by about 8. Only world
    // is raised, so the blend goes on from the unraised position.
    if (!p.directional && p.world.z < worldBounds.max.z + 8.0f) {
        const float raise = worldBounds.max.z + 8.0f - p.world.z;
        p.world.z += raise;
        p.distance += 1.333f * raise;
    }
}

// Finds the nearest hit over the model's parts. The part returned is an index into model->Parts(),
// not into partList, whose order can differ.
bool EntitySceneObject::PickMesh(const Ray& ray, float& fraction, std::uint32_t& part)
{
    fraction = 1.0f;
    part = 0;
    if (culledStamp == GetSceneCullStamps().visibility || !(alpha > 0.0002f) || model == nullptr) return false;
    // The ray is brought into mesh space once, so the parts can be tested without transforming
    // their vertices.
    const Ray local = MeshSpaceSegment(drawMatrix, ray, 3.402823466e+38f);
    bool hit = false;
    const Buffer<EntityMeshSetPart>& parts = model->Parts();
    for (std::uint32_t i = 0; i < parts.Count(); ++i) {
        float f = 1.0f;
        // A later part wins only with a strictly smaller fraction; on a tie the earlier part
        // stays.
        if (parts[i].mesh == nullptr || !parts[i].mesh->RayTest(local, f) || (hit && !(f < fraction))) continue;
        hit = true;
        fraction = f;
        part = i;
    }
    return hit;
}

void EntitySceneObject::ProjectVertices(const BoundingBox& box, const Position& position, Buffer<float>& vertices)
{
    const std::uint32_t v = GetSceneCullStamps().viewIndex & 3u;
    if (hidden || culledStamp == GetSceneCullStamps().visibility || !views[v].visible ||
        (flags & FlagNeverDrawn) != 0 || !(std::fabs(alpha) > 0.0002f) || component == nullptr || model == nullptr)
        return;
    MeshProjection projection;
    const Position& owner = component->GetPosition();
    // The two positions can lie in different blocks, so the offset between them has to be part of
    // the projection.
    projection.displacement = position.BlockDisplacement(owner);
    projection.frame = owner.frame;
    if (description != nullptr) projection.scale = description->scale;
    const OrientedBox meshBox = MeshProjectionBox(projection, box);
    for (const EntityMeshSetPart& part : model->Parts()) {
        if (part.mesh == nullptr) continue;
        // The buffer may already hold vertices of earlier parts or other objects. Remembering the
        // count lets the placement below touch just the ones added for this part.
        const std::uint32_t first = vertices.Count();
        part.mesh->CollectVerticesInBox(meshBox, vertices);
        PlaceProjectedVertices(projection, vertices, first);
    }
}

void EntitySceneObject::DrawDebug()
{
    if (culledStamp == GetSceneCullStamps().drawFrame) return;
    if (model != nullptr) model->RefreshBounds();
    DrawOriginMarker(drawMatrix, 0.02f, {1.0f, 1.0f, 0.0f, 1.0f});
    if (component != nullptr) component->DrawSkeleton();
}

bool EntitySceneObject::HasChosenLevel() const
{
    if (combinedMesh != nullptr && useCombinedMesh) return combinedLevel >= 0;
    for (const PartRecord& record : partList)
        if (record.level >= 0) return true;
    return false;
}

bool EntitySceneObject::ParentMeshCastsShadows() const
{
    // A part of an entity drawn through a combined mesh without shadow edges casts none either.
    const auto* owner =
        parent != nullptr && parent->kind == KindEntity ? dynamic_cast<EntitySceneObject*>(parent) : nullptr;
    // Objects without an entity parent, or whose parent uses no combined mesh, pass. Otherwise the
    // parent needs a chosen level with shadow edges; -1 fails.
    return owner == nullptr || owner->combinedMesh == nullptr || !owner->useCombinedMesh ||
           (owner->combinedLevel >= 0 &&
            owner->combinedMesh->ShadowEdges(static_cast<std::uint32_t>(owner->combinedLevel)) != nullptr);
}

// Runs step on the combined mesh if one is in use, else on the parts from last to first. Records
// are passed as they stand, so step can receive a null mesh or level -1.
bool EntitySceneObject::ForEachShadowMesh(const ShadowVolumeSource& source,
                                          bool (*step)(const SceneMeshPort*, std::int32_t, const ShadowVolumeSource&))
{
    if (combinedMesh != nullptr && useCombinedMesh) return step(combinedMesh, combinedLevel, source);
    bool any = false;
    for (std::uint32_t i = partList.Count(); i-- > 0;)
        any = step(partList[i].mesh, partList[i].level, source) || any;
    return any;
}

// Queues shadow volumes for one light, provided the entity has a level, is nearly fully faded in
// (above 0.8) and is closer than its scaled shadow range.
bool EntitySceneObject::CollectShadowVolumes(const Vec3& lightPosition, float range, const float* colour)
{
    const SceneFadeSettings& fades = GetSceneFadeSettings();
    if (!HasChosenLevel() || !(views[GetSceneCullStamps().viewIndex & 3u].fade > 0.8f)) return false;
    if (!ParentMeshCastsShadows()) return false;
    ShadowVolumeSource source = MakeShadowVolumeSource(*this, lightPosition, range, colour);
    const float reach = description != nullptr ? description->shadowRange : 0.0f;
    source.distanceLimit = std::min(reach * fades.lodScale * fades.shadowScale, fades.maxFadeDistance);
    // Turning fades off lifts the distance limit. Otherwise a missing description gives a limit of
    // 0 and no shadow.
    if (!(source.viewDistance < source.distanceLimit) && !fades.fadesOff) return false;
    if (description != nullptr) {
        source.scale = description->scale;
        source.volumeFlag = description->volumeFlag;
    }
    return ForEachShadowMesh(source, &QueueMeshShadowVolume);
}

bool EntitySceneObject::GetShadowCasterMeshes(Buffer<const ShadowEdgeMeshView*>& meshes, Vec3& scale,
                                              float& reach) const
{
    // A cached volume is built once, so it takes each part's most detailed level.
    for (const PartRecord& part : partList)
        if (const ShadowEdgeMeshView* edges = ShadowEdgesOfLevel(part.mesh, 0)) meshes.Add(edges);
    scale = description != nullptr ? description->scale : Vec3{1.0f, 1.0f, 1.0f};
    reach = description != nullptr ? description->shadowRange : 0.0f;
    return true;
}

// Draws volumes at once for lights that the entity carries itself, where CollectShadowVolumes
// queues them for a light passed in. Neither fade nor shadow range is tested here.
void EntitySceneObject::DrawOwnLightShadowVolumes()
{
    if (description == nullptr || description->lights.empty()) return;
    if (!HasChosenLevel() || !ParentMeshCastsShadows()) return;
    const double now = GetSceneFadeSettings().gameTime;
    const double time = DescFlag(0x400000) ? now - description->startTime : now;
    for (EntityDescriptionLight& light : description->lights) {
        if (light.type != EntityDescriptionLight::kOwnShadowType) continue;
        // Strength scales the value of the curve at this time, and the product is limited to 1: a
        // strength of 0.5 with a value of 3 gives 1.5, so 1.
        const float intensity = std::clamp(light.strength * light.intensity.ValueAt(time), 0.0f, 1.0f);
        const float colour[4] = {std::clamp(light.colour[0], 0.0f, 1.0f), std::clamp(light.colour[1], 0.0f, 1.0f),
                                 std::clamp(light.colour[2], 0.0f, 1.0f), intensity};
        const float range = light.range.ValueAt(time);
        // Only a point light with a reach extrudes a volume of its own.
        if (!(range > 0.0002f)) continue;
        ShadowVolumeSource source =
            MakeShadowVolumeSource(*this, drawMatrix.TransformPointProjective(light.offset), range, colour);
        if (description != nullptr) {
            source.scale = description->scale;
            source.volumeFlag = description->volumeFlag;
        }
        ForEachShadowMesh(source, &DrawMeshShadowVolumeNow);
    }
}
