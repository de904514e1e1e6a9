/*
 * Builds kit shapes from shape descriptions, moves the descriptions through archives and assembles
 * them from a CollisionShapeRecord. The base BuildShape answers identity scales from its cache and
 * otherwise calls the class's CreateShape; wrappers and lists recurse through their children's
 * BuildShape, so nested descriptions keep caches of their own. Reading recurses in the same way
 * through SerializeShapeDescription, which counts the depth in a global. The classes must be
 * registered before nested descriptions are read, and a mesh loader must be installed before mesh
 * descriptions are, or they keep only their id.
 */
#include "engine/shared/physics/shape/ShapeDescription.h"

#include <cmath>

#include "core/object/ClassFactory.h"
#include "core/object/SerializableClassRegistry.h"
#include "core/object/serialize/SerializeInterface.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "core/serialize/VarUInt.h"

using platform::physkit::KitPlane;
using platform::physkit::KitQuaternion;
using platform::physkit::KitTransform;
using platform::physkit::KitVector;

namespace shapedesc_detail {

// Held as a plain pointer without ownership, so whoever installs a loader must keep it alive until
// it is replaced or set to null.
CollisionMeshLoader* g_meshLoader = nullptr;
// How deep the description being read sits inside others (main thread only).
int g_readDepth = 0;

bool NearZero(const Vec3& v)
{
    return std::fabs(v.x) <= kShapeScaleTolerance && std::fabs(v.y) <= kShapeScaleTolerance &&
           std::fabs(v.z) <= kShapeScaleTolerance;
}

Vec3 Scaled(const Vec3& v, const Vec3& s)
{
    return {v.x * s.x, v.y * s.y, v.z * s.z};
}

KitVector ToKit(const Vec3& v)
{
    return {v.x, v.y, v.z};
}

// The shape built at the origin, moved to its centre when the centre is off it.
platform::physkit::KitShape* WrapAtCentre(platform::physkit::KitShape* shape, const Vec3& centre)
{
    // A null shape or one already in place passes straight through, still carrying the caller's
    // reference.
    if (shape == nullptr || NearZero(centre)) return shape;
    KitTransform frame;
    frame.position = ToKit(centre);
    platform::physkit::KitShape* wrapper = platform::physkit::KitShape::CreateTransform(shape, frame);
    // The wrapper stands in for the shape from here on, so the reference handed in is given up and
    // the caller receives the one on the collapsed result.
    shape->RemoveReference();
    return platform::physkit::KitShape::CollapseTransform(wrapper);
}

void SerializeVec3(Archive& archive, Vec3& v)
{
    SerializeFloatField(archive, v.x);
    SerializeFloatField(archive, v.y);
    SerializeFloatField(archive, v.z);
}

bool Finite(const ShapeVec4& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

// A count of records of elementSize bytes; refused when the records cannot all be there.
bool SerializeCount(Archive& archive, std::uint32_t& count, std::uint32_t elementSize)
{
    // Despite its name this call also fills count when the archive is reading; the check below
    // relies on that.
    WriteVarUInt(count, archive);
    if (archive.IsInError()) return false;
    // Dividing the bytes left avoids the overflow a product could have: a count of 0x10000001
    // times 16 wraps to 16 in 32 bits and would pass. With 40 bytes left and 16-byte records, at
    // most 2 are accepted. elementSize must not be zero.
    if (archive.IsReading() && count > archive.GetBytesLeft() / elementSize) {
        archive.SetError(E_FAIL);
        return false;
    }
    return true;
}

void SerializeVec4Array(Archive& archive, std::vector<ShapeVec4>& values)
{
    std::uint32_t count = static_cast<std::uint32_t>(values.size());
    // Each record is four floats of 4 bytes, hence 16.
    if (!SerializeCount(archive, count, 16)) {
        if (archive.IsReading()) values.clear();
        return;
    }
    // Sized only after the count has been checked against the bytes left, so a corrupt count
    // cannot ask for a huge allocation.
    if (archive.IsReading()) values.assign(count, ShapeVec4{});
    for (ShapeVec4& v : values) {
        SerializeFloatField(archive, v.x);
        SerializeFloatField(archive, v.y);
        SerializeFloatField(archive, v.z);
        SerializeFloatField(archive, v.w);
        // Only values being read are checked; writing passes them through as they are.
        if (archive.IsReading() && !archive.IsInError() && !Finite(v)) archive.SetError(E_FAIL);
        if (archive.IsInError()) break;
    }
    // A failure part way through discards the records already read. When writing, the values stay
    // untouched.
    if (archive.IsReading() && archive.IsInError()) values.clear();
}

bool IsBoxValid(const Vec3& min, const Vec3& max)
{
    // Flat boxes with equal corners pass. A NaN makes its comparison false, so such a box counts
    // as invalid.
    return min.x <= max.x && min.y <= max.y && min.z <= max.z;
}

} // namespace shapedesc_detail

using namespace shapedesc_detail;

bool IsIdentityScale(const Vec3& scale) noexcept
{
    return std::fabs(scale.x - 1.0f) <= kShapeScaleTolerance && std::fabs(scale.y - 1.0f) <= kShapeScaleTolerance &&
           std::fabs(scale.z - 1.0f) <= kShapeScaleTolerance;
}

bool IsIdentityFrame(const Vec3& translation, const Quaternion& rotation) noexcept
{
    // Only w near +1 counts as no rotation. A quaternion with w = -1 describes the same rotation
    // but is treated as a real frame and gets a wrapper.
    return NearZero(translation) && std::fabs(rotation.w - 1.0f) <= kShapeScaleTolerance &&
           std::fabs(rotation.x) <= kShapeScaleTolerance && std::fabs(rotation.y) <= kShapeScaleTolerance &&
           std::fabs(rotation.z) <= kShapeScaleTolerance;
}

void SetCollisionMeshLoader(CollisionMeshLoader* loader) noexcept
{
    // Affects later LoadMesh calls only; descriptions that already hold a mesh keep it.
    g_meshLoader = loader;
}

CollisionMeshLoader* GetCollisionMeshLoader() noexcept
{
    return g_meshLoader;
}

// --- Base ----------------------------------------------------------------------------------

ShapeDescriptionBase::~ShapeDescriptionBase()
{
    DropCache();
}

HRESULT ShapeDescriptionBase::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid == ShapeDescription::InterfaceId || iid == IID_Base) {
        *out = static_cast<ShapeDescription*>(this);
    } else if (iid == SerializableObject::InterfaceId) {
        *out = static_cast<SerializableObject*>(this);
    } else {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The pointer handed out carries its own reference, which the caller must release. The failing
    // branch returns earlier and adds none.
    AddRef();
    return S_OK;
}

