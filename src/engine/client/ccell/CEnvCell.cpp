/*
 * Gives a cell its drawable geometry and keeps it in step with the engine cell it derives from.
 * Loading takes the shared mesh from a database object; surface overrides then go to a private
 * clone, and a surface set read from properties is turned into such overrides through the
 * appearance table. Each mesh pointer holds a reference of its own, dropped together in
 * ReleaseMeshes. Geometry has to be loaded before overrides or a surface set can be applied.
 * Attaching puts the cell in the world and tells the observer, and the destructor sends the
 * matching removal.
 */
#include "engine/client/ccell/CEnvCell.h"

#include <array>

#include "core/math/Color.h"
#include "engine/client/render/material/Material.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/client/render/material/MaterialProperty.h"
#include "engine/client/render/mesh/DebugShapeMesh.h"
#include "engine/client/render/mesh/MeshCarryingDescription.h"
#include "engine/client/render/mesh/RenderMesh.h"
#include "engine/client/render/scene/SceneObject.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/geometry/Polygon.h"
#include "engine/shared/geometry/Ray.h"
#include "engine/shared/objdesc/appearance/AppearanceTable.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/PropertyValue.h"

namespace {

CellWorldObserver* g_cellObserver = nullptr;

constexpr std::uint32_t kSurfaceSetKeyMember = 10;
constexpr std::uint32_t kSurfaceSetValueMember = 649;
// Copy bit 1: the clone gets its own material instances, so a part's surface can change
// without touching the shared mesh.
constexpr std::uint32_t kCopyMaterials = 0x1;

void ReleaseObject(DBObject*& object)
{
    if (object != nullptr) object->Release();
    object = nullptr;
}

// The result carries a reference that the caller must release. An object of another type is
// released here, so a null result leaves nothing to release.
template <class T> T* LoadAs(DID did, std::uint32_t dataType)
{
    DBObject* object = GetDBObject(did, dataType);
    if (object == nullptr) return nullptr;
    if (T* typed = dynamic_cast<T*>(object)) return typed;
    object->Release();
    return nullptr;
}

} // namespace

void SetCellWorldObserver(CellWorldObserver* observer)
{
    g_cellObserver = observer;
}

CellWorldObserver* GetCellWorldObserver()
{
    return g_cellObserver;
}

CEnvCell::~CEnvCell()
{
    // Sent first, while the meshes are still held, and only when the arrival was announced, so a
    // cell added while no observer was set stays silent here too.
    if (mode == 1 && m_announced && g_cellObserver != nullptr) g_cellObserver->OnCellObjectRemoved(*this);
    ReleaseMeshes();
    ReleaseObject(geometry);
}

void CEnvCell::ReleaseMeshes()
{
    // After LoadGeometry the first two pointers name the same mesh, counted once for each, so both
    // releases are needed.
    if (meshInstance != nullptr) meshInstance->Release();
    if (sharedMesh != nullptr) sharedMesh->Release();
    if (shapeMesh != nullptr) shapeMesh->Release();
    meshInstance = sharedMesh = shapeMesh = nullptr;
    m_privateInstance = false;
}

bool CEnvCell::LoadStructure(DID structure)
{
    const bool loaded = EnvCell::LoadStructure(structure);
    // Render geometry is the client's addition: a cell without it still takes part in the world.
    LoadGeometry(structure);
    return loaded;
}

bool CEnvCell::LoadGeometry(DID did)
{
    auto* description = LoadAs<MeshCarryingDescription>(did, MeshCarryingDescription::kDataType);
    if (description == nullptr) return false;
    // The new description is loaded before the old one is let go, so a failed load changes nothing
    // and reloading the same object does not free it in between.
    ReleaseObject(geometry);
    geometry = description;
    ReleaseMeshes();
    if (description->mesh != nullptr) {
        sharedMesh = description->mesh;
        sharedMesh->AddRef();
        meshInstance = sharedMesh;
        meshInstance->AddRef();
        meshInstance->ResolveMaterials();
    }
    return true;
}

