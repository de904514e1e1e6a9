/*
 * Turns an entity's visual description into drawable part meshes and keeps them posed, coloured
 * and, where the options allow, combined into one mesh. Loading runs through Refresh: the
 * description is resolved, BuildParts loads a source mesh and an instance per part, and
 * ApplyVisual fills the appearance lists and marks the model dirty. Update then runs per frame and
 * in a fixed order: pose query, Rebuild of a dirty model, skinning, and a request to the combining
 * queue, which later calls RunCombineJob. Scene ports borrow the part instances without a
 * reference, so code that replaces an instance must repoint the ports through RebuildScenePorts. A
 * private model finds its animation component through its owner, a shared one through its
 * description key.
 */
#include "engine/client/entity/component/model/CModelComponent.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "core/log/Diagnostic.h"
#include "core/object/ClassFactory.h"
#include "engine/client/entity/AppearanceEntryList.h"
#include "engine/client/entity/ClientEntityComponents.h"
#include "engine/client/entity/ClientWorldEntityFactory.h"
#include "engine/client/entity/component/SharedComponentCreation.h"
#include "engine/client/entity/component/animation/CAnimationComponent.h"
#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/material/Material.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/client/render/material/MaterialProperty.h"
#include "engine/client/render/mesh/DebugShapeMesh.h"
#include "engine/client/render/mesh/MeshEdgeData.h"
#include "engine/client/render/scenerender/shadow/ShadowVolumeGeometry.h"
#include "engine/client/render/mesh/RenderMesh.h"
#include "engine/shared/collision/CollisionMesh.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/entity/creation/EntityConstructionRequest.h"
#include "engine/shared/entity/creation/EntityCreationTypes.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/UpdateClock.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/creation/WorldEntityFactory.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/entity/desc/EntityTypeHelpers.h"
#include "engine/shared/geometry/OrientedBox.h"
#include "engine/shared/geometry/Ray.h"
#include "engine/shared/objdesc/appearance/AppearanceChangeSet.h"

namespace {

// QueryInterface accepts both ids beside InterfaceId and ModelInterfaceId and answers them with
// the same EntityComponent pointer.
constexpr IID kModelEngineBaseInterface = MakeGuid(0xDEADBEEF, 0x0000, 0x0000, 0x0000, 0x00000000ABCDull);
constexpr IID kModelComponentInterface2 = MakeGuid(0xE5F97BF3, 0xA5AA, 0x403D, 0x82E4, 0xCD199D322112ull);

// Process-wide tallies raised by the constructor, LoadPartMesh and Skin. GetModelComponentCounts
// hands out a copy, so a caller's figures do not move afterwards.
ModelComponentCounts g_modelCounts;

const char* BonePlural(std::uint32_t count) noexcept
{
    return count == 1 ? "" : "s";
}

// Both 0 and InvalidDID mean "no mesh" in the descriptions. A mesh that comes back carries a
// reference the caller must give up, usually through ReleaseMesh.
RenderMesh* LoadMesh(DID id)
{
    return id != InvalidDID && id != 0 ? GetDBObjectAs<RenderMesh>(id) : nullptr;
}

// The pointer is nulled before Release runs, so nothing reached from the release can see the old
// mesh through it, and a second call does nothing.
void ReleaseMesh(RenderMesh*& mesh)
{
    if (mesh != nullptr) std::exchange(mesh, nullptr)->Release();
}

// Views the animation's matrices as the renderer's without copying; null stays null. The assertion
// compares sizes alone, so a change to the element order of either type has to be matched by hand
// in the other.
const RenderMatrix* AsRenderMatrices(const BoneMatrix* bones) noexcept
{
    static_assert(sizeof(BoneMatrix) == sizeof(RenderMatrix));
    return reinterpret_cast<const RenderMatrix*>(bones);
}

// Elements 0, 5, 10 and 15 are the diagonal of a 4x4 matrix, so the result is the same whether the
// reader takes it by rows or by columns.
void Identity(float (&m)[16]) noexcept
{
    std::fill(std::begin(m), std::end(m), 0.0f);
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

} // namespace

// --- RenderMeshScenePort ------------------------------------------------------------------------

std::uint32_t RenderMeshScenePort::LevelCount() const
{
    return m_mesh != nullptr ? static_cast<std::uint32_t>(m_mesh->detailLevels.size()) : 0;
}

// A port without a mesh, or with a mesh that has no detail levels, answers 0 here and in
// ChooseLevel, so the mesh is not asked about a level it lacks.
float RenderMeshScenePort::LevelThreshold(std::uint32_t level) const
{
    return m_mesh != nullptr && !m_mesh->detailLevels.empty() ? m_mesh->DetailForLevel(level) : 0.0f;
}

std::uint32_t RenderMeshScenePort::ChooseLevel(float detail) const
{
    return m_mesh != nullptr && !m_mesh->detailLevels.empty() ? m_mesh->LevelForDetail(detail, false).first : 0;
}

// The cached shadow edges of one detail level. The view points into positions here and into the
// mesh's own edge data, so it is good only while both stay as they are; data records which edge
// data the entry was filled from.
struct RenderMeshScenePort::ShadowEdgeLevel {
    const MeshEdgeData* data = nullptr;
    std::vector<float> positions;
    ShadowEdgeMeshView view;
};

// Takes no reference, and neither does SetMesh. The owner of the mesh must hand the port a new
// pointer, or null, before the port is next used after a release.
RenderMeshScenePort::RenderMeshScenePort(RenderMesh* mesh) : m_mesh(mesh) {}

// Defaulted here rather than in the class because destroying the cached unique_ptr entries needs
// the complete ShadowEdgeLevel type.
RenderMeshScenePort::~RenderMeshScenePort() = default;

void RenderMeshScenePort::SetMesh(RenderMesh* mesh) noexcept
{
    // Cached views point into the previous mesh's edge data, so they go with it. Setting the same
    // mesh again keeps them.
    if (mesh != m_mesh) m_shadowEdges.clear();
    m_mesh = mesh;
}

// Gives the welded positions, triangles and edges of a level for shadow volumes, filled on the
// first request and reused after that. Null means the level does not exist or has no triangles.
// The pointer belongs to the port and dies when SetMesh brings another mesh.
const ShadowEdgeMeshView* RenderMeshScenePort::ShadowEdges(std::uint32_t level) const
{
    MeshLod* lod = m_mesh != nullptr ? m_mesh->DetailLod(level) : nullptr;
    if (lod == nullptr) return nullptr;
    // The edge data is kept on the mesh's level, not in the port, so ports that share a mesh build
    // it once between them.
    if (lod->edgeData == nullptr) m_mesh->BuildShadowEdgeData(*lod);
    const MeshEdgeData* data = lod->edgeData;
    if (data == nullptr || data->triangles.empty()) return nullptr;
    if (m_shadowEdges.size() <= level) m_shadowEdges.resize(level + 1);
    // Each entry sits in its own allocation, so a view handed out earlier keeps its address when a
    // request for a higher level makes the vector grow.
    if (m_shadowEdges[level] == nullptr) m_shadowEdges[level] = std::make_unique<ShadowEdgeLevel>();
    ShadowEdgeLevel& cached = *m_shadowEdges[level];
    // The address of the edge data is the cache key: a match means the positions and the view were
    // filled from this very data.
    if (cached.data == data) return &cached.view;
    // Each welded vertex is read back from where the weld first saw it; a source the level's
    // buffers no longer hold puts the vertex at the origin rather than reading past them.
    cached.positions.assign(data->vertexSources.size() * 3, 0.0f);
    for (std::size_t i = 0; i < data->vertexSources.size(); ++i) {
        const MeshEdgeVertexSource& source = data->vertexSources[i];
        const MeshBatch* batch = source.batch < lod->batches.size() ? lod->batches[source.batch] : nullptr;
        const MeshVertexBuffer* vb = batch != nullptr ? m_mesh->VertexBufferAt(batch->vertexBufferIndex) : nullptr;
        // Twelve bytes are the three position floats, read from the start of the vertex. A smaller
        // stride cannot hold them.
        if (vb == nullptr || vb->format.stride < 12) continue;
        const std::size_t at = std::size_t{source.vertex} * vb->format.stride;
        // Vertex 10 with a stride of 32 starts at byte 320, so the buffer must hold at least 332
        // bytes for it to be read.
        if (at + 12 > vb->data.size()) continue;
        std::memcpy(&cached.positions[i * 3], vb->data.data() + at, 12);
    }
    cached.data = data;
    // The pointers are taken after positions has its final size, because assign may move the
    // storage.
    cached.view.positions = cached.positions.data();
    cached.view.vertexCount = data->vertexSources.size();
    cached.view.triangles = data->triangles.data();
    cached.view.triangleCount = data->triangles.size();
    cached.view.edges = data->edges.data();
    cached.view.edgeCount = data->edges.size();
    // The extrusion of a directional light's volume follows the level's own height.
    float low = 0.0f, high = 0.0f;
    // Walks the third component of each position (indices 2, 5, 8 and so on). The first one seeds
    // both limits, so heights of 2 and 5 give 3 and not 5, which is what starting from zero would
    // give. Without vertices the height stays 0.
    for (std::size_t i = 2; i < cached.positions.size(); i += 3) {
        low = i == 2 ? cached.positions[i] : std::min(low, cached.positions[i]);
        high = i == 2 ? cached.positions[i] : std::max(high, cached.positions[i]);
    }
    cached.view.height = high - low;
    return &cached.view;
}

bool RenderMeshScenePort::HasGeometry(std::uint32_t level) const
{
    return m_mesh != nullptr && m_mesh->DetailLod(level) != nullptr;
}

// Adds to the caller's totals and does not clear them, so the counts of several ports can be
// summed. A level that does not exist leaves them as they were.
void RenderMeshScenePort::CountLevel(std::uint32_t level, std::uint32_t& vertices, std::uint32_t& triangles,
                                     std::uint32_t& parts) const
{
    const MeshLod* lod = m_mesh != nullptr ? m_mesh->DetailLod(level) : nullptr;
    if (lod == nullptr) return;
    for (const MeshBatch* batch : lod->batches) {
        if (batch == nullptr) continue;
        const std::uint32_t elements = m_mesh->ElementCount(*batch);
        triangles += RenderMesh::PrimitiveCount(batch->primitiveType, elements);
        vertices += elements;
        ++parts;
    }
}

void RenderMeshScenePort::Draw(const SceneMeshDraw& draw)
{
    if (m_mesh == nullptr) return;
    // The record only points at the bones set through SetBones. It is passed on only when there
    // are bones; otherwise the mesh gets null and draws its vertices as they stand.
    InstanceRenderRecord record{m_boneCount, AsRenderMatrices(m_bones)};
    // The scene's own draw sets no material, so each batch applies its own: a bare level draw would
    // take whatever state the previous draw left (the landscape's, or none at all).
    float colour[4];
    for (int i = 0; i < 4; ++i)
        colour[i] = draw.tint[i];
    // Opacity scales the alpha alone: a tint alpha of 0.8 with an opacity of 0.5 draws at 0.4, and
    // the colour channels keep their values.
    colour[3] *= draw.opacity;
    m_mesh->DrawLevelWithMaterials(draw.level, colour, draw.added, 0, draw.time, nullptr, nullptr, nullptr, false,
                                   m_bones != nullptr ? &record : nullptr, 0);
}

// Unlike Draw, this hands over no colour, time or added light, just the level, the bones if there
// are some, and the pass number.
void RenderMeshScenePort::DrawForPass(std::uint32_t level, std::uint32_t pass)
{
    if (m_mesh == nullptr) return;
    InstanceRenderRecord record{m_boneCount, AsRenderMatrices(m_bones)};
    m_mesh->DrawLevel(level, m_bones != nullptr ? &record : nullptr, static_cast<std::int32_t>(pass));
}

// Tests detail level 0 whatever level is being drawn. The caller's fraction is written only on a
// hit, so a miss leaves an earlier result in place.
bool RenderMeshScenePort::RayTest(const Ray& segment, float& fraction) const
{
    if (m_mesh == nullptr) return false;
    Vec3 hit, normal;
    float found = 1.0f;
    if (!m_mesh->RayCastLevel(segment, false, 0, hit, normal, found)) return false;
    fraction = found;
    return true;
}

// Appends to the buffer without clearing it, six consecutive floats for each vertex the mesh
// reports from level 0. The box is passed apart as origin, rotation and half extents.
void RenderMeshScenePort::CollectVerticesInBox(const OrientedBox& box, Buffer<float>& vertices) const
{
    if (m_mesh == nullptr) return;
    std::vector<std::array<float, 6>> triangles;
    m_mesh->CollectLevelTrianglesInBox(0, box.frame.origin, box.frame.rotation, box.halfExtents, triangles);
    for (const auto& vertex : triangles)
        for (float f : vertex)
            vertices.Add(f);
}

// There is one write model per detail level, so the index given to GetWriteModelGeometry is a
// level number.
std::uint32_t RenderMeshScenePort::GetWriteModelCount() const
{
    return LevelCount();
}

// Offers the first batch of the level and ignores the others. The pointers in the result are
// borrowed from the mesh's buffers and must not outlive it. When the answer is false, the output
// has not been touched.
bool RenderMeshScenePort::GetWriteModelGeometry(std::uint32_t level, CullMeshGeometry& out) const
{
    const MeshLod* lod = m_mesh != nullptr ? m_mesh->DetailLod(level) : nullptr;
    if (lod == nullptr || lod->batches.empty() || lod->batches.front() == nullptr) return false;
    const MeshBatch& batch = *lod->batches.front();
    const MeshVertexBuffer* vertices = m_mesh->VertexBufferAt(batch.vertexBufferIndex);
    const MeshIndexBuffer* indices = m_mesh->IndexBufferAt(batch.indexBufferIndex);
    // Only an indexed triangle list whose indices stay inside the vertices it holds gives
    // triangles the library can take.
    constexpr std::int32_t kTriangleList = 4;
    if (batch.primitiveType != kTriangleList || vertices == nullptr || indices == nullptr || indices->indices.empty())
        return false;
    const std::size_t stride = vertices->format.stride;
    if (stride < 12) return false;
    // Takes the smaller of the declared count and what the bytes really hold: 100 declared
    // vertices with a stride of 32 in 3000 bytes count as 93. The indices are then checked against
    // that number.
    const auto count =
        static_cast<std::uint32_t>(std::min<std::size_t>(vertices->vertexCount, vertices->data.size() / stride));
    if (count == 0 || !indices->IndicesWithin(count)) return false;
    out.vertices = vertices->data.data();
    out.vertexCount = count;
    out.vertexStride = static_cast<std::uint32_t>(stride);
    out.indices = indices->indices.data();
    // Size in bytes of one index: the indices are handed over as 16-bit values.
    out.indexSize = 2;
    out.indexCount = static_cast<std::uint32_t>(indices->indices.size());
    return true;
}

// --- CModelComponent ----------------------------------------------------------------------------

ModelComponentCounts GetModelComponentCounts() noexcept
{
    return g_modelCounts;
}

CModelComponent::CModelComponent()
{
    ++g_modelCounts.made;
    // The three boxes start empty, so DrawRadius and the unions in UpdateBounds have a defined
    // state before the first part is loaded.
    m_visibleBounds.Reset();
    m_staticBounds.Reset();
    m_skinnedBounds.Reset();
}

// The requests and the pose listener go first, since both hold a pointer to this object and could
// call into it while its lists and parts are being taken down. ClearParts also leaves the
// combining queue. The shared table is left only if LeaveSharedRegistry has not run already.
CModelComponent::~CModelComponent()
{
    CancelRequests();
    RemovePoseListener();
    ReleaseVisualLists();
    ClearParts();
    if (!m_removed) LeaveSharedRegistry();
}

// The four ids of the model answer with the EntityComponent base pointer and one added reference,
// which the caller releases. Other ids go to the base class.
HRESULT CModelComponent::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid == InterfaceId || iid == ModelInterfaceId || iid == kModelComponentInterface2 ||
        iid == kModelEngineBaseInterface) {
        *out = static_cast<EntityComponent*>(this);
        AddRef();
        return S_OK;
    }
    return ModelComponent::QueryInterface(iid, out);
}

