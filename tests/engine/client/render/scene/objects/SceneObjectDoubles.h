// Test doubles of the owners that scene object kinds render: meshes with levels of detail,
// an entity's render component and model, a light source, a particle system, an environment
// cell, a landscape block and a decal volume. Each records what the kinds asked of it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/client/render/scene/objects/SceneObjectOwners.h"
#include "engine/shared/geometry/OrientedBox.h"
#include "engine/shared/geometry/Ray.h"

// A mesh whose answers come from public fields and whose calls are kept in public lists. The lists
// filled by const methods are mutable, since the port declares those methods const.
class FakeSceneMesh : public SceneMeshPort {
public:
    // The default material has only 0x10000 set, so tests that derive flags from materials pass
    // their own mask.
    explicit FakeSceneMesh(std::uint32_t levels = 1, std::uint32_t materialFlags = 0x10000)
        : levelCount(levels), material(materialFlags)
    {
    }
    std::uint32_t LevelCount() const override { return levelCount; }
    // Level i serves detail values from 1 - i / levels down.
    float LevelThreshold(std::uint32_t level) const override
    {
        // With 3 levels the thresholds are 1, 2/3 and 1/3. Level 0 has threshold 1 for any level
        // count above zero.
        return 1.0f - static_cast<float>(level) / static_cast<float>(levelCount);
    }
    std::uint32_t ChooseLevel(float detail) const override
    {
        // Searches from the last level, which has the lowest threshold, so the first match is the
        // coarsest level that serves the detail. With 2 levels, 0.45 is within 0.5 and gives level
        // 1, while 0.7 gives level 0. Testing before the decrement lets the unsigned index reach 0
        // without wrapping.
        for (std::uint32_t i = levelCount; i-- > 0;) {
            if (detail <= LevelThreshold(i)) return i;
        }
        // Reached for a detail above 1, which lies over every threshold, and for a mesh with no
        // levels.
        return 0;
    }
    bool IsLevelReady(std::uint32_t, std::uint32_t code) const override
    {
        // Only the code of the latest call is kept. The level is ignored, so ready applies to all
        // levels alike.
        lastCode = code;
        return ready;
    }
    std::uint32_t MaterialFlags() const override { return material; }
    bool AsksTranslucent() const override { return asksTranslucent; }
    void CountLevel(std::uint32_t level, std::uint32_t& vertices, std::uint32_t& triangles,
                    std::uint32_t& parts) const override
    {
        // Notes the level as the caller passed it, which lets a test see whether it was clamped.
        // The totals are added to and not overwritten, so parts counted one after another sum up:
        // level 2 adds 30 vertices, 3 triangles and 1 part.
        countedLevels.push_back(level);
        vertices += 10 * (level + 1);
        triangles += level + 1;
        parts += 1;
    }
    void Draw(const SceneMeshDraw& draw) override { draws.push_back(draw); }
    bool DrawOccluder(std::uint32_t) override { return true; }
    void DrawSilhouetteOutline(const SceneSilhouetteDraw& draw) override
    {
        // Both lists grow together, so the same index in outlines and outlineDraws refers to the
        // same call.
        outlines.push_back(draw.level);
        outlineDraws.push_back(draw);
    }
    bool RayTest(const Ray& segment, float& fraction) const override
    {
        // The ray is stored before the outcome is decided, so misses are recorded too. On a miss
        // fraction is left as the caller set it, and a hitFraction of 0 counts as a hit.
        rays.push_back(segment);
        if (hitFraction < 0.0f) return false;
        fraction = hitFraction;
        return true;
    }
    // Answers with one record at the box's centre whose normal is the box's first axis.
    void CollectVerticesInBox(const OrientedBox& box, Buffer<float>& vertices) const override
    {
        // The output is appended to and never cleared, so a caller that asks several meshes with
        // one buffer gets six floats from each.
        boxes.push_back(box);
        const float record[6] = {box.frame.origin.x, box.frame.origin.y, box.frame.origin.z, 1.0f, 0.0f, 0.0f};
        for (float value : record)
            vertices.Add(value);
    }