bool CEnvCell::ApplySurfaceOverrides(const std::vector<CellSurfaceOverride>& overrides)
{
    if (sharedMesh == nullptr) return false;
    // The clone is made on the first override and kept; later calls write to the same clone, so
    // their property sets join those already there.
    if (meshInstance == sharedMesh || !m_privateInstance) {
        RenderMesh* copy = sharedMesh->Clone(kCopyMaterials, nullptr, 0);
        if (copy == nullptr) return false;
        if (meshInstance != nullptr) meshInstance->Release();
        meshInstance = copy;
        m_privateInstance = true;
    }
    bool ok = true;
    for (const CellSurfaceOverride& entry : overrides) {
        if (entry.surface == InvalidDID && entry.material == InvalidDID) continue;
        MaterialPropertySet* surface = nullptr;
        Material* material = nullptr;
        if (entry.surface != InvalidDID &&
            (surface = LoadAs<MaterialPropertySet>(entry.surface, MaterialPropertySet::kDataType)) == nullptr)
            continue;
        // A surface or material that cannot be loaded skips the entry without making the result
        // false; a surface loaded just before has to be released on the way out.
        if (entry.material != InvalidDID &&
            (material = LoadAs<Material>(entry.material, Material::kDataType)) == nullptr) {
            if (surface != nullptr) surface->Release();
            continue;
        }
        // The part index comes from data: one outside the mesh fails its entry only.
        MeshMaterialList* list = meshInstance->materials;
        // A null entry counts as outside too. With two entries, part 2 gives a null instance and a
        // false result, while the remaining overrides are still applied.
        MaterialInstance* instance =
            list != nullptr && entry.part < list->entries.size() ? list->entries[entry.part].material : nullptr;
        if (instance == nullptr) {
            ok = false;
        } else {
            if (material != nullptr && !instance->SetMaterial(material)) ok = false;
            if (surface != nullptr) {
                // The instance gets a clone and not the loaded set itself, so changes made through
                // the instance do not reach the loaded object.
                DBObject* copy = surface->Clone();
                if (auto* set = dynamic_cast<MaterialPropertySet*>(copy))
                    instance->AddPropertySet(static_cast<std::uint32_t>(instance->propertySets.size()), set);
                else
                    ok = false;
                if (copy != nullptr) copy->Release();
            }
        }
        if (surface != nullptr) surface->Release();
        if (material != nullptr) material->Release();
    }
    if (!meshInstance->ResolveMaterials()) return false;
    if (sceneObject != nullptr) sceneObject->RequeueDeferredUpdate();
    return ok;
}

bool CEnvCell::ApplySurfaceSet()
{
    if (meshInstance == nullptr) return false;
    DBObject* object = GetMappedDBObject(kSurfaceTableKey, kSurfaceTableMap, AppearanceTable::kDataType);
    auto* table = dynamic_cast<AppearanceTable*>(object);
    if (table == nullptr) {
        if (object != nullptr) object->Release();
        return false;
    }
    bool result = true;
    if (surfaceSet.id != 1) {
        AppearanceChangeSet changes;
        if (table->Apply(surfaceSet.id, surfaceSet.value, changes, AppearanceChangeSet::kChangeMode)) {
            std::vector<CellSurfaceOverride> overrides;
            for (const MaterialOverride& o : changes.materialOverrides)
                overrides.push_back({o.materialProperty, o.material, o.meshSelector, o.batchSelector});
            result = ApplySurfaceOverrides(overrides);
        } else {
            result = false;
        }
    }
    object->Release();
    return result;
}

void CEnvCell::SetPosition(const Position& p)
{
    if (p.SameFields(position) && p.frame == position.frame) return;
    EnvCell::SetPosition(p);
    if (sceneObject != nullptr) sceneObject->RequeueDeferredUpdate();
}