void CModelComponent::Serialize(Archive& archive)
{
    // A shared instance belongs to no one entity and is never written with one: the writer hears
    // of the refusal instead of a record that silently lacks the model.
    if (m_shared && archive.IsWriting()) {
        archive.SetError(E_FAIL);
        return;
    }
    // Reading is not refused for a shared instance; only writing one is.
    ModelComponent::Serialize(archive);
}

// Marks the instance as shared and remembers the key it is filed under. The same key later finds
// the animation component, because a shared instance has no owner to ask.
void CModelComponent::MakeShared(std::uint32_t key) noexcept
{
    m_shared = true;
    m_key = key;
}

// Clearing the key makes a second call harmless. m_removed is set for private instances too, which
// tells the destructor there is nothing left to do here.
void CModelComponent::LeaveSharedRegistry()
{
    if (m_shared && m_key != kInvalidKey) {
        SharedComponentObjects::Unregister({kComponentType, m_key}, static_cast<EntityComponent*>(this));
        m_key = kInvalidKey;
    }
    m_removed = true;
}

// Returns a borrowed pointer, or null when there is no such component or no way to reach it.
// Callers take null to mean that the model has no skeleton.
CAnimationComponent* CModelComponent::FindAnimationComponent() const
{
    EntityComponent* found = nullptr;
    if (m_owner != nullptr) {
        found = m_owner->GetComponent(CAnimationComponent::kComponentType);
    } else if (m_key != kInvalidKey) {
        found =
            dynamic_cast<EntityComponent*>(SharedComponentObjects::Find({CAnimationComponent::kComponentType, m_key}));
    }
    return dynamic_cast<CAnimationComponent*>(found);
}

void CModelComponent::OnEntityConstruction(HRESULT& result, WorldEntity* entity,
                                           const EntityConstructionRequest& request)
{
    // A shared instance serves several entities that come and go, so it must not keep a pointer to
    // one of them.
    if (!m_shared) m_owner = entity;
    result = S_OK;
    // An entity made from a script data object (data type 69) has its description where the
    // object's properties name it; taken as it stands, no description would ever load.
    m_descriptionId = DescDataTypeOf(request.dataID) == kTemplateDescDataType
                          ? EntityTypeHelpers::ResolveTypeDID(request.dataID)
                          : request.dataID;
    // A visual already set up by other means is kept, and for a shared instance the entities after
    // the first find it in place.
    if (!IsInitializedFromVisualDesc() && m_descriptionId != InvalidDID) {
        if (auto* desc = GetDBObjectAs<EntityDesc>(m_descriptionId)) {
            HRESULT init = S_OK;
            InitializeFromVisualDesc(init, *desc);
            desc->Release();
        }
    }
    // An entity without a visual still gets its components: the model just has no parts.
    if (!m_partsBuilt && GetPhysicsData() != nullptr) (void)Refresh(false);
    // Checked here as well as in BuildParts, because the result depends on the animation
    // component's bone count and the parts may have been built before that component could be
    // found.
    ValidateBoneWeights();
    // The flag keeps the listener from being added again for each entity that joins a shared
    // instance. The reference taken here is given back by RemovePoseListener.
    if (CAnimationComponent* animation = FindAnimationComponent(); animation != nullptr && !m_poseListenerAdded) {
        animation->AddRef();
        animation->AddPoseOverrideListener(this);
        m_poseListenerTarget = animation;
        m_poseListenerAdded = true;
        // Overrides that were set before the listener was added will not be announced, so the
        // current pose is taken at once.
        CapturePose();
    }
    // A shared model counts as ready straight away. A private one needs its parts and no load
    // under way; otherwise FinishAfterLoads, Refresh or OnConstructionComplete makes it ready
    // later.
    m_ready = m_shared || (m_partsBuilt && !HasPendingRequests());
    // Set last: Refresh and FinishAfterLoads look at this flag, so neither can declare the model
    // ready while construction is still running.
    m_constructed = true;
}

// Ends the wait whatever the state of the loads: a model whose parts are still coming is treated
// as ready from here on and simply shows none yet.
bool CModelComponent::OnConstructionComplete()
{
    if (!m_ready) m_ready = true;
    return true;
}

// Goes through the remembered target and not through FindAnimationComponent, because by now the
// owner may be gone or the shared entry removed. The reference is dropped last, after the target
// has let go of this listener.
void CModelComponent::RemovePoseListener()
{
    if (!m_poseListenerAdded) return;
    m_poseListenerAdded = false;
    if (m_poseListenerTarget != nullptr) {
        m_poseListenerTarget->RemovePoseOverrideListener(this);
        std::exchange(m_poseListenerTarget, nullptr)->Release();
    }
}

// Stops outside calls into the model while leaving its parts alive. For a private instance
// m_detached also makes later calls of Refresh fail and keeps FinishAfterLoads from marking it
// ready.
void CModelComponent::Detach()
{
    CancelRequests();
    RemovePoseListener();
    if (!m_shared) m_detached = true;
}

// For a shared instance this only counts one user less, and the model detaches when the count
// reaches zero. With three users, the first two departures change nothing but the number. The
// reason is not used.
void CModelComponent::OnEntityDestruction(WorldEntity* entity, std::int32_t)
{
    if (m_shared) {
        if (m_users > 0) --m_users;
        if (m_users == 0) Detach();
        return;
    }
    Detach();
    if (m_owner == entity) m_owner = nullptr;
}

