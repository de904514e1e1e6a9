/*
 * Supplies the decal system with materials, scene triangles, a drawing device and the per-frame
 * calls of the scene render. Materials pass through WorldDecalMaterials: Find answers from memory,
 * RequestLoad starts a database load, and OnDone binds the result and tells the waiting group.
 * Blob shadows and ground decals are turned into single-frame decals and handed to the decal
 * manager, which is fetched anew on each call; without one the decal calls do nothing. A material
 * id of 0 means "no material" throughout.
 */
#include "shell/client/WorldDecalServices.h"

#include <cstring>
#include <vector>

#include "core/log/LogSystem.h"
#include "core/ports/PortOverrides.h"
#include "core/settings/Registry.h"
#include "core/time/Clock.h"
#include "engine/client/render/core/MaterialPorts.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/decal/DecalVolume.h"
#include "engine/client/render/material/BoundMaterialInstance.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/SceneObject.h"
#include "engine/client/render/scene/SceneTransforms.h"
#include "engine/client/render/scene/manager/ImposterManager.h"
#include "engine/client/entity/component/render/RenderComponent.h"
#include "engine/client/reziruza/RezirUza.h"
#include "engine/client/reziruza/worldrender/WorldRenderer.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/region/BlockAttributeTable.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/physics/query/WorldLocationQueries.h"
#include "shell/client/LogonParameters.h"
#include "shell/client/WorldEffects.h"
#include "shell/client/WorldShadowSet.h"

namespace worlddecals_detail {

constexpr std::uint32_t kTriangleList = 4;
// Position, normal, diffuse colour and one texture coordinate pair: DecalDrawVertex.
constexpr std::uint32_t kDecalVertexFormat = 0x002 | 0x010 | 0x040 | 0x100;

// A material the database cache already holds, bound; null while it is not in memory.
// Decal materials are material instances; a plain material is bound through an instance of
// its own. The data id's range tells which it is.
BoundMaterial* BindLoadedDecalMaterial(std::uint32_t dataId)
{
    DBObject* object = FindCachedObject(dataId, 0);
    if (object == nullptr) return nullptr;
    if (auto* instance = dynamic_cast<MaterialInstance*>(object)) return new BoundMaterialInstance(instance);
    return BindMaterialObject(object);
}

Scene* CurrentFrameScene()
{
    return GetSceneRenderFrame().scene;
}

// Position and normal of one candidate vertex, as the meshes append them.
constexpr std::uint32_t kFloatsPerRecord = 6;
// 18 floats: three vertices of six.
constexpr std::uint32_t kFloatsPerTriangle = 3 * kFloatsPerRecord;

double DecalDrawTime()
{
    return Clock::IsReady() ? Clock::Get()->GetTime() : 0.0;
}

} // namespace worlddecals_detail

using namespace worlddecals_detail;

WorldDecalMaterial::WorldDecalMaterial(std::uint32_t dataId, std::unique_ptr<BoundMaterial> bound)
    : m_dataId(dataId), m_bound(std::move(bound))
{
}

WorldDecalMaterial::~WorldDecalMaterial() = default;

// The cookie comes back in OnDone, which is how a finished load is matched to its request. Without
// a cache the null handle tells the caller that no load started.
GroupHandle WorldDecalMaterialLoads::Request(std::uint32_t dataId, LoadGroupListener& listener, std::uintptr_t cookie)
{
    DBCacheInterface* cache = GetDBCache();
    return cache != nullptr ? cache->RequestObject(kLoadModeObject, DataID(dataId), &listener, cookie)
                            : NullGroupHandle;
}

void WorldDecalMaterialLoads::Release(GroupHandle handle)
{
    if (DBCacheInterface* cache = GetDBCache(); cache != nullptr && handle != NullGroupHandle)
        cache->ReleaseGroup(handle);
}

