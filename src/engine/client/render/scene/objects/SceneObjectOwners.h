// What the concrete scene object kinds ask of the engine objects they render: an entity's
// render component with its description and model, a light source, a particle system, an
// environment cell, a landscape block and a decal volume. Each owner implements its port;
// the ports are narrow so that owners living in other units (client entity components,
// visual effects, the landscape) plug in without the scene code depending on them.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/container/Buffer.h"
#include "core/math/Vec3.h"
#include "core/string/RefString.h"
#include "engine/shared/gametime/Waveform.h"
#include "engine/shared/geometry/BoundingBox.h"
#include "engine/shared/geometry/Matrix4.h"
#include "engine/shared/position/Position.h"

class CullMeshSource;

class OrientedBox;
class Ray;
struct ShadowEdgeMeshView;
class SceneObject;
class SceneLightDescription;
class PropertyObserver;

// The arguments of one mesh draw.
struct SceneMeshDraw {
    std::uint32_t level = 0;
    float tint[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float added[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float opacity = 1.0f;
    bool translucent = false;
    double time = 0.0;
    std::uint32_t lightingCode = 0;
    std::uint32_t renderPreset = 0;
};

// The arguments of one silhouette outline.
struct SceneSilhouetteDraw {
    std::uint32_t level = 0;
    Matrix4 world;
    Vec3 scale{1.0f, 1.0f, 1.0f};
    Vec3 viewPoint;
    float colour[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float width = 1.5f;
    double time = 0.0;
};

// One render mesh of an entity, cell or landscape block, with its levels of detail.
class SceneMeshPort {
public:
    virtual ~SceneMeshPort() = default;
    // The mesh as the occlusion library's write models read it; null when the mesh gives no
    // occluder geometry (its object then culls by its box alone).
    virtual const CullMeshSource* OccluderSource() const { return nullptr; }
    virtual std::uint32_t LevelCount() const = 0;
    // The detail threshold of a level (falling with the level).
    virtual float LevelThreshold(std::uint32_t level) const = 0;
    // The level the mesh chooses for a detail value on its near and on its far side.
    virtual std::uint32_t ChooseLevel(float detail) const = 0;
    virtual std::uint32_t ChooseFarLevel(float detail) const { return ChooseLevel(detail); }
    virtual bool IsLevelReady(std::uint32_t level, std::uint32_t materialCode) const
    {
        (void)level, (void)materialCode;
        return true;
    }
    virtual bool HasGeometry(std::uint32_t level) const
    {
        (void)level;
        return true;
    }
    virtual std::uint32_t MaterialFlags() const { return 0; }
    // Whether the mesh asks to be drawn translucent.
    virtual bool AsksTranslucent() const { return false; }
    // Adds the counts of one level when it is a triangle mesh.
    virtual void CountLevel(std::uint32_t level, std::uint32_t& vertices, std::uint32_t& triangles,
                            std::uint32_t& parts) const
    {
        (void)level, (void)vertices, (void)triangles, (void)parts;
    }
    virtual void Draw(const SceneMeshDraw& draw) { (void)draw; }
    virtual void DrawForPass(std::uint32_t level, std::uint32_t pass) { (void)level, (void)pass; }
    virtual bool DrawOccluder(std::uint32_t level)
    {
        (void)level;
        return false;
    }
    virtual void DrawSilhouetteOutline(const SceneSilhouetteDraw& draw) { (void)draw; }
    // The segment (in the mesh's space) against the triangles: the fraction of its length at
    // the nearest hit.
    virtual bool RayTest(const Ray& segment, float& fraction) const
    {
        (void)segment, (void)fraction;
        return false;
    }
    // Appends {point, normal} (six floats, mesh space) for each vertex of the triangles that
    // lie in the box (given in mesh space).
    virtual void CollectVerticesInBox(const OrientedBox& box, Buffer<float>& vertices) const
    {
        (void)box, (void)vertices;
    }
    // The shadow edge data of a level (welded positions, triangles and edges); null when the
    // level casts no stencil shadow.
    virtual const ShadowEdgeMeshView* ShadowEdges(std::uint32_t level) const
    {
        (void)level;
        return nullptr;
    }
};

// One stencil shadow volume request of a scene object: its mesh's placement and the light.
struct ShadowVolumeSource {
    Matrix4 world;
    Vec3 scale{1.0f, 1.0f, 1.0f};
    std::uint32_t volumeFlag = 0;
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    Vec3 lightPosition;
    float range = 0.0f;
    float viewDistance = 0.0f;
    float distanceLimit = 3.402823466e+38f;
};

// Where the kinds queue their stencil shadow volumes (installed by the scene renderer; none
// by default, when nothing is queued).
class ShadowVolumeSinkPort {
public:
    virtual ~ShadowVolumeSinkPort() = default;
    // False when the mesh gives no volume for the light.
    virtual bool Queue(const ShadowEdgeMeshView& mesh, const ShadowVolumeSource& source) = 0;
    // Builds the volume of a point light at once and draws it in the source's colour
    // instead of queueing it (an entity's own lights); false when nothing was drawn.
    virtual bool DrawNow(const ShadowEdgeMeshView& mesh, const ShadowVolumeSource& source)
    {
        (void)mesh, (void)source;
        return false;
    }
};
void SetShadowVolumeSink(ShadowVolumeSinkPort* sink);
ShadowVolumeSinkPort* GetShadowVolumeSink();

// A light an entity's description carries with it. Lights of type 4 cast stencil shadows
// of the entity itself, drawn at once with the entity's own draw.
struct EntityDescriptionLight {
    static constexpr std::uint32_t kOwnShadowType = 4;
    std::uint32_t type = 0;
    float colour[3] = {1.0f, 1.0f, 1.0f};
    float strength = 1.0f;
    Waveform intensity = Waveform::WaveformConstant(1.0f);
    Vec3 offset; // in the entity's own space
    Waveform range = Waveform::WaveformConstant(0.0f);
};

// The render description of an entity's render component (its first render interface).
struct EntityRenderDescription {
    std::uint32_t flags = 0;
    std::uint32_t capabilities = 0;
    float opacity = 1.0f;
    float opacityFactor = 1.0f;
    std::uint32_t blendMode = 1;
    float fadeDistance = 1.0e30f;
    float detailDistance = 0.0f;
    float animationNear = 0.0f;
    float animationFar = 1.0e30f;
    float cullDistance = 1.0e30f;
    bool distanceFade = false;
    bool noBlend = false;
    std::int32_t maxLevel = -1;
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    double startTime = 0.0;
    Vec3 scale{1.0f, 1.0f, 1.0f};
    BoundingBox bounds{Vec3{-0.5f, -0.5f, -0.5f}, Vec3{0.5f, 0.5f, 0.5f}};
    std::uint32_t word = 0;
    std::int32_t groupIndex = 0; // written -2 for imposter captures and group entities
    std::uint32_t sortKey = 0;   // the ordered-entity group (0: none)
    bool wantsThirdKeyLight = false;
    float shadowRange = 0.0f;     // how far its stencil shadows reach (before the frame's scales)
    std::uint32_t volumeFlag = 0; // handed to the stencil pass with each of its volumes
    std::vector<EntityDescriptionLight> lights;
};

// One part of an entity's mesh set.
struct EntityMeshSetPart {
    SceneMeshPort* mesh = nullptr;
    std::uint32_t flags = 0;
};

// The model of a render component (its second render interface): the mesh set and the
// animation state.
class EntityModelPort {
public:
    virtual ~EntityModelPort() = default;
    virtual const Buffer<EntityMeshSetPart>& Parts() const = 0;
    virtual SceneMeshPort* CombinedMesh() const { return nullptr; }
    virtual void RefreshBounds() {}
    virtual std::uint8_t FirstFlagByte() const { return 0; }
    virtual std::uint8_t SecondFlagByte() const { return 0; }
    // Advances the model; true when its meshes changed.
    virtual bool Update() { return false; }
    virtual bool Animates() const { return false; }
    virtual void SetAnimating(bool on) { (void)on; }
    virtual bool IsReady() const { return true; }
    virtual bool JustLoaded() const { return false; }
    // Takes the chosen levels; true when its pose is still pending.
    virtual bool CommitLevels() { return false; }
    // The radius the model is drawn within (0: unknown).
    virtual float DrawRadius() const { return 0.0f; }
    // A numbered attachment point of the model in its own space; false without one.
    virtual bool AttachmentPoint(std::uint32_t index, Vec3& local) const
    {
        (void)index, (void)local;
        return false;
    }
    // Skinned models: the bounds of the current pose in the model's space.
    virtual bool SkinnedBounds(BoundingBox& out) const
    {
        (void)out;
        return false;
    }
};

// An entity's render component. The entity keeps its route answers from the description's
// flags and word, EntityFlagByte and the silhouette outline: a component that changes any of
// them after the entity was made tells the entity (KeepRouteAnswers), or the frame routes the
// entity by its old answers.
class EntityRenderComponentPort {
public:
    virtual ~EntityRenderComponentPort() = default;
    // The three render interfaces; null when the component has none.
    virtual EntityRenderDescription* QueryDescription() = 0;
    virtual EntityModelPort* QueryModel() = 0;
    virtual void* QueryThird() { return this; }
    virtual std::uint32_t Key() const { return 0; }
    // The polygons (three points a triangle, in object space) the entity occludes with, when
    // it carries occluder geometry; null when it has none.
    virtual const Buffer<Vec3>* OccluderPolygons() const { return nullptr; }
    virtual const Position& GetPosition() const = 0;
    // The per-frame update of where the entity is drawn, before its transform is taken.
    virtual void UpdateRenderFrame() {}
    // Whether UpdateRenderFrame has nothing to do until the component tells the object again
    // (it marks the object moved); the object then stops asking it every frame.
    virtual bool RenderFrameSettled() const { return true; }
    virtual bool HasSecondPointer() const { return false; }
    virtual std::uint8_t EntityFlagByte() const { return 0; }
    // The outline an effect asks the entity to be drawn with (false: none); the entity then
    // joins the silhouette list.
    virtual bool GetSilhouetteOutline(float (&colour)[4], float& width) const
    {
        (void)colour, (void)width;
        return false;
    }
    virtual bool HasHeightFieldShape() const { return false; }
    // ClassifyCreationType of the owner entity's creation type.
    virtual std::uint32_t CreationClass() const { return 0; }
    // The owner entity's InstanceID (0: none), as picking reports it.
    virtual std::uint64_t OwnerInstanceID() const { return 0; }
    virtual bool HasProperty583() const { return false; }
    virtual void OnCulled() {}
    virtual void DrawHighlight(const float (&tint)[4]) { (void)tint; }
    virtual void UpdateLighting(const float (&tint)[4], const float (&added)[4]) { (void)tint, (void)added; }
    virtual void SetAttached(bool attached) { (void)attached; }
    // Subscribes (watch) or unsubscribes the observer to a property of the component's owner;
    // false when the component has no owner to watch.
    virtual bool WatchOwnerProperty(std::uint32_t id, PropertyObserver* observer, bool watch)
    {
        (void)id, (void)observer, (void)watch;
        return false;
    }
    // The entity's skeleton through the debug renderer (the scene tool's skeleton view).
    virtual void DrawSkeleton() {}
    // What the node labels show: the entity's file name, its instance id as text (false for
    // the invalid id), its description's data id (0: none), a property's value as text
    // (false when the entity has no such property) and its creation type (0: none).
    virtual RefString FileName() const { return RefString(); }
    virtual bool InstanceIdText(RefString& out) const
    {
        (void)out;
        return false;
    }
    virtual std::uint32_t DescriptionDataId() const { return 0; }
    virtual bool PropertyText(std::uint32_t id, RefString& out) const
    {
        (void)id, (void)out;
        return false;
    }
    virtual std::uint32_t CreationType() const { return 0; }
};

// A light source of a client entity.
class LightSourcePort {
public:
    virtual ~LightSourcePort() = default;
    virtual std::uint32_t Type() const = 0; // 2: point light
    virtual const Position& GetPosition() const = 0;
    virtual float Range() const = 0;
    virtual float GetEffectiveRange() const { return Range(); }
    virtual float FadeDistance() const { return 1.0e30f; }
    virtual bool IsActive() const { return true; }
    virtual bool CastsShadows() const { return false; }
    // The light's strength at a distance and game time, and its colour.
    virtual float IntensityAt(float distance, double time) const
    {
        (void)distance, (void)time;
        return 1.0f;
    }
    virtual void Colour(float (&out)[4]) const { out[0] = out[1] = out[2] = out[3] = 1.0f; }
    virtual void SetSceneObject(SceneObject* object) { (void)object; }
    // The description the scene renderer binds the light by (null: the light is not bound).
    virtual SceneLightDescription* Description() const { return nullptr; }
    virtual void SetLighting(const float (&ambient)[16], const float (&lighting)[8]) { (void)ambient, (void)lighting; }
    // The lens flare of a light with a corona: drawn with a strength, or dropped.
    virtual bool HasCorona() const { return false; }
    virtual bool DrawCorona(const Vec3& at, float strength)
    {
        (void)at, (void)strength;
        return true;
    }
    virtual void DropCorona() {}
};

// A particle system of the visual effects.
class ParticleSystemPort {
public:
    virtual ~ParticleSystemPort() = default;
    virtual bool GetBounds(BoundingBox& out) const = 0;
    virtual const Position& GetPosition() const = 0;
    virtual Matrix4 GetTransform() const = 0;
    virtual void Attach(SceneObject* object) { (void)object; }
    virtual void Detach(SceneObject* object) { (void)object; }
    virtual float OwnFade() const { return 1.0f; }
    virtual bool InheritsParentFade() const { return false; }
    virtual bool IsVisible() const { return true; }
    virtual bool AsksLights() const { return false; }
    virtual void Draw(std::uint32_t frame, float fade, const Buffer<LightSourcePort*>* lights)
    {
        (void)frame, (void)fade, (void)lights;
    }
    // The system's name and data id for the node labels (empty, 0: none).
    virtual RefString Name() const { return RefString(); }
    virtual std::uint32_t DataId() const { return 0; }
};

// An interior environment cell.
class EnvironmentCellPort {
public:
    virtual ~EnvironmentCellPort() = default;
    virtual std::uint32_t DescriptionFlags() const { return 0; }
    virtual const Position& GetPosition() const = 0;
    virtual Matrix4 GetTransform() const = 0;
    virtual SceneMeshPort* Geometry() const = 0;
    virtual const BoundingBox& Bounds() const = 0;
    virtual void SetSceneObject(SceneObject* object) { (void)object; }
    virtual std::uint8_t FirstFlagByte() const { return 0; }
    virtual std::uint8_t SecondFlagByte() const { return 0; }
    // The cell ids this cell sees (interior cells of the same landblock).
    virtual const Buffer<std::uint16_t>& VisibleCells() const = 0;
    virtual void DrawForPass(std::uint32_t pass) { (void)pass; }
    // The cell's data id for the node labels (0: none).
    virtual std::uint32_t DataId() const { return 0; }
};

// A block of terrain.
// A landscape block's light map: whether it asks to be baked again, its texture, and the bake
// of the lights that reach the block into that texture at the block's position (a bake that
// succeeds clears the ask).
class LandscapeLightMapPort {
public:
    virtual ~LandscapeLightMapPort() = default;
    virtual bool NeedsRebake() const = 0;
    virtual bool HasTexture() const = 0;
    virtual void Reset() = 0;
    virtual bool Bake(const std::vector<const SceneLightDescription*>& lights, const Position& block) = 0;
    virtual void ClearNeedsRebake() = 0;
};

class LandscapeBlockPort {
public:
    virtual ~LandscapeBlockPort() = default;
    virtual std::uint32_t DescriptionFlags() const { return 0; }
    virtual const Position& GetPosition() const = 0;
    virtual Matrix4 GetTransform() const = 0;
    virtual SceneMeshPort* Geometry() const = 0;
    virtual const BoundingBox& Bounds() const = 0;
    virtual void SetSceneObject(SceneObject* object) { (void)object; }
    // The block's three queries.
    virtual bool Query(std::uint32_t number) const
    {
        (void)number;
        return false;
    }
    virtual bool Prepare() { return true; }
    virtual void Draw(std::uint32_t lightingCode, std::uint32_t pass) { (void)lightingCode, (void)pass; }
    // The physics views (passes 9 and 10): the block as its collision geometry shows it.
    virtual void DrawForPass(std::uint32_t pass) { (void)pass; }
    virtual bool DrawOccluder() { return true; }
    // The polygons (three points a triangle, in block space) the block occludes with, when it
    // carries occluder geometry; null when it has none.
    virtual const Buffer<Vec3>* OccluderPolygons() const { return nullptr; }
    // Whether the block stands for its second surface set (the ceiling).
    virtual bool IsCeilingSurface() const { return false; }
    // The block's light map (null: none).
    virtual LandscapeLightMapPort* LightMap() { return nullptr; }
    // The block's water surface as a mirror (block frame; false: none).
    virtual bool GetReflectionPlane(Vec3& normal, float& distance) const
    {
        (void)normal, (void)distance;
        return false;
    }
};

// A projected decal volume.
class DecalVolumePort {
public:
    virtual ~DecalVolumePort() = default;
    virtual const BoundingBox& Bounds() const = 0;
    virtual const Position& GetPosition() const = 0;
    virtual Matrix4 GetTransform() const = 0;
    virtual float Radius() const = 0;
    virtual bool IsLit() const { return false; }
    virtual void SetSceneObject(SceneObject* object) { (void)object; }
    virtual void Draw(float fade, float distance, const Buffer<LightSourcePort*>* lights)
    {
        (void)fade, (void)distance, (void)lights;
    }
    // Which kinds the decal projects onto.
    virtual bool ProjectsOnto(std::uint32_t kind) const
    {
        (void)kind;
        return true;
    }
};

// The terrain lighting of the scene render parameters: the ground under a point and the
// terrain's shadowed colour there.
class SceneAmbientProviderPort {
public:
    virtual ~SceneAmbientProviderPort() = default;
    virtual bool GroundHeight(const Position& position, float& height) const = 0;
    virtual void SampleColour(const Position& position, bool pointSample, float (&out)[4]) const = 0;
};