std::uint32_t ShapeDescriptionBase::Release()
{
    // The count is copied first because the members are gone once the object deletes itself. It
    // starts at 1 for the creator, so a new description needs no AddRef.
    const std::uint32_t left = --m_refCount;
    if (left == 0) delete this;
    return left;
}

platform::physkit::KitShape* ShapeDescriptionBase::BuildShape(const Vec3& scale)
{
    const bool identity = IsIdentityScale(scale);
    // Every scale within the tolerance shares one shape: after a first build at 1.0001, a request
    // at exactly 1 gets that same shape.
    if (identity && m_cached != nullptr) {
        m_cached->AddReference();
        return m_cached;
    }
    platform::physkit::KitShape* shape = CreateShape(scale);
    if (identity) KeepForIdentity(shape);
    return shape;
}

void ShapeDescriptionBase::KeepForIdentity(platform::physkit::KitShape* shape)
{
    // A failed build is not remembered, so the next request at the identity scale tries again.
    if (shape == nullptr || m_cached != nullptr) return;
    // This second reference belongs to the cache; the one from CreateShape still goes to the
    // caller.
    shape->AddReference();
    m_cached = shape;
}

void ShapeDescriptionBase::DropCache()
{
    // Shapes handed out earlier survive this, since their holders have references of their own.
    if (m_cached != nullptr) m_cached->RemoveReference();
    m_cached = nullptr;
}

// --- Box, sphere, capsule --------------------------------------------------------------------