// --- loading ----------------------------------------------------------------------------------

DID CModelComponent::MainVisualId() const
{
    // The private description may be derived from another one, and then the parent is what has to
    // be loaded. Without a parent, which is 0 or InvalidDID, its own id is used.
    const VisualDesc& visual = GetPrivateVisualDesc();
    return visual.parent != 0 && visual.parent != InvalidDID ? visual.parent : visual.GetDID();
}

// Both handles are nulled even without a cache. A notice that still arrives for an old group then
// matches neither stage and is ignored.
void CModelComponent::CancelRequests()
{
    DBCacheInterface* cache = GetDBCache();
    for (GroupHandle* handle : {&m_stageOne, &m_stageTwo}) {
        if (*handle != NullGroupHandle && cache != nullptr) cache->ReleaseGroup(*handle);
        *handle = NullGroupHandle;
    }
}

void CModelComponent::OnRequestDone(GroupHandle handle)
{
    // An idle stage holds the null handle as well, so without this test a null notice would count
    // as the end of stage one.
    if (handle == NullGroupHandle) return;
    // Stage one brings the visual and what it names. Its end works out the meshes and materials
    // for stage two, whose end applies them.
    if (handle == m_stageOne) {
        (void)BuildAfterVisualLoaded();
    } else if (handle == m_stageTwo) {
        FinishAfterLoads();
    }
}

void CModelComponent::OnObjectArrived(GroupHandle handle, DID id, std::uint32_t state)
{
    // The visual has come: what it names joins the same load.
    constexpr std::uint32_t kFailedState = 3;
    // Other members of the group need no follow-up; only the visual itself names further objects.
    if (handle != m_stageOne || id != MainVisualId() || state == kFailedState) return;
    DBCacheInterface* cache = GetDBCache();
    auto* visual = GetDBObjectAs<VisualDesc>(id);
    if (cache == nullptr || visual == nullptr) {
        // When only the cache is missing, the visual was still loaded and its reference has to be
        // given back.
        if (visual != nullptr) visual->Release();
        return;
    }
    DataIDSet named(32);
    visual->CollectDependencies(named);
    visual->Release();
    if (named.Count() != 0) (void)cache->AddSetToGroup(handle, kLoadModeObject, named);
}

// Resolves the private description and makes sure the model has a setup. Parts may exist after
// this call although there were none before, because SetSetup builds them. Callers therefore test
// m_partsBuilt afterwards and not before.
HRESULT CModelComponent::ResolveWithSetup(VisualDesc& resolved)
{
    if (!GetPrivateVisualDesc().FlattenAndResolve(resolved)) return E_FAIL;
    if (GetPhysicsData() != nullptr) return S_OK;
    // Without a setup of its own the model takes the one the visual's top part names.
    return SetSetup(resolved.topPart != nullptr ? resolved.topPart->model : InvalidDID);
}

// Requests the meshes and materials the resolved visual names as stage two. With nothing to load,
// no cache or no handle, it finishes at once, so the model does not wait for a notice that cannot
// come.
HRESULT CModelComponent::BuildAfterVisualLoaded()
{
    DBCacheInterface* cache = GetDBCache();
    VisualDesc resolved;
    if (const HRESULT ready = ResolveWithSetup(resolved); FAILED(ready)) return ready;
    DataIDSet needed(32);
    CollectResolvedDataIds(resolved, needed);
    if (needed.Count() != 0 && cache != nullptr) {
        // A stage two already under way is extended instead of replaced, so a single completion
        // covers both sets.
        if (m_stageTwo == NullGroupHandle)
            m_stageTwo = cache->RequestSet(kLoadModeMarked, needed, &m_requestListener, 0);
        else
            (void)cache->AddSetToGroup(m_stageTwo, kLoadModeMarked, needed);
        if (m_stageTwo != NullGroupHandle) return S_OK;
    }
    FinishAfterLoads();
    return S_OK;
}

// The result of Refresh is not looked at: a model whose visual gave no parts still becomes ready,
// so its entity is not held up. A detached model or one still in construction keeps its state.
void CModelComponent::FinishAfterLoads()
{
    CancelRequests();
    (void)Refresh(false);
    if (m_owner != nullptr && m_constructed && !m_detached) m_ready = true;
}

// With async set, this only starts stage one and returns S_OK before anything has changed; the
// work follows in OnRequestDone. Without a cache, a visual id or a handle it falls through and
// does the same work at once, as it does with async false.
HRESULT CModelComponent::Refresh(bool async)
{
    // A model that is going away, or whose entity is being destroyed, must not load parts again.
    if (m_detached || (m_owner != nullptr && (m_owner->stateFlags & kEntityStateDestroying) != 0)) return E_FAIL;
    if (async) {
        DataIDSet set(32);
        const DID main = MainVisualId();
        if (main != 0 && main != InvalidDID) set.Add(DataID(main, VisualDesc::kDataType), kCollectFlag);
        if (DBCacheInterface* cache = GetDBCache(); cache != nullptr && set.Count() != 0) {
            // Groups from an earlier refresh are dropped first, so the completion of an outdated
            // load cannot be taken for this one.
            CancelRequests();
            m_stageOne = cache->RequestSet(kLoadModeObject, set, &m_requestListener, 0);
            if (m_stageOne != NullGroupHandle) return S_OK;
        }
    }
    VisualDesc resolved;
    if (const HRESULT ready = ResolveWithSetup(resolved); FAILED(ready)) return ready;
    // ResolveWithSetup may have built the parts a moment ago through SetSetup; building again
    // would append them a second time.
    if (!m_partsBuilt) {
        const HRESULT built = BuildParts();
        if (FAILED(built)) return built;
    }
    const HRESULT applied = ApplyVisual(resolved);
    // The skeleton comes from the same setup as the model. An animation component that has none
    // yet is given it here, now that the id is known.
    if (CAnimationComponent* animation = FindAnimationComponent();
        animation != nullptr && !animation->IsSkeletonReady() && GetPhysicsDataID() != InvalidDID)
        animation->SetSetup(GetPhysicsDataID());
    // The outcome of ApplyVisual does not hold this back; it is reported through the return value.
    if (!m_ready && m_constructed) m_ready = true;
    return applied;
}

// Parts belong to the setup they were built with, so a new one clears them, along with the debug
// and combined meshes, before they are built again. If the setup does not load, the existing parts
// stay.
HRESULT CModelComponent::SetSetup(DID setup)
{
    HRESULT result = S_OK;
    LoadPhysicsData(result, setup);
    if (FAILED(result)) return E_FAIL;
    ClearParts();
    return BuildParts();
}

// Sorting by part id gives the parts a fixed order that does not depend on the container's. The
// top part is left out because its model id names the setup and not a mesh. Parts 3, 1 and 2 with
// 1 on top give the meshes of 2 and then 3.
void CModelComponent::CollectPartMeshes(const VisualDesc& resolved, std::vector<DID>& meshes)
{
    std::vector<const VisualPart*> parts;
    for (auto it = resolved.parts.begin(); it != resolved.parts.end(); ++it)
        parts.push_back(&it->value);
    std::sort(parts.begin(), parts.end(), [](const VisualPart* a, const VisualPart* b) { return a->id < b->id; });
    for (const VisualPart* part : parts) {
        if (part == resolved.topPart) continue;
        meshes.push_back(part->model);
    }
}

// Makes one ModelPart per mesh id and appends it, so the list is expected to be empty on entry. A
// mesh that cannot be loaded ends the build with E_FAIL and leaves m_partsBuilt false.
HRESULT CModelComponent::BuildParts()
{
    VisualDesc resolved;
    GetPrivateVisualDesc().FlattenAndResolve(resolved);
    std::vector<DID> meshes;
    CollectPartMeshes(resolved, meshes);
    for (DID mesh : meshes) {
        // Description parts without a mesh get no entry, so an index into m_parts is not an index
        // into the description.
        if (mesh == 0 || mesh == InvalidDID) continue;
        // The entry goes in before its mesh because LoadPartMesh addresses parts by index; on
        // failure it is taken out again.
        m_parts.push_back(std::make_unique<ModelPart>());
        m_parts.back()->setupMesh = mesh;
        if (!LoadPartMesh(m_parts.size() - 1, mesh, false, HasCapturedPose(), false)) {
            m_parts.pop_back();
            RebuildScenePorts();
            return E_FAIL;
        }
    }
    // Records the modes these instances were made with. RestoreParts compares against them to tell
    // whether it has to load the parts again.
    m_lastPoseMode = HasCapturedPose();
    m_lastMaterialMode = false;
    m_partsDiffer = m_materialApplied = false;
    UpdateBounds();
    ValidateBoneWeights();
    m_partsBuilt = true;
    // The parts carry their setup meshes only; the dirty flag lets the next UpdateMaterials put
    // the appearance on them.
    m_dirty = true;
    RebuildScenePorts();
    return S_OK;
}

// Instance and source hold a reference each, even when both are the same mesh, so both are
// released.
void CModelComponent::ReleasePartMeshes(ModelPart& part)
{
    ReleaseMesh(part.instance);
    ReleaseMesh(part.source);
}

// Returns the model to its state before BuildParts. The rebuild at the end matters even though the
// list is empty: the scene part still holds raw pointers to ports that were destroyed together
// with the parts.
void CModelComponent::ClearParts()
{
    for (auto& part : m_parts)
        ReleasePartMeshes(*part);
    m_parts.clear();
    m_lastMaterialMode = m_lastPoseMode = false;
    m_partsDiffer = m_materialApplied = false;
    m_partsBuilt = false;
    m_badWeights.clear();
    ReleaseMesh(m_debugShapeMesh);
    TakeOutOfQueue();
    ReleaseCombinedMesh();
    RebuildScenePorts();
}

