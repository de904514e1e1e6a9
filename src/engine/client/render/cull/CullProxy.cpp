/*
 * Holds the shape of one scene object and turns it into library-side visibility objects, one for
 * each distinct cell it lies in. The Create functions pass through CreateWith, whose initializer
 * only records the shape; nothing exists in a cell until SetCells calls CreateVisibilityObject.
 * After that, SetProperty0, SetProperty8 and SetTransform pass changes on to the objects in
 * m_objects. m_objects and m_cells are filled together, while m_cellKeys keeps every requested
 * key. m_cellsValid tells whether that set still matches the shape.
 */
#include "engine/client/render/cull/CullProxy.h"

#include <new>

#include "engine/client/render/cull/CullSystem.h"
#include "engine/client/render/scene/Scene.h"

namespace cullproxy_detail {

struct OccluderArguments {
    const float (*bounds)[6];
    const Buffer<const CullMeshSource*>* models;
};
struct SphereProxyArguments {
    Vec3 centre;
    float radius;
};

bool InitBoxShape(CullProxy& proxy, const void* arguments)
{
    return proxy.InitBox(*static_cast<const float(*)[6]>(arguments));
}

bool InitOccluderShape(CullProxy& proxy, const void* arguments)
{
    const auto& a = *static_cast<const OccluderArguments*>(arguments);
    return proxy.InitOccluderBox(*a.bounds, *a.models);
}

bool InitPolygonShape(CullProxy& proxy, const void* arguments)
{
    return proxy.InitAsPortal(*static_cast<const Buffer<Vec3>*>(arguments));
}

} // namespace cullproxy_detail

using namespace cullproxy_detail;

// The arguments are type-erased so that all shapes share one creation path. They point at the
// caller's locals or parameters, so init has to run before this returns and must copy what it
// keeps. Each initializer must cast back to exactly the type its Create function passed.
HRESULT CullProxy::CreateWith(Initializer init, const void* arguments, SceneObject* owner, CullProxy*& out)
{
    return FinishCreation(
        new (std::nothrow) CullProxy(owner), [&](CullProxy& proxy) { return init(proxy, arguments); }, out);
}

HRESULT CullProxy::CreateBox(const float (&bounds)[6], SceneObject* owner, CullProxy*& out)
{
    return CreateWith(&InitBoxShape, &bounds, owner, out);
}

HRESULT CullProxy::CreateOccluderBox(const float (&bounds)[6], const Buffer<const CullMeshSource*>& models,
                                     SceneObject* owner, CullProxy*& out)
{
    const OccluderArguments arguments{&bounds, &models};
    return CreateWith(&InitOccluderShape, &arguments, owner, out);
}

HRESULT CullProxy::CreateSphere(const Vec3& centre, float radius, SceneObject* owner, CullProxy*& out)
{
    const SphereProxyArguments arguments{centre, radius};
    return CreateWith(
        [](CullProxy& proxy, const void* a) {
            const auto& s = *static_cast<const SphereProxyArguments*>(a);
            proxy.ResetCachedState();
            proxy.m_shape = Sphere;
            proxy.m_centre = s.centre;
            proxy.m_radius = s.radius;
            proxy.enabled = proxy.property8 = true;
            return true;
        },
        &arguments, owner, out);
}

HRESULT CullProxy::CreateRegion(const float (&bounds)[6], SceneObject* owner, CullProxy*& out)
{
    return CreateWith(
        [](CullProxy& proxy, const void* a) {
            // InitBox sets the shape to Box, so RegionBox has to be assigned after it.
            proxy.InitBox(*static_cast<const float(*)[6]>(a));
            proxy.m_shape = RegionBox;
            return true;
        },
        &bounds, owner, out);
}

HRESULT CullProxy::CreatePolygons(const Buffer<Vec3>& polygon, SceneObject* owner, CullProxy*& out)
{
    return CreateWith(&InitPolygonShape, &polygon, owner, out);
}

// Clearing m_cellsValid makes the next SetCells rebuild the objects. The all-ones stamp stands for
// not yet seen, as the culling's stamps count up from 0.
void CullProxy::ResetCachedState()
{
    m_cellsValid = false;
    lastVisibleStamp = 0xFFFFFFFFu;
}

bool CullProxy::InitBox(const float (&bounds)[6])
{
    ResetCachedState();
    m_shape = Box;
    SetBounds(bounds);
    enabled = true;
    return true;
}

