/*
 * Holds the entity descriptions and links of a set, finds descriptions by RTIID and hands them on
 * filtered by property value, type or placement mode. A read fills the descriptions, then the
 * links, then builds the index, which points into the description vector and so must be dropped
 * before that vector changes. Lookups work with or without the index. The creatable walks pass
 * descriptions to one collector shared by the whole process, which has to be installed first.
 */
#include "engine/shared/region/EntityDescSet.h"

#include "engine/shared/property/PropertyPayload.h"

#include <new>

#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/PropertyValue.h"

bool InstanceIDToCellLocation(InstanceID id, CellLocation& out)
{
    if (!IsPlacedObjectInstanceID(id)) return false;
    // Region sits in bits 52-55, block x in 44-51, block y in 36-43 and the cell in 24-35. Low
    // bits of 0x10203005000000 give region 1, block (2, 3) and cell 5.
    out.region = static_cast<std::int32_t>((id >> 52) & 0xF);
    out.blockX = static_cast<std::uint8_t>(id >> 44);
    out.blockY = static_cast<std::uint8_t>(id >> 36);
    out.cell = static_cast<std::uint16_t>((id >> 24) & 0xFFF);
    return true;
}

bool AppendRTIID(std::uint16_t ownerInstance, const EntityDesc& desc, Buffer<InstanceID>& out)
{
    InstanceID id = desc.RTIID;
    // The instance number goes into the local copy, so the description keeps its own RTIID. An
    // owner instance of 0 appends the id as stored.
    if (ownerInstance != 0) SetInstanceOfInstanceID(ownerInstance, id);
    return out.Add(id);
}

void EntityDescSet::Serialize(Archive& archive)
{
    SerializeHeader(archive);
    // The index points into the descriptions, which a read replaces.
    if (archive.IsReading()) index.reset();
    SerializeEntityDescArray(archive, descs);
    if (archive.IsInError()) return;
    SerializeEntityLinkArray(archive, links);
    // Built last, once the descriptions have stopped moving; a failed read leaves the set without
    // an index.
    if (archive.IsReading() && !archive.IsInError()) BuildIndex();
}

void EntityDescSet::CollectDependencies(DataIDSet& set)
{
    for (EntityDesc& desc : descs)
        desc.CollectDependencies(set);
    for (const EntityLink& link : links)
        link.properties.CollectDependencies(set);
}

bool EntityDescSet::CopyTo(DBObject& target) const
{
    if (target.GetDataType() != kDataType) return false;
    auto& other = static_cast<EntityDescSet&>(target);
    // Copying onto itself succeeds at once and keeps the index.
    if (&other == this) return true;
    // The target's index points at descriptions that the next assignment replaces. It is not
    // rebuilt here, so the copy searches linearly.
    other.index.reset();
    other.descs = descs;
    other.auxiliary = auxiliary;
    other.links = links;
    other.ownerID = ownerID;
    return true;
}

void EntityDescSet::Reset()
{
    index.reset();
    descs.clear();
    auxiliary.clear();
    links.clear();
    ownerID = kInvalidEntityInstanceID;
}

void EntityDescSet::BuildIndex()
{
    // An existing index is kept as it is, even if descs has changed since. Code that alters descs
    // must reset the index before calling this.
    if (index != nullptr) return;
    index.reset(new (std::nothrow)
                    HashTable<HashMapNode<std::uint64_t, const EntityDesc*>>(static_cast<std::uint32_t>(descs.size())));
    // Without memory for the table the set still works, as FindDesc then scans.
    if (index == nullptr) return;
    for (const EntityDesc& desc : descs)
        index->Insert(desc.RTIID, &desc); // a duplicate keeps the first
}

const EntityDesc* EntityDescSet::FindDesc(InstanceID rtiid) const
{
    if (index != nullptr) {
        // With an index a miss is final; there is no second search through descs.
        const EntityDesc* found = nullptr;
        return index->Get(rtiid, found) ? found : nullptr;
    }
    // Returns the first match, the same one the index keeps for a duplicate RTIID.
    for (const EntityDesc& desc : descs)
        if (desc.RTIID == rtiid) return &desc;
    return nullptr;
}

bool EntityDescSet::CopyDesc(InstanceID rtiid, EntityDesc& out) const
{
    const EntityDesc* desc = FindDesc(rtiid);
    if (desc == nullptr) return false;
    out.Assign(*desc);
    return true;
}

bool EntityDescSet::AppendAllRTIIDs(std::uint16_t ownerInstance, Buffer<InstanceID>& out) const
{
    bool any = false;
    for (const EntityDesc& desc : descs)
        any |= AppendRTIID(ownerInstance, desc, out);
    return any;
}