// Null arguments choose the database: the binder for cached objects and this object's own
// m_databaseLoads.
WorldDecalMaterials::WorldDecalMaterials(Loader loader, WorldDecalMaterialLoads* loads)
    : m_loader(loader != nullptr ? loader : &BindLoadedDecalMaterial),
      m_loads(loads != nullptr ? loads : &m_databaseLoads)
{
}

WorldDecalMaterials::~WorldDecalMaterials()
{
    Clear();
}

// Takes ownership of bound. A null bound is recorded as well, and that entry is what marks a
// material as missing. Entries last until Clear, and the first one made for an id wins.
WorldDecalMaterial* WorldDecalMaterials::Keep(std::uint32_t dataId, BoundMaterial* bound)
{
    auto& kept = m_materials[dataId];
    if (kept == nullptr)
        kept = std::make_unique<WorldDecalMaterial>(dataId, std::unique_ptr<BoundMaterial>(bound));
    else
        delete bound; // another group's load got there first
    return kept.get();
}

// Null has two meanings the caller can't tell apart here: not in memory yet, or known but not
// drawable. RequestLoad separates them, since it starts a load only for an id without an entry.
DecalMaterialPort* WorldDecalMaterials::Find(std::uint32_t dataId)
{
    if (dataId == 0) return nullptr;
    auto found = m_materials.find(dataId);
    if (found == m_materials.end()) {
        BoundMaterial* bound = m_loader(dataId);
        // Not in memory yet: the group asks for it to be loaded.
        if (bound == nullptr) return nullptr;
        return Keep(dataId, bound);
    }
    // A material that could not be bound leaves its group without one rather than drawing
    // it untextured.
    return found->second->CanDraw() ? found->second.get() : nullptr;
}

// Returns a number for CancelLoad, or 0 when there is nothing to cancel. The group is kept as a
// plain pointer, so it must cancel its open requests before it goes away.
std::uint32_t WorldDecalMaterials::RequestLoad(std::uint32_t dataId, DecalGroup* group)
{
    // Nothing to wait for: no material, or one already known to be missing.
    if (dataId == 0 || group == nullptr || m_materials.count(dataId) != 0) return 0;
    const std::uint32_t request = m_nextRequest++;
    // Skips 0 when the counter wraps, because 0 is the answer for "no request".
    if (m_nextRequest == 0) m_nextRequest = 1;
    // The entry must exist before the load is asked for: OnDone may run inside Request and looks
    // it up by this number.
    PendingLoad& pending = m_pending[request];
    pending.dataId = dataId;
    pending.group = group;
    const GroupHandle handle = m_loads->Request(dataId, *this, request);
    // Looked up again instead of using the reference above, which is dead if OnDone has already
    // erased the entry.
    auto it = m_pending.find(request);
    if (it == m_pending.end()) return 0; // done while it was being asked for
    if (handle == NullGroupHandle) {
        // The load could not start: remember the material as missing.
        m_pending.erase(it);
        // The null entry makes the next RequestLoad for this id return 0 at once instead of asking
        // again.
        Keep(dataId, nullptr);
        return 0;
    }
    it->second.handle = handle;
    return request;
}

// The cookie is the request number; one that was cancelled or cleared has no entry any more and is
// ignored.
void WorldDecalMaterials::OnDone(GroupHandle handle, std::uint32_t combinedState, std::uintptr_t cookie)
{
    (void)combinedState; // a failed load binds nothing, which is what a missing material needs
    const auto it = m_pending.find(static_cast<std::uint32_t>(cookie));
    if (it == m_pending.end()) return;
    // Copied and erased first, because the group may request or cancel loads from within its
    // callback and so change the map.
    const PendingLoad pending = it->second;
    m_pending.erase(it);
    // Bound while the load still holds the object, then let it go.
    Keep(pending.dataId, m_loader(pending.dataId));
    m_loads->Release(handle);
    // Comes last so that the group's Find already sees the kept material.
    pending.group->OnMaterialLoaded(pending.dataId);
}