    std::uint32_t levelCount;
    std::uint32_t material;
    bool ready = true;
    bool asksTranslucent = false;
    mutable std::uint32_t lastCode = 0xFFFFFFFFu;
    mutable std::vector<std::uint32_t> countedLevels;
    std::vector<SceneMeshDraw> draws;
    std::vector<std::uint32_t> outlines;
    std::vector<SceneSilhouetteDraw> outlineDraws;
    // Any negative value means a miss, so a mesh is not hit until a test sets this.
    float hitFraction = -1.0f;
    mutable std::vector<Ray> rays;
    mutable std::vector<OrientedBox> boxes;
};

// A model whose answers are set through its fields. It owns neither its parts' meshes nor the
// combined mesh, so a test must keep those alive for as long as an entity uses them.
class FakeEntityModel : public EntityModelPort {
public:
    const Buffer<EntityMeshSetPart>& Parts() const override { return parts; }
    SceneMeshPort* CombinedMesh() const override { return combined; }
    std::uint8_t FirstFlagByte() const override { return firstByte; }
    std::uint8_t SecondFlagByte() const override { return secondByte; }
    // Parts are kept in the order of the calls, which is the order the part list tests build on.
    void AddPart(SceneMeshPort* mesh, std::uint32_t flags = 0) { parts.Add(EntityMeshSetPart{mesh, flags}); }
    float DrawRadius() const override { return drawRadius; }
    bool AttachmentPoint(std::uint32_t index, Vec3& local) const override
    {
        // Only index 3 can answer, and only once hasGroundPoint is set. Otherwise local is left
        // unchanged.
        if (index != 3 || !hasGroundPoint) return false;
        local = groundPoint;
        return true;
    }
    bool SkinnedBounds(BoundingBox& out) const override
    {
        if (!skinned) return false;
        out = skinnedBounds;
        return true;
    }

    float drawRadius = 0.0f;
    bool hasGroundPoint = false;
    Vec3 groundPoint;
    bool skinned = false;
    BoundingBox skinnedBounds;
    Buffer<EntityMeshSetPart> parts;
    // Null stands for a model without a combined mesh.
    SceneMeshPort* combined = nullptr;
    std::uint8_t firstByte = 0;
    std::uint8_t secondByte = 0;
};

// The component an entity is created from. It holds its description and model by value, so the
// pointers it hands out stay valid as long as the component itself.
class FakeRenderComponent : public EntityRenderComponentPort {
public:
    FakeRenderComponent()
    {
        position.region = 1;
        position.blockX = 10;
        position.blockY = 10;
        position.cell = CellOutside;
        // The default box is 2 on each side and stands on z = 0, centred in x and y.
        description.bounds = BoundingBox(Vec3{-1.0f, -1.0f, 0.0f}, Vec3{1.0f, 1.0f, 2.0f});
    }
    // Returns the member itself, so a test can edit the description after creation and the entity
    // can see the change. Clearing hasDescription or hasModel stands for a component that lacks
    // that interface.
    EntityRenderDescription* QueryDescription() override { return hasDescription ? &description : nullptr; }
    EntityModelPort* QueryModel() override { return hasModel ? &model : nullptr; }
    std::uint32_t Key() const override { return key; }
    const Position& GetPosition() const override { return position; }
    std::uint32_t CreationClass() const override { return creationClass; }
    // The parameter hides the field of the same name, so this-> is needed to store the value.
    void SetAttached(bool attached) override { this->attached = attached; }
    bool WatchOwnerProperty(std::uint32_t id, PropertyObserver* observer, bool watch) override
    {
        // There is one observer per property id: watching an id again replaces the earlier
        // observer, and ending the watch erases the entry whichever observer is passed.
        if (watch)
            watched[id] = observer;
        else
            watched.erase(id);
        return true;
    }
    std::map<std::uint32_t, PropertyObserver*> watched;
    void OnCulled() override { ++culled; }
    RefString FileName() const override { return fileName; }
    std::uint32_t DescriptionDataId() const override { return dataId; }
    bool PropertyText(std::uint32_t id, RefString& out) const override
    {
        const auto it = properties.find(id);
        // For an unknown id the caller's text is left as it was and only the return value tells of
        // it.
        if (it == properties.end()) return false;
        out = it->second.c_str();
        return true;
    }
    std::uint32_t CreationType() const override { return creationType; }
    // The colour is a reference to an array of exactly four floats, so an array of another size
    // does not compile. Neither output is written when there is no outline.
    bool GetSilhouetteOutline(float (&colour)[4], float& width) const override
    {
        if (!outlined) return false;
        for (int i = 0; i < 4; ++i)
            colour[i] = outlineColour[i];
        width = outlineWidth;
        return true;
    }