// Builds the mesh on first use and keeps it until ClearParts. The caller borrows it and must not
// release it. Null means there is no setup or the setup has no shapes.
RenderMesh* CModelComponent::GetDebugShapeMesh()
{
    if (m_debugShapeMesh != nullptr) return m_debugShapeMesh;
    const SkeletonDesc* setup = GetPhysicsData();
    if (setup == nullptr || !setup->HasShapes()) return nullptr;
    // The triangles of the collision mesh the setup names, then spheres from the size records,
    // upright dome cylinders from the size pairs (height, radius) and boxes from the frame
    // records (scale as half extents).
    std::vector<Polygon> polygons;
    if (setup->dependencyDID != InvalidDID) {
        if (DBObject* object = GetDBObject(setup->dependencyDID, kCollisionMeshDataType)) {
            // The data type is checked before the cast because only a collision mesh has polygons
            // to collect. The object is released in either case, after its triangles have been
            // copied.
            if (object->GetDataType() == kCollisionMeshDataType)
                (void)static_cast<CollisionMeshObject*>(object)->CollectTrianglePolygons(polygons);
            object->Release();
        }
    }
    std::vector<DebugSphere> spheres;
    for (const SkeletonSizeRecord& record : setup->sizes)
        spheres.push_back({record.vector, record.size});
    std::vector<DebugDomeCylinder> domes;
    for (const SkeletonSizePairRecord& record : setup->sizePairs)
        domes.push_back({record.vector, record.first, record.second});
    std::vector<OrientedBox> boxes;
    for (const SkeletonTransform& record : setup->frames) {
        OrientedBox box;
        box.halfExtents = record.scale;
        box.frame = Frame(record.translation, record.rotation);
        boxes.push_back(box);
    }
    // Static, so the five half-transparent colours are set up once for all models.
    static const std::array<Color, 5> kColours{Color{1.0f, 0.0f, 0.0f, 0.5f}, Color{0.0f, 1.0f, 0.0f, 0.5f},
                                               Color{0.0f, 0.0f, 1.0f, 0.5f}, Color{1.0f, 1.0f, 0.0f, 0.5f},
                                               Color{1.0f, 0.0f, 1.0f, 0.5f}};
    m_debugShapeMesh = BuildShapeMesh(polygons, spheres, domes, boxes, kColours);
    return m_debugShapeMesh;
}

// A part keeps its port for life and only has the mesh changed, so port addresses stay the same
// across rebuilds. The mesh flags are copied into the scene part, so this must run again after an
// instance changes, even where LoadPartMesh has already repointed the port.
void CModelComponent::RebuildScenePorts()
{
    m_scenePart.Clear();
    for (auto& part : m_parts) {
        if (!part->port) part->port = std::make_unique<RenderMeshScenePort>(part->instance);
        part->port->SetMesh(part->instance);
        m_scenePart.Add(EntityMeshSetPart{part->port.get(), part->instance != nullptr ? part->instance->flags : 0});
    }
}

// Loads a mesh into a part and makes the instance that will be drawn. materialMode and poseMode
// say what will be changed on that instance. On false the part still has its previous meshes,
// because nothing is released until the new one has loaded.
bool CModelComponent::LoadPartMesh(std::size_t index, DID id, bool materialMode, bool poseMode, bool warn)
{
    if (index >= m_parts.size()) return false;
    RenderMesh* mesh = LoadMesh(id);
    if (mesh == nullptr) return false;
    ModelPart& part = *m_parts[index];
    // Only replacements ask for this warning. It has to come before the release below, since it
    // reads the category of the old mesh.
    if (warn && part.source != nullptr && part.source->category != mesh->category) {
        char text[512];
        char oldType[16], newType[16];
        std::snprintf(oldType, sizeof oldType, "%d", part.source->category);
        std::snprintf(newType, sizeof newType, "%d", mesh->category);
        std::snprintf(text, sizeof text,
                      "An appearance change has triggered a mesh replacement that's replacing a mesh [%s] of type [%s] "
                      "with a new mesh [%s] of type [%s].  This can cause problems and should be fixed!",
                      "", oldType, "", newType);
        ReportDataWarning(text);
    }
    // The new reference is already held, so this is sound even when the part gets the mesh it had
    // before.
    ReleasePartMeshes(part);
    part.source = mesh;
    // Bit 1 asks the clone for materials of its own and bit 2 for the captured pose; both together
    // give 3.
    const std::uint32_t bits = (materialMode ? 1u : 0u) | (poseMode ? 2u : 0u);
    // An unskinned mesh that nothing will alter can be drawn as loaded and shared with other
    // models. In other cases the part needs a clone, because skinning and overrides write into the
    // instance while the source stays as the unchanged input.
    if (bits == 0 && (mesh->flags & kMeshSkinned) == 0) {
        mesh->AddRef();
        part.instance = mesh;
    } else {
        part.instance =
            mesh->Clone(bits, poseMode ? AsRenderMatrices(m_pose.data()) : nullptr, poseMode ? m_poseBoneCount : 0);
        // If the clone fails, the part falls back to the shared mesh. Skin leaves parts alone
        // whose instance is their source, so the shared data is not written to.
        if (part.instance == nullptr) {
            mesh->AddRef();
            part.instance = mesh;
        }
    }
    if (part.port) part.port->SetMesh(part.instance);
    ++g_modelCounts.partsLoaded;
    return true;
}

// --- bounds and picking ------------------------------------------------------------------------

void CModelComponent::UpdateBounds()
{
    // The flags and boxes are worked out afresh from the current instances, so this has to follow
    // each change of meshes. m_skinned must be settled before GetSkinnedBounds is asked, which
    // refuses unskinned models.
    m_skinned = m_flag8000 = m_flag80 = false;
    m_staticBounds.Reset();
    for (const auto& part : m_parts) {
        const RenderMesh* instance = part->instance;
        if (instance == nullptr) continue;
        // Union grows the box passed as its argument, not the one it is called on.
        instance->staticBounds.Union(m_staticBounds);
        if ((instance->flags & kMeshSkinned) != 0) m_skinned = true;
        if ((instance->flags & kMeshFlag8000) != 0) m_flag8000 = true;
        if ((instance->flags & kMeshFlag80) != 0) m_flag80 = true;
    }
    m_visibleBounds = m_staticBounds;
    // An unskinned model keeps its exact static box; the widening below is for skinned ones.
    if (!m_skinned) {
        m_skinnedBounds = m_staticBounds;
        return;
    }
    BoundingBox skinned;
    if (GetSkinnedBounds(skinned)) {
        m_skinnedBounds = skinned;
        m_visibleBounds = skinned;
    } else {
        m_skinnedBounds = m_staticBounds;
    }
    if (!m_visibleBounds.IsValid()) return;
    // A pose can reach beyond the box, so it grows by a fifth about its centre and is then
    // stretched to the model's origin. A range of 2 to 4 becomes 1.8 to 4.2 and then 0 to 4.2.
    // m_skinnedBounds keeps the box without the widening.
    m_visibleBounds.ScaleAboutCentre(Vec3{1.2f, 1.2f, 1.2f});
    m_visibleBounds.AddPoint(Vec3{0.0f, 0.0f, 0.0f});
}

// Uses the combined mesh when it is ready, else the union of the parts. One part without skinned
// bounds makes the whole answer false, so a box that misses part of the model is not returned. The
// output is written only on true.
bool CModelComponent::GetSkinnedBounds(BoundingBox& out) const
{
    if (!m_skinned) return false;
    if (m_combined.mesh != nullptr && m_combinedReady) {
        out = m_combined.mesh->skinnedBounds;
        return true;
    }
    if (m_parts.empty()) return false;
    BoundingBox box;
    box.Reset();
    bool any = false;
    for (auto it = m_parts.rbegin(); it != m_parts.rend(); ++it) {
        const RenderMesh* instance = (*it)->instance;
        if (instance == nullptr || (instance->flags & kMeshExcluded) != 0) continue;
        if ((instance->flags & kMeshSkinnedBounds) == 0) return false;
        instance->skinnedBounds.Union(box);
        any = true;
    }
    if (any) out = box;
    return any;
}

bool CModelComponent::SkinnedBounds(BoundingBox& out) const
{
    return GetSkinnedBounds(out);
}

// Half the diagonal of the visible box, measured from its centre and not from the model's origin.
// Half extents of 3, 4 and 12 give 13. A box that holds nothing gives 0.
float CModelComponent::DrawRadius() const
{
    if (!m_visibleBounds.IsValid()) return 0.0f;
    const Vec3 half = (m_visibleBounds.max - m_visibleBounds.min) / 2.0f;
    return std::sqrt(half.x * half.x + half.y * half.y + half.z * half.z);
}

// Finds the nearest hit closer than kPickLimit and reports its distance along the ray and the
// category of the mesh. Both outputs are left alone on a miss.
bool CModelComponent::Pick(const Ray& ray, float& distance, std::int32_t& meshType) const
{
    float best = kPickLimit;
    std::int32_t bestType = 0;
    bool hit = false;
    // A ready combined mesh stands for the parts, so the parts are not tested even when the ray
    // misses it.
    if (m_combined.mesh != nullptr && m_combinedReady) {
        Vec3 point, normal;
        float fraction = 1.0f;
        if (!m_combined.mesh->RayCast(ray, false, point, normal, fraction) || fraction * ray.length >= best)
            return false;
        distance = fraction * ray.length;
        meshType = m_combined.mesh->category;
        return true;
    }
    for (auto it = m_parts.rbegin(); it != m_parts.rend(); ++it) {
        RenderMesh* instance = (*it)->instance;
        if (instance == nullptr) continue;
        Vec3 point, normal;
        float fraction = 1.0f;
        bool found;
        // These meshes are tested with the bones SkinParts last stored. Before the first skinning
        // there are none, and the plain test is used.
        if (m_skinned && (instance->flags & kMeshProcessorSkinning) != 0 && m_currentBones != nullptr)
            found = instance->RayCastPosed(ray, false, point, normal, fraction, m_currentBoneCount,
                                           AsRenderMatrices(m_currentBones));
        else
            found = instance->RayCast(ray, false, point, normal, fraction);
        if (!found) continue;
        const float d = fraction * ray.length;
        // The comparison is strict and the walk goes from the last part to the first, so of two
        // hits at the same distance the part with the higher index wins.
        if (d < best) {
            best = d;
            bestType = instance->category;
            hit = true;
        }
    }
    if (!hit) return false;
    distance = best;
    meshType = bestType;
    return true;
}

// --- appearance and the rebuild ----------------------------------------------------------------

void CModelComponent::RestoreParts(bool poseChanged, bool materialMode, bool poseMode)
{
    // Undoes replacements and overrides by loading the setup meshes again. That is costly, so it
    // is skipped when the modes are unchanged and nothing has altered the instances since. A
    // changed pose forces it, because the pose is built into the clones.
    if (!poseChanged && materialMode == m_lastMaterialMode && poseMode == m_lastPoseMode && !m_partsDiffer &&
        !m_materialApplied)
        return;
    for (std::size_t i = m_parts.size(); i-- > 0;)
        LoadPartMesh(i, m_parts[i]->setupMesh, materialMode, poseMode, false);
    UpdateBounds();
    ValidateBoneWeights();
    m_lastMaterialMode = materialMode;
    m_lastPoseMode = poseMode;
    m_partsDiffer = m_materialApplied = false;
    RebuildScenePorts();
}