void BoxShapeDescription::SetBox(const Vec3& minimum, const Vec3& maximum)
{
    if (IsBoxValid(minimum, maximum)) {
        min = minimum;
        max = maximum;
        return;
    }
    // Sorts the corners axis by axis: (1, 0, 0) and (-1, 2, 0) become min (-1, 0, 0) and max (1,
    // 2, 0). Negative half extents from a record are straightened out here too.
    min = {std::fmin(minimum.x, maximum.x), std::fmin(minimum.y, maximum.y), std::fmin(minimum.z, maximum.z)};
    max = {std::fmax(minimum.x, maximum.x), std::fmax(minimum.y, maximum.y), std::fmax(minimum.z, maximum.z)};
}

platform::physkit::KitShape* BoxShapeDescription::CreateShape(const Vec3& scale)
{
    // The kit box is centred on the origin, so the offset goes into a wrapper. For min (-1, 0, 0),
    // max (3, 2, 4) and scale 2, half is (4, 2, 4) and centre (2, 2, 4).
    const Vec3 half = Scaled((max - min) * 0.5f, scale);
    const Vec3 centre = Scaled((min + max) * 0.5f, scale);
    return WrapAtCentre(platform::physkit::KitShape::CreateBox(ToKit(half)), centre);
}

void BoxShapeDescription::Serialize(Archive& archive)
{
    SerializeVec3(archive, min);
    SerializeVec3(archive, max);
}

platform::physkit::KitShape* SphereShapeDescription::CreateShape(const Vec3& scale)
{
    // A sphere has one radius, so only the z scale applies to it, while the centre scales on each
    // axis. Radius 0.5 at scale (1, 1, 2) becomes 1.
    return WrapAtCentre(platform::physkit::KitShape::CreateSphere(radius * scale.z), Scaled(centre, scale));
}

void SphereShapeDescription::Serialize(Archive& archive)
{
    SerializeVec3(archive, centre);
    SerializeFloatField(archive, radius);
}

platform::physkit::KitShape* CapsuleShapeDescription::CreateShape(const Vec3& scale)
{
    const Vec3 a = Scaled(base, scale);
    // The capsule runs along z from its base: base (0, 0, 1) with height 2 at scale 2 goes from
    // (0, 0, 2) to (0, 0, 6). The end points carry the position, so no wrapper is needed.
    const Vec3 b = Scaled({base.x, base.y, base.z + height}, scale);
    return platform::physkit::KitShape::CreateCapsule(ToKit(a), ToKit(b), radius * scale.z);
}

void CapsuleShapeDescription::Serialize(Archive& archive)
{
    SerializeVec3(archive, base);
    SerializeFloatField(archive, height);
    SerializeFloatField(archive, radius);
}

// --- Convex hull ------------------------------------------------------------------------------

void ConvexShapeDescription::SetFromPoints(const std::vector<Vec3>& points)
{
    std::vector<KitVector> cloud;
    cloud.reserve(points.size());
    for (const Vec3& p : points)
        cloud.push_back(ToKit(p));
    std::vector<KitVector> hullVertices;
    std::vector<KitPlane> hullPlanes;
    // The old vertices and planes are replaced together from this one result, so they always
    // describe the same hull. The w of a vertex is stored as 0.
    platform::physkit::ComputeConvexHull(cloud, hullVertices, hullPlanes);
    vertices.clear();
    planes.clear();
    for (const KitVector& v : hullVertices)
        vertices.push_back({v.x, v.y, v.z, 0.0f});
    for (const KitPlane& p : hullPlanes)
        planes.push_back({p.normal.x, p.normal.y, p.normal.z, p.distance});
    DropCache();
}