// An unknown or finished number is harmless. The entry goes before the handle, so a completion
// reported during the release finds nothing to act on.
void WorldDecalMaterials::CancelLoad(std::uint32_t request)
{
    const auto it = m_pending.find(request);
    if (it == m_pending.end()) return;
    const GroupHandle handle = it->second.handle;
    m_pending.erase(it);
    m_loads->Release(handle);
}

// Waiting groups are not told. Pointers that Find returned earlier are invalid afterwards, as the
// materials are destroyed here.
void WorldDecalMaterials::Clear()
{
    for (const auto& [request, pending] : m_pending)
        m_loads->Release(pending.handle);
    m_pending.clear();
    m_materials.clear();
}

void WorldDecalDevice::SetDepthBiasLevel(std::uint32_t level)
{
    if (RenderDevice* renderDevice = GetCurrentRenderDevice()) renderDevice->SetDepthBiasPreset(level);
}

void WorldDecalDevice::DrawTriangles(const DecalMaterialPort& material, const void* effect, const void* layers,
                                     bool link, std::uint32_t triangleCount, const DecalDrawVertex* vertices)
{
    // The effect, layer override and link of other renderers' decal passes have no
    // counterpart here; a material from another source has nothing this device can bind.
    (void)effect, (void)layers, (void)link;
    const auto* bindable = dynamic_cast<const WorldDecalMaterial*>(&material);
    BoundMaterial* bound = bindable != nullptr ? bindable->Bound() : nullptr;
    if (bound == nullptr || triangleCount == 0 || vertices == nullptr) return;
    // Counted before the device is looked up, so the total also covers draws submitted while there
    // is none.
    trianglesDrawn += triangleCount;
    RenderDevice* renderDevice = GetCurrentRenderDevice();
    if (renderDevice == nullptr) return;
    renderDevice->DrawMaterialFromMemory(kTriangleList, triangleCount, vertices, kDecalVertexFormat,
                                         sizeof(DecalDrawVertex), bound->GetInstance(), bound->GetLayers(),
                                         {1.0f, 1.0f, 1.0f, 1.0f}, DecalDrawTime());
}

WorldDecalScene::WorldDecalScene(Scene* (*scene)()) : m_scene(scene != nullptr ? scene : &CurrentFrameScene) {}

WorldDecalScene::~WorldDecalScene() = default;

// Appends to out the triangles near the box from every object that passes the filters, and does
// not clear out first. Each object's vertices arrive in m_records as runs of six floats, position
// then normal, expressed relative to position. The member buffers are reused between calls.
void WorldDecalScene::GatherObjectTriangles(const Position& position, const Vec3& boxMin, const Vec3& boxMax,
                                            const DecalParams& params, Buffer<DecalCandidateVertex>& out)
{
    Scene* scene = m_scene();
    if (scene == nullptr) return;
    BoundingBox box;
    box.min = boxMin;
    box.max = boxMax;
    scene->spatialDatabase.QueryBox(box, position, m_objects);
    for (SceneObject* object : m_objects) {
        if (object == nullptr) continue;
        // An excludedObject of 0 excludes nothing, so objects with serial number 0 are not dropped
        // by accident.
        if (params.excludedObject != 0 && object->serialNumber == params.excludedObject) continue;
        // The kind tests only rule out: an object that is neither entity nor cell passes both, and
        // one that is both needs both flags.
        if ((object->kind & SceneObject::KindEntity) != 0 && (params.flags & OnEntities) == 0) continue;
        if (!object->IsEnabled()) continue;
        if ((object->kind & SceneObject::KindCell) != 0 && (params.flags & OnCells) == 0) continue;
        if (!object->PassesDecalTests()) continue;
        // The projection appends, so records of the previous object would otherwise be added a
        // second time.
        m_records.Clear();
        object->ProjectVertices(box, position, m_records);
        // Only whole triangles: a record left over would shift every later triangle.
        const std::uint32_t usable = m_records.Count() - m_records.Count() % kFloatsPerTriangle;
        // With 40 floats, 40 % 18 = 4 are cut off and 36 remain: six vertices, two triangles.
        for (std::uint32_t i = 0; i < usable; i += kFloatsPerRecord) {
            const float* r = m_records.Data() + i;
            out.Add({{r[0], r[1], r[2]}, {r[3], r[4], r[5]}});
        }
    }
}