// Gives the mesh to the parts whose instance has this category, or to all parts for
// kEveryMeshType; category 0 does nothing. The current instance is compared, so when entry one
// turns category 3 into 5, a second entry for 3 no longer finds that part.
void CModelComponent::ApplyMeshReplacement(std::int32_t meshType, DID mesh, bool materialMode, bool poseMode)
{
    if (meshType == 0) return;
    bool replaced = false;
    for (std::size_t i = m_parts.size(); i-- > 0;) {
        ModelPart& part = *m_parts[i];
        const bool matches = static_cast<std::uint32_t>(meshType) == kEveryMeshType ||
                             (part.instance != nullptr && part.instance->category == meshType);
        if (matches && LoadPartMesh(i, mesh, materialMode, poseMode, true)) replaced = true;
        const DID current = part.source != nullptr ? part.source->GetDID() : InvalidDID;
        // Remembers that a part no longer carries its setup mesh, so the next RestoreParts cannot
        // take its early exit.
        if (current != part.setupMesh) m_partsDiffer = true;
    }
    if (replaced) {
        UpdateBounds();
        ValidateBoneWeights();
        RebuildScenePorts();
    }
}

// Gives back the references on meshes and textures. The model becomes dirty only when a list held
// something, so clearing empty lists costs no rebuild.
void CModelComponent::ReleaseVisualLists()
{
    for (MeshEntry& entry : m_visualMeshes) {
        ReleaseMesh(entry.mesh);
        m_dirty = true;
    }
    m_visualMeshes.clear();
    if (!m_materialChanges.empty()) m_dirty = true;
    m_materialChanges.clear();
    for (RenderTexture* texture : m_visualTextures) {
        texture->Release();
        m_dirty = true;
    }
    m_visualTextures.clear();
}

// The callback goes with the last change only: of three changes the one at index 2 carries it. The
// model is refreshed once, at once, after the whole batch.
HRESULT CModelComponent::AddAppearanceChanges(const std::vector<AppearanceChange>& changes, ModelPartItem* callback)
{
    if (changes.empty()) return E_INVALIDARG;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        HRESULT result = S_OK;
        SetPartSlotValue(result, changes[i].appearance, changes[i].key, changes[i].value,
                         i + 1 == changes.size() ? callback : nullptr);
    }
    return Refresh(false);
}

// The counterpart of AddAppearanceChanges. The value is handed over with the key, so it should be
// the one the change was added with.
HRESULT CModelComponent::RemoveAppearanceChanges(const std::vector<AppearanceChange>& changes, ModelPartItem* callback)
{
    if (changes.empty()) return E_INVALIDARG;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        HRESULT result = S_OK;
        RemovePartSlotValue(result, changes[i].appearance, changes[i].key, changes[i].value,
                            i + 1 == changes.size() ? callback : nullptr);
    }
    return Refresh(false);
}

// Translates the resolved description into the lists Rebuild works from: replacement meshes,
// material changes, and the textures the combining job waits for. The part instances are not
// touched here. A failure to collect returns before the old lists are cleared.
HRESULT CModelComponent::ApplyVisual(const VisualDesc& resolved)
{
    // The whole object's changes: the root part's slots and the top part's.
    AppearanceChangeSet changes;
    const std::uint32_t top = resolved.GetTopPartID();
    if (top != VisualPart::kNoPart && top != VisualPart::kRootPartID && !resolved.CollectAppearance(top, changes))
        return E_FAIL;
    const bool hadLists = !m_visualMeshes.empty() || !m_materialChanges.empty();
    // What the new lists share with the old stays loaded across the clearing.
    std::vector<RenderTexture*> keptTextures = m_visualTextures;
    // The extra references keep a texture that appears in both lists from being unloaded between
    // the clearing and the loading. They are dropped once the new lists hold their own.
    for (RenderTexture* texture : keptTextures)
        texture->AddRef();
    ReleaseVisualLists();
    for (const MeshOverride& entry : changes.meshOverrides) {
        if (entry.mesh == 0 || entry.mesh == InvalidDID) continue;
        RenderMesh* mesh = LoadMesh(entry.mesh);
        if (mesh == nullptr) continue;
        m_visualMeshes.push_back({entry.mesh, mesh, static_cast<std::int32_t>(entry.partSelector)});
    }
    auto valid = [](DID id) { return id != 0 && id != InvalidDID; };
    for (const MaterialOverride& entry : changes.materialOverrides) {
        // An entry may name a material, a property set or both. It is kept if at least one of them
        // loads.
        if (!valid(entry.material) && !valid(entry.materialProperty)) continue;
        bool loaded = false;
        if (valid(entry.materialProperty)) {
            if (auto* modifier = GetDBObjectAs<MaterialPropertySet>(entry.materialProperty)) {
                loaded = true;
                for (const auto& property : modifier->properties) {
                    // Properties of other kinds do not name a texture, so there is nothing to keep
                    // loaded for them.
                    if (property == nullptr || property->GetValueKind() != MaterialProperty::kTextureId) continue;
                    const DID textureId = property->FirstWord();
                    if (!valid(textureId)) continue;
                    if (auto* texture = GetDBObjectAs<RenderTexture>(textureId)) m_visualTextures.push_back(texture);
                }
                modifier->Release();
            }
        }
        if (valid(entry.material)) {
            if (auto* material = GetDBObjectAs<Material>(entry.material)) {
                loaded = true;
                // The load only proves that the material exists. Rebuild fetches it again by its
                // id, so no reference is kept.
                material->Release();
            }
        }
        if (!loaded) continue;
        // A missing half is stored as InvalidDID even when the entry said 0, because Rebuild tests
        // for InvalidDID alone.
        m_materialChanges.push_back({valid(entry.materialProperty) ? entry.materialProperty : InvalidDID,
                                     valid(entry.material) ? entry.material : InvalidDID,
                                     static_cast<std::int32_t>(entry.meshSelector), entry.batchSelector});
    }
    for (RenderTexture* texture : keptTextures)
        texture->Release();
    // Having had lists before counts too: when the last change is removed, the parts must still go
    // back to their plain look.
    if (hadLists || !m_visualMeshes.empty() || !m_materialChanges.empty()) m_dirty = true;
    return S_OK;
}

// Rebuilds a dirty model and tells whether it did. While m_requestPending is set, a dirty model
// waits, unless it missed a frame or force is given.
bool CModelComponent::UpdateMaterials(bool force)
{
    bool changed = false;
    // True when the last update was neither in this frame nor in the one before: at frame 10 a
    // last update in 9 is no jump, one in 7 is.
    const bool jumped = m_lastUpdateFrame != m_renderFrame && m_lastUpdateFrame != m_renderFrame - 1;
    // A combined texture whose contents the device lost (a reset) shows nothing: back to the
    // parts, which the next combine job captures again.
    const bool combinedLost = m_combinedTexture != nullptr && m_combinedTexture->contentsLost;
    if (force || (m_dirty && (!m_requestPending || jumped)) || combinedLost) {
        if (combinedLost) ReleaseCombinedMesh();
        changed = true;
        Rebuild();
        m_dirty = false;
        // Cleared after Rebuild and not before, because RestoreParts reads it to decide whether to
        // load the parts again.
        m_poseChanged = false;
    }
    m_lastUpdateFrame = m_renderFrame;
    return changed;
}

HRESULT CModelComponent::AddTextureCompositor(std::uint32_t name, DID data, std::int32_t targetA, std::uint32_t targetB)
{
    const HRESULT result = m_compositors.Add(name, data, targetA, targetB);
    // With compositing off the new entry has no effect on the parts yet, so no rebuild is asked
    // for; SetCompositingEnabled does that when it is turned on.
    if (SUCCEEDED(result) && m_compositing) m_dirty = true;
    return result;
}

void CModelComponent::RemoveTextureCompositor(std::uint32_t name)
{
    if (m_compositors.Remove(name) && m_compositing) m_dirty = true;
}

TextureCompositorTable::Instance* CModelComponent::MarkCompositorDirty(std::uint32_t name)
{
    TextureCompositorTable::Instance* instance = m_compositors.MarkDirty(name);
    if (m_compositing) m_dirty = true;
    return instance;
}

// Nodes are only collected here and take effect in the next Rebuild. Equal nodes are not merged,
// so one added twice has to be removed twice.
void CModelComponent::AddCompositorColorNode(const CompositorColorNode& node)
{
    m_colorNodes.push_back(node);
    m_dirty = true;
}

void CModelComponent::AddCompositorLayerNode(const CompositorLayerNode& node)
{
    m_layerNodes.push_back(node);
    m_dirty = true;
}

void CModelComponent::AddMaterialEditNode(const MaterialEditNode& node)
{
    m_materialEdits.push_back(node);
    m_dirty = true;
}

namespace {

// Takes out the first match only, which pairs one removal with one addition and leaves later equal
// nodes in their order. The callers mark the model dirty only when this returns true.
template <class T, class Same> bool EraseFirst(std::vector<T>& list, const T& node, Same same)
{
    for (auto it = list.begin(); it != list.end(); ++it)
        if (same(*it, node)) {
            list.erase(it);
            return true;
        }
    return false;
}

} // namespace

bool CModelComponent::RemoveCompositorColorNode(const CompositorColorNode& node)
{
    const bool removed = EraseFirst(m_colorNodes, node, [](const CompositorColorNode& a, const CompositorColorNode& b) {
        return a.compositor == b.compositor && a.key == b.key && a.value == b.value;
    });
    if (removed) m_dirty = true;
    return removed;
}

bool CModelComponent::RemoveCompositorLayerNode(const CompositorLayerNode& node)
{
    const bool removed = EraseFirst(m_layerNodes, node, [](const CompositorLayerNode& a, const CompositorLayerNode& b) {
        return a.compositor == b.compositor && a.layer == b.layer && a.word == b.word && a.value == b.value;
    });
    if (removed) m_dirty = true;
    return removed;
}

bool CModelComponent::RemoveMaterialEditNode(const MaterialEditNode& node)
{
    // The number an edit was added with may have come from a waveform: the edit is known by
    // where it applies.
    const bool removed = EraseFirst(m_materialEdits, node, [](const MaterialEditNode& a, const MaterialEditNode& b) {
        return a.order == b.order && a.property == b.property && a.targetA == b.targetA && a.targetB == b.targetB;
    });
    if (removed) m_dirty = true;
    return removed;
}

// Turning it on needs a rebuild only if there are compositors to apply. Turning it off asks for
// none; the next Rebuild takes the new setting into account.
void CModelComponent::SetCompositingEnabled(bool on)
{
    if (on && !m_compositing && !m_compositors.Empty()) m_dirty = true;
    m_compositing = on;
}

