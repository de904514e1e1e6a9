/*
 * Keeps the process-wide services that block loading asks for, and supplies built-in versions over
 * the database, the entity factory and the block state service. A setter stores a plain pointer
 * without owning it, so the installed object must outlive its use; passing null goes back to the
 * default. The getters for objects, entities and contents therefore always return something, while
 * those for the collision factory, entities sink and endpoint sink may return null and must be
 * tested. The static entity filter has an order of its own: an installed one wins, then a filter
 * filed in the ServiceRegistry, then null.
 */
#include "engine/shared/cell/block/BlockServices.h"

#include "core/object/ServiceRegistry.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/creation/EntityCreation.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/EntityPropertyShortcuts.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/creation/WorldEntityFactory.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/entity/blockstate/BlockStateService.h"
#include "engine/shared/entity/desc/EntityTypeHelpers.h"
#include "engine/shared/region/LBI.h"
#include "engine/shared/region/LandBlockData.h"
#include "engine/shared/region/Region.h"
#include "engine/shared/region/SceneDesc.h"

namespace block_services_detail {

// Built-in objects stand beside the pointers that may replace them; a null pointer means the
// built-in one, or none where no built-in exists.
BlockObjectSource g_defaultSource;
BlockObjectSource* g_source = nullptr;
BlockEntityHost g_defaultHost;
BlockEntityHost* g_host = nullptr;
BlockCollisionFactory* g_collisionFactory = nullptr;
BlockContentsService* g_contents = nullptr;
StaticEntityFilter* g_filter = nullptr;
BlockEntitiesSink* g_entitiesSink = nullptr;
BlockEndpointSink* g_endpointSink = nullptr;
BlockWarningHook g_warningHook = nullptr;

// The block state service seen as the contents of a block.
class StateServiceContents final : public BlockContentsService {
public:
    // The list is emptied first, so a missing service gives an empty list and false, never
    // leftovers. True means at least one entity was found, either in the block or shadowing it.
    bool CollectAt(const CellLocation& block, std::vector<WorldEntity*>& out) override
    {
        out.clear();
        BlockStateService* service = GetBlockStateService();
        if (service == nullptr) return false;
        Buffer<WorldEntity*> found;
        service->GetEntitiesInBlock(block, found);
        service->GetEntitiesShadowingBlock(block, found);
        for (std::uint32_t i = 0; i < found.Count(); ++i)
            out.push_back(found[i]);
        return !out.empty();
    }
    // The entities the block state service holds in a block that has just become resident.
    void ListNewEntities(const CellLocation& block, std::vector<WorldEntity*>& out) override
    {
        out.clear();
        BlockStateService* service = GetBlockStateService();
        if (service == nullptr) return;
        Buffer<WorldEntity*> found;
        service->GetEntitiesInBlock(block, found);
        for (std::uint32_t i = 0; i < found.Count(); ++i)
            out.push_back(found[i]);
    }
};
StateServiceContents g_defaultContents;

} // namespace block_services_detail

using namespace block_services_detail;

LandBlockData* BlockObjectSource::GetLandBlockData(const CellLocation& location)
{
    DID did = InvalidDID;
    // Both a failed id and one that comes out as InvalidDID end in null, so the database is not
    // asked for an invalid object.
    if (!WorldCell::MakeCellDataID(LandBlockData::kDataType, location, did) || did == InvalidDID) return nullptr;
    return GetDBObjectAs<LandBlockData>(did);
}

LBI* BlockObjectSource::GetLBI(DID did)
{
    return did == InvalidDID ? nullptr : GetDBObjectAs<LBI>(did);
}

SceneData* BlockObjectSource::GetSceneData(DID did)
{
    return did == InvalidDID ? nullptr : GetDBObjectAs<SceneData>(did);
}

std::uint32_t BlockObjectSource::GetCreationType(DID did)
{
    return GetCachedCreationType(did);
}

DID BlockObjectSource::GetImpassableCubeDataID()
{
    DID did = InvalidDID;
    return LookupMappedDID(did, 0x41, 15);
}

void SetBlockObjectSource(BlockObjectSource* source)
{
    g_source = source;
}

BlockObjectSource& GetBlockObjectSource()
{
    return g_source != nullptr ? *g_source : g_defaultSource;
}

// Null covers a missing factory, a null info and a failed creation alike; the caller cannot tell
// them apart.
WorldEntity* BlockEntityHost::CreateEntity(EntityCreationInfo* info)
{
    WorldEntityFactory* factory = GetEntityFactory();
    if (factory == nullptr || info == nullptr) return nullptr;
    WorldEntity* entity = nullptr;
    if (FAILED(factory->CreateFromCreationInfo(info, &entity, 1))) return nullptr;
    return entity;
}

WorldEntity* BlockEntityHost::FindEntity(InstanceID id)
{
    WorldEntityFactory* factory = GetEntityFactory();
    return factory != nullptr ? factory->Find(id) : nullptr;
}

// Nothing happens without a factory or an entity, so the null of a failed CreateEntity may be
// passed in.
void BlockEntityHost::DestroyEntity(WorldEntity* entity, std::int32_t reason)
{
    WorldEntityFactory* factory = GetEntityFactory();
    if (factory != nullptr && entity != nullptr) factory->Destroy(entity, reason);
}

std::uint32_t BlockEntityHost::PlaceEntity(WorldEntity* entity, const ResolvedPosition& position)
{
    return SetEntityPosition(entity, position, 0);
}