WorldDecalServices::WorldDecalServices(DecalManager* (*manager)())
    : m_manager(manager != nullptr ? manager : &GetWorldDecalManager)
{
}

DecalManager* WorldDecalServices::Manager() const
{
    return m_manager();
}

void WorldDecalServices::UpdateImposters()
{
    if (ImposterManager* imposters = ImposterManager::Get()) imposters->PrepareCaptures(DeviceFrameCounter());
}

void WorldDecalServices::DrawQueuedImposters(std::uint32_t pass, const Vec3& camera)
{
    if (ImposterManager* imposters = ImposterManager::Get()) imposters->DrawQueued(pass, camera);
}

void WorldDecalServices::UpdateDecalManager()
{
    // Lifetimes advance with the world effects; the frame only needs the materials settled.
    if (DecalManager* manager = Manager()) manager->PrepareMaterials();
}

// Asks with the same frame number as DrawDecals, so both judge single-frame decals alike.
bool WorldDecalServices::HasDecals(std::uint32_t pass) const
{
    const DecalManager* manager = Manager();
    return manager != nullptr && manager->HasDrawable(pass, GetDecalVolumeServices().frame);
}

void WorldDecalServices::DrawDecals(std::uint32_t pass)
{
    DecalManager* manager = Manager();
    if (manager == nullptr) return;
    // The two nulls and false fill the effect, layer and link arguments, which DrawTriangles
    // ignores.
    manager->DrawPhase(device, pass, nullptr, nullptr, false, GetDecalVolumeServices().frame,
                       GetSceneTransformState().renderOrigin);
}

// Starts by restoring the default, so an empty or unreadable setting ends with the mapped material
// and clears any earlier choice. The setting "0" does parse: it leaves blobMaterial at 0 with the
// map switched off, which turns blob shadows off.
void WorldDecalServices::ConfigureBlobMaterial(const std::string& setting)
{
    blobMaterial = 0;
    blobFromDataMap = true;
    // Forgets the cached lookup, so the next use reads the data map again.
    m_mappedDecalMaterial = 0;
    if (setting.empty()) return;
    std::uint32_t id = 0;
    if (!ParseBlobShadowMaterial(setting, id)) {
        LogPrintfChannel(kLogLevelWarning, kLogChannelDefault,
                         "RENDER|  Setting %s is not a data id; blob shadows use the default decal material\n",
                         kBlobShadowMaterialValue);
        return;
    }
    blobMaterial = id;
    blobFromDataMap = false;
}

// Looked up on first use and then shared by blob and ground decals. A result of 0 doesn't count as
// cached, so the lookup is repeated on the next call.
std::uint32_t WorldDecalServices::MappedDecalMaterial() const
{
    if (m_mappedDecalMaterial == 0) {
        DID found = InvalidDID;
        LookupMappedDID(found, kDefaultDecalMaterialKey, kDefaultDecalMaterialMap);
        m_mappedDecalMaterial = found;
    }
    return m_mappedDecalMaterial;
}

std::uint32_t WorldDecalServices::BlobMaterial() const
{
    // With the map switched off, 0 is returned as it is and the caller draws nothing.
    if (blobMaterial != 0 || !blobFromDataMap) return blobMaterial;
    return MappedDecalMaterial();
}