bool CullProxy::InitOccluderBox(const float (&bounds)[6], const Buffer<const CullMeshSource*>& models)
{
    if (!InitBox(bounds)) return false;
    property8 = true;
    // Recorded before the early return below, so IsOccluderOf also works when no write models are
    // made. Only the addresses are kept for comparison; the destructor releases the write models
    // but not these sources.
    m_occluderSources = models;
    const CullSystem* system = CullSystem::Get();
    // With hardware queries on, the box goes without write models. With no CullSystem at all, they
    // are still built.
    if (models.IsEmpty() || (system != nullptr && system->hardwareQueries)) return true;
    for (const CullMeshSource* model : models) {
        if (model == nullptr) continue;
        // One write model is made per level of each mesh: two meshes with three levels each give
        // six.
        for (std::uint32_t level = 0; level < model->GetWriteModelCount(); ++level) {
            CullWriteModel* writeModel = nullptr;
            // Models added before a failure stay in m_writeModels, and the destructor releases
            // them.
            if (CullWriteModel::Create(*model, level, writeModel) != S_OK) return false;
            // A model the list could not take has no other owner, so its reference is given up
            // here.
            if (!m_writeModels.Add(writeModel)) writeModel->Release();
        }
    }
    return true;
}

bool CullProxy::IsOccluderOf(const Buffer<const CullMeshSource*>& models) const
{
    if (m_occluderSources.Count() != models.Count()) return false;
    for (std::uint32_t i = 0; i < models.Count(); ++i)
        if (m_occluderSources[i] != models[i]) return false;
    return true;
}

bool CullProxy::InitAsPortal(const Buffer<Vec3>& polygon)
{
    enabled = true;
    property8 = true;
    lightFlag = false;
    m_shape = Polygons;
    m_polygon.Clear();
    m_polygon.AppendAll(polygon);
    ResetCachedState();
    return true;
}

// Existing visibility objects were built from the old bounds. Marking the cells invalid keeps
// SetCells from taking its shortcut, so it builds new ones even for the same cells.
void CullProxy::SetBounds(const float (&bounds)[6])
{
    for (int i = 0; i < 6; ++i) m_bounds[i] = bounds[i];
    m_cellsValid = false;
}

// Builds a new object from the recorded shape; the caller owns the reference and ReleaseCells
// gives it up. A proxy whose shape is still None yields null, which SetCells reports as failure.
VisibilityObject* CullProxy::CreateVisibilityObject()
{
    VisibilityObject* object = nullptr;
    switch (m_shape) {
    case Box:
        VisibilityObject::CreateBox(m_bounds, m_writeModels, this, object);
        break;
    case Sphere:
        VisibilityObject::CreateSphere(m_centre, m_radius, this, object);
        break;
    case RegionBox:
        VisibilityObject::CreateRegionOfInfluence(m_bounds, this, object);
        break;
    case Polygons:
        VisibilityObject::CreatePortalPair(m_polygon, true, this, object);
        break;
    default:
        break;
    }
    return object;
}

void CullProxy::Release()
{
    if (--m_references <= 0) delete this;
}

CullProxy::~CullProxy()
{
    --s_live;
    for (CullWriteModel* model : m_writeModels)
        if (model != nullptr) model->Release();
    m_writeModels.Clear();
    ReleaseCells(false);
    m_polygon.Clear();
}

// Only indices 0 and 8 have an effect, and any non-zero value counts as true.
void CullProxy::SetProperty(std::uint32_t index, std::uint32_t value)
{
    if (index == 0) SetProperty0(value != 0);
    if (index == 8) SetProperty8(value != 0);
}

void CullProxy::SetProperty0(bool value)
{
    if (value == enabled) return;
    for (VisibilityObject* object : m_objects)
        if (object != nullptr && object->IsEnabled() != value) object->SetProperty0(value);
    // Kept even when there are no objects yet, because SetCells copies enabled and property8 into
    // each object it creates.
    enabled = value;
    // The culled selection sets the proxies' properties from the owner's state: a write from
    // elsewhere leaves them to be set again.
    if (m_owner != nullptr) m_owner->ListReselected();
}

void CullProxy::SetProperty8(bool value)
{
    if (value == property8) return;
    for (VisibilityObject* object : m_objects)
        if (object != nullptr && object->Property8() != value) object->SetProperty8(value);
    property8 = value;
    if (m_owner != nullptr) m_owner->ListReselected();
}

