/*
 * Keeps terrain records in a map from key to owned pointer, and saves, loads, copies and scans
 * them by walking that map. Each record does its own field work through LandscapeTerrainTypeDesc,
 * while the table handles keys, counts and ownership. Neither loading nor CopyTo empties the
 * receiving table first, so a key it already holds makes them fail.
 */
#include "engine/shared/terrain/TerrainTypeTable.h"

#include "core/reflect/ReflectedClass.h"
#include "core/serialize/Archive.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DataIDSet.h"
#include "platform/base/Result.h"

TerrainTypeTable::TerrainTypeTable() : m_map(1) {}

void TerrainTypeTable::Clear()
{
    // The map holds plain pointers, so the records must be deleted before their nodes go.
    for (auto& node : m_map) delete node.value;
    m_map.Clear();
}

bool TerrainTypeTable::Insert(std::uint32_t key, LandscapeTerrainTypeDesc* record)
{
    // Refusing null lets the loops below use node.value unchecked, and makes null from Find mean
    // that the key is absent.
    return record != nullptr && m_map.Insert(key, record);
}

LandscapeTerrainTypeDesc* TerrainTypeTable::Find(std::uint32_t key) const
{
    LandscapeTerrainTypeDesc* const* value = m_map.FindValue(key);
    return value != nullptr ? *value : nullptr;
}

void TerrainTypeTable::Serialize(Archive& archive)
{
    SerializeHeader(archive);
    if (archive.IsWriting()) {
        std::uint32_t count = m_map.Count();
        archive.SerializeUInt32(count);
        for (auto& node : m_map) {
            if (archive.IsInError()) return;
            std::uint32_t key = node.key;
            archive.SerializeUInt32(key);
            node.value->Serialize(archive);
        }
        return;
    }
    std::uint32_t count = 0;
    if (archive.SerializeUInt32(count) == nullptr) return;
    // Refuse a count the remaining bytes cannot hold before reading any entry.
    if (static_cast<std::uint64_t>(count) * kMinEntryBytes > archive.GetBytesLeft()) {
        archive.SetError(E_FAIL);
        return;
    }
    for (std::uint32_t i = 0; i < count && !archive.IsInError(); ++i) {
        std::uint32_t key = 0;
        if (archive.SerializeUInt32(key) == nullptr) return;
        auto* record = new LandscapeTerrainTypeDesc();
        if (!m_map.Insert(key, record)) {
            delete record;
            archive.SetError(E_FAIL);
            return;
        }
        // The record is already in the map, so if this read fails the table still owns it and
        // Clear frees it.
        record->Serialize(archive);
    }
}

void TerrainTypeTable::GatherDependencies(DataIDSet& set) const
{
    for (const auto& node : m_map) {
        LandscapeTerrainTypeDesc* record = node.value;
        MemberIteratorState it = LandscapeTerrainTypeDesc::GetClassDesc()->GetStartState();
        for (; !it.IsAtEnd(); it.Next()) {
            const ReflectedField* field = it.GetField();
            if (field == nullptr || field->GetMemberKind() != LandscapeTerrainTypeDesc::kKindDataID) continue;
            std::uint32_t did = 0;
            if (!ReflectedMemberAccessor::GetAccessor(record, it).GetWord(did) || did == InvalidDID) continue;
            set.Add(did, 8);
        }
    }
}

// On failure the target keeps the records copied before the failing one.
bool TerrainTypeTable::CopyTo(DBObject& target) const
{
    auto* other = dynamic_cast<TerrainTypeTable*>(&target);
    if (other == nullptr || other == this) return false;
    for (const auto& node : m_map) {
        auto* record = new LandscapeTerrainTypeDesc();
        if (!record->CopyFrom(*node.value) || !other->m_map.Insert(node.key, record)) {
            delete record;
            return false;
        }
    }
    return true;
}

bool RegisterLandscapeTerrainTypeTable()
{
    if (GetTypeCacheOf(TerrainTypeTable::kDataType) != nullptr) return true;
    auto* cache = new DBTypeCache([]() -> DBObject* { return TerrainTypeTable::Create(); }, TerrainTypeTable::kDataType);
    if (!RegisterTypeCache(cache)) {
        // A refused cache still belongs to this function.
        delete cache;
        return false;
    }
    return true;
}