bool EntityDescSet::AppendRTIIDsWithValue(std::uint16_t ownerInstance, const PropertyValue& value,
                                          Buffer<InstanceID>& out) const
{
    bool any = false;
    for (const EntityDesc& desc : descs) {
        PropertyValue held;
        // A description without the property is skipped, so it never counts as equal to the value.
        if (desc.GetProperty(value.GetPropertyID(), held) && held.ValueEquals(value))
            any |= AppendRTIID(ownerInstance, desc, out);
    }
    return any;
}

WorldEntity* EntityDescSet::FindOwnerEntity() const
{
    return ownerID == kInvalidEntityInstanceID ? nullptr : GetEntityByInstanceID(ownerID);
}

namespace entity_desc_set_creatable_detail {

CreatableDescCollector* g_collector = nullptr;

constexpr PropertyID kPropertyCreationModes = 1230;

} // namespace entity_desc_set_creatable_detail

void SetCreatableDescCollector(CreatableDescCollector* collector)
{
    // Only the pointer is kept, so the collector must outlive its use here; null uninstalls it.
    entity_desc_set_creatable_detail::g_collector = collector;
}

CreatableDescCollector* GetCreatableDescCollector()
{
    return entity_desc_set_creatable_detail::g_collector;
}

std::vector<std::uint32_t> ReadPlacementModes(const EntityDesc& desc)
{
    PropertyValue modes;
    // No property gives an empty list, which PlacementModesMatch treats as fitting every mode.
    if (!desc.GetProperty(entity_desc_set_creatable_detail::kPropertyCreationModes, modes)) return {};
    return ReadPlacementModes(modes);
}

std::vector<std::uint32_t> ReadPlacementModes(const PropertyValue& modes)
{
    std::vector<std::uint32_t> out;
    if (modes.GetType() != PropertyType::Array) return out;
    const PropertyPayload* payload = modes.GetPayload();
    const Buffer<PropertyValue>* elements = payload != nullptr ? payload->GetElements() : nullptr;
    if (elements == nullptr) return out;
    out.reserve(elements->Count());
    for (std::uint32_t i = 0; i < elements->Count(); ++i)
        out.push_back((*elements)[i].GetWord32());
    return out;
}

bool PlacementModesMatch(std::uint32_t mode, const std::vector<std::uint32_t>& modes, std::uint32_t extraWord)
{
    if (modes.empty()) return true;
    for (const std::uint32_t element : modes) {
        // One fitting element is enough. With the list {1} and mode 3, an extra word of 0 matches
        // and an extra word of 7 does not; the list {2} matches whatever the mode.
        if (element == 2 || element == mode || (element == 1 && (extraWord == 0 || mode == 1))) return true;
    }
    return false;
}

bool PlacementCondition(const CellLocation&, std::uint32_t worldState, const std::vector<std::uint32_t>& condition,
                        std::uint32_t extraWord)
{
    // The location takes no part in the answer.
    return PlacementModesMatch(worldState, condition, extraWord);
}

bool EntityDescMatchesMode(std::uint32_t mode, const EntityDesc& desc)
{
    return PlacementModesMatch(mode, ReadPlacementModes(desc), desc.extraWord);
}

bool EntityDescSet::ForEachCreatable(void* target, std::uint32_t filterValue, void* outList) const
{
    CreatableDescCollector* collector = entity_desc_set_creatable_detail::g_collector;
    if (collector == nullptr) return false;
    bool any = false;
    for (const EntityDesc& desc : descs) {
        if (!collector->IsCreatable(desc) || !collector->PassesTypeFilter(desc, filterValue)) continue;
        // Collect stands left of the || so that it still runs after an earlier description has
        // answered true.
        any = collector->Collect(desc, target, nullptr, outList) || any;
    }
    return any;
}

bool EntityDescSet::ForEachCreatableAt(void* target, const Position& position, std::uint32_t filterValue,
                                       std::uint32_t mode, void* outList) const
{
    CreatableDescCollector* collector = entity_desc_set_creatable_detail::g_collector;
    if (collector == nullptr) return false;
    bool any = false;
    for (const EntityDesc& desc : descs) {
        // The mode test comes last because it builds a vector from the property list, which
        // descriptions failing the cheaper-to-reach tests never need.
        if (!collector->IsCreatable(desc) || !collector->PassesTypeFilter(desc, filterValue) ||
            !EntityDescMatchesMode(mode, desc))
            continue;
        any = collector->Collect(desc, target, &position, outList) || any;
    }
    return any;
}
