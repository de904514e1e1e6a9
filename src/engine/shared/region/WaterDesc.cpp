/*
 * Reads, writes and looks up water types by id, with an optional default type for ids that are not
 * listed. HasWater, GetValue and GetDataID all go through Find, so they agree on which type
 * answers. The descriptor owns its types, and pointers from Find last only until the next Clear or
 * read.
 */
#include "engine/shared/region/WaterDesc.h"

#include <new>

#include "core/serialize/SerializeWords.h"
#include "core/serialize/VarUInt.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/region/RegionSerialize.h"

using namespace region_detail;

void WaterType::Serialize(Archive& archive)
{
    // Starts from defaults because a type without water stores only its id and flag; otherwise old
    // data ids and the old value would survive the read.
    if (archive.IsReading()) *this = WaterType();
    archive.SerializeUInt32(typeId);
    archive.SerializeBool(noWater);
    if (noWater || archive.IsInError()) return;
    for (DID& did : dataIds)
        archive.SerializeUInt32(did);
    SerializeFloatField(archive, value);
}

void WaterDesc::Serialize(Archive& archive)
{
    SerializeHeader(archive);
    archive.SerializeUInt32(headerWord);
    archive.SerializeUInt32(heightLayerKey);
    archive.SerializeUInt32(typeLayerKey);
    bool present = defaultType != nullptr;
    if (!SerializePresence(archive, present)) return;
    if (archive.IsReading()) {
        defaultType.reset();
        if (present) {
            defaultType.reset(new (std::nothrow) WaterType());
            if (defaultType == nullptr) {
                archive.SetError(E_FAIL);
                return;
            }
        }
    }
    if (defaultType != nullptr) defaultType->Serialize(archive);
    if (archive.IsInError()) return;
    std::uint32_t count = static_cast<std::uint32_t>(types.size());
    WriteVarUInt(count, archive);
    // 5 bytes is the shortest type, a 4-byte id and the flag of one without water.
    if (!CountFits(archive, count, 5)) return;
    if (archive.IsReading()) {
        types.clear();
        types.resize(count);
    }
    for (auto& type : types) {
        if (archive.IsReading()) {
            type.reset(new (std::nothrow) WaterType());
            if (type == nullptr) {
                archive.SetError(E_FAIL);
                break;
            }
        }
        if (type == nullptr) break;
        type->Serialize(archive);
        if (archive.IsInError()) break;
    }
    // A failed read leaves the list empty, so Find then falls back to defaultType instead of
    // meeting half-read types.
    if (archive.IsReading() && archive.IsInError()) types.clear();
}

void WaterDesc::CollectDependencies(DataIDSet& set)
{
    for (const auto& type : types)
        if (type != nullptr)
            for (DID did : type->dataIds)
                set.Add(did);
}

void WaterDesc::Clear()
{
    headerWord = heightLayerKey = typeLayerKey = 0;
    defaultType.reset();
    types.clear();
}

// The first type with the id wins, and an unknown id gets defaultType, which may be null. A listed
// type marked noWater still counts as found, so the default does not replace it.
const WaterType* WaterDesc::Find(std::uint32_t typeId) const
{
    if (types.empty()) return defaultType.get();
    for (const auto& type : types) {
        if (type == nullptr) return nullptr;
        if (type->typeId == typeId) return type.get();
    }
    return defaultType.get();
}

bool WaterDesc::HasWater(std::uint32_t typeId) const
{
    const WaterType* type = Find(typeId);
    return type != nullptr && !type->noWater;
}

float WaterDesc::GetValue(std::uint32_t typeId) const
{
    const WaterType* type = Find(typeId);
    return type != nullptr ? type->value : 0.0f;
}

// The index counts from 1: 1 gives dataIds[0] and 6 gives dataIds[5], while 0 and 7 give
// InvalidDID.
DID WaterDesc::GetDataID(std::uint32_t typeId, std::uint32_t index) const
{
    const WaterType* type = Find(typeId);
    if (type == nullptr || index < 1 || index > 6) return InvalidDID;
    return type->dataIds[index - 1];
}