bool CEnvCell::ApplyProperty(const PropertyValue& value)
{
    bool* flag = nullptr;
    switch (value.GetPropertyID()) {
    case 102: flag = &flag102; break;
    case 432: flag = &flag432; break;
    case 1217: flag = &flag1217; break;
    case kSurfaceSetProperty: {
        if (value.GetType() != PropertyType::Array) return false;
        PropertyValue element;
        if (!value.GetArrayElement(0, element)) return false;
        PropertyPayload* members = element.GetPayload();
        PropertyValue key, number;
        // The members are read into a local set, so a payload with a missing or wrongly typed
        // member leaves surfaceSet as it was. Only the first array element is read.
        CellSurfaceSet set;
        if (members == nullptr || !members->GetMember(kSurfaceSetKeyMember, key) || !key.GetEnum(set.id) ||
            !members->GetMember(kSurfaceSetValueMember, number) || !number.GetFloat(set.value))
            return false;
        // An unchanged set answers false and does no work. The starting set is id 0 with value 0,
        // so receiving exactly that first counts as unchanged too.
        if (set == surfaceSet) return false;
        surfaceSet = set;
        return ApplySurfaceSet();
    }
    default: return EnvCell::ApplyProperty(value);
    }
    return value.GetBool(*flag);
}

bool CEnvCell::ApplyProperties(const PropertyCollection& values)
{
    bool ok = EnvCell::ApplyProperties(values);
    for (auto it = values.GetMap().Begin(); it != values.GetMap().End(); ++it) {
        const PropertyValue& value = it->value;
        // ApplyProperty stands left of the &&, so a value is applied even after an earlier one
        // failed, and one failure still makes the result false.
        const std::uint32_t group = value.GetGroup();
        if (group == 59 || group == 81 || group == 16 || value.GetPropertyID() == kSurfaceSetProperty)
            ok = ApplyProperty(value) && ok;
    }
    return ok;
}

bool CEnvCell::Attach(const LBICellRecordRef& r, CellCollisionHost& host)
{
    return EnvCell::Attach(r, host) && AddToWorld();
}

bool CEnvCell::AddToWorld()
{
    mode = 1;
    // The flag prevents a second notice when the cell is added again. Without an observer it stays
    // clear, so a later call can still announce the cell.
    if (g_cellObserver != nullptr && !m_announced) {
        g_cellObserver->OnCellObjectAdded(*this);
        m_announced = true;
    }
    return true;
}

bool CEnvCell::TestSegment(const Vec3& start, const Vec3& direction, float& fraction, Vec3& hit)
{
    if (meshInstance == nullptr) return false;
    const float length = direction.Length();
    // The ray takes a unit direction and the length apart: (3, 4, 0) gives (0.6, 0.8, 0) and 5. A
    // zero direction is passed undivided and no cast is made, so the segment misses with fraction
    // 1 and hit untouched.
    const Ray ray(start, length > 0.0f ? direction / length : direction, length);
    Vec3 point, normal;
    float f = 1.0f;
    if (length > 0.0f && meshInstance->RayCast(ray, false, point, normal, f)) {
        fraction = f;
        hit = point;
        return true;
    }
    fraction = 1.0f;
    return false;
}

void CEnvCell::GetWorldMatrix(Matrix4& out) const
{
    // The frame carries no scale: the matrix is its origin and rotation alone.
    out = position.frame.ToMatrix();
}

RenderMesh* CEnvCell::EnsureShapeMesh()
{
    // The cell owns the mesh and adds no reference for the caller; ReleaseMeshes drops it, and the
    // next call builds a new one from the current structure.
    if (shapeMesh != nullptr) return shapeMesh;
    std::vector<Vec3> triangles;
    if (!GetStructureTriangles(triangles) || triangles.size() < 3) return nullptr;
    std::vector<Polygon> polygons;
    polygons.reserve(triangles.size() / 3);
    // The test i + 2 < size leaves out an incomplete last triangle: seven points give two polygons
    // and one unused point.
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        Polygon polygon;
        for (std::size_t k = 0; k < 3; ++k)
            polygon.Append(triangles[i + k]);
        polygon.ComputePlane();
        polygons.push_back(polygon);
    }
    static const std::array<Color, 5> kSlopeColours = {Color{1.0f, 1.0f, 0.0f, 1.0f}, Color{0.7f, 0.7f, 0.3f, 1.0f},
                                                       Color{0.7f, 0.3f, 0.7f, 1.0f}, Color{1.0f, 0.0f, 1.0f, 1.0f},
                                                       Color{0.0f, 0.0f, 1.0f, 1.0f}};
    shapeMesh = BuildSlopeMesh(polygons, kSlopeColours);
    return shapeMesh;
}
