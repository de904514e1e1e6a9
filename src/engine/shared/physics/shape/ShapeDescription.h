// Shape descriptions: the small serialisable objects an entity's collision shape is stored as
// (boxes, spheres, capsules, convex hulls, meshes, transformed descriptions and lists), and
// the kit shapes they build at a scale.
//
// Guarantees:
//   - BuildShape returns a kit shape with one reference for the caller, or null. A scale
//     within 0.0002 of 1 on every axis is the identity: the first shape built there is kept
//     and handed out again; any other scale builds a fresh shape that is not kept.
//   - Descriptions are created by class id (RegisterShapeDescriptionClasses files their
//     factories) and nested descriptions are read only from the classes entered for the
//     ShapeDescription interface; anything else, counts beyond the bytes left, non-finite hull
//     values and nesting deeper than kMaxShapeNesting record E_FAIL and leave the read
//     description empty rather than half filled.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/math/Quaternion.h"
#include "core/math/Vec3.h"
#include "core/object/InterfaceHolder.h"
#include "core/object/SerializableObject.h"
#include "platform/physkit/PhysKit.h"

class ShapeDescription : public SerializableObject {
public:
    // {6802F02F-B560-48D4-AE4E-828FFF653028}
    static constexpr IID InterfaceId = MakeGuid(0x6802F02F, 0xB560, 0x48D4, 0xAE4E, 0x828FFF653028ull);
    virtual platform::physkit::KitShape* BuildShape(const Vec3& scale) = 0;
    // False for meshes and lists, true for the single convex kinds.
    virtual bool IsSimpleConvex() = 0;
    virtual std::int32_t GetShapeKind() = 0;

protected:
    ~ShapeDescription() override = default;
};

// Kind codes movement reads to decide whether an entity may move.
enum : std::int32_t {
    kShapeKindNone = 0,
    kShapeKindMesh = 1,
    kShapeKindSphere = 2,
    kShapeKindBox = 3,
    kShapeKindCapsule = 4,
    kShapeKindConvex = 5,
    kShapeKindMixedList = 6,
    kShapeKindMeshList = 7,
};

inline constexpr int kMaxShapeNesting = 16;
inline constexpr float kShapeScaleTolerance = 0.0002f;
inline constexpr float kShapeConvexRadius = 0.05f;

bool IsIdentityScale(const Vec3& scale) noexcept;

// Reference counting, identity and the identity-scale cache shared by every class.
class ShapeDescriptionBase : public ShapeDescription {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return ++m_refCount; }
    std::uint32_t Release() override;
    bool CanSerialize(Archive&) override { return true; }
    platform::physkit::KitShape* BuildShape(const Vec3& scale) override;
    bool IsSimpleConvex() override { return true; }
    // The shape kept for the identity scale (null until built there).
    platform::physkit::KitShape* GetCachedShape() const noexcept { return m_cached; }

protected:
    ShapeDescriptionBase() = default;
    ~ShapeDescriptionBase() override;
    // A new shape for the scale (one reference for the caller) or null.
    virtual platform::physkit::KitShape* CreateShape(const Vec3& scale) = 0;
    void KeepForIdentity(platform::physkit::KitShape* shape);
    void DropCache();

private:
    platform::physkit::KitShape* m_cached = nullptr;
    std::uint32_t m_refCount = 1;
};

class BoxShapeDescription final : public ShapeDescriptionBase {
public:
    // {2CCBF17A-E291-4040-9DF9-DB6578E9D4CF}
    static constexpr CLSID ClassId = MakeGuid(0x2CCBF17A, 0xE291, 0x4040, 0x9DF9, 0xDB6578E9D4CFull);
    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive& archive) override;
    std::int32_t GetShapeKind() override { return kShapeKindBox; }
    // A valid box is copied; otherwise the box spanned by the two corners.
    void SetBox(const Vec3& minimum, const Vec3& maximum);

    Vec3 min;
    Vec3 max;

private:
    platform::physkit::KitShape* CreateShape(const Vec3& scale) override;
};

class SphereShapeDescription final : public ShapeDescriptionBase {
public:
    // {ECAAE8D3-620E-4057-B256-3B5A1129AE78}
    static constexpr CLSID ClassId = MakeGuid(0xECAAE8D3, 0x620E, 0x4057, 0xB256, 0x3B5A1129AE78ull);
    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive& archive) override;
    std::int32_t GetShapeKind() override { return kShapeKindSphere; }

    Vec3 centre;
    float radius = 1.0f;

private:
    platform::physkit::KitShape* CreateShape(const Vec3& scale) override;
};

class CapsuleShapeDescription final : public ShapeDescriptionBase {
public:
    // {F2F1D35C-5493-4413-B08B-9D50ABE42D7C}
    static constexpr CLSID ClassId = MakeGuid(0xF2F1D35C, 0x5493, 0x4413, 0xB08B, 0x9D50ABE42D7Cull);
    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive& archive) override;
    std::int32_t GetShapeKind() override { return kShapeKindCapsule; }

    Vec3 base;
    float height = 0.0f;
    float radius = 0.0f;

private:
    platform::physkit::KitShape* CreateShape(const Vec3& scale) override;
};

struct ShapeVec4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