// Puts the look together in a fixed order: setup meshes, replacements, compositor outputs,
// material overrides, single material edits. Later steps write over earlier ones, so changing the
// order changes the result.
void CModelComponent::Rebuild()
{
    // Decided before the parts are loaded, because it tells LoadPartMesh to make clones whose
    // materials can be changed without touching the shared mesh.
    const bool materialMode =
        !m_materialChanges.empty() || (m_compositing && !m_compositors.Empty()) || !m_materialEdits.empty();
    const bool poseMode = HasCapturedPose();
    RestoreParts(m_poseChanged, materialMode, poseMode);
    for (const MeshEntry& entry : m_visualMeshes)
        ApplyMeshReplacement(entry.meshType, entry.id, materialMode, poseMode);
    m_lastMaterialMode = materialMode;
    m_lastPoseMode = poseMode;
    // Collected after the replacements, since LoadPartMesh releases the instances it replaces and
    // earlier pointers would be stale.
    std::vector<RenderMesh*> instances;
    for (const auto& part : m_parts)
        instances.push_back(part->instance);
    if (!m_compositors.Empty()) {
        if (m_compositing) {
            m_compositors.Apply(m_colorNodes, m_layerNodes);
            if (m_compositors.ApplyOutputs(instances) != 0) m_materialApplied = true;
        } else {
            // With compositing off the textures are still brought up to date, but their outputs
            // are not put on the parts.
            m_compositors.RecomposeAll();
        }
    }
    for (const MaterialEntry& entry : m_materialChanges) {
        auto* material = entry.material != InvalidDID ? GetDBObjectAs<Material>(entry.material) : nullptr;
        auto* modifier = entry.modifier != InvalidDID ? GetDBObjectAs<MaterialPropertySet>(entry.modifier) : nullptr;
        if (material != nullptr || modifier != nullptr) {
            bool all = true;
            // Goes from the last part to the first and stops at the first one that does not accept
            // the override.
            for (auto it = m_parts.rbegin(); it != m_parts.rend() && all; ++it)
                if ((*it)->instance != nullptr)
                    all =
                        (*it)->instance->OverrideMaterials(entry.meshSelector, entry.batchSelector, material, modifier);
            // A note that the instances now carry changes. The next RestoreParts then loads them
            // afresh, so overrides do not pile up from one rebuild to the next.
            if (all && entry.meshSelector != 0) m_materialApplied = true;
        }
        if (modifier != nullptr) modifier->Release();
        if (material != nullptr) material->Release();
    }
    if (!m_materialEdits.empty()) {
        if (ApplyMaterialEdits(m_materialEdits, instances) != 0) m_materialApplied = true;
    }
    RebuildScenePorts();
    if (MeshCombiningQueue* queue = GetMeshCombiningQueue()) m_combinedReleaseTime = queue->CurrentTime();
    // The parts are new, so an earlier failure to combine says nothing about them; clearing both
    // flags allows another attempt.
    m_combineFailed = false;
    m_combineMaterialMissing = false;
    // The combined mesh was made from the previous look and is dropped. Update then draws up a new
    // request.
    ReleaseCombinedMesh();
}

// --- skinning, poses and frames ----------------------------------------------------------------

void CModelComponent::ValidateBoneWeights()
{
    // Marks parts weighted to bones the skeleton does not have, which would make skinning read
    // past the matrices. With 40 bones the indices 0 to 39 are good and 40 marks the part. Without
    // a skeleton no part is marked.
    CAnimationComponent* animation = FindAnimationComponent();
    const std::uint32_t bones = animation != nullptr ? animation->GetBoneCount() : 0;
    m_badWeights.assign(m_parts.size(), false);
    if (bones == 0) return;
    m_boneUsed.assign(bones, 0);
    for (std::size_t p = 0; p < m_parts.size(); ++p) {
        const RenderMesh* instance = m_parts[p]->instance;
        if (instance == nullptr || (instance->flags & kMeshExcluded) != 0) continue;
        for (auto level = instance->bonePalettes.rbegin(); level != instance->bonePalettes.rend(); ++level) {
            for (auto bone = level->rbegin(); bone != level->rend(); ++bone) {
                if (*bone < bones) {
                    m_boneUsed[*bone] = 1;
                    continue;
                }
                m_badWeights[p] = true;
                char text[320];
                std::snprintf(text, sizeof text,
                              "Entity has a mesh \"%s\" that's weighted to a bone index %d that doesn't exist in it's "
                              "skeleton. There are only %d bone%s in the skeleton.",
                              "", static_cast<int>(*bone), static_cast<int>(bones), BonePlural(bones));
                ReportDataError(text);
            }
        }
    }
}

// A marked part is left out of skinning and keeps its bind pose. An index without an entry counts
// as not marked.
bool CModelComponent::PartStaysInBindPose(std::size_t part) const
{
    return part < m_badWeights.size() && m_badWeights[part];
}

void CModelComponent::RefreshPoseDirty()
{
    CAnimationComponent* animation = FindAnimationComponent();
    if (animation == nullptr) return;
    // Advances the animation once per frame. A second query in the same frame must not overwrite
    // m_poseDirty, which SkinParts may have cleared in between.
    if (m_poseQueryFrame == m_renderFrame) return;
    m_poseDirty = animation->Update(true);
    m_poseQueryFrame = m_renderFrame;
}

// Skins the model with the animation's current matrices, at most once per pass number unless
// forced. m_needsSkinning forces it too, since such meshes have to be posed again on each call.
void CModelComponent::SkinParts(RenderMesh* combined, bool combine, const std::vector<SkinListEntry>* list, bool force,
                                std::uint32_t* counterOut, std::int32_t passNumber)
{
    if (!m_skinned) return;
    const bool forced = force || m_needsSkinning;
    if (passNumber == m_lastSkinningPass && !forced) return;
    if (forced) m_poseDirty = true;
    CAnimationComponent* animation = FindAnimationComponent();
    const BoneMatrix* matrices = animation != nullptr ? animation->GetSkinningMatrices() : nullptr;
    if (matrices == nullptr) return;
    // Kept for Pick. The pointer is borrowed from the animation component.
    m_currentBones = matrices;
    m_currentBoneCount = animation->GetBoneCount();
    Skin(m_currentBoneCount, matrices, list, force, combined, combine);
    if (counterOut != nullptr) *counterOut = m_skinningCounter;
    m_poseDirty = false;
    m_lastSkinningPass = passNumber;
}

// Poses the parts straight into the combined mesh's vertex buffer, using the last detail level of
// each source. Returns true only if no part failed; a part held in bind pose counts as failed.
bool CModelComponent::SkinIntoCombined(std::uint32_t bones, const BoneMatrix* matrices, RenderMesh& combined)
{
    bool any = false, all = true;
    std::uint32_t offset = 0;
    for (std::size_t p = 0; p < m_parts.size(); ++p) {
        RenderMesh* instance = m_parts[p]->instance;
        RenderMesh* source = m_parts[p]->source;
        if (instance == nullptr || source == nullptr || (instance->flags & kMeshExcluded) != 0) continue;
        const auto last = static_cast<std::int32_t>(source->detailLevels.empty() ? 0 : source->detailLevels.size() - 1);
        const bool ok =
            !PartStaysInBindPose(p) && combined.UpdateSkinning(*source, false, last, last, 0, true, true, bones,
                                                               AsRenderMatrices(matrices), true, false, offset);
        any = any || ok;
        all = all && ok;
        // offset is where the next part begins in the combined buffer. It also advances past a
        // part that was not skinned: after parts of 100 and 50 vertices the third begins at 150 in
        // any case. Excluded parts were skipped above and take no space.
        if (const MeshLod* lod = source->DetailLod(static_cast<std::uint32_t>(last)))
            for (const MeshBatch* batch : lod->batches)
                if (const MeshVertexBuffer* vb =
                        batch != nullptr ? source->VertexBufferAt(batch->vertexBufferIndex) : nullptr)
                    offset += vb->vertexCount;
    }
    if (any) m_combinedReady = true;
    if ((combined.flags & kMeshProcessorSkinning) != 0) m_needsSkinning = true;
    // The copies of the border vertices follow their originals.
    const MeshLod* lod = combined.DetailLod(0);
    MeshVertexBuffer* vb = all && lod != nullptr && !lod->batches.empty()
                               ? combined.VertexBufferAt(lod->batches.front()->vertexBufferIndex)
                               : nullptr;
    const std::size_t copies = m_combined.mesh == &combined ? m_combined.duplicated.size() : 0;
    if (vb != nullptr && copies != 0 && vb->vertexCount >= copies) {
        // The copies stand at the end of the buffer: with 1000 vertices and 40 copies, copy 0 is
        // vertex 960. They must move with their originals, or the surface would tear along the
        // border.
        const std::size_t regular = vb->vertexCount - copies;
        const VertexFormat& f = vb->format;
        for (std::size_t i = copies; i-- > 0;) {
            const std::uint8_t* from = vb->data.data() + std::size_t{m_combined.duplicated[i]} * f.stride;
            std::uint8_t* to = vb->data.data() + (regular + i) * f.stride;
            std::memcpy(to + f.positionOffset, from + f.positionOffset, 3 * sizeof(float));
            if (f.Has(vertexword::kNormal)) std::memcpy(to + f.normalOffset, from + f.normalOffset, 3 * sizeof(float));
        }
        vb->Unlock();
    }
    return all;
}

// Poses the listed instances from their sources, or without a list each part that has a clone, at
// level 0. With keep the meshes remember which levels they were last skinned at. If the combined
// mesh is forced on a private model, only that one is posed.
void CModelComponent::Skin(std::uint32_t bones, const BoneMatrix* matrices, const std::vector<SkinListEntry>* list,
                           bool keep, RenderMesh* combined, bool forceCombined)
{
    m_needsSkinning = false;
    if (combined != nullptr && (forceCombined || m_shared)) {
        SkinIntoCombined(bones, matrices, *combined);
        if (forceCombined && !m_shared) return;
    }
    std::vector<SkinListEntry> own;
    if (list == nullptr) {
        for (std::size_t p = 0; p < m_parts.size(); ++p) {
            RenderMesh* instance = m_parts[p]->instance;
            if (instance == nullptr || instance == m_parts[p]->source || PartStaysInBindPose(p)) continue;
            own.push_back({instance, 0, 0});
        }
        list = &own;
    }
    bool changed = false;
    for (auto it = list->rbegin(); it != list->rend(); ++it) {
        RenderMesh* mesh = it->mesh;
        const auto found = std::find_if(m_parts.begin(), m_parts.end(),
                                        [&](const std::unique_ptr<ModelPart>& p) { return p->instance == mesh; });
        // The list comes from the caller, so an entry may be no part of this model, or a mesh that
        // is its own source. Writing to the latter would deform the shared mesh.
        if (found == m_parts.end() || (*found)->source == nullptr || mesh == (*found)->source) continue;
        if (PartStaysInBindPose(static_cast<std::size_t>(found - m_parts.begin()))) continue;
        if (!keep) mesh->skinnedLevelA = mesh->skinnedLevelB = -1;
        // A dirty pose is skinned again even where the mesh keeps its state.
        const bool ok =
            mesh->UpdateSkinning(*(*found)->source, false, it->firstLevel, it->lastLevel, -1, true,
                                 !keep || m_poseDirty, bones, AsRenderMatrices(matrices), m_shared, false, 0);
        if (ok) {
            changed = true;
            // The combined mesh still shows the earlier pose, so it is not offered again until
            // SkinIntoCombined has updated it.
            m_combinedReady = false;
            if ((mesh->flags & kMeshProcessorSkinning) != 0)
                mesh->ComputeSkinnedBounds(static_cast<std::uint32_t>(it->firstLevel), AsRenderMatrices(matrices),
                                           bones);
        }
        if ((mesh->flags & kMeshProcessorSkinning) != 0) m_needsSkinning = true;
    }
    if (changed) {
        // Raised once per call however many parts moved. Update compares it with its earlier value
        // to tell whether the model changed.
        ++m_skinningCounter;
        ++g_modelCounts.posesSkinned;
    }
}

