// BlockStateService: which landblocks every physically present entity occupies.
//
// An entity lies in one block (its origin) and may reach into further blocks (its shadows).
// The service files each tracked entity under its origin and shadows and answers the reverse
// questions: the entities whose origin is a block, those shadowing it, and how many of each
// creation class a block holds. It keeps block properties 628 and 1796 equal to the number of
// kind-2 dynamic entities whose origin is the block, and tells listeners when an entity starts
// or stops being tracked.
//
// Guarantees: an entity is filed under exactly the origin and shadows stored for it — when any
// field of the origin changes (the cell included) the entity moves between block entries and
// counts, so a removal always finds it; empty entries and all-zero counts are dropped at once.
// The service stores raw entity pointers and relies on callers to remove an entity before it
// is destroyed. One process-wide instance lives in the ServiceRegistry; main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/container/Buffer.h"
#include "core/object/Interface.h"
#include "core/string/RefString.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/position/Position.h"

class PropertyValue;
class WorldEntity;

struct EntityBlockState {
    CellLocation origin;
    std::vector<CellLocation> shadows;
};

struct BlockEntityCounts {
    std::uint32_t kind2Count = 0;
    std::uint32_t class1Count = 0;
    std::uint32_t otherCount = 0;
    std::unordered_set<WorldEntity*> kind2Set;
};

class BlockStateListener : public IUnknown {
public:
    virtual void OnEntityAdded(WorldEntity* entity, const EntityBlockState& state) = 0;
    virtual void OnEntityRemoved(WorldEntity* entity, const CellLocation& origin) = 0;

protected:
    ~BlockStateListener() override = default;
};

// Writes a property of a block location (the world property layer installs it).
class BlockPropertyWriter {
public:
    virtual bool RequestSet(const CellLocation& block, const PropertyValue& value) = 0;

protected:
    ~BlockPropertyWriter() = default;
};
void SetBlockPropertyWriter(BlockPropertyWriter* writer) noexcept;
BlockPropertyWriter* GetBlockPropertyWriter() noexcept;

// The key of the block tables: every field of a location.
struct BlockKey {
    std::int32_t region = 0;
    std::uint8_t blockX = kNoBlock;
    std::uint8_t blockY = kNoBlock;
    std::uint16_t cell = CellInvalid;
    std::uint16_t instance = 0;
    BlockKey() = default;
    explicit BlockKey(const CellLocation& l)
        : region(l.region), blockX(l.blockX), blockY(l.blockY), cell(l.cell), instance(l.instance)
    {
    }
    bool operator==(const BlockKey& o) const noexcept
    {
        return region == o.region && blockX == o.blockX && blockY == o.blockY && cell == o.cell &&
               instance == o.instance;
    }
};
struct BlockKeyHash {
    std::size_t operator()(const BlockKey& k) const noexcept
    {
        std::uint32_t h = static_cast<std::uint32_t>(k.region) * 256u + k.blockX;
        h = (h * 256u + k.blockY) * 256u + k.instance + k.cell;
        return h;
    }
};

class BlockStateService final : public IUnknown {
public:
    // {1C1882B6-D8BB-4D0D-B27F-BF02F33D7A0E}
    static constexpr CLSID ClassId = MakeGuid(0x1C1882B6, 0xD8BB, 0x4D0D, 0xB27F, 0xBF02F33D7A0Eull);
    // {43892E41-8F11-49A3-B1FD-E9B0036F1AE8}
    static constexpr IID InterfaceId = MakeGuid(0x43892E41, 0x8F11, 0x49A3, 0xB1FD, 0xE9B0036F1AE8ull);

    BlockStateService() = default;
    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return ++m_refCount; }
    std::uint32_t Release() override;

    RefString& Dump(RefString& out) const;
    void AddEntity(WorldEntity* entity, const EntityBlockState& state);
    bool RemoveEntity(WorldEntity* entity);
    bool IsTracked(WorldEntity* entity) const { return m_entities.count(entity) != 0; }
    void UpdateEntity(WorldEntity* entity, const EntityBlockState& state);
    void GetAllEntities(Buffer<WorldEntity*>& out) const;
    void GetEntitiesShadowingBlock(const CellLocation& block, Buffer<WorldEntity*>& out) const;
    void GetEntityIDsInBlock(const CellLocation& block, Buffer<InstanceID>& out) const;
    void GetEntitiesInBlock(const CellLocation& block, Buffer<WorldEntity*>& out) const;
    void GetClass2EntitiesInBlock(const CellLocation& block, Buffer<WorldEntity*>& out) const;
    void GetClass1EntitiesInBlock(const CellLocation& block, Buffer<WorldEntity*>& out) const;
    bool GetBlockCounts(const CellLocation& block, BlockEntityCounts& out) const;
    void AddListener(BlockStateListener* listener);
    void RemoveListener(BlockStateListener* listener);
    std::uint32_t CountEntitiesInBlock(const CellLocation& block) const;

private:
    using EntitySet = std::unordered_set<WorldEntity*>;
    using BlockTable = std::unordered_map<BlockKey, EntitySet, BlockKeyHash>;

    ~BlockStateService() override;
    static void AddTo(BlockTable& table, const CellLocation& block, WorldEntity* entity);
    static void RemoveFrom(BlockTable& table, const CellLocation& block, WorldEntity* entity);
    void AddToCounts(const CellLocation& origin, WorldEntity* entity);
    void RemoveFromCounts(const CellLocation& origin, WorldEntity* entity);
    void CollectByClass(const CellLocation& block, std::uint32_t entityClass, Buffer<WorldEntity*>& out) const;

    std::uint32_t m_refCount = 1;
    std::unordered_map<WorldEntity*, EntityBlockState> m_entities;
    BlockTable m_shadows;
    BlockTable m_origins;
    std::unordered_map<BlockKey, BlockEntityCounts, BlockKeyHash> m_counts;
    std::vector<BlockStateListener*> m_listeners;
};

// Creates the service and files it in the ServiceRegistry (the registry keeps it).
void RegisterBlockStateService();
// The registered service (no reference added), or null.
BlockStateService* GetBlockStateService();