platform::physkit::KitShape* ConvexShapeDescription::CreateShape(const Vec3& scale)
{
    const bool identity = IsIdentityScale(scale);
    std::vector<KitVector> points;
    points.reserve(vertices.size());
    for (const ShapeVec4& v : vertices)
        points.push_back(identity ? KitVector{v.x, v.y, v.z} : KitVector{v.x * scale.x, v.y * scale.y, v.z * scale.z});
    std::vector<KitPlane> scaledPlanes;
    scaledPlanes.reserve(planes.size());
    for (const ShapeVec4& p : planes) {
        if (identity) {
            scaledPlanes.push_back({{p.x, p.y, p.z}, p.w});
            continue;
        }
        // A plane scales with the inverse of the scale on its normal, then is renormalised.
        const Vec3 n{p.x / scale.x, p.y / scale.y, p.z / scale.z};
        // Dividing the distance by the same length keeps the plane on the scaled vertices: normal
        // (1, 0, 0) with distance -2 at scale 2 gives length 0.5 and distance -4, matching a
        // vertex moved from x = 2 to x = 4.
        const float length = n.Length();
        // A zero normal has no direction and is left out; the negated test also catches a NaN
        // length.
        if (!(length > 0.0f)) continue;
        scaledPlanes.push_back({{n.x / length, n.y / length, n.z / length}, p.w / length});
    }
    return platform::physkit::KitShape::CreateConvexVertices(points, scaledPlanes);
}

void ConvexShapeDescription::Serialize(Archive& archive)
{
    if (archive.IsReading()) DropCache();
    SerializeVec4Array(archive, vertices);
    if (archive.IsInError()) {
        // The vertices have already been emptied by the failed read, so the old planes must go
        // too. The last line of this method does the reverse when the planes fail.
        if (archive.IsReading()) planes.clear();
        return;
    }
    SerializeVec4Array(archive, planes);
    if (archive.IsReading() && archive.IsInError()) vertices.clear();
}

// --- Mesh ----------------------------------------------------------------------------------------

void MeshShapeDescription::LoadMesh(std::uint32_t dataId)
{
    m_meshDataId = dataId;
    // Replaces the old mesh even when nothing loads. GetMeshDataId prefers the id of a held mesh,
    // so keeping the old one would report the wrong id.
    mesh = g_meshLoader != nullptr ? g_meshLoader->LoadCollisionMesh(dataId) : nullptr;
    DropCache();
}

platform::physkit::KitShape* MeshShapeDescription::CreateShape(const Vec3& scale)
{
    return mesh != nullptr ? mesh->BuildCollisionShape(scale) : nullptr;
}

void MeshShapeDescription::Serialize(Archive& archive)
{
    // A mesh that did not load keeps its id, so writing the description loses nothing.
    std::uint32_t dataId = GetMeshDataId();
    archive.SerializeUInt32(dataId);
    // An id of 0 stands for no mesh, and the loader is not asked for it.
    if (archive.IsReading() && !archive.IsInError() && dataId != 0) LoadMesh(dataId);
}

// --- Nested descriptions -----------------------------------------------------------------------

void SerializeShapeDescription(Archive& archive, InterfaceHolder<ShapeDescription>& holder)
{
    if (archive.IsWriting()) {
        SerializeInterface(archive, holder);
        return;
    }
    // A crafted record must not nest descriptions deeply enough to exhaust the stack.
    if (g_readDepth > kMaxShapeNesting) {
        archive.SetError(E_FAIL);
        holder.Reset();
        return;
    }
    // SerializeInterface can come back here through the nested description's own Serialize, so the
    // count must be raised before it and lowered after it, also when the archive is in error.
    ++g_readDepth;
    SerializeInterface(archive, holder);
    --g_readDepth;
}

void TransformedShapeDescription::SetInner(ShapeDescription* description, bool addReference)
{
    // The holder takes over one reference in either case; adding one here lets the caller keep its
    // own.
    if (addReference && description != nullptr) description->AddRef();
    inner.Attach(description);
    DropCache();
}

void TransformedShapeDescription::SetFrame(const Vec3& newTranslation, const Quaternion& newRotation)
{
    translation = newTranslation;
    rotation = newRotation;
    DropCache();
}

namespace {

// Walks wrapped and listed descriptions; a chain deeper than any description tree is taken as
// containing the description, so that nothing is ever nested into a cycle.
bool ShapeTreeContains(const ShapeDescription* tree, const ShapeDescription* wanted, int depth)
{
    if (tree == nullptr) return false;
    if (tree == wanted || depth > 64) return true;
    if (const auto* wrapper = dynamic_cast<const TransformedShapeDescription*>(tree))
        return ShapeTreeContains(wrapper->inner.Get(), wanted, depth + 1);
    if (const auto* list = dynamic_cast<const ListShapeDescription*>(tree)) {
        for (const auto& child : list->children)
            if (ShapeTreeContains(child.Get(), wanted, depth + 1)) return true;
    }
    // Reached by the kinds that hold no other descriptions, and by a list none of whose children
    // matched.
    return false;
}

} // namespace

