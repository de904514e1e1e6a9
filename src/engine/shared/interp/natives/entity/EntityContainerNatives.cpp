// Class 48's queries that fill script arrays: the instance ids of an entity's children (all,
// all descendants, those of kind 256, by key bits, key range or key value) and the keys the
// children carry; and class 74's query of the entity service for the instances of a template.
// Each empties the array first; ids are stored whole, low word first.
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/creation/WorldEntityFactory.h"
#include "engine/shared/entity/access/ChildEntityQueries.h"
#include "engine/shared/interp/containers/ValueSequences.h"
#include "engine/shared/interp/natives/entity/EntityNatives.h"

namespace interp_natives {

namespace entity_container_natives {

constexpr std::uint32_t kWordArrayType = 17;
constexpr std::uint32_t kIdArrayType = 104;

WorldEntity* Container(InterpCallContext* c) { return static_cast<WorldEntity*>(ResolveArgumentEntity(c, 1)); }

bool StoreIds(const InstanceIDList& ids, LongWordBuffer& array)
{
    array.values.Clear();
    for (const InstanceID id : ids)
        if (!array.values.Add(static_cast<std::uint64_t>(id))) return false;
    return true;
}

bool StoreWords(const std::vector<std::uint32_t>& words, WordBuffer& array)
{
    array.values.Clear();
    for (const std::uint32_t word : words)
        if (!array.values.Add(word)) return false;
    return true;
}

template <void (*Query)(WorldEntity*, InstanceIDList&)> NativeStatus AllIds(InterpCallContext* c)
{
    WorldEntity* entity = Container(c);
    LongWordBuffer* array = ResolveArgumentHandleAs<LongWordBuffer>(c, 2, kIdArrayType);
    if (entity == nullptr || array == nullptr) return NativeStatus::Error;
    InstanceIDList ids;
    Query(entity, ids);
    StoreIds(ids, *array);
    return ReturnFromNative(c);
}

template <bool (*Query)(WorldEntity*, std::uint32_t, InstanceIDList&)> NativeStatus IdsByWord(InterpCallContext* c)
{
    WorldEntity* entity = Container(c);
    LongWordBuffer* array = ResolveArgumentHandleAs<LongWordBuffer>(c, 3, kIdArrayType);
    if (entity == nullptr || array == nullptr) return NativeStatus::Error;
    InstanceIDList ids;
    const bool found = Query(entity, InterpArgWord(c, 2), ids);
    return ReturnBool(c, StoreIds(ids, *array) && found);
}

// The index of one key: every child filed under it, counting or not.
bool IdsFiledUnder(WorldEntity* entity, std::uint32_t key, InstanceIDList& out)
{
    return GetChildIDsInKeyRange(entity, ~0u, key, key, out);
}

NativeStatus IdsInRange(InterpCallContext* c)
{
    WorldEntity* entity = Container(c);
    LongWordBuffer* array = ResolveArgumentHandleAs<LongWordBuffer>(c, 5, kIdArrayType);
    if (entity == nullptr || array == nullptr) return NativeStatus::Error;
    InstanceIDList ids;
    const bool found = GetChildIDsInKeyRange(entity, InterpArgWord(c, 2), InterpArgWord(c, 3), InterpArgWord(c, 4), ids);
    return ReturnBool(c, StoreIds(ids, *array) && found);
}

NativeStatus KeysWithBits(InterpCallContext* c)
{
    WorldEntity* entity = Container(c);
    WordBuffer* array = ResolveArgumentHandleAs<WordBuffer>(c, 3, kWordArrayType);
    if (entity == nullptr || array == nullptr) return NativeStatus::Error;
    std::vector<std::uint32_t> keys;
    const bool found = GetChildKeysWithAnyBits(entity, InterpArgWord(c, 2), keys);
    return ReturnBool(c, StoreWords(keys, *array) && found);
}

NativeStatus KeysAmong(InterpCallContext* c)
{
    WorldEntity* entity = Container(c);
    WordBuffer* array = ResolveArgumentHandleAs<WordBuffer>(c, 2, kWordArrayType);
    if (entity == nullptr || array == nullptr) return NativeStatus::Error;
    std::vector<std::uint32_t> values(array->values.begin(), array->values.end());
    const bool found = KeepChildKeys(entity, values);
    return ReturnBool(c, StoreWords(values, *array) && found);
}

// The template's id comes in slots 1 and 2, the high word first; false when no entity service
// is registered or no entity was made from the template.
NativeStatus TemplateInstances(InterpCallContext* c)
{
    LongWordBuffer* array = ResolveArgumentHandleAs<LongWordBuffer>(c, 3, kIdArrayType);
    if (array == nullptr) return NativeStatus::Error;
    Buffer<InstanceID> ids;
    const WorldEntityFactory* factory = GetEntityFactory();
    const bool found = factory != nullptr && factory->GetInstancesOfTemplate(InterpArgBits64(c, 1), ids);
    return ReturnBool(c, StoreIds(InstanceIDList(ids.begin(), ids.end()), *array) && found);
}

constexpr NativeRow kEntityContainerRows[] = {
    {0x00300004, Checked<2, AllIds<GetChildIDs>>},
    {0x00300005, Checked<2, AllIds<GetDescendantIDs>>},
    {0x00300006, Checked<2, AllIds<GetChildIDsWithMode256>>},
    {0x00300014, Checked<3, IdsByWord<GetChildIDsWithAnyBits>>},
    {0x00300015, Checked<3, KeysWithBits>},
    {0x0030001A, Checked<5, IdsInRange>},
    {0x0030001B, Checked<2, KeysAmong>},
    {0x0030001C, Checked<3, IdsByWord<IdsFiledUnder>>},
    {0x0030001E, Checked<3, IdsByWord<GetChildIDsWithKey>>},
    {0x004A0001, Checked<3, TemplateInstances>},
};

} // namespace entity_container_natives

std::span<const NativeRow> EntityContainerNativeRows() { return entity_container_natives::kEntityContainerRows; }

} // namespace interp_natives
