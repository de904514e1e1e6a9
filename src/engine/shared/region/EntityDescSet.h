// EntityDescSet (data type 26; the placement list of world-builder content): a landblock's
// entity descriptions, a second unarchived array, the entity links, and an index by RTIID
// built after reading (copies start without one and search linearly until BuildIndex).
//
// Also the landblock a placed object's InstanceID names, and the RTIID gathering that applies
// an owner's instance number.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/container/Buffer.h"
#include "core/container/HashMap.h"
#include "engine/shared/database/DBObject.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/region/EntityLink.h"

class CellLocation;
class PropertyValue;
class WorldEntity;

class EntityDescSet : public DBObject {
public:
    static constexpr std::uint32_t kDataType = 26;

    EntityDescSet() noexcept : DBObject(InvalidDID) {}

    void Serialize(Archive& archive) override;
    void CollectDependencies(DataIDSet& set) override;
    bool CopyTo(DBObject& target) const override;
    void Reset() override;
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new EntityDescSet(); }
    static DBObject* Create() { return new EntityDescSet(); }

    void BuildIndex();
    const EntityDesc* FindDesc(InstanceID rtiid) const;
    bool CopyDesc(InstanceID rtiid, EntityDesc& out) const;
    bool AppendAllRTIIDs(std::uint16_t ownerInstance, Buffer<InstanceID>& out) const;
    bool AppendRTIIDsWithValue(std::uint16_t ownerInstance, const PropertyValue& value, Buffer<InstanceID>& out) const;
    // The entity owning the set through the entity factory service, or null.
    WorldEntity* FindOwnerEntity() const;

    std::vector<EntityDesc> descs;
    std::vector<EntityDesc> auxiliary;
    std::vector<EntityLink> links;
    std::unique_ptr<HashTable<HashMapNode<std::uint64_t, const EntityDesc*>>> index;
    InstanceID ownerID = kInvalidEntityInstanceID;
    std::uint32_t word = 0;

protected:
    ~EntityDescSet() override = default;
};
using PlacementList = EntityDescSet;

bool AppendRTIID(std::uint16_t ownerInstance, const EntityDesc& desc, Buffer<InstanceID>& out);

// Region, block x and y of a placed object's id (IsPlacedObjectInstanceID), cell = bits 24-35;
// false for other kinds.
bool InstanceIDToCellLocation(InstanceID id, CellLocation& out);