std::uint32_t WorldDecalServices::PoolMaterial() const
{
    if (poolMaterial != 0 || !poolFromDataMap) return poolMaterial;
    return MappedDecalMaterial();
}

// The decal lives for a single frame, so the caller has to add it again in each frame it should be
// seen. A radius of zero, below zero or NaN adds nothing.
void WorldDecalServices::AddGroundDecal(const Position& at, float r, const std::array<float, 4>& colour)
{
    DecalManager* manager = Manager();
    const std::uint32_t material = PoolMaterial();
    if (manager == nullptr || material == 0 || !(r > 0.0f)) return;
    Position position = at;
    // A decal projects along its frame's second axis: straight down here, the image spanning
    // the ground's two axes.
    const Vec3 down{0.0f, 0.0f, -1.0f}, east{1.0f, 0.0f, 0.0f};
    // East cross down is (0, 1, 0), so the three axes are east, down and north.
    position.frame.rotation.SetFromAxes(east, down, east.Cross(down));
    DecalParams params;
    params.flags = SingleFrame | BuildAtOnce | CullBackfaces | OnLandscape;
    params.material = material;
    // Order is image width, projection depth, image length. A radius of 2 gives 4 by 4 on the
    // ground and 8 along the projection, which leaves room for uneven terrain.
    params.size = {2.0f * r, 4.0f * r, 2.0f * r};
    for (std::size_t i = 0; i < 4; ++i) params.color[i] = colour[i];
    std::uint32_t id = 0;
    // The id is dropped: a single-frame decal needs no later removal.
    manager->AddDecal(position, params, blobScene, GetDecalVolumeServices().now, id);
}

SceneObject* WorldDecalServices::GetLocalPlayerRenderObject()
{
    WorldEntity* player = GetLocalPlayerEntity();
    RenderComponent* render = player != nullptr ? GetRenderComponent(player) : nullptr;
    RenderObjectLink* link = render != nullptr ? render->GetRenderObject() : nullptr;
    return link != nullptr ? link->SceneObjectOf() : nullptr;
}

bool WorldDecalServices::GetLandblockByte(const Position& position, std::uint32_t key, std::uint8_t& value)
{
    return ReadBlockAttribute(position, key, value);
}

// 0 stands for an empty or unknown name.
std::uint32_t WorldDecalServices::FindPropertyId(const RefString& name)
{
    PropertyID id = 0;
    return !name.IsEmpty() && MasterProperty::GetPropertyID(name, id) ? id : 0;
}

bool WorldDecalServices::HasWorldManager() const
{
    return RezirUza::Get() != nullptr;
}

SceneShadowSet* WorldDecalServices::ShadowSetToRefresh(Position& camera, bool& force, bool& withSun,
                                                      Vec3& sunDirection)
{
    return WorldShadowSetToRefresh(camera, force, withSun, sunDirection);
}

// The frill lighting is invalidated even when there is no renderer to bake the landscape.
void WorldDecalServices::RefreshBakedLandscapeLighting()
{
    InvalidateWorldFrillLighting();
    if (WorldRenderer* renderer = WorldRenderer::GetInstance()) renderer->RequestLandscapeLightMapBake();
}

void WorldDecalServices::SubmitBlobShadow(const BlobShadowDecal& decal)
{
    DecalManager* manager = Manager();
    const std::uint32_t material = BlobMaterial();
    if (manager == nullptr || material == 0) return;
    Position position;
    DecalParams params;
    // A blob without opacity, extent or direction is refused here and never reaches the manager.
    if (!MakeBlobShadowDecal(decal, GetSceneTransformState().renderOrigin, material, position, params)) return;
    std::uint32_t id = 0;
    manager->AddDecal(position, params, blobScene, GetDecalVolumeServices().now, id);
}