    bool outlined = false;
    float outlineColour[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    float outlineWidth = 4.0f;
    RefString fileName;
    std::uint32_t dataId = 0;
    std::uint32_t creationType = 0;
    std::map<std::uint32_t, std::string> properties;
    EntityRenderDescription description;
    FakeEntityModel model;
    Position position;
    std::uint32_t key = 7;
    std::uint32_t creationClass = 0;
    bool hasDescription = true;
    bool hasModel = true;
    bool attached = false;
    int culled = 0;
};

// Places itself at the same spot as the fake render component, outside any cell.
class FakeLightSource : public LightSourcePort {
public:
    FakeLightSource()
    {
        position.region = 1;
        position.blockX = 10;
        position.blockY = 10;
        position.cell = CellOutside;
    }
    std::uint32_t Type() const override { return type; }
    const Position& GetPosition() const override { return position; }
    float Range() const override { return range; }
    // Keeps a plain back pointer without owning the object, so a test can check that the link was
    // set or cleared.
    void SetSceneObject(SceneObject* object) override { sceneObject = object; }

    std::uint32_t type = 2;
    float range = 5.0f;
    Position position;
    SceneObject* sceneObject = nullptr;
};

class FakeParticleSystem : public ParticleSystemPort {
public:
    bool GetBounds(BoundingBox& out) const override
    {
        // By default there are no bounds, so a test must set hasBounds as well as box. Without
        // them out is not written.
        if (!hasBounds) return false;
        out = box;
        return true;
    }
    const Position& GetPosition() const override { return position; }
    Matrix4 GetTransform() const override { return Matrix4::Identity(); }
    void Attach(SceneObject* object) override { attached = object; }
    // Clears the link whichever object is passed, so attached does not show who detached.
    void Detach(SceneObject*) override { attached = nullptr; }
    RefString Name() const override { return name; }
    std::uint32_t DataId() const override { return dataId; }

    RefString name;
    std::uint32_t dataId = 0;
    bool hasBounds = false;
    BoundingBox box;
    Position position;
    SceneObject* attached = nullptr;
};

// An environment cell that owns its mesh and its list of visible cells, which starts empty. Its
// position names a cell, 0x100, where the other fakes with a set position are outside.
class FakeEnvironmentCell : public EnvironmentCellPort {
public:
    FakeEnvironmentCell()
    {
        position.region = 1;
        position.blockX = 10;
        position.blockY = 12;
        position.cell = 0x100;
        box = BoundingBox(Vec3{-5.0f, -5.0f, 0.0f}, Vec3{5.0f, 5.0f, 4.0f});
    }
    std::uint32_t DescriptionFlags() const override { return descriptionFlags; }
    const Position& GetPosition() const override { return position; }
    Matrix4 GetTransform() const override { return Matrix4::Identity(); }
    // The port's method is const but hands out a mesh that can be drawn, which changes it. Casting
    // the const away is valid as long as the fake itself is not declared const.
    SceneMeshPort* Geometry() const override { return const_cast<FakeSceneMesh*>(&mesh); }
    const BoundingBox& Bounds() const override { return box; }
    void SetSceneObject(SceneObject* object) override { sceneObject = object; }
    const Buffer<std::uint16_t>& VisibleCells() const override { return visible; }
    std::uint32_t DataId() const override { return dataId; }

    std::uint32_t dataId = 0;
    std::uint32_t descriptionFlags = 0x1;
    Position position;
    BoundingBox box;
    // Three levels give a test room to tell first, middle and last level apart.
    FakeSceneMesh mesh{3};
    Buffer<std::uint16_t> visible;
    SceneObject* sceneObject = nullptr;
};

class FakeDecalVolume : public DecalVolumePort {
public:
    const BoundingBox& Bounds() const override { return box; }
    const Position& GetPosition() const override { return position; }
    Matrix4 GetTransform() const override { return Matrix4::Identity(); }
    // The radius is fixed and does not follow box, whose corners lie only about 1.73 from its
    // centre by default.
    float Radius() const override { return 4.0f; }
    void SetSceneObject(SceneObject* object) override { sceneObject = object; }

    BoundingBox box{Vec3{-1.0f, -1.0f, -1.0f}, Vec3{1.0f, 1.0f, 1.0f}};
    Position position;
    SceneObject* sceneObject = nullptr;
};