// Records the pose the overrides give at this moment; without overrides the captured pose is
// empty. The clones have the pose built in, so both flags are set and the next Rebuild makes them
// anew.
void CModelComponent::CapturePose()
{
    CAnimationComponent* animation = FindAnimationComponent();
    if (animation == nullptr) return;
    m_pose.clear();
    m_poseBoneCount = 0;
    const std::uint32_t bones = animation->GetBoneCount();
    if (bones > 0 && animation->HasPoseOverrides()) {
        m_pose.assign(bones, BoneMatrix{});
        m_poseBoneCount = bones;
        animation->ComputeOverridePose(m_pose.data(), nullptr);
    }
    m_dirty = true;
    m_poseChanged = true;
}

// Finds the setup's record for a location and the matrix of the bone it hangs on. Either output
// may be null. The matrix is the bone's own, without the record's offset, which the caller has to
// apply.
bool CModelComponent::GetHoldingLocationFrame(std::uint32_t location, SkeletonTransformA* record,
                                              float (*matrix)[16]) const
{
    const SkeletonDesc* setup = GetPhysicsData();
    const SkeletonTransformA* found = setup != nullptr ? setup->FindTransformA(location) : nullptr;
    if (found == nullptr) return false;
    if (record != nullptr) *record = *found;
    if (matrix != nullptr) {
        // A value of -1 means the location is tied to no bone. It then gets the identity, as it
        // does when the animation has no matrix for the bone, and the call still succeeds.
        CAnimationComponent* animation = found->last != -1 ? FindAnimationComponent() : nullptr;
        const BoneMatrix* bone =
            animation != nullptr ? animation->GetBoneMatrix(static_cast<std::uint32_t>(found->last)) : nullptr;
        if (bone != nullptr)
            std::memcpy(*matrix, bone->m, sizeof bone->m);
        else
            Identity(*matrix);
    }
    return true;
}

// Translates the bone type into an index through the setup before asking the animation. On false
// the matrix has not been written.
bool CModelComponent::GetBoneFrame(std::uint32_t boneType, float (&matrix)[16]) const
{
    CAnimationComponent* animation = FindAnimationComponent();
    const SkeletonDesc* setup = GetPhysicsData();
    if (animation == nullptr || setup == nullptr) return false;
    std::uint32_t index = 0;
    if (!setup->FindBoneIndex(boneType, index)) return false;
    const BoneMatrix* bone = animation->GetBoneMatrix(index);
    if (bone == nullptr) return false;
    std::memcpy(matrix, bone->m, sizeof bone->m);
    return true;
}

bool CModelComponent::Update()
{
    // Counted up first, because the steps below compare their last frame with this number to see
    // whether they have run already.
    ++m_renderFrame;
    RefreshPoseDirty();
    // Has to come before the skinning: a rebuild replaces the instances, and the new ones would
    // otherwise show unposed for a frame.
    const bool rebuilt = UpdateMaterials(false);
    std::uint32_t counter = 0;
    const std::uint32_t before = m_skinningCounter;
    SkinParts(nullptr, false, nullptr, false, &counter, m_renderFrame);
    // The vertices already hold the pose, so the ports must not pass bones on as well.
    for (auto& part : m_parts)
        if (part->port) part->port->SetBones(nullptr, 0);
    // The scene updates the models it shows: each is a candidate for combining.
    RequestMeshCombining();
    // True when the look or the pose changed in this frame, false when the model stands still.
    return rebuilt || m_skinningCounter != before;
}

// --- data-id collection ------------------------------------------------------------------------

void CModelComponent::CollectVisualDataIds(VisualDesc& visual, DataIDSet& set)
{
    visual.CollectDependencies(set);
    VisualDesc resolved;
    if (visual.FlattenAndResolve(resolved)) CollectResolvedDataIds(resolved, set);
}

// Collects the same overrides ApplyVisual will look up, so that stage two has the meshes and
// materials loaded before they are needed. Ids of 0 and InvalidDID are left out.
void CModelComponent::CollectResolvedDataIds(const VisualDesc& resolved, DataIDSet& set)
{
    auto add = [&](DID id) {
        if (id != InvalidDID && id != 0) set.Add(id, kCollectFlag);
    };
    for (auto it = resolved.parts.begin(); it != resolved.parts.end(); ++it)
        add(it->value.model);
    AppearanceChangeSet changes;
    const std::uint32_t top = resolved.GetTopPartID();
    if (top == VisualPart::kNoPart || top == VisualPart::kRootPartID || !resolved.CollectAppearance(top, changes))
        return;
    for (const MeshOverride& entry : changes.meshOverrides)
        add(entry.mesh);
    for (const MaterialOverride& entry : changes.materialOverrides)
        add(entry.material);
}

// Gathers what an entity's model will load, before the entity exists. In mode 0 the visual is
// found from the description's source id; in mode 1 the source id is itself the visual, and
// failing to load it gives E_FAIL. The success value is 1, so callers must test for failure and
// not compare with S_OK.
HRESULT CModelComponent::CollectEntityDataIds(const EntityDesc& desc, std::int32_t mode, DataIDSet& set)
{
    HRESULT result = 1;
    // The visual's own dependencies, then what the visual with the entity's appearance names.
    auto collect = [&](VisualDesc& visual) {
        VisualDesc built;
        if (BuildAppearanceVisual(visual, desc, built) < 0) return;
        visual.CollectDependencies(set);
        CollectResolvedDataIds(built, set);
    };
    if (mode == 0) {
        const DID visualId = EntityTypeHelpers::FindRootTypeDID(desc.GetSourceDID());
        if (auto* visual = visualId != InvalidDID ? GetDBObjectAs<VisualDesc>(visualId) : nullptr) {
            collect(*visual);
            visual->Release();
        }
        if (desc.GetSourceDID() != InvalidDID) set.Add(desc.GetSourceDID(), kCollectFlag);
        PropertyValue pose;
        // The fixed pose is used only by the combining job, so it is worth loading only when
        // combining is switched on.
        if (RenderOptions().MeshCombining && desc.GetProperty(kPosePropertyId, pose) &&
            pose.GetType() == PropertyType::UInt32 && pose.GetWord32() != InvalidDID && pose.GetWord32() != 0)
            set.Add(pose.GetWord32(), kCollectFlag);
    } else if (mode == 1) {
        auto* visual = GetDBObjectAs<VisualDesc>(desc.GetSourceDID());
        if (visual == nullptr) return E_FAIL;
        collect(*visual);
        visual->Release();
    }
    return result;
}

// Keeps the elements that have a data id, a nonzero value and a weight, in their given order. An
// element may name a second appearance and a switch property: if that property is a true Bool, the
// second appearance takes the place of the first, with value and weight unchanged. Without
// properties no switch is looked at.
std::vector<AppearanceChange> CModelComponent::SelectAppearanceChanges(const std::vector<AppearanceElement>& elements,
                                                                       const EntityDesc* properties)
{
    std::vector<AppearanceChange> changes;
    for (const AppearanceElement& element : elements) {
        if (!element.hasDataID || element.dataID == InvalidDID) continue;
        if (!element.hasValue || element.value == 0) continue;
        if (!element.hasWeight) continue;
        DID appearance = element.dataID;
        if (properties != nullptr && element.hasSecondExtra && element.secondExtra != 0 && element.hasFirstExtra &&
            element.firstExtra != InvalidDID) {
            PropertyValue flag;
            bool on = false;
            if (properties->GetProperty(element.secondExtra, flag) && flag.GetType() == PropertyType::Bool &&
                flag.GetBool(on) && on)
                appearance = element.firstExtra;
        }
        changes.push_back({appearance, element.value, element.weight});
    }
    return changes;
}

HRESULT CModelComponent::BuildAppearanceVisual(const VisualDesc& base, const EntityDesc& properties, VisualDesc& out)
{
    PropertyValue first;
    PropertyValue second;
    const bool hasFirst = properties.GetProperty(kAppearancePropertyId, first);
    const bool hasSecond = properties.GetProperty(kMoreAppearancePropertyId, second);
    // Without appearance lists no copy is needed and the base is resolved as it is.
    if (!hasFirst && !hasSecond) return base.FlattenAndResolve(out) ? S_OK : E_FAIL;
    std::vector<AppearanceElement> elements;
    auto read = [&](const PropertyValue& list) {
        std::uint32_t count = 0;
        // A property that is not an array contributes nothing, and elements that cannot be read
        // are skipped one by one.
        if (list.GetType() != PropertyType::Array || !list.GetArraySize(count)) return;
        for (std::uint32_t i = 0; i < count; ++i) {
            PropertyValue element;
            AppearanceElement members;
            if (list.GetArrayElement(i, element) && ReadAppearanceElement(element, members))
                elements.push_back(members);
        }
    };
    if (hasFirst) read(first);
    if (hasSecond) read(second);
    // The changes go into a copy, because the base is shared with other users of the same database
    // object. The first list is applied before the second, so the second has the last word on a
    // slot both of them set.
    VisualDesc copy(base);
    for (const AppearanceChange& change : SelectAppearanceChanges(elements, &properties))
        copy.SetSlotValue(VisualPart::kRootPartID, change.appearance, change.key, change.value);
    return copy.FlattenAndResolve(out) ? S_OK : E_FAIL;
}

// --- mesh combining ------------------------------------------------------------------------------

SceneMeshPort* CModelComponent::CombinedMesh() const
{
    // Null while there is no combined mesh or its pose is out of date; the caller then draws the
    // parts. The port is made on first use and repointed on each call, since the mesh may have
    // been replaced.
    if (m_combined.mesh == nullptr || !m_combinedReady) return nullptr;
    if (!m_combinedPort) m_combinedPort = std::make_unique<RenderMeshScenePort>(m_combined.mesh);
    m_combinedPort->SetMesh(m_combined.mesh);
    return m_combinedPort.get();
}

