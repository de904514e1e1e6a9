/*
 * Indexes entities by the block of their origin and by the blocks they shadow, and keeps entity
 * counts per origin block. The state stored in m_entities is the reference for undoing: removal
 * and update use it, not the caller's state, to find the entries to take out. Listeners hear of
 * additions and removals after the tables and counts have been changed. Queries read the tables
 * and replace the contents of the caller's buffer. Changes of the kind 2 count also go to an
 * optional property writer, which is global and not part of the service.
 */
#include "engine/shared/entity/blockstate/BlockStateService.h"

#include "core/object/ServiceRegistry.h"
#include "engine/shared/entity/creation/EntityCreationTypes.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/PropertyValue.h"

namespace blockstate_detail {
// Borrowed: nothing here retains or frees the writer, so it has to stay alive until it is replaced
// or cleared. Null turns the count writes off while the counts themselves are still kept.
BlockPropertyWriter* g_propertyWriter = nullptr;
constexpr PropertyID kPropertyKind2Count = 628;
constexpr PropertyID kPropertyKind2CountFloat = 1796;

std::uint32_t CreationClass(const WorldEntity* entity)
{
    return ClassifyCreationType(static_cast<std::uint32_t>(entity->creationType));
}

void WriteCount(const CellLocation& block, PropertyID id, std::uint32_t count)
{
    if (g_propertyWriter == nullptr) return;
    PropertyValue value(id);
    // The value gets its type from the property id, and a setter is used only when that type fits:
    // the count goes out as an integer for one property and as a float for the other.
    if (id == kPropertyKind2Count && value.GetType() == PropertyType::Int)
        value.SetInt(static_cast<std::int32_t>(count));
    else if (id == kPropertyKind2CountFloat && value.GetType() == PropertyType::Float)
        value.SetFloat(static_cast<float>(count));
    g_propertyWriter->RequestSet(block, value);
}
} // namespace blockstate_detail

using namespace blockstate_detail;

void SetBlockPropertyWriter(BlockPropertyWriter* writer) noexcept
{
    g_propertyWriter = writer;
}

BlockPropertyWriter* GetBlockPropertyWriter() noexcept
{
    return g_propertyWriter;
}