bool ShapeDescriptionContains(const ShapeDescription* tree, const ShapeDescription* wanted)
{
    // Pass the description about to be nested as tree and the one receiving it as wanted. A null
    // tree contains nothing.
    return ShapeTreeContains(tree, wanted, 0);
}

platform::physkit::KitShape* TransformedShapeDescription::CreateShape(const Vec3& scale)
{
    if (!inner) return nullptr;
    platform::physkit::KitShape* shape = inner->BuildShape(scale);
    // With nothing to move, the inner shape goes out directly with the reference BuildShape gave.
    // At any other scale a wrapper is made even for an identity frame.
    if (shape == nullptr || (IsIdentityScale(scale) && IsIdentityFrame(translation, rotation))) return shape;
    KitTransform frame;
    // The offset has to grow with the inner shape: a translation of (1, 0, 0) at scale 2 places it
    // at (2, 0, 0). The rotation is not scaled.
    frame.position = ToKit(Scaled(translation, scale));
    frame.rotation = KitQuaternion{rotation.x, rotation.y, rotation.z, rotation.w};
    platform::physkit::KitShape* wrapper = platform::physkit::KitShape::CreateTransform(shape, frame);
    shape->RemoveReference();
    return platform::physkit::KitShape::CollapseTransform(wrapper);
}

void TransformedShapeDescription::Serialize(Archive& archive)
{
    if (archive.IsReading()) DropCache();
    SerializeShapeDescription(archive, inner);
    if (archive.IsInError()) return;
    SerializeVec3(archive, translation);
    // The stored order is w, x, y, z, unlike the x, y, z, w order given to the kit. Changing it
    // would misread existing data.
    SerializeFloatField(archive, rotation.w);
    SerializeFloatField(archive, rotation.x);
    SerializeFloatField(archive, rotation.y);
    SerializeFloatField(archive, rotation.z);
}

void ListShapeDescription::AddChild(ShapeDescription* description, bool addReference)
{
    if (description == nullptr) return;
    if (addReference) description->AddRef();
    InterfaceHolder<ShapeDescription> child;
    child.Attach(description);
    children.push_back(std::move(child));
    DropCache();
}

std::int32_t ListShapeDescription::GetShapeKind()
{
    // A fold over the children, so their order matters: box then mesh gives kShapeKindMeshList,
    // mesh then box gives kShapeKindMixedList, and two boxes stay kShapeKindBox. An empty holder
    // after a box also turns the kind into kShapeKindMixedList.
    std::int32_t kind = kShapeKindNone;
    for (const auto& child : children) {
        const std::int32_t k = child ? child->GetShapeKind() : kShapeKindNone;
        if (kind != kShapeKindNone && kind != k)
            kind = (k == kShapeKindMesh || k == kShapeKindMeshList) ? kShapeKindMeshList : kShapeKindMixedList;
        else
            kind = k;
    }
    return kind;
}

platform::physkit::KitShape* ListShapeDescription::BuildShape(const Vec3& scale)
{
    if (children.empty()) return nullptr;
    // One child: its own shape, which the child caches itself.
    if (children.size() == 1) return children.front() ? children.front()->BuildShape(scale) : nullptr;
    return ShapeDescriptionBase::BuildShape(scale);
}

platform::physkit::KitShape* ListShapeDescription::CreateShape(const Vec3& scale)
{
    std::vector<platform::physkit::KitShape*> built;
    for (const auto& child : children) {
        platform::physkit::KitShape* shape = child ? child->BuildShape(scale) : nullptr;
        // A child without a shape is skipped, so one mesh that did not load does not cost the list
        // its other shapes.
        if (shape != nullptr) built.push_back(shape);
    }
    if (built.empty()) return nullptr;
    platform::physkit::KitShape* list = platform::physkit::KitShape::CreateList(built);
    // The references from the children's BuildShape were only needed while the list was put
    // together; without this loop each built shape would leak one.
    for (platform::physkit::KitShape* shape : built)
        shape->RemoveReference();
    return list;
}

