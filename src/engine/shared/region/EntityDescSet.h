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
class Position;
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
    // Hands every creatable description whose type passes the filter to the installed
    // collector (with target and out list); true when any hand-over answered true. The At
    // form also requires EntityDescMatchesMode. Without a collector nothing is handed over.
    bool ForEachCreatable(void* target, std::uint32_t filterValue, void* outList) const;
    bool ForEachCreatableAt(void* target, const Position& position, std::uint32_t filterValue, std::uint32_t mode,
                            void* outList) const;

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

// What the creatable walks need from the entity layer above: the description's own
// creatability test, the script type filter (LookupScriptID of the type DataID against the
// filter value), and the collection of one description into the caller's list.
class CreatableDescCollector {
public:
    virtual bool IsCreatable(const EntityDesc& desc) = 0;
    virtual bool PassesTypeFilter(const EntityDesc& desc, std::uint32_t filterValue) = 0;
    virtual bool Collect(const EntityDesc& desc, void* target, const Position* position, void* outList) = 0;

protected:
    ~CreatableDescCollector() = default;
};
void SetCreatableDescCollector(CreatableDescCollector* collector);
CreatableDescCollector* GetCreatableDescCollector();

// Property 1230 of the description (a list of enumerations) against the mode: no list or an
// empty one matches; otherwise an element 2, an element equal to mode, or an element 1 while
// the description has no extra word or mode is 1.
bool EntityDescMatchesMode(std::uint32_t mode, const EntityDesc& desc);
// The same rule over the list's elements as read (empty: no list, or an empty one) and the
// description's extra word.
bool PlacementModesMatch(std::uint32_t mode, const std::vector<std::uint32_t>& modes, std::uint32_t extraWord);
// The enumerations of property 1230 of the description; empty when it has none or the value
// is not a list.
std::vector<std::uint32_t> ReadPlacementModes(const EntityDesc& desc);
// The same list held in a value (an array of enumerations); empty for any other value.
std::vector<std::uint32_t> ReadPlacementModes(const PropertyValue& modes);
// Whether a placed object's condition (those modes) holds at the landblock in the world state:
// the world state is the mode they are matched against; extraWord is the object's own word.
bool PlacementCondition(const CellLocation& block, std::uint32_t worldState, const std::vector<std::uint32_t>& condition,
                        std::uint32_t extraWord);

bool AppendRTIID(std::uint16_t ownerInstance, const EntityDesc& desc, Buffer<InstanceID>& out);

// Region, block x and y of a placed object's id (IsPlacedObjectInstanceID), cell = bits 24-35;
// false for other kinds.
bool InstanceIDToCellLocation(InstanceID id, CellLocation& out);