HRESULT BlockStateService::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid == InterfaceId || iid == IID_Base) {
        *out = this;
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

std::uint32_t BlockStateService::Release()
{
    const std::uint32_t left = --m_refCount;
    if (left == 0) delete this;
    return left;
}

BlockStateService::~BlockStateService()
{
    // Gives back the references AddListener took.
    for (auto it = m_listeners.rbegin(); it != m_listeners.rend(); ++it)
        (*it)->Release();
}

void BlockStateService::AddTo(BlockTable& table, const CellLocation& block, WorldEntity* entity)
{
    table[BlockKey(block)].insert(entity);
}

void BlockStateService::RemoveFrom(BlockTable& table, const CellLocation& block, WorldEntity* entity)
{
    auto it = table.find(BlockKey(block));
    if (it == table.end()) return;
    it->second.erase(entity);
    // Blocks leave the table with their last entity, so an entry that exists has at least one. A
    // block listed twice in a state's shadows does no harm: the second pass finds no entry or
    // nothing to erase.
    if (it->second.empty()) table.erase(it);
}

void BlockStateService::AddEntity(WorldEntity* entity, const EntityBlockState& state)
{
    // A tracked entity keeps its stored state and is not counted a second time; a changed state
    // has to come through UpdateEntity.
    if (IsTracked(entity)) return;
    m_entities.emplace(entity, state);
    for (auto it = state.shadows.rbegin(); it != state.shadows.rend(); ++it)
        AddTo(m_shadows, *it, entity);
    AddTo(m_origins, state.origin, entity);
    AddToCounts(state.origin, entity);
    // Listeners run last, so one that queries the service already finds the entity. The loop walks
    // the live vector, so a listener must not add or remove listeners from inside the call.
    for (auto it = m_listeners.rbegin(); it != m_listeners.rend(); ++it)
        (*it)->OnEntityAdded(entity, state);
}

// The entity must still be alive here, because the counts read its creation type again. False
// means it was not tracked, and listeners are not called.
bool BlockStateService::RemoveEntity(WorldEntity* entity)
{
    auto found = m_entities.find(entity);
    if (found == m_entities.end()) return false;
    const EntityBlockState& stored = found->second;
    for (auto it = stored.shadows.rbegin(); it != stored.shadows.rend(); ++it)
        RemoveFrom(m_shadows, *it, entity);
    RemoveFrom(m_origins, stored.origin, entity);
    RemoveFromCounts(stored.origin, entity);
    // The origin is copied because stored refers into the map entry erased next, and the listeners
    // still need it.
    const CellLocation origin = stored.origin;
    m_entities.erase(found);
    for (auto it = m_listeners.rbegin(); it != m_listeners.rend(); ++it)
        (*it)->OnEntityRemoved(entity, origin);
    return true;
}

void BlockStateService::UpdateEntity(WorldEntity* entity, const EntityBlockState& state)
{
    auto found = m_entities.find(entity);
    if (found == m_entities.end()) {
        // An unknown entity is simply added, so callers need not check first; listeners then hear
        // of it as an addition.
        AddEntity(entity, state);
        return;
    }
    EntityBlockState& stored = found->second;
    // The old shadows all go before the new ones are filed. Moving from blocks A and B to B and C
    // removes A and B, then adds B and C; adding first would lose B again.
    for (auto it = stored.shadows.rbegin(); it != stored.shadows.rend(); ++it)
        RemoveFrom(m_shadows, *it, entity);
    for (auto it = state.shadows.rbegin(); it != state.shadows.rend(); ++it)
        AddTo(m_shadows, *it, entity);
    // The tables key on every field of the origin, so any change (a new cell in the same
    // block included) re-files the entity; otherwise a later removal would look under the
    // new key and leave the old entry pointing at a destroyed entity.
    if (!(BlockKey(stored.origin) == BlockKey(state.origin))) {
        RemoveFrom(m_origins, stored.origin, entity);
        RemoveFromCounts(stored.origin, entity);
        AddTo(m_origins, state.origin, entity);
        AddToCounts(state.origin, entity);
    }
    // The stored state is overwritten only now, since the removals above needed the old origin and
    // shadows to find their entries.
    stored.origin.CopyLocation(state.origin);
    stored.shadows = state.shadows;
}

void BlockStateService::AddToCounts(const CellLocation& origin, WorldEntity* entity)
{
    // Kind 2 entities are a subset of class 1 and are counted in both. Two class 1 entities, one
    // of them kind 2, and one class 2 entity give class1Count 2, kind2Count 1 and otherCount 1.
    BlockEntityCounts& counts = m_counts[BlockKey(origin)];
    if (CreationClass(entity) == 1) {
        ++counts.class1Count;
        if (IsKind2Entity(entity)) {
            ++counts.kind2Count;
            counts.kind2Set.insert(entity);
            // Copied once so that both properties are written with the same number.
            const std::uint32_t count = counts.kind2Count;
            WriteCount(origin, kPropertyKind2Count, count);
            WriteCount(origin, kPropertyKind2CountFloat, count);
        }
    } else {
        ++counts.otherCount;
    }
}

// Classifies the entity anew instead of remembering how it was counted, so its creation type and
// kind must not change between AddToCounts and this call.
void BlockStateService::RemoveFromCounts(const CellLocation& origin, WorldEntity* entity)
{
    auto it = m_counts.find(BlockKey(origin));
    if (it == m_counts.end()) return;
    BlockEntityCounts& counts = it->second;
    if (CreationClass(entity) == 1) {
        // The guards here and below stop the counters at zero.
        if (counts.class1Count > 0) --counts.class1Count;
        if (IsKind2Entity(entity) && counts.kind2Count > 0) {
            --counts.kind2Count;
            counts.kind2Set.erase(entity);
            WriteCount(origin, kPropertyKind2CountFloat, counts.kind2Count);
        }
    } else if (counts.otherCount > 0) {
        --counts.otherCount;
    }
    // Has to stay the last step, since erasing the entry ends the life of counts. It is also why
    // GetBlockCounts reports false for a block whose entities have all gone.
    if (counts.kind2Count == 0 && counts.class1Count == 0 && counts.otherCount == 0) m_counts.erase(it);
}

void BlockStateService::GetAllEntities(Buffer<WorldEntity*>& out) const
{
    out.SetCount(0);
    // The pointers are handed out without taking a reference, so they are good only while the
    // entities live.
    for (const auto& entry : m_entities)
        out.Add(entry.first);
}

void BlockStateService::GetEntitiesShadowingBlock(const CellLocation& block, Buffer<WorldEntity*>& out) const
{
    out.SetCount(0);
    auto it = m_shadows.find(BlockKey(block));
    if (it != m_shadows.end())
        for (WorldEntity* entity : it->second)
            out.Add(entity);
}

void BlockStateService::GetEntityIDsInBlock(const CellLocation& block, Buffer<InstanceID>& out) const
{
    out.SetCount(0);
    // Looks at origins only: an entity that merely shadows the block is not listed.
    auto it = m_origins.find(BlockKey(block));
    if (it != m_origins.end())
        for (WorldEntity* entity : it->second)
            out.Add(entity->instanceID);
}

void BlockStateService::GetEntitiesInBlock(const CellLocation& block, Buffer<WorldEntity*>& out) const
{
    out.SetCount(0);
    auto it = m_origins.find(BlockKey(block));
    if (it != m_origins.end())
        for (WorldEntity* entity : it->second)
            out.Add(entity);
}

void BlockStateService::CollectByClass(const CellLocation& block, std::uint32_t entityClass,
                                       Buffer<WorldEntity*>& out) const
{
    out.SetCount(0);
    auto it = m_origins.find(BlockKey(block));
    if (it != m_origins.end())
        for (WorldEntity* entity : it->second)
            if (CreationClass(entity) == entityClass) out.Add(entity);
}

void BlockStateService::GetClass2EntitiesInBlock(const CellLocation& block, Buffer<WorldEntity*>& out) const
{
    CollectByClass(block, 2, out);
}

void BlockStateService::GetClass1EntitiesInBlock(const CellLocation& block, Buffer<WorldEntity*>& out) const
{
    CollectByClass(block, 1, out);
}

// Copies the counts, the kind 2 set included, so the result does not follow later changes. When
// the block has no entry, out is left as it was.
bool BlockStateService::GetBlockCounts(const CellLocation& block, BlockEntityCounts& out) const
{
    auto it = m_counts.find(BlockKey(block));
    if (it == m_counts.end()) return false;
    out = it->second;
    return true;
}

void BlockStateService::AddListener(BlockStateListener* listener)
{
    // There is no check for duplicates: a listener added twice is called twice and needs two
    // removals.
    if (listener == nullptr) return;
    listener->AddRef();
    m_listeners.push_back(listener);
}

void BlockStateService::RemoveListener(BlockStateListener* listener)
{
    for (std::size_t i = 0; i < m_listeners.size(); ++i) {
        if (m_listeners[i] == listener) {
            // Filling the gap with the last listener changes the order: removing A from A, B, C
            // leaves C, B. The release comes after the vector is whole again, as it may destroy
            // the listener.
            m_listeners[i] = m_listeners.back();
            m_listeners.pop_back();
            listener->Release();
            return;
        }
    }
}

std::uint32_t BlockStateService::CountEntitiesInBlock(const CellLocation& block) const
{
    auto it = m_origins.find(BlockKey(block));
    return it != m_origins.end() ? static_cast<std::uint32_t>(it->second.size()) : 0;
}

RefString& BlockStateService::Dump(RefString& out) const
{
    out.Format("Entity -> block state (%d entities):\n", static_cast<int>(m_entities.size()));
    int number = 0;
    for (const auto& entry : m_entities) {
        out.AppendFormat("%d. Entity 0x%016I64X\n", ++number, static_cast<unsigned long long>(entry.first->instanceID));
        RefString shadows;
        int shadowNumber = 0;
        // The temporary string from ToString lives until the end of the full expression, so its
        // CStr pointer stays valid throughout the call.
        for (const CellLocation& shadow : entry.second.shadows)
            shadows.AppendFormat("    %d. %s\n", ++shadowNumber, shadow.ToString().CStr());
        out.AppendFormat("  Origin %s\n  Shadows:\n%s\n", entry.second.origin.ToString().CStr(), shadows.CStr());
    }
    return out;
}

void RegisterBlockStateService()
{
    ServiceRegistry* registry = ServiceRegistry::Get();
    if (registry == nullptr) return;
    auto* service = new BlockStateService();
    registry->Register(BlockStateService::ClassId, service);
    // Our own reference goes back once the service is registered, leaving the registry's hold to
    // keep it alive.
    service->Release();
}

// Returns a borrowed pointer that callers must not release, or null when there is no registry or
// the lookup fails.
BlockStateService* GetBlockStateService()
{
    ServiceRegistry* registry = ServiceRegistry::Get();
    IUnknown* found = nullptr;
    if (registry == nullptr ||
        FAILED(registry->LookupInterface(BlockStateService::ClassId, BlockStateService::InterfaceId,
                                         reinterpret_cast<void**>(&found))))
        return nullptr;
    auto* service = static_cast<BlockStateService*>(found);
    service->Release(); // the registry keeps it alive
    return service;
}