// Runs on each Update, because ReleaseCombinedMesh clears the request. A model that already has
// its mesh, or whose last attempt failed, is not queued again until a rebuild resets those flags.
void CModelComponent::RequestMeshCombining()
{
    m_combineRequested = true;
    if (m_combineAllowed && m_combined.mesh == nullptr && !m_combineFailed && !m_combineMaterialMissing)
        QueueDecision();
}

// Forbidding takes effect at once: the mesh goes and so does the place in the queue. Allowing only
// sets the flag, and the next Update makes the request.
void CModelComponent::AllowMeshCombining(bool allow)
{
    if (allow == m_combineAllowed) return;
    m_combineAllowed = allow;
    if (allow) return;
    ReleaseCombinedMesh();
    TakeOutOfQueue();
}

// Queues the model once if the options, the device and its state allow it. Shared models have no
// owner and so are not queued. When the conditions no longer hold, an existing combined mesh is
// released instead.
void CModelComponent::QueueDecision()
{
    if (m_combineRequested && m_combineAllowed && m_skinned && !m_combineFailed && RenderOptions().MeshCombining) {
        MeshCombiningQueue* queue = GetMeshCombiningQueue();
        if (m_owner != nullptr && queue != nullptr && queue->DeviceCanCombine() && !m_combineQueued) {
            queue->Append(this);
            m_combineQueued = true;
        }
        return;
    }
    ReleaseCombinedMesh();
}

// The queue holds a pointer to this model, so this must happen before the model or its parts go
// away.
void CModelComponent::TakeOutOfQueue()
{
    if (!m_combineQueued) return;
    if (MeshCombiningQueue* queue = GetMeshCombiningQueue()) queue->Remove(this);
    m_combineQueued = false;
}

// The time is noted only if there was something to release. Clearing the request means the model
// must ask again, which it does in its next Update.
void CModelComponent::ReleaseCombinedMesh()
{
    MeshCombiningQueue* queue = GetMeshCombiningQueue();
    if ((m_combined.mesh != nullptr || m_combinedTexture != nullptr) && queue != nullptr)
        m_combinedReleaseTime = queue->CurrentTime();
    ReleaseMesh(m_combined.mesh);
    m_combined.duplicated.clear();
    if (m_combinedTexture != nullptr) std::exchange(m_combinedTexture, nullptr)->Release();
    m_combinedReady = false;
    m_combineRequested = false;
}

std::vector<RenderMesh*> CModelComponent::CombinableInstances() const
{
    std::vector<RenderMesh*> out;
    for (const auto& part : m_parts)
        if (part->instance != nullptr && (part->instance->flags & kMeshExcluded) == 0) out.push_back(part->instance);
    return out;
}

// Skins the parts into the fixed pose, builds one mesh from them and draws them into one texture.
// The posing has to come first, since both the bounds and the capture depend on it. On failure it
// leaves half-made objects behind, which RunCombineJob releases.
HRESULT CModelComponent::CombineJobSteps()
{
    ReleaseCombinedMesh();
    SkinWithPoseOverride(kPosePropertyId, true);
    BoundingBox skinned;
    if (!GetSkinnedBounds(skinned)) skinned = m_staticBounds;
    const BoundingBox widened = WidenCombinedBounds(skinned);
    const std::int32_t detail = static_cast<std::int32_t>(RenderOptions().TextureDetail);
    const std::uint32_t size = CombinedTextureSize(detail);
    // Detail 0 and 1 use index 2, detail 2 and 3 use index 3, and higher values use index 4.
    const std::uint32_t sizeIndex = detail <= 1 ? 2 : detail <= 3 ? 3 : 4;
    MeshCombiningQueue* queue = GetMeshCombiningQueue();
    const bool capture = queue != nullptr && queue->HasCaptureResource(sizeIndex);
    if (capture) {
        m_combinedTexture = queue->CreateCaptureTexture(size);
        if (m_combinedTexture == nullptr) return E_FAIL;
    }
    const std::vector<RenderMesh*> parts = CombinableInstances();
    // One part with this flag is enough to choose the other material for the whole combined mesh.
    const bool flag80 = std::any_of(parts.begin(), parts.end(),
                                    [](const RenderMesh* mesh) { return (mesh->flags & kMeshFlag80) != 0; });
    DBObject* object = GetMappedDBObject(flag80 ? kCombinedMaterialKeyFlag80 : kCombinedMaterialKey,
                                         kCombinedMaterialSelector, Material::kDataType);
    // A mapped id can lead to an object of another type, so the type is checked before the cast
    // below.
    if (object != nullptr && object->GetDataType() != Material::kDataType) {
        object->Release();
        object = nullptr;
    }
    // Keeps RequestMeshCombining from trying again each frame while the material cannot be found.
    // Rebuild resets it.
    m_combineMaterialMissing = object == nullptr;
    if (auto* material = static_cast<Material*>(object)) {
        auto* instance = new MaterialInstance();
        instance->SetMaterial(material);
        material->Release();
        const bool rowsFromTop = queue != nullptr && queue->TextureRowsFromTop();
        const HRESULT built =
            BuildCombinedMesh(parts, -1, instance, m_combinedTexture, widened, rowsFromTop, m_combined);
        instance->Release();
        if (FAILED(built)) {
            m_combineFailed = true;
            return E_FAIL;
        }
    }
    // Without a captured texture the mesh has nothing to show, so the job fails even if the mesh
    // was built. Past this line queue is known to be non-null, because capture can be true only
    // with a queue.
    if (m_combinedTexture == nullptr || !capture) return E_FAIL;
    return queue->RenderCapture(m_combinedTexture, CaptureViews(widened, size), parts, -1);
}

// A texture the capture can sample: made, its contents not lost and no upload outstanding.
static bool TextureReadyForUse(const RenderTexture& texture)
{
    return texture.IsInitialized() && !texture.contentsLost && !texture.IsUploadPending();
}

void CModelComponent::RunCombineJob(bool& done)
{
    // The capture would bake a missing texture into the combined one: wait for the
    // appearance's textures first, and try again on the next frame.
    if (std::any_of(m_visualTextures.begin(), m_visualTextures.end(),
                    [](const RenderTexture* texture) { return !TextureReadyForUse(*texture); })) {
        done = false;
        return;
    }
    const HRESULT result = CombineJobSteps();
    done = true;
    // Cleared together with setting done, so the model can be queued again later and
    // TakeOutOfQueue does not try to remove it.
    m_combineQueued = false;
    // Clears away whatever the steps had made, so no combined mesh remains without its texture.
    if (FAILED(result)) ReleaseCombinedMesh();
}

// Skins the parts into the pose a description property names, at their last or first detail level.
// With property 0, or without a usable pose, it only refreshes the current pose for meshes that
// need it.
void CModelComponent::SkinWithPoseOverride(std::uint32_t poseProperty, bool useLastLevel)
{
    CAnimationComponent* animation = FindAnimationComponent();
    if (animation == nullptr || !m_skinned) return;
    DID pose = InvalidDID;
    if (poseProperty != 0) {
        auto* desc = m_descriptionId != InvalidDID ? GetDBObjectAs<EntityDesc>(m_descriptionId) : nullptr;
        PropertyValue value;
        if (desc != nullptr && desc->GetProperty(poseProperty, value) && value.GetType() == PropertyType::UInt32)
            pose = value.GetWord32();
        else
            ReportDataError("Tried to override skinned pose for animated entity but it's pose animation data ID "
                            "property (for either mesh combining or imposter generation) was not set properly.");
        if (desc != nullptr) desc->Release();
    }
    std::vector<SkinListEntry> list;
    for (const auto& part : m_parts) {
        RenderMesh* instance = part->instance;
        if (instance == nullptr) continue;
        const auto last =
            static_cast<std::int32_t>(instance->detailLevels.empty() ? 0 : instance->detailLevels.size() - 1);
        // Each part is posed at a single level: a mesh with four levels uses level 3 with
        // useLastLevel and level 0 without.
        const std::int32_t level = useLastLevel ? last : 0;
        list.push_back({instance, level, level});
    }
    if (pose == InvalidDID || pose == 0) {
        if (!m_needsSkinning) return;
        m_poseDirty = true;
        const BoneMatrix* matrices = animation->GetSkinningMatrices();
        if (matrices != nullptr) Skin(animation->GetBoneCount(), matrices, &list, false);
        m_poseDirty = false;
        // Counts as this frame's skinning, so an unforced SkinParts with the same number does not
        // repeat it.
        m_lastSkinningPass = m_renderFrame;
        return;
    }
    const SkeletonDesc* setup = animation->GetSetup();
    // The setup's bone count is preferred; the animation's own count serves when it has no setup.
    const std::uint32_t bones = setup != nullptr ? setup->GetBoneCount() : animation->GetBoneCount();
    if (bones == 0) return;
    std::vector<BoneMatrix> fixed(bones);
    const std::vector<PoseOverrideEntry> entries{PoseOverrideEntry{pose, 0.0f}};
    animation->ComputeOverridePose(fixed.data(), &entries);
    m_poseDirty = true;
    // The matrices are local to this call, so m_currentBones is left alone. The next Update has a
    // new pass number and puts the live pose back on the parts.
    Skin(bones, fixed.data(), &list, false);
}

// --- creation and registration -----------------------------------------------------------------

HRESULT CreateClientModelComponent(EntityConstructionRequest& request, EntityComponent** out)
{
    // AddUser is the hook for entities that join an existing shared model; OnEntityDestruction
    // counts the same number down again.
    return CreateOwnOrSharedComponent<CModelComponent, &CModelComponent::AddUser>(request, out);
}

void RegisterModelComponentClass()
{
    RegisterClassFactoryOnce<CModelComponent>(CModelComponent::ClassId);
}

// Returns how many models really had a combined mesh. The release is called on the others too,
// because it also drops a texture and the pending request. The models are not barred from
// combining and may ask again in their next Update.
std::uint32_t ReleaseAllCombinedMeshes()
{
    WorldEntityFactory* factory = GetEntityFactory();
    if (factory == nullptr) return 0;
    std::uint32_t released = 0;
    for (WorldEntity* entity : factory->IterateAllEntities()) {
        auto* model = dynamic_cast<CModelComponent*>(entity->GetComponent(CModelComponent::kComponentType));
        if (model == nullptr) continue;
        if (model->GetCombinedMesh() != nullptr) ++released;
        model->ReleaseCombinedMesh();
    }
    return released;
}

// Connects both components with the entity system: the class factories serve creation by class id,
// the creators serve entity construction, and the collector names the data to load beforehand.
void RegisterClientModelAndAnimationComponents()
{
    RegisterModelComponentClass();
    RegisterAnimationComponentClass();
    SetClientComponentCreator(CModelComponent::kComponentType, &CreateClientModelComponent);
    SetClientComponentCreator(CAnimationComponent::kComponentType, &CreateClientAnimationComponent);
    SetEntityDataIdCollector(&CModelComponent::CollectEntityDataIds);
}