// The current user's value goes before the machine's. The first successful read decides, even if
// its text is empty; when both fail the result is empty, which ConfigureBlobMaterial takes as "use
// the default".
std::string ReadBlobShadowMaterialSetting()
{
    std::vector<char> buffer(kRegistryStringCharacters, 0);
    for (RegistryRootKey root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE})
        if (ReadRegistryValueA(shell::kLogonSettingsKey, kBlobShadowMaterialValue, buffer.data(),
                               static_cast<std::uint32_t>(buffer.size()), root))
            return std::string(buffer.data());
    return std::string();
}

// Accepts plain decimal or hexadecimal after 0x, with no sign, blanks or trailing text: "31" and
// "0x1F" both give 31. On failure id is left untouched.
bool ParseBlobShadowMaterial(const std::string& text, std::uint32_t& id)
{
    // Requires a digit after the prefix; a bare "0x" is read as decimal and fails at the x.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::size_t first = hex ? 2 : 0;
    if (text.size() == first) return false;
    std::uint64_t value = 0;
    for (std::size_t i = first; i < text.size(); ++i) {
        const char c = text[i];
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0) return false;
        // For "0x1F" the value goes 1, then 1 * 16 + 15 = 31.
        value = value * (hex ? 16u : 10u) + static_cast<std::uint64_t>(digit);
        // Checked after each digit, so the next multiplication starts from at most 32 bits and
        // cannot overflow 64, however long the text. "4294967296" is refused here.
        if (value > 0xFFFFFFFFull) return false;
    }
    id = static_cast<std::uint32_t>(value);
    return true;
}

// Returns false before writing anything, so position and params are only changed on success.
bool MakeBlobShadowDecal(const BlobShadowDecal& blob, const CellLocation& renderOrigin, std::uint32_t material,
                         Position& position, DecalParams& params)
{
    // The negated comparisons also refuse NaN.
    if (!(blob.alpha > 0.0f) || !(blob.width > 0.0f) || !(blob.length > 0.0f)) return false;
    // A decal projects along its frame's second axis and keeps the surfaces facing back
    // against it; its first and third axes span the image. A character without a heading
    // still gets its blob.
    const float projectionLength = blob.projection.Length();
    // Guards the division below against a projection without a direction.
    if (!(projectionLength > 1e-6f)) return false;
    const Vec3 projection = blob.projection / projectionLength;
    Vec3 side = projection.Cross(blob.forward);
    // The cross product vanishes when the heading is zero or runs along the projection. Straight
    // down with no heading, the y axis steps in and gives a side of (1, 0, 0). If the projection
    // itself runs along y, the x axis is used; it can't be parallel to both, so the later division
    // has a length to work with.
    if (side.Length() <= 1e-6f) side = projection.Cross(Vec3{0.0f, 1.0f, 0.0f});
    if (side.Length() <= 1e-6f) side = projection.Cross(Vec3{1.0f, 0.0f, 0.0f});
    side = side / side.Length();
    // Assigns just the cell part, so blob.position is read relative to the render origin's block.
    static_cast<CellLocation&>(position) = renderOrigin;
    position.frame.origin = blob.position;
    // Straight down and heading along y, side is (1, 0, 0) and the third axis (0, 1, 0): the
    // image's length follows the heading.
    position.frame.rotation.SetFromAxes(side, projection, side.Cross(projection));

    params.flags = SingleFrame | BuildAtOnce | CullBackfaces | OnLandscape | OnEntities | OnCells;
    params.material = material;
    // Drawn in the frame it is submitted in; the lifetime only has to outlast that frame.
    params.lifetime = 1.0f;
    // Same order as the axes: across, along the projection, along the heading.
    params.size = {blob.width, blob.depth, blob.length};
    params.color[0] = blob.colour[0];
    params.color[1] = blob.colour[1];
    params.color[2] = blob.colour[2];
    params.color[3] = blob.alpha;
    // The character does not receive its own shadow.
    params.excludedObject = blob.serialNumber;
    params.renderPhase = 1;
    params.lightingBlend = 0;
    return true;
}