class ConvexShapeDescription final : public ShapeDescriptionBase {
public:
    // {4527D16B-659F-454A-B545-FA77B5DECB36}
    static constexpr CLSID ClassId = MakeGuid(0x4527D16B, 0x659F, 0x454A, 0xB545, 0xFA77B5DECB36ull);
    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive& archive) override;
    std::int32_t GetShapeKind() override { return kShapeKindConvex; }
    // The hull of the points replaces the stored vertices and planes (both emptied when the
    // points span no volume).
    void SetFromPoints(const std::vector<Vec3>& points);

    std::vector<ShapeVec4> vertices;
    // Normal x, y, z and distance.
    std::vector<ShapeVec4> planes;

private:
    platform::physkit::KitShape* CreateShape(const Vec3& scale) override;
};

// The physics data of a mesh database object: what a mesh description holds.
class CollisionMeshData {
public:
    virtual ~CollisionMeshData() = default;
    virtual std::uint32_t GetDataId() const = 0;
    // The mesh's collision shape at the scale (one reference for the caller); null when the
    // object carries no physics data.
    virtual platform::physkit::KitShape* BuildCollisionShape(const Vec3& scale) = 0;
};

// Loads mesh database objects (type 14) by data id: null when the id names nothing loadable.
// Installed by the database owner; without one no mesh loads.
class CollisionMeshLoader {
public:
    virtual std::shared_ptr<CollisionMeshData> LoadCollisionMesh(std::uint32_t dataId) = 0;

protected:
    ~CollisionMeshLoader() = default;
};
void SetCollisionMeshLoader(CollisionMeshLoader* loader) noexcept;
CollisionMeshLoader* GetCollisionMeshLoader() noexcept;

class MeshShapeDescription final : public ShapeDescriptionBase {
public:
    // {F95ECDE9-644D-42DF-91F8-9AB0CC1EF4BE}
    static constexpr CLSID ClassId = MakeGuid(0xF95ECDE9, 0x644D, 0x42DF, 0x91F8, 0x9AB0CC1EF4BEull);
    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive& archive) override;
    bool IsSimpleConvex() override { return false; }
    std::int32_t GetShapeKind() override { return kShapeKindMesh; }
    // Loads the mesh of the id; the id is kept (and written back) even when nothing loads.
    void LoadMesh(std::uint32_t dataId);
    std::uint32_t GetMeshDataId() const noexcept { return mesh != nullptr ? mesh->GetDataId() : m_meshDataId; }

    std::shared_ptr<CollisionMeshData> mesh;

private:
    platform::physkit::KitShape* CreateShape(const Vec3& scale) override;
    std::uint32_t m_meshDataId = 0;
};

class TransformedShapeDescription final : public ShapeDescriptionBase {
public:
    // {B5413422-DA19-42D7-B895-FAC3AD3494D0}
    static constexpr CLSID ClassId = MakeGuid(0xB5413422, 0xDA19, 0x42D7, 0xB895, 0xFAC3AD3494D0ull);
    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive& archive) override;
    std::int32_t GetShapeKind() override { return inner ? inner->GetShapeKind() : kShapeKindNone; }
    // addReference false passes the caller's reference to the description.
    void SetInner(ShapeDescription* description, bool addReference);
    // The frame the inner description is placed in; the built shape is made again.
    void SetFrame(const Vec3& newTranslation, const Quaternion& newRotation);

    InterfaceHolder<ShapeDescription> inner;
    Vec3 translation;
    Quaternion rotation;

private:
    platform::physkit::KitShape* CreateShape(const Vec3& scale) override;
};

class ListShapeDescription final : public ShapeDescriptionBase {
public:
    // {04D2A1F7-43E9-46DE-BEAC-E0D7D4191CBE}
    static constexpr CLSID ClassId = MakeGuid(0x04D2A1F7, 0x43E9, 0x46DE, 0xBEAC, 0xE0D7D4191CBEull);
    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive& archive) override;
    bool IsSimpleConvex() override { return false; }
    std::int32_t GetShapeKind() override;
    platform::physkit::KitShape* BuildShape(const Vec3& scale) override;
    void AddChild(ShapeDescription* description, bool addReference);

    std::vector<InterfaceHolder<ShapeDescription>> children;

private:
    platform::physkit::KitShape* CreateShape(const Vec3& scale) override;
};

// The collision shapes of an object description, as far as the description tree reads them.
struct CollisionShapeRecord {
    struct Capsule {
        Vec3 base;
        float height = 0.0f;
        float radius = 0.0f;
    };
    struct Sphere {
        Vec3 centre;
        float radius = 0.0f;
    };
    struct Box {
        Vec3 halfExtents;
        Vec3 translation;
        Quaternion rotation;
    };
    std::uint32_t meshDataId = 0;
    std::vector<Capsule> capsules;
    std::vector<Sphere> spheres;
    std::vector<Box> boxes;
};

// A new description (or list of them) for the record with one reference for the caller;
// null when the record holds nothing.
ShapeDescription* BuildShapeDescriptionTree(const CollisionShapeRecord& record);

// Whether wanted is the tree itself or lies anywhere below it (through wrapped and listed
// descriptions): nesting the tree into wanted would make a cycle.
bool ShapeDescriptionContains(const ShapeDescription* tree, const ShapeDescription* wanted);

// Whether a frame is the identity within the scale tolerance.
bool IsIdentityFrame(const Vec3& translation, const Quaternion& rotation) noexcept;

// Files the factories of the seven description classes and enters them as creatable into
// ShapeDescription holders (EntityOverlapFilter is filed with the object filters).
void RegisterShapeDescriptionClasses();

// The nested description in its stored form (present byte, class id, data), either direction.
void SerializeShapeDescription(Archive& archive, InterfaceHolder<ShapeDescription>& holder);
