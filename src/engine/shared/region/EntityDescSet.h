// EntityDescSet (data type 26; the placement list of world-builder content): a landblock's
// entity descriptions, a second unarchived array, the entity links, and an index by RTIID
// built after reading (copies start without one and search linearly until BuildIndex).
//
// Also the placed-object InstanceID helpers: the landblock an id names and its instance
// number, and the RTIID gathering that applies an owner's instance number.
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

// Placed objects (kinds 1, 4, 5, 9, 10, 130, 131) carry their landblock in bits 36-55 and an
// instance number in bits 24-35.
bool IsPlacedObjectInstanceID(InstanceID id) noexcept;
// Region, block x and y of a placed object's id, cell = bits 24-35; false for other kinds.
bool InstanceIDToCellLocation(InstanceID id, CellLocation& out);
// Writes a 12-bit instance number into a placed object's id; false for other kinds or numbers
// above 4095 (the id unchanged).
bool SetInstanceOfInstanceID(std::uint32_t instance, InstanceID& id) noexcept;
std::uint32_t GetInstanceOfInstanceID(InstanceID id) noexcept;