// On failure plane is left untouched.
bool WorldDecalServices::GetGroundPlane(const Position& position, std::array<float, 4>& plane)
{
    std::uint32_t words[4] = {};
    if (!GetLandblockSurfaceInfo(position, words)) return false;
    // The words hold the bit patterns of floats, so they are copied bytewise; a numeric cast would
    // turn 0x3F800000 into about a billion instead of 1.0.
    for (std::size_t i = 0; i < plane.size(); ++i)
        std::memcpy(&plane[i], &words[i], sizeof(float));
    return true;
}

// The scene render's services, read from the shell's class: the particle, beam, streak, video
// post and shadow steps are the port's own bodies, which reach the scene's stages themselves.
PortMethods SceneRenderServicesMethods()
{
    using Owner = WorldDecalServices;
    using Port = SceneRenderServices;
    // The rows must follow the class: a method that WorldDecalServices starts to override moves
    // from a default row to a method row.
    return MethodsByInstalled(WhichIsInstalled<Owner>(GetSceneRenderServices()),
                              {
                                  QORIN_PORT_METHOD(Owner, Port, HasDecalManager),
                                  QORIN_PORT_METHOD(Owner, Port, UpdateDecalManager),
                                  QORIN_PORT_METHOD(Owner, Port, DrawDecals),
                                  QORIN_PORT_METHOD(Owner, Port, HasDecals),
                                  QORIN_PORT_METHOD(Owner, Port, AddGroundDecal),
                                  QORIN_PORT_METHOD(Owner, Port, HasBlobShadowTexture),
                                  QORIN_PORT_METHOD(Owner, Port, SubmitBlobShadow),
                                  QORIN_PORT_DEFAULT_ANSWERS(UpdateParticles),
                                  QORIN_PORT_DEFAULT_ANSWERS(EndParticleFrame),
                                  QORIN_PORT_DEFAULT_ANSWERS(UpdateBeams),
                                  QORIN_PORT_DEFAULT_ANSWERS(DrawBeams),
                                  QORIN_PORT_DEFAULT_ANSWERS(UpdateAndDrawStreaks),
                                  QORIN_PORT_METHOD(Owner, Port, UpdateImposters),
                                  QORIN_PORT_METHOD(Owner, Port, DrawQueuedImposters),
                                  QORIN_PORT_DEFAULT_ANSWERS(VideoPostRendersToTexture),
                                  QORIN_PORT_DEFAULT_ANSWERS(ApplySkyGlow),
                                  QORIN_PORT_DEFAULT_ANSWERS(SwapSceneTexture),
                                  QORIN_PORT_DEFAULT_ANSWERS(BeginGlowMask),
                                  QORIN_PORT_DEFAULT_ANSWERS(ApplyGlowMask),
                                  QORIN_PORT_DEFAULT_ANSWERS(RunVideoPost),
                                  QORIN_PORT_DEFAULT_ANSWERS(RenderShadowMap),
                                  QORIN_PORT_DEFAULT_ANSWERS(FlushShadowGeometry),
                                  QORIN_PORT_METHOD(Owner, Port, GetGroundPlane),
                                  QORIN_PORT_METHOD(Owner, Port, GetLocalPlayerRenderObject),
                                  QORIN_PORT_METHOD(Owner, Port, GetLandblockByte),
                                  QORIN_PORT_METHOD(Owner, Port, FindPropertyId),
                                  QORIN_PORT_METHOD(Owner, Port, RefreshBakedLandscapeLighting),
                                  QORIN_PORT_DEFAULT_ANSWERS(DrawShadowMapDebug),
                                  QORIN_PORT_DEFAULT_ANSWERS(DrawVideoPostDebug),
                                  QORIN_PORT_METHOD(Owner, Port, HasWorldManager),
                                  QORIN_PORT_METHOD(Owner, Port, ShadowSetToRefresh),
                              });
}