Position BlockEntityHost::GetEntityPosition(WorldEntity* entity)
{
    // The leading :: picks the free function; without it the name would find this method and call
    // itself without end.
    return ::GetEntityPosition(entity);
}

bool BlockEntityHost::GetPhysicsBounds(WorldEntity* entity, float (&box)[6])
{
    return GetEntityPhysicsBox(entity, box);
}

RefString BlockEntityHost::Describe(WorldEntity* entity)
{
    return entity != nullptr ? entity->Describe() : RefString("<null>");
}

// The value may be stored as an enum or as an unsigned integer: the enum is tried first, then the
// integer. False means the property could not be read or holds neither.
bool BlockEntityHost::GetEnumProperty(WorldEntity* entity, std::uint32_t id, std::uint32_t& out)
{
    PropertyValue value;
    return EntityProperties::Inq(entity, id, value) && (value.GetEnum(out) || value.GetUInt(out));
}

bool BlockEntityHost::SetEnumProperty(WorldEntity* entity, std::uint32_t id, std::uint32_t value)
{
    return EntityProperties::SetEnum(entity, id, value, 0);
}

void BlockEntityHost::GetEntitiesInBlock(const CellLocation& block, std::vector<WorldEntity*>& out)
{
    out.clear();
    BlockStateService* service = GetBlockStateService();
    if (service == nullptr) return;
    Buffer<WorldEntity*> found;
    service->GetEntitiesInBlock(block, found);
    for (std::uint32_t i = 0; i < found.Count(); ++i)
        out.push_back(found[i]);
}

void SetBlockEntityHost(BlockEntityHost* host)
{
    g_host = host;
}

BlockEntityHost& GetBlockEntityHost()
{
    return g_host != nullptr ? *g_host : g_defaultHost;
}

void SetBlockCollisionFactory(BlockCollisionFactory* factory)
{
    g_collisionFactory = factory;
}

BlockCollisionFactory* GetBlockCollisionFactory()
{
    return g_collisionFactory;
}

void SetBlockContentsService(BlockContentsService* service)
{
    g_contents = service;
}

BlockContentsService& GetBlockContentsService()
{
    return g_contents != nullptr ? *g_contents : g_defaultContents;
}

// Gives the built-in contents even while another service is installed.
BlockContentsService& GetBuiltInBlockContentsService()
{
    return g_defaultContents;
}

void SetStaticEntityFilter(StaticEntityFilter* filter)
{
    g_filter = filter;
}

namespace {

// The filter of cell objects filed in the ServiceRegistry, asked about a static entity by its
// creation type and definition; a static entity comes with no attachment records.
class FiledCellObjectFilter final : public StaticEntityFilter {
public:
    // Every step that fails to reach the filed filter accepts the entity: no registry, no service,
    // or a service without the interface. Only a filter that was reached can refuse.
    bool Accepts(const EntityDesc& desc, const PropertyCollection*) override
    {
        ServiceRegistry* registry = ServiceRegistry::Get();
        if (registry == nullptr) return true;
        IUnknown* service = nullptr;
        if (registry->Lookup(CLSID_CellObjectFilterService, &service) < 0 || service == nullptr) return true;
        void* asked = nullptr;
        const bool answered = SUCCEEDED(service->QueryInterface(CellObjectFilter::InterfaceId, &asked)) &&
                              asked != nullptr;
        // The service reference is given back at once; the queried interface carries its own,
        // released after Accept.
        service->Release();
        if (!answered) return true;
        auto* filter = static_cast<CellObjectFilter*>(asked);
        CellObjectCandidate candidate;
        candidate.creationType = EntityTypeHelpers::GetCreationType(desc);
        candidate.definition = desc.GetSourceDID();
        const bool accepted = filter->Accept(candidate, nullptr, 0);
        filter->Release();
        return accepted;
    }
};

FiledCellObjectFilter g_filedFilter;

} // namespace

StaticEntityFilter& GetFiledStaticEntityFilter()
{
    return g_filedFilter;
}

// The lookup here only tests that a service is filed. Accepts looks it up again for each entity,
// so a filter withdrawn in between leads to acceptance, not to a stale pointer.
StaticEntityFilter* GetStaticEntityFilter()
{
    if (g_filter != nullptr) return g_filter;
    ServiceRegistry* registry = ServiceRegistry::Get();
    IUnknown* service = nullptr;
    if (registry == nullptr || registry->Lookup(CLSID_CellObjectFilterService, &service) < 0 || service == nullptr)
        return nullptr;
    // Lookup handed out a reference that is not needed, as the wrapper returned below does not
    // keep the service.
    service->Release();
    return &g_filedFilter;
}

void SetBlockEntitiesSink(BlockEntitiesSink* sink)
{
    g_entitiesSink = sink;
}

BlockEntitiesSink* GetBlockEntitiesSink()
{
    return g_entitiesSink;
}

void SetBlockEndpointSink(BlockEndpointSink* sink)
{
    g_endpointSink = sink;
}

BlockEndpointSink* GetBlockEndpointSink()
{
    return g_endpointSink;
}

void SetBlockWarningHook(BlockWarningHook hook)
{
    g_warningHook = hook;
}

// Without a hook the text is dropped.
void BlockWarning(const RefString& text)
{
    if (g_warningHook != nullptr) g_warningHook(text);
}