void ListShapeDescription::Serialize(Archive& archive)
{
    if (archive.IsReading()) DropCache();
    std::uint32_t count = static_cast<std::uint32_t>(children.size());
    // Every child takes at least its present byte, so a count above the bytes left cannot be
    // genuine.
    if (!SerializeCount(archive, count, 1)) {
        if (archive.IsReading()) children.clear();
        return;
    }
    if (archive.IsReading()) {
        // Clearing before resizing makes every holder start empty instead of carrying over an old
        // child.
        children.clear();
        children.resize(count);
    }
    for (auto& child : children) {
        SerializeShapeDescription(archive, child);
        if (archive.IsInError()) break;
    }
    // One unreadable child empties the whole list, including the children read before it.
    if (archive.IsReading() && archive.IsInError()) children.clear();
}

// --- Description tree ---------------------------------------------------------------------------

ShapeDescription* BuildShapeDescriptionTree(const CollisionShapeRecord& record)
{
    std::vector<ShapeDescription*> made;
    // The mesh goes first, then boxes, spheres and capsules, each group in reverse record order:
    // boxes A, B are added as B, A. The order shows in the stored form and in the list's
    // GetShapeKind.
    if (record.meshDataId != 0) {
        auto* mesh = new MeshShapeDescription();
        mesh->LoadMesh(record.meshDataId);
        made.push_back(mesh);
    }
    for (auto it = record.boxes.rbegin(); it != record.boxes.rend(); ++it) {
        auto* box = new BoxShapeDescription();
        box->SetBox(-it->halfExtents, it->halfExtents);
        // A box within the tolerance of the origin and unrotated is used bare, which saves a
        // wrapper.
        if (IsIdentityFrame(it->translation, it->rotation)) {
            made.push_back(box);
            continue;
        }
        auto* wrapper = new TransformedShapeDescription();
        // The box's creation reference passes to the wrapper, so it must not be released here.
        wrapper->SetInner(box, false);
        // Writing the fields directly is enough, as a new wrapper has no cached shape to drop.
        wrapper->translation = it->translation;
        wrapper->rotation = it->rotation;
        made.push_back(wrapper);
    }
    for (auto it = record.spheres.rbegin(); it != record.spheres.rend(); ++it) {
        auto* sphere = new SphereShapeDescription();
        sphere->centre = it->centre;
        sphere->radius = it->radius;
        made.push_back(sphere);
    }
    for (auto it = record.capsules.rbegin(); it != record.capsules.rend(); ++it) {
        auto* capsule = new CapsuleShapeDescription();
        capsule->base = it->base;
        capsule->height = it->height;
        capsule->radius = it->radius;
        made.push_back(capsule);
    }
    if (made.empty()) return nullptr;
    // A single description is returned without a list, and its creation reference becomes the
    // caller's.
    if (made.size() == 1) return made.front();
    auto* list = new ListShapeDescription();
    // The list takes over each child's creation reference, leaving the caller with only the list
    // to release.
    for (ShapeDescription* child : made)
        list->AddChild(child, false);
    return list;
}

// --- Registration ---------------------------------------------------------------------------------

namespace shapedesc_detail {
template <class T> void RegisterDescriptionClass()
{
    // Two separate steps: the factory lets the class id create an object, and the registry entry
    // admits that class into ShapeDescription holders.
    RegisterClassFactoryOnce<T>(T::ClassId);
    SerializableClassRegistry::RegisterFor(ShapeDescription::InterfaceId, T::ClassId);
}
} // namespace shapedesc_detail

void RegisterShapeDescriptionClasses()
{
    // A new description class has to be added here as well, or nested records naming its id will
    // be refused.
    RegisterDescriptionClass<ListShapeDescription>();
    RegisterDescriptionClass<TransformedShapeDescription>();
    RegisterDescriptionClass<BoxShapeDescription>();
    RegisterDescriptionClass<SphereShapeDescription>();
    RegisterDescriptionClass<CapsuleShapeDescription>();
    RegisterDescriptionClass<ConvexShapeDescription>();
    RegisterDescriptionClass<MeshShapeDescription>();
}