void CullProxy::SetTransform(const Matrix4& objectToWorld)
{
    for (VisibilityObject* object : m_objects) {
        // SetCells adds no null entries, so a null marks the end of the list.
        if (object == nullptr) break;
        const VisibilityCell* cell = object->GetCell();
        // The product goes from object to world to cell. An object at world x 10, with a
        // world-to-cell shift of -8, ends at x 2 in the cell. An object without a cell takes the
        // world matrix.
        object->SetObjectToCell(cell != nullptr ? objectToWorld * cell->GetWorldToCell() : objectToWorld);
    }
}

// Each step touches only memory that the step before it asked for: 0 the list's header, 1 its
// pointer array, 2 and up the objects themselves. Step 3, for example, runs step 1 of the first
// two objects. Nothing is changed, so leaving a step out costs only speed.
void CullProxy::PrefetchMatrixTargets(std::uint32_t step) const
{
    if (step == 0) {
        __builtin_prefetch(&m_objects);
        return;
    }
    const std::uint32_t n = m_objects.Count();
    if (n == 0) return;
    if (step == 1) {
        __builtin_prefetch(m_objects.Data());
        return;
    }
    // A proxy mostly lies in one or two cells; the rest come as SetTransform reaches them.
    for (std::uint32_t i = 0; i < n && i < 2; ++i) {
        if (const VisibilityObject* object = m_objects[i]) {
            object->PrefetchMatrixTargets(step - 2);
        } else {
            break;
        }
    }
}

// Gives up the references to the visibility objects. The cells are merely forgotten, since
// SetCells takes no reference on them.
void CullProxy::ReleaseCells(bool keepStorage)
{
    for (VisibilityObject*& object : m_objects) {
        if (object != nullptr) object->Release();
        object = nullptr;
    }
    if (keepStorage) {
        m_objects.SetCount(0);
        m_cellKeys.SetCount(0);
        m_cells.SetCount(0);
    } else {
        m_objects.Clear();
        m_cellKeys.Clear();
        m_cells.Clear();
    }
    m_cellsValid = false;
}

bool CullProxy::SetCells(Scene& scene, const std::uint64_t* keys, std::uint32_t count)
{
    auto cellOf = [&scene](std::uint64_t key) -> VisibilityCell* {
        VisibilityCellPort* port = scene.FindCell(key);
        return port != nullptr ? port->GetVisibilityCell() : nullptr;
    };
    // The shortcut compares the cells found now rather than the keys, so a key whose cell has been
    // replaced causes a rebuild. Keys without a cell, or sharing one, leave count above the number
    // of stored cells and also lead to a rebuild.
    if (count == m_cells.Count() && m_cellsValid) {
        bool same = true;
        for (std::uint32_t i = 0; i < count && same; ++i) {
            VisibilityCell* cell = cellOf(keys[i]);
            same = cell != nullptr && m_cells.Contains(cell);
        }
        if (same) return true;
    }
    ReleaseCells(true);
    // All keys are kept, including those without a cell: for three keys of which one finds
    // nothing, CellKeys has three entries and m_objects two.
    for (std::uint32_t i = 0; i < count; ++i) m_cellKeys.Add(keys[i]);
    for (std::uint32_t i = 0; i < count; ++i) {
        VisibilityCell* cell = cellOf(keys[i]);
        if (cell == nullptr || m_cells.Contains(cell)) continue;
        VisibilityObject* object = CreateVisibilityObject();
        // ReleaseCells has already cleared m_cellsValid, so after this failure the next call
        // starts over and releases the objects made so far.
        if (object == nullptr) return false;
        object->SetCell(cell);
        object->SetProperty8(property8);
        object->SetProperty0(enabled);
        // No matrix is handed over here. SetTransform does that, and it reaches only the objects
        // present when it runs.
        m_objects.Add(object);
        m_cells.Add(cell);
    }
    m_cellsValid = true;
    return true;
}

// Answers from the cells stored by the last SetCells, not from its keys, so a key that finds no
// cell is never reported as occupied.
bool CullProxy::IsInCell(const Scene& scene, std::uint64_t key) const
{
    VisibilityCellPort* port = scene.FindCell(key);
    VisibilityCell* cell = port != nullptr ? port->GetVisibilityCell() : nullptr;
    return cell != nullptr && m_cells.Contains(cell);
}
